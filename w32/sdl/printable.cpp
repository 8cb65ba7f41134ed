// The filter of words from outside.
#include "printable.h"

namespace w32 {

std::string printableLine(std::string_view text, std::size_t limit, Unprintable unprintable)
{
    std::string line;
    for (const char c : text.substr(0, limit)) {
        const bool printable = c >= 0x20 && c < 0x7F;
        if (!printable && unprintable == Unprintable::refused) return {};
        line += printable ? c : '?';
    }
    return line;
}

}  // namespace w32
