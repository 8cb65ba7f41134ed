// What the wsprintfA targets share: a 1024-byte buffer watched from both sides, and the C
// library's snprintf as the reference for the conversions the two agree on.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "check.h"
#include "w32.h"

namespace fuzz {

constexpr int LIMIT = 1024;  // wsprintfA's bound, the terminating zero included
constexpr int CANARY = 64;
constexpr char CANARY_BYTE = '\x5A';

// A heap block of exactly LIMIT bytes, so that the address sanitizer sees any write past it,
// and a second one with a canary behind the bound for builds without it.
struct Outputs {
    std::unique_ptr<char[]> exact{new char[LIMIT]};
    std::unique_ptr<char[]> guarded{new char[LIMIT + CANARY]};

    Outputs() { std::memset(guarded.get(), CANARY_BYTE, LIMIT + CANARY); }

    void checkCanary() const
    {
        for (int i = LIMIT; i < LIMIT + CANARY; ++i) FUZZ_CHECK(guarded[i] == CANARY_BYTE);
    }
};

// The text wsprintfA wrote: `length` bytes, then the terminating zero, within the bound.
inline void checkBounded(const char* buffer, int length)
{
    FUZZ_CHECK(length >= 0 && length < LIMIT);
    FUZZ_CHECK(buffer[length] == '\0');
}

// wsprintfA's text against snprintf's, cut to the bound as wsprintfA cuts it.
inline void checkSameAsC(const char* got, int gotLength, const char* format, ...)
{
    static char reference[LIMIT];
    va_list arguments;
    va_start(arguments, format);
    const int full = std::vsnprintf(reference, sizeof reference, format, arguments);
    va_end(arguments);
    // Only the first LIMIT - 1 bytes are compared: a longer text is cut in `reference` too.
    FUZZ_CHECK(full >= 0);
    const int expected = full < LIMIT - 1 ? full : LIMIT - 1;
    if (gotLength != expected || std::memcmp(got, reference, static_cast<std::size_t>(expected)) != 0)
        std::fprintf(stderr, "format \"%s\"\nwsprintfA (%d): \"%.*s\"\nsnprintf  (%d): \"%.*s\"\n", format, gotLength,
                     gotLength, got, full, expected, reference);
    FUZZ_CHECK(gotLength == expected);
    FUZZ_CHECK(std::memcmp(got, reference, static_cast<std::size_t>(expected)) == 0);
}

}  // namespace fuzz
