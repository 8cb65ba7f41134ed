// The line and the exit of a failure after the start.
#include "game_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace w32 {

void endGameWith(const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace w32
