// The victory message as the game stores it: scrambled until the boss is beaten.
#pragma once
#include <cstdint>

inline constexpr int VICTORY_TEXT_BYTES = 21;

// stored byte = ((message byte - addend) mod 256) XOR key. For printable text neither stage
// can make a zero byte: message bytes are never the addend, and (byte - addend) never the key.
inline constexpr std::uint8_t VICTORY_KEY = 0xA5;
inline constexpr std::uint8_t VICTORY_ADDEND = 0x11;

struct VictoryText {
    std::uint8_t text[VICTORY_TEXT_BYTES];
    std::int32_t addPending;
    std::int32_t xorPending;
};

// Scrambled at compile time, so the plain message never appears in the program's data.
consteval VictoryText scrambleVictoryText(const char (&message)[VICTORY_TEXT_BYTES])
{
    VictoryText stored{};
    for (int i = 0; i < VICTORY_TEXT_BYTES - 1; ++i) {
        const auto byte = static_cast<std::uint8_t>(message[i]);
        stored.text[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(byte - VICTORY_ADDEND) ^ VICTORY_KEY);
    }
    stored.text[VICTORY_TEXT_BYTES - 1] = 0;
    stored.addPending = 1;
    stored.xorPending = 1;
    return stored;
}

inline constexpr VictoryText VICTORY_TEXT_START = scrambleVictoryText("Victory! Well flown!");

// No byte may be zero at any of the three points: as stored, after the XOR, in the message.
consteval bool victoryTextHasNoZeroByte(const VictoryText& stored)
{
    for (int i = 0; i < VICTORY_TEXT_BYTES - 1; ++i) {
        const auto afterXor = static_cast<std::uint8_t>(stored.text[i] ^ VICTORY_KEY);
        const auto message = static_cast<std::uint8_t>(afterXor + VICTORY_ADDEND);
        if (stored.text[i] == 0 || afterXor == 0 || message == 0) return false;
    }
    return true;
}
static_assert(victoryTextHasNoZeroByte(VICTORY_TEXT_START));
