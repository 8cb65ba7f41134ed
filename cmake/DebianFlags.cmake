# A package build (VORLAPINE_PACKAGE) compiles with Debian's own flags, as dpkg-buildflags gives
# them with every hardening feature: unless the flags were given, they are read here, before
# project() turns them into CMAKE_<LANG>_FLAGS. CMake has no CPPFLAGS: they go with the others.
option(VORLAPINE_PACKAGE "Build the Debian package: Debian's flags, the package's own files" OFF)
if(NOT VORLAPINE_PACKAGE)
  return()
endif()

# The optimisation is the flags' (Debian's -O2): the Release type adds only NDEBUG, not the -O3
# that would come after them and win. -O3 gained at most 2% of a frame, within the noise
# (docs/benchmark.md, "Measured and left out").
foreach(lang C CXX)
  if(NOT DEFINED CMAKE_${lang}_FLAGS_RELEASE)
    set(CMAKE_${lang}_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Flags of the Release type in a package build")
  endif()
endforeach()

# The source folder is "." in the program (file names, debug information, and so the build-id)
# and the build folder, which may be anywhere, "build", so that the package comes out the same
# from whatever folders it is built in. Debian's flags map the source folder too, but not one
# whose name holds a blank. The build folder's comes last, to win inside the source folder.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")

if(DEFINED CMAKE_CXX_FLAGS OR DEFINED ENV{CXXFLAGS})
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
