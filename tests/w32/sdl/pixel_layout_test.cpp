// Our 0x00RRGGBB pixels in other visuals' layouts: each channel widened by repeating its top
// bits, or narrowed to them, and moved under its mask.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "x11/pixel_layout.h"

namespace {

// Tests how three channel masks become a w32::PixelLayout and how pixels and whole frames convert
// through it. layoutOf makes the layout for most tests, convertPixel is held to literal results,
// and convertPixel is then the reference for convertFrame. The last test therefore shows only that
// the two agree; the table of single pixels shows that they are right.
struct Masks {
    std::uint32_t red, green, blue;
};
// Three runs of ten bits, at 20, 10 and 0. Bits 30 and 31 belong to no channel and stay clear, so
// white is 0x3FFFFFFF.
constexpr Masks DEEP = {0x3FF00000, 0xFFC00, 0x3FF};      // a 30-bit screen
constexpr Masks DEEP_BGR = {0x3FF, 0xFFC00, 0x3FF00000};  // the same, blue on top
constexpr Masks XRGB = {0xFF0000, 0xFF00, 0xFF};
// Here the unused byte is the lowest one, so a converted pixel ends in 00.
constexpr Masks BGRX = {0xFF00, 0xFF0000, 0xFF000000};
constexpr Masks RGB565 = {0xF800, 0x7E0, 0x1F};
constexpr Masks RGB555 = {0x7C00, 0x3E0, 0x1F};

// For masks that must be accepted. It uses EXPECT because gtest's ASSERT cannot stand in a
// function that returns a value, so a refusal is reported and the test goes on.
w32::PixelLayout layoutOf(const Masks& masks)
{
    w32::PixelLayout layout{};
    EXPECT_TRUE(w32::layoutOfMasks(masks.red, masks.green, masks.blue, &layout));
    return layout;
}

TEST(PixelLayout, WidensEachChannelByItsTopBitsAndNarrowsToThem)
{
    struct Case {
        const char* what;
        Masks masks;
        std::uint32_t pixel;
        std::uint32_t converted;
    };
    // 0x804001 shows all three channels at once: 0x202 << 20, 0x101 << 10 and 0x004 add up to
    // 0x20240404. Narrowing cuts and does not round: in 5/6/5 the 0x87 keeps 10000b = 16, though
    // 0x87 / 8 is 16.875.
    const Case cases[] = {
        {"10 bits: white is all ones", DEEP, 0xFFFFFF, 0x3FFFFFFF},
        {"10 bits: black stays black", DEEP, 0x000000, 0x00000000},
        {"10 bits: red alone", DEEP, 0xFF0000, 0x3FF00000},
        {"10 bits: green alone", DEEP, 0x00FF00, 0x000FFC00},
        {"10 bits: blue alone", DEEP, 0x0000FF, 0x000003FF},
        // 0x80 = 10000000b widens to 1000000010b = 0x202; 0x40 to 0100000001b = 0x101.
        {"10 bits: the top bits repeated below", DEEP, 0x804001, 0x20240404},
        {"10 bits: 0x2A to 0xA8", DEEP, 0x00002A, 0x000000A8},
        {"10 bits: 0x7F to 0x1FD", DEEP, 0x7F7F7F, 0x1FD7F5FD},
        {"10 bits with blue on top", DEEP_BGR, 0x0000FF, 0x3FF00000},
        {"8 bits where they are: unchanged", XRGB, 0x2A2E73, 0x2A2E73},
        {"8 bits moved: the bytes' order reversed", BGRX, 0x123456, 0x56341200},
        {"5/6/5: the top bits kept", RGB565, 0xFFFFFF, 0xFFFF},
        {"5/6/5: 0x84 0x82 0x87", RGB565, 0x848287, 0x8410},
        {"5/5/5", RGB555, 0x08F801, 0x07E0},
        {"the byte above the pixel is not read", DEEP, 0xFF000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const w32::PixelLayout layout = layoutOf(c.masks);
        EXPECT_EQ(w32::convertPixel(c.pixel, layout), c.converted);
    }
}

TEST(PixelLayout, NarrowingTenBitsBackGivesEveryByteAgain)
{
    const w32::PixelLayout layout = layoutOf(DEEP);
    // Green runs against red and blue and never equals them, so a mix-up with green shows at every
    // value.
    for (std::uint32_t value = 0; value < 256; ++value) {
        const std::uint32_t converted = w32::convertPixel(value << 16 | (255 - value) << 8 | value, layout);
        // A ten-bit channel holds the original byte in its top eight bits, so each shift is the
        // channel's place plus 2: 22, 12 and 2. Red has no mask, so a stray bit 30 or 31 fails
        // here too.
        EXPECT_EQ(converted >> 22, value);
        EXPECT_EQ((converted >> 12) & 0xFF, 255 - value);
        EXPECT_EQ((converted >> 2) & 0xFF, value);
    }
}

TEST(PixelLayout, TakesOnlyMasksOfOneRunOfBitsUpToSixteen)
{
    struct Case {
        const char* what;
        Masks masks;
        bool taken;
    };
    // One bad mask refuses the whole set. 0xFFFF8000 covers bits 15 to 31, one more than the
    // sixteen allowed.
    const Case cases[] = {
        {"30-bit", DEEP, true},
        {"5/6/5", RGB565, true},
        {"a mask with a gap", {0xF0F000, 0xFF00, 0xFF}, false},
        {"an empty mask", {0xFF0000, 0xFF00, 0x0}, false},
        {"17 bits", {0xFFFF8000, 0x7000, 0x7}, false},
        {"16 bits", {0xFFFF0000, 0xF000, 0xF}, true},
        {"one bit each", {0x4, 0x2, 0x1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w32::PixelLayout layout{};
        EXPECT_EQ(w32::layoutOfMasks(c.masks.red, c.masks.green, c.masks.blue, &layout), c.taken);
    }
}

TEST(PixelLayout, ConvertsAFrameRowByRowBetweenPitches)
{
    // 3 x 2 pixels in rows of 4; converted into rows of 5, whose spare words stay as they were.
    const std::vector<std::uint32_t> source = {0xFFFFFF, 0x000000, 0x804001, 0xDEAD,
                                               0x0000FF, 0xFF0000, 0x00FF00, 0xBEEF};
    // The filler has bit 30 set, which no converted 30-bit pixel has, so it cannot be taken for
    // output.
    std::vector<std::uint32_t> target(10, 0x55555555);
    // The source is const, so convertFrame may only read through this pointer. The pitch, 4,
    // counts pixels and not bytes.
    const w32::Framebuffer frame = {const_cast<std::uint32_t*>(source.data()), 3, 2, 4};
    w32::convertFrame(frame, layoutOf(DEEP), target.data(), 5);
    const std::vector<std::uint32_t> expected = {0x3FFFFFFF, 0,          0x20240404, 0x55555555, 0x55555555,
                                                 0x000003FF, 0x3FF00000, 0x000FFC00, 0x55555555, 0x55555555};
    EXPECT_EQ(target, expected);
}

TEST(PixelLayout, AFrameConvertsAsItsPixelsDoInEveryLayout)
{
    // Every value in every channel, with the other two channels different from it.
    std::vector<std::uint32_t> source;
    for (std::uint32_t v = 0; v < 256; ++v) {
        source.push_back(v << 16 | (v ^ 0x5A) << 8 | (255 - v));
        source.push_back((v * 7 & 0xFF) << 16 | v << 8 | (v ^ 0xA5));
        source.push_back((255 - v) << 16 | (v * 13 & 0xFF) << 8 | v);
    }
    // Width times height must equal the 768 pixels pushed above, three for each of the 256 values.
    const int width = 256;
    const int height = 3;
    const struct {
        const char* what;
        Masks masks;
    } layouts[] = {
        {"30-bit", DEEP},
        {"30-bit, blue on top", DEEP_BGR},
        {"8 bits where they are", XRGB},
        {"8 bits moved", BGRX},
        {"5/6/5", RGB565},
        {"5/5/5", RGB555},
        {"16-bit red", {0xFFFF0000, 0xF000, 0xF}},
        {"one bit each", {0x4, 0x2, 0x1}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const w32::PixelLayout place = layoutOf(layout.masks);
        std::vector<std::uint32_t> target(source.size());
        w32::convertFrame({source.data(), width, height, width}, place, target.data(), width);
        int wrong = 0;
        for (std::size_t i = 0; i < source.size(); ++i) {
            if (target[i] == w32::convertPixel(source[i], place)) continue;
            // All mismatches are counted, but only the first three are printed.
            if (++wrong <= 3) ADD_FAILURE() << std::hex << source[i] << " became " << target[i];
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
