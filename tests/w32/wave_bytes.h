// Builds RIFF WAVE files byte by byte, well-formed or broken on purpose.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace wavebytes {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A chunk: id, size, body and the pad byte that follows a body of odd size.
inline Bytes chunk(const char* id, const Bytes& body)
{
    Bytes out(id, id + 4);
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) out.push_back(0);
    return out;
}

// "RIFF", its size, "WAVE" and the chunks.
inline Bytes riff(const std::vector<Bytes>& chunks)
{
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes out = {'R', 'I', 'F', 'F'};
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A 16-byte format chunk body; blockAlign 0 means channels * bits / 8.
inline Bytes format(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                    std::uint32_t blockAlign = 0)
{
    if (blockAlign == 0) blockAlign = channels * bits / 8;
    Bytes out;
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    return out;
}

inline Bytes samples(const std::vector<std::int16_t>& values)
{
    Bytes out;
    for (std::int16_t v : values) put16(out, static_cast<std::uint16_t>(v));
    return out;
}

// A playable 16-bit PCM file.
inline Bytes pcmWave(std::uint32_t channels, std::uint32_t rate, const std::vector<std::int16_t>& values)
{
    return riff({chunk("fmt ", format(1, channels, rate, 16)), chunk("data", samples(values))});
}

// Sets the 32-bit little-endian field at `at`.
inline void poke32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    Bytes field;
    put32(field, value);
    std::memcpy(bytes.data() + at, field.data(), 4);
}

}  // namespace wavebytes
