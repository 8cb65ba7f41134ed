# A package build (VORLAPINE_PACKAGE) compiles with Debian's own flags, as dpkg-buildflags gives
# them with every hardening feature: unless the flags were given, they are read here, before
# project() turns them into CMAKE_<LANG>_FLAGS. CMake has no CPPFLAGS: they go with the others.
option(VORLAPINE_PACKAGE "Build the Debian package: Debian's flags, the package's own files" OFF)
if(NOT VORLAPINE_PACKAGE OR DEFINED CMAKE_CXX_FLAGS OR DEFINED ENV{CXXFLAGS})
  return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(vorlapine_debian_flags variable)
  set(value "")
  foreach(kind ${ARGN})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND value " ${flags}")
  endforeach()
  string(STRIP "${value}" value)
  set(${variable} "${value}" CACHE STRING "Flags from dpkg-buildflags")
endfunction()
vorlapine_debian_flags(CMAKE_C_FLAGS CPPFLAGS CFLAGS)
vorlapine_debian_flags(CMAKE_CXX_FLAGS CPPFLAGS CXXFLAGS)
vorlapine_debian_flags(CMAKE_EXE_LINKER_FLAGS LDFLAGS)
