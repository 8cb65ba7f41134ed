find_package(GTest REQUIRED)
include(GoogleTest)

# Every test of the labels core, w32, win and assets, for the sanitizer builds (CMakePresets.json).
add_custom_target(unit-tests)

# The label of a test: the folder under tests/ (or the project's top folder) it is defined in.
function(vorlapine_test_label variable)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^\\.\\.")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  set(${variable} ${folder} PARENT_SCOPE)
endfunction()

# vorlapine_test(NAME [SERIAL] SOURCES... [LIBS libs...] [ENV vars...])
# One GoogleTest executable whose cases are registered with CTest, labelled by their folder;
# SERIAL cases run with no other test beside them.
function(vorlapine_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # The variables go through `cmake -E env`: test discovery splits an ENVIRONMENT list and
  # would keep only its first entry.
  if(ARG_ENV)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_ENV}")
  endif()
  vorlapine_test_label(label)
  if(label MATCHES "^(core|w32|win|assets)$")
    add_dependencies(unit-tests ${name})
  endif()
  if(ARG_SERIAL)
    set(serial TRUE)
  else()
    set(serial FALSE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} RUN_SERIAL ${serial})
endfunction()
