// The line and the exit of a failure after the start.
#include "game_end.h"

#include <cstdio>
#include <cstdlib>

#include "stderr_lines.h"

namespace w32 {

void endGameWith(const std::string& what)
{
    std::fflush(nullptr);
    writeFailureLine(what.c_str());
    std::_Exit(EXIT_FAILURE);
}

}  // namespace w32
