// Little- and big-endian appenders for the file writers.
#pragma once
#include <cstdint>
#include <vector>

namespace gen {

inline void putLe16(std::vector<uint8_t>& out, uint32_t v)
{
    // The casts keep the low 16 bits: 0x1234 goes out as 34 12 and higher bits are dropped.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putLe32(std::vector<uint8_t>& out, uint32_t v)
{
    putLe16(out, v & 0xFFFFu);
    putLe16(out, v >> 16);
}

// Highest byte first: 0x01020304 goes out as 01 02 03 04.
inline void putBe32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// tag needs at least four characters; a terminator after them is not written.
inline void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace gen
