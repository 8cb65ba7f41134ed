# VORLAPINE_GAME (a path) to VORLAPINE_EXEC, the Exec value of a desktop entry that runs it:
# quoted where the path holds a reserved character, with the escapes of the Desktop Entry
# format (inside quotes: \" \` \$ \\; then every backslash doubled, and % as %%).
set(VORLAPINE_EXEC "${VORLAPINE_GAME}")
if(VORLAPINE_EXEC MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" VORLAPINE_EXEC "${VORLAPINE_EXEC}")
  set(VORLAPINE_EXEC "\"${VORLAPINE_EXEC}\"")
endif()
string(REPLACE "\\" "\\\\" VORLAPINE_EXEC "${VORLAPINE_EXEC}")
string(REPLACE "%" "%%" VORLAPINE_EXEC "${VORLAPINE_EXEC}")
string(REPLACE "\n" " " VORLAPINE_EXEC "${VORLAPINE_EXEC}")
