find_package(GTest REQUIRED)
include(GoogleTest)

# Every test of the labels core, w32 and win, for the sanitizer builds (CMakePresets.json).
add_custom_target(unit-tests)

# vorlapine_test(NAME LABEL SOURCES... [LIBS libs...] [ENV vars...])
# One GoogleTest executable whose cases are registered with CTest under LABEL.
function(vorlapine_test name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # The variables go through `cmake -E env`: test discovery splits an ENVIRONMENT list and
  # would keep only its first entry.
  if(ARG_ENV)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_ENV}")
  endif()
  if(label MATCHES "^(core|w32|win)$")
    add_dependencies(unit-tests ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label})
endfunction()
