// The one line of a display that went away.
#include "display_gone.h"

#include "game_end.h"
#include "printable.h"

namespace w32 {

std::string displayGoneLine(const char* name)
{
    const std::string shown =
        name != nullptr && name[0] != '\0' ? printableLine(name, 200, Unprintable::replaced) : "?";
    return "the display " + shown + " went away";
}

void endGameDisplayGone(const char* name) { endGameWith(displayGoneLine(name)); }

}  // namespace w32
