// The line and the exit of a failure after the start.
#include "game_end.h"

#include "stderr_lines.h"

namespace w32 {

void endGameWith(const std::string& what) { endWithFailureLine(what.c_str()); }

}  // namespace w32
