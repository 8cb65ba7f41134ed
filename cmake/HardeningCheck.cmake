# cmake -DREADELF=readelf -DGAME=path [-DOBJDUMP=objdump [-DCET_NOTE=ON]] -P HardeningCheck.cmake
# Fails unless the program carries every hardening the build promises: PIE, full RELRO (GNU_RELRO
# and BIND_NOW), the stack protector, fortified libc calls and, with OBJDUMP (x86),
# -fcf-protection: its endbr64 landing pads and, with CET_NOTE, the CET property note.
# Reads only dynamic symbols and code, so it holds for a stripped binary as well.
# file-header, program-headers, dynamic, notes, dyn-syms
foreach(part h l d n -dyn-syms)
  execute_process(COMMAND ${READELF} -W -${part} ${GAME}
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _failed)
  if(_failed)
    message(FATAL_ERROR "readelf -${part} ${GAME} failed: ${_err}")
  endif()
  string(MAKE_C_IDENTIFIER "${part}" _name)
  string(REGEX REPLACE "^_" "" _name "${_name}")
  set(elf_${_name} "${_out}")
endforeach()

set(missing "")
function(expect text regex what)
  if(NOT text MATCHES "${regex}")
    set(missing ${missing} "${what}" PARENT_SCOPE)
  endif()
endfunction()

expect("${elf_h}" "Type: +DYN" "PIE (ELF type DYN)")
expect("${elf_d}" "FLAGS_1\\)[^\n]* PIE" "PIE (FLAGS_1 PIE)")
expect("${elf_l}" "GNU_RELRO" "RELRO (a GNU_RELRO segment)")
expect("${elf_d}" "\\(FLAGS\\)[^\n]*BIND_NOW|FLAGS_1\\)[^\n]* NOW" "BIND_NOW (-z now)")
expect("${elf_dyn_syms}" "__stack_chk_fail" "the stack protector (__stack_chk_fail)")
expect("${elf_dyn_syms}" "__[a-z0-9_]+_chk[@ \n]" "FORTIFY (no fortified __*_chk function)")
if(OBJDUMP)
  # Without -fcf-protection only the few start-up functions of the compiler's own files have
  # one (3 here); with it every function of ours whose address can escape does (about 170).
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${GAME} OUTPUT_VARIABLE code RESULT_VARIABLE _failed)
  string(REGEX MATCHALL "endbr64" pads "${code}")
  list(LENGTH pads pads)
  if(_failed OR pads LESS 50)
    list(APPEND missing "-fcf-protection (${pads} endbr64 landing pads)")
  endif()
endif()
if(CET_NOTE)
  expect("${elf_n}" "x86 feature: IBT, SHSTK" "CET (the IBT and SHSTK property note)")
endif()

if(missing)
  list(JOIN missing "; " missing)
  message(FATAL_ERROR "${GAME} lacks: ${missing}")
endif()
message(STATUS "${GAME}: hardened")
