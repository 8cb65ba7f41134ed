# Hardening for every build of the game, as Debian's hardening=+all gives a package: a stack
# protector, FORTIFY, control-flow protection and full RELRO (PIE is the compiler's default).
# Each is added only where the flags a packager passes choose nothing of that kind, so
# `-fno-stack-protector`, `-D_FORTIFY_SOURCE=3` or `-Wl,-z,lazy` in CMAKE_*_FLAGS win.
# The sanitizer builds turn it off (VORLAPINE_HARDENING=OFF).
option(VORLAPINE_HARDENING "Compile and link with stack protector, FORTIFY, CET and full RELRO" ON)
if(NOT VORLAPINE_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)
string(TOUPPER "${CMAKE_BUILD_TYPE}" _hardening_type)
set(_hardening_compile " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_hardening_type}} ${CMAKE_C_FLAGS} ${CMAKE_C_FLAGS_${_hardening_type}} ")
set(_hardening_link " ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${_hardening_type}} ")
set(_hardening_c_cxx "$<COMPILE_LANGUAGE:C,CXX>")

if(NOT _hardening_compile MATCHES " -f(no-)?stack-protector")
  add_compile_options("$<${_hardening_c_cxx}:-fstack-protector-strong>")
endif()

# glibc refuses FORTIFY without optimisation: the last -O decides.
string(REGEX MATCHALL " -O[^ ]*" _hardening_levels "${_hardening_compile}")
list(POP_BACK _hardening_levels _hardening_level)
if(NOT _hardening_compile MATCHES "_FORTIFY_SOURCE" AND _hardening_level MATCHES "^ -O([1-9sgz]|fast)")
  add_compile_options("$<${_hardening_c_cxx}:-D_FORTIFY_SOURCE=2>")
endif()

# -fcf-protection exists on x86 only. The resources are one assembler file: GCC's cet.h gives it
# the property note, without which the linker drops CET for the whole program.
check_cxx_compiler_flag(-fcf-protection VORLAPINE_HAS_CF_PROTECTION)
if(VORLAPINE_HAS_CF_PROTECTION)
  string(REGEX MATCH " -fcf-protection[^ ]*" _hardening_cf "${_hardening_compile}")
  if(NOT _hardening_cf)
    set(_hardening_cf " -fcf-protection")
    add_compile_options("$<${_hardening_c_cxx}:-fcf-protection>")
  endif()
  string(STRIP "${_hardening_cf}" _hardening_cf)
  add_compile_options("$<$<COMPILE_LANGUAGE:ASM>:${_hardening_cf};-include;cet.h>")

  # The linker marks a program CET-ready only when every object is, the C library's start
  # files included; Debian 12's are not. Whether this toolchain can is asked once here.
  if(NOT DEFINED VORLAPINE_CET_NOTE)
    set(_probe ${CMAKE_BINARY_DIR}/CMakeFiles/cet_probe)
    file(WRITE ${_probe}.c "int main(void) { return 0; }\n")
    try_compile(_built ${_probe} SOURCES ${_probe}.c COMPILE_DEFINITIONS -fcf-protection COPY_FILE ${_probe}.out)
    set(_notes "")
    if(_built)
      execute_process(COMMAND ${CMAKE_READELF} -nW ${_probe}.out OUTPUT_VARIABLE _notes ERROR_QUIET)
    endif()
    if(_notes MATCHES "IBT, SHSTK")
      set(VORLAPINE_CET_NOTE ON CACHE INTERNAL "The toolchain gives programs the CET property note")
    else()
      set(VORLAPINE_CET_NOTE OFF CACHE INTERNAL "The toolchain gives programs the CET property note")
    endif()
  endif()
endif()

if(NOT _hardening_link MATCHES "-z,?(no)?relro")
  add_link_options("LINKER:-z,relro")
endif()
if(NOT _hardening_link MATCHES "-z,?(now|lazy)")
  add_link_options("LINKER:-z,now")
endif()
