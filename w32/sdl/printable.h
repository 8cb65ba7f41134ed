// Words from outside the game (the environment, a server, SDL's error buffer) as the game's own
// line may show them: printable ASCII, cut to a length.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace w32 {

enum class Unprintable {
    replaced,  // each such character shows as '?'
    refused,   // the words are not shown at all (empty)
};

// The first `limit` characters of `text`, printable.
std::string printableLine(std::string_view text, std::size_t limit, Unprintable unprintable);

}  // namespace w32
