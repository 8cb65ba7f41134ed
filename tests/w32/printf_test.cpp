// wsprintfA: the game's formats, the conversions and flags we support, and the 1024-byte bound.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "w32.h"

namespace {

// Formats into a buffer filled with a known byte, then compares the text, the returned length and,
// where the bound matters, the bytes past the end. The bound counts the closing zero, so the
// longest text is 1023 characters and the largest length returned is 1023. The first tests cover
// the game's own lines and the single conversions; the later ones press on the bound with long
// texts and wide fields.
constexpr int LIMIT = 1024;

// A buffer with room past the bound, so that a write beyond it shows.
struct Buffer {
    // The 64 extra bytes belong to the buffer, so a write slightly too long is seen by the test
    // instead of damaging the stack.
    char bytes[LIMIT + 64];
    Buffer() { std::memset(bytes, 'Z', sizeof bytes); }
    // The index is the first byte that must still hold the fill. After "abc" that is 4, because
    // byte 3 holds the closing zero.
    bool untouchedFrom(int index) const
    {
        for (int i = index; i < static_cast<int>(sizeof bytes); ++i)
            if (bytes[i] != 'Z') return false;
        return true;
    }
};

TEST(Wsprintf, TheScoreLine)
{
    struct Case {
        int score;
        const char* text;
    };
    // A width is a minimum: 1000 gets six blanks to fill ten places, while INT_MIN needs eleven
    // characters and is printed whole.
    const Case cases[] = {
        {0, "Your Point  :          0"},          {1000, "Your Point  :       1000"},
        {1234567890, "Your Point  : 1234567890"}, {-5, "Your Point  :         -5"},
        {INT_MIN, "Your Point  : -2147483648"},  // the field widens
    };
    for (const Case& c : cases) {
        Buffer out;
        const int length = wsprintfA(out.bytes, "%s : %10d", "Your Point ", c.score);
        EXPECT_STREQ(c.text, out.bytes);
        EXPECT_EQ(static_cast<int>(std::strlen(c.text)), length);
    }
}

TEST(Wsprintf, TheBossLabel)
{
    struct Case {
        int hp;
        const char* text;
    };
    for (const Case& c : {Case{999999, "999999"}, Case{42, "    42"}, Case{0, "     0"}, Case{1234567, "1234567"}}) {
        Buffer out;
        EXPECT_EQ(static_cast<int>(std::strlen(c.text)), wsprintfA(out.bytes, "%6d", c.hp));
        EXPECT_STREQ(c.text, out.bytes);
    }
    Buffer out;
    EXPECT_EQ(20, wsprintfA(out.bytes, "%s", "Well done, you won!!"));
    EXPECT_STREQ("Well done, you won!!", out.bytes);
}

TEST(Wsprintf, ConversionsAndFlags)
{
    struct Case {
        std::string text;
        const char* expected;
    };
    // Takes any arguments and passes them through as they are, so each must already have the type
    // its conversion reads. It also checks that the returned length matches the text.
    auto format = [](const char* pattern, auto... arguments) {
        Buffer out;
        const int length = wsprintfA(out.bytes, pattern, arguments...);
        EXPECT_EQ(static_cast<int>(std::strlen(out.bytes)), length) << pattern;
        return std::string(out.bytes);
    };
    // The sign counts in the width and comes before the zeros, so -42 in %05d is -0042. With both
    // flags, the minus wins and the padding is blanks on the right. A width never shortens a text,
    // and a null string prints as (null).
    const Case cases[] = {
        {format("%d|%i", -42, 17), "-42|17"},
        {format("%u", 4294967295u), "4294967295"},
        {format("%x %X", 0xbeefu, 0xbeefu), "beef BEEF"},
        {format("%08x", 0x1au), "0000001a"},
        {format("%c%c", 'o', 'k'), "ok"},
        {format("100%%"), "100%"},
        {format("[%5d]", 42), "[   42]"},
        {format("[%-5d]", 42), "[42   ]"},
        {format("[%05d]", -42), "[-0042]"},
        {format("[%-05d]", 42), "[42   ]"},
        {format("[%8s]", "abc"), "[     abc]"},
        {format("[%-8s]", "abc"), "[abc     ]"},
        {format("[%2s]", "abcdef"), "[abcdef]"},
        {format("[%3c]", 'x'), "[  x]"},
        {format("%ld %lu %lx", LONG(-7), DWORD(7), DWORD(255)), "-7 7 ff"},
        {format("%d", INT_MAX), "2147483647"},
        {format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {format("no conversions"), "no conversions"},
        {format(""), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.text);
}

TEST(Wsprintf, NeverWritesMoreThan1024BytesWithTheZero)
{
    const std::string longText(3000, 'a');
    struct Case {
        const char* name;
        std::string pattern;
        const char* argument;
        int expectedLength;
    };
    // These two lie on either side of the bound: 1023 characters just fit, and of 1024 the last is
    // dropped.
    const std::string fits(LIMIT - 1, 'b');
    const std::string oneTooMany(LIMIT, 'b');
    const Case cases[] = {
        {"a long argument", "%s", longText.c_str(), LIMIT - 1},
        {"a long argument after text", "xy%s", longText.c_str(), LIMIT - 1},
        {"a wide field", "%2000s", "abc", LIMIT - 1},
        {"a long format", longText, nullptr, LIMIT - 1},
        {"exactly the room there is", "%s", fits.c_str(), LIMIT - 1},
        {"one byte more than the room", "%s", oneTooMany.c_str(), LIMIT - 1},
        {"a short text", "%s", "abc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer out;
        // The long format has no conversion, so its null argument is never read.
        const int length = wsprintfA(out.bytes, c.pattern.c_str(), c.argument);
        EXPECT_EQ(c.expectedLength, length);
        EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(out.bytes));
        // One past the length, since the closing zero is a permitted write.
        EXPECT_TRUE(out.untouchedFrom(length + 1));
    }
    // A number in a field wider than the room: the padding fills it and the digit is cut.
    Buffer out;
    // This width does not fit in 32 bits, so reading it must not wrap round to a small or negative
    // field.
    EXPECT_EQ(LIMIT - 1, wsprintfA(out.bytes, "%99999999999d", 5));
    EXPECT_EQ(std::string(LIMIT - 1, ' '), out.bytes);
    EXPECT_TRUE(out.untouchedFrom(LIMIT));
}

// Found by fuzzing: a width past the bound was read as 1024, so a field of 1101 showed the
// first digit of its number after 1022 blanks, and a long text in a wide field got padding.
TEST(Wsprintf, AFieldWiderThanTheRoomIsAsWideAsItSays)
{
    // Reused by all four calls below. None restores the fill, so the one check at the end covers
    // writes past the bound by any of them.
    Buffer out;
    // 50 in a field of 1101 has 1099 blanks before it. The room ends after 1023, so neither the
    // digits nor the tail appear.
    EXPECT_EQ(LIMIT - 1, wsprintfA(out.bytes, "%1101d%s", 50, "tail"));
    EXPECT_EQ(std::string(LIMIT - 1, ' '), out.bytes);

    const std::string longText(3000, 'a');
    // The text is longer than its field, so it gets no padding, even though both are cut.
    EXPECT_EQ(LIMIT - 1, wsprintfA(out.bytes, "%1500s", longText.c_str()));
    EXPECT_EQ(std::string(LIMIT - 1, 'a'), out.bytes);

    const std::string text(1200, 'c');
    EXPECT_EQ(LIMIT - 1, wsprintfA(out.bytes, "%1500s", text.c_str()));
    // 1200 characters in a field of 1500 leave 300 blanks in front, and 723 of the characters
    // still fit.
    EXPECT_EQ(std::string(300, ' ') + std::string(LIMIT - 1 - 300, 'c'), out.bytes);

    EXPECT_EQ(LIMIT - 1, wsprintfA(out.bytes, "%-1100d|", -7));
    // Padded on the right, the number comes first: 2 characters and 1021 blanks fill the room, and
    // the bar is cut.
    EXPECT_EQ("-7" + std::string(LIMIT - 3, ' '), out.bytes);
    EXPECT_TRUE(out.untouchedFrom(LIMIT));
}

}  // namespace
