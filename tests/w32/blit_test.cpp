// BitBlt and TransparentBlt, pixel by pixel against pictures worked out one pixel at a time,
// from a 24-bit DIB and from a 32-bit bitmap, with every row loop the processor has.
#include <climits>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include "blit.h"
#include "dib.h"
#include "gdi_support.h"

using namespace gdi_test;

namespace {

// RGB packs red into the lowest byte, so as a COLORREF the key is 0x000000FF. expectedCopy
// compares whole COLORREFs with it, so a pixel is left out only when all three channels match.
constexpr COLORREF KEY = RGB(255, 0, 0);

enum class SourceKind { dib24, bitmap32 };

// The background of most destinations. Red falls from 200 as x grows, so it stays well below the
// 254 and 255 of the key and its neighbours: a destination pixel that was kept cannot be mistaken
// for a red that was copied.
COLORREF baseColor(int x, int y) { return RGB(static_cast<BYTE>(200 - x), static_cast<BYTE>(100 + y), 50); }

// Key pixels here and there and in runs, and reds that differ from the key in one channel.
COLORREF keyedColor(int x, int y)
{
    // The first test gives runs of nine key pixels (columns 9 to 17, 36 to 44 and so on), the
    // second single ones that shift from row to row. In row 0, columns 0 and 5 are key pixels by
    // the second test, and columns 9 to 17 by the first.
    if ((x / 9) % 3 == 1 || (x + 2 * y) % 5 == 0) return KEY;
    // These near-keys have to be drawn. In row 0, column 1 gives (255, 1, 0), column 2 gives (255,
    // 0, 1) and column 7 gives (254, 0, 0); a comparison that ignored the low bit of a channel
    // would drop them.
    switch ((x + y) % 7) {
    case 0:
        return RGB(254, 0, 0);
    case 1:
        return RGB(255, 1, 0);
    case 2:
        return RGB(255, 0, 1);
    default:
        return patternColor(x, y);
    }
}

// A memory DC holding a picture in the chosen format.
struct SourceDc {
    // Filled for dib24 and left empty for bitmap32. As a member it outlives the bitmap made from
    // its bytes, because the destructor's body deletes the bitmap before members are destroyed.
    std::vector<std::uint8_t> dib;
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
    // The same picture worked out from colorAt alone, without GDI. expectedCopy reads this one, so
    // a fault in reading the bitmap cannot creep into the expected result as well.
    Picture picture;

    // The model DC has to be one of a window: in GDI a bitmap made compatible with a fresh memory
    // DC is monochrome, not 32-bit.
    SourceDc(SourceKind kind, HDC model, int width, int height, const ColorAt& colorAt)
        : picture(makePicture(width, height, colorAt))
    {
        if (kind == SourceKind::dib24) {
            dib = makeDib(width, height, colorAt);
            bitmap = w32::createDibBitmap(dib.data(), dib.size());
        } else {
            bitmap = CreateCompatibleBitmap(model, width, height);
            fill(*w32::bitmapPixels(bitmap), colorAt);
        }
        dc = CreateCompatibleDC(model);
        old = SelectObject(dc, bitmap);
    }
    // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old
    // one goes back in first. A test that selects something else into this DC should put the
    // bitmap back before the destructor runs.
    ~SourceDc()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    SourceDc(const SourceDc&) = delete;
    SourceDc& operator=(const SourceDc&) = delete;
};

// One size serves both source and destination, since these copies do not stretch. Sizes may be
// zero or negative and coordinates may reach the limits of int.
struct CopyCase {
    const char* name;
    int x, y, width, height, sourceX, sourceY;
};

// What a copy gives, one destination pixel at a time: (X, Y) takes source pixel
// (X - x + sourceX, Y - y + sourceY) when it lies in the rectangle and in the source.
Picture expectedCopy(Picture dest, const Picture& source, const CopyCase& c, bool keyed)
{
    for (int y = 0; y < dest.height; ++y)
        for (int x = 0; x < dest.width; ++x) {
            // Widened before subtracting: with c.x = INT_MIN + 10, column 40 gives 2147483678,
            // which is more than an int holds.
            const long long dx = static_cast<long long>(x) - c.x;
            const long long dy = static_cast<long long>(y) - c.y;
            const long long u = dx + c.sourceX;
            const long long v = dy + c.sourceY;
            // A zero or negative size draws nothing, because no dx is both at least 0 and below
            // it. For the case at x = -7 with width 20, column 0 takes source column 7 and column
            // 12 takes column 19; column 13 has dx = 20 and keeps its old colour.
            if (dx < 0 || dy < 0 || dx >= c.width || dy >= c.height || u < 0 || v < 0 || u >= source.width ||
                v >= source.height)
                continue;
            // The casts lose nothing: u and v have just been found to lie inside the source.
            const COLORREF color = source.at(static_cast<int>(u), static_cast<int>(v));
            if (!keyed || color != KEY) dest.at(x, y) = color;
        }
    return dest;
}

// Turns the framebuffer's 0x00RRGGBB pixels into COLORREFs, whose red is the lowest byte:
// 0x00FE0000 becomes RGB(254, 0, 0). The top byte is dropped and so plays no part in a comparison.
Picture framePicture(const w32::Framebuffer& frame)
{
    return makePicture(frame.width, frame.height, [&frame](int x, int y) {
        // The pitch counts pixels, not bytes, and may be larger than the width. The index is
        // widened to size_t before the multiplication.
        const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y) * frame.pitch + x];
        return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    });
}

// Runs a test once for a pair of source format and row loops. The choice of row loops outlives the
// test that makes it, so SetUp sets it and TearDown undoes it.
class Blit : public testing::TestWithParam<std::tuple<SourceKind, w32::RowLoopKind>> {
protected:
    void SetUp() override
    {
        if (!w32::useRowLoops(std::get<1>(GetParam()))) GTEST_SKIP() << "this processor lacks these row loops";
    }
    // googletest calls this after a skip in SetUp too, so the tests that follow start with the
    // processor's best loops in either case.
    void TearDown() override { w32::useRowLoops(w32::bestRowLoops()); }
    SourceKind sourceKind() const { return std::get<0>(GetParam()); }

    // Runs one copy into a 41 x 23 bitmap and compares every pixel.
    void checkCopy(const SourceDc& source, const CopyCase& c, bool keyed)
    {
        SCOPED_TRACE(c.name);
        BitmapDc dest(window.dc, 41, 23);
        // A fresh destination and fill for this one copy, so that pixels from an earlier case
        // cannot hide a copy that was not made.
        fill(dest.frame(), baseColor);
        const Picture before = framePicture(dest.frame());
        const BOOL done = keyed
                              ? TransparentBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, c.sourceX, c.sourceY,
                                               c.width, c.height, KEY)
                              : BitBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, c.sourceX, c.sourceY, SRCCOPY);
        // Success is expected even where nothing is drawn, as with zero or negative sizes and
        // rectangles wholly outside: clipping everything away is not an error.
        EXPECT_TRUE(done);
        const Picture expected = expectedCopy(before, source.picture, c, keyed);
        EXPECT_EQ("", firstDifference(framePicture(dest.frame()), expected));
    }

    // Constructed before SetUp and the test body run; its DC is the model for the bitmaps they
    // create. Its own 16 x 16 pixels are not compared.
    TestWindow window{16, 16};
};

// Destination 41 x 23, source 53 x 31.
const CopyCase CLIP_CASES[] = {
    {"inside both", 3, 2, 20, 10, 4, 5},
    {"the whole destination from inside the source", 0, 0, 41, 23, 6, 4},
    {"past the destination's left edge", -7, 3, 20, 10, 0, 0},
    {"past the destination's top edge", 5, -6, 20, 10, 0, 0},
    {"past the destination's right edge", 30, 3, 20, 10, 0, 0},
    {"past the destination's bottom edge", 5, 18, 20, 10, 0, 0},
    {"past all four destination edges", -5, -4, 53, 31, 0, 0},
    {"from before the source's left and top edges", 10, 5, 20, 10, -4, -3},
    {"past the source's right and bottom edges", 0, 0, 30, 20, 40, 25},
    {"larger than the source everywhere", -2, -2, 70, 50, -3, -3},
    {"wholly left of the destination", -30, 0, 20, 10, 0, 0},
    {"wholly right of the destination", 41, 0, 20, 10, 0, 0},
    {"wholly above the destination", 0, -10, 20, 10, 0, 0},
    {"wholly below the destination", 0, 23, 20, 10, 0, 0},
    {"wholly right of the source", 0, 0, 20, 10, 53, 0},
    {"wholly left of the source", 0, 0, 20, 10, -20, 0},
    {"wholly below the source", 0, 0, 20, 10, 0, 31},
    {"zero width", 3, 3, 0, 10, 0, 0},
    {"zero height", 3, 3, 10, 0, 0, 0},
    {"negative width", 20, 3, -10, 10, 0, 0},
    {"negative height", 3, 20, 10, -10, 0, 0},
    {"one pixel", 40, 22, 1, 1, 52, 30},
    {"near the largest coordinates", INT_MAX - 5, INT_MAX - 5, 100, 100, 0, 0},
    {"from the most negative coordinates", INT_MIN + 10, 0, INT_MAX, 10, 0, 0},
    {"the largest size", 0, 0, INT_MAX, INT_MAX, 0, 0},
    {"from the most negative source coordinates", 0, 0, 20, 10, INT_MIN, INT_MIN},
};

TEST_P(Blit, BitBltIsClippedAtEveryEdge)
{
    const SourceDc source(sourceKind(), window.dc, 53, 31, patternColor);
    // In "larger than the source everywhere", destination column X takes source column X + 2 - 3,
    // so column 0 and row 0 keep their old colour and (1, 1) shows source pixel (0, 0). In "past
    // the source's right and bottom edges", 53 - 40 = 13 columns and 31 - 25 = 6 rows are left to
    // copy.
    for (const CopyCase& c : CLIP_CASES) checkCopy(source, c, false);
}

TEST_P(Blit, TransparentBltLeavesOutExactlyTheKeyAndIsClippedAtEveryEdge)
{
    const SourceDc source(sourceKind(), window.dc, 53, 31, keyedColor);
    // Clipping on the left moves the first source column, so a loop that took its key test from
    // the wrong column would leave out the wrong pixels here.
    for (const CopyCase& c : CLIP_CASES) checkCopy(source, c, true);
}

// Every width from 1 to a whole row of 101 pixels (an odd width, so the DIB's rows are padded),
// from several source columns: the vector loops, their tails and the rows' last pixels.
TEST_P(Blit, EveryWidthOfARowIsCopied)
{
    const SourceDc plain(sourceKind(), window.dc, 101, 2, patternColor);
    const SourceDc keyed(sourceKind(), window.dc, 101, 2, keyedColor);
    // Wide enough that the right edge does not clip: the start is at most column 6, and 6 + 101 =
    // 107. Columns past the copied ones keep baseColor, which shows up a vector loop that writes
    // too far.
    BitmapDc dest(window.dc, 110, 2);
    for (int width = 1; width <= 101; ++width)
        for (const int sourceX : {0, 1, 2, 3, 5}) {
            // width % 7 also varies the destination's start, and with it the alignment of the
            // writes. The widest copies are cut by the source: width 101 from column 5 starts at
            // 101 % 7 = 3 and copies 96 pixels.
            const CopyCase c = {"", width % 7, 0, width, 2, sourceX, 0};
            SCOPED_TRACE(testing::Message() << "width " << width << " from column " << sourceX);
            for (const SourceDc* source : {&plain, &keyed}) {
                const bool withKey = source == &keyed;
                // Filled again for each copy; otherwise the pixels of the previous, nearly equal
                // copy could stand in for ones this copy left out.
                fill(dest.frame(), baseColor);
                const Picture before = framePicture(dest.frame());
                if (withKey)
                    TransparentBlt(dest.dc, c.x, 0, width, 2, source->dc, sourceX, 0, width, 2, KEY);
                else
                    BitBlt(dest.dc, c.x, 0, width, 2, source->dc, sourceX, 0, SRCCOPY);
                // ASSERT ends the test at the first difference, so one broken loop does not report
                // on the rest of the 1010 copies.
                ASSERT_EQ(
                    "", firstDifference(framePicture(dest.frame()), expectedCopy(before, source->picture, c, withKey)))
                    << (withKey ? "keyed" : "plain");
            }
        }
}

TEST_P(Blit, CopiesIntoAWindowAreClippedToItsFramebuffer)
{
    TestWindow target(30, 20, 0x00777777);
    // Larger than the window on all four sides once it is placed at (-3, -2): the window shows
    // source columns 3 to 32 and rows 2 to 21. SRCCOPY has no key, so the key pixels are copied
    // like the others.
    const SourceDc source(sourceKind(), window.dc, 40, 25, keyedColor);
    const Picture before = framePicture(target.framebuffer());
    EXPECT_TRUE(BitBlt(target.dc, -3, -2, 40, 25, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ("", firstDifference(framePicture(target.framebuffer()),
                                  expectedCopy(before, source.picture, {"", -3, -2, 40, 25, 0, 0}, false)));
    // The framebuffer's rows are wider than the window: nothing is written past its right edge.
    for (int y = 0; y < target.height; ++y)
        for (int x = target.width; x < target.pitch; ++x)
            EXPECT_EQ(0x00777777u, target.pixels[static_cast<std::size_t>(y) * target.pitch + x]);
}

std::string paramName(const testing::TestParamInfo<Blit::ParamType>& info)
{
    const char* source = std::get<0>(info.param) == SourceKind::dib24 ? "Dib24" : "Bitmap32";
    // Indexed by the value of RowLoopKind, so the names must stay in the order of the enum, and a
    // new kind needs an entry here. For dib24 with avx2 the result is "Dib24Avx2"; googletest
    // wants these names unique and without spaces or punctuation.
    const char* loops[] = {"Scalar", "Ssse3", "Avx2"};
    return std::string(source) + loops[static_cast<int>(std::get<1>(info.param))];
}

// Two sources times three kinds of loops make six runs of each TEST_P above.
INSTANTIATE_TEST_SUITE_P(SourcesAndRowLoops, Blit,
                         testing::Combine(testing::Values(SourceKind::dib24, SourceKind::bitmap32),
                                          testing::Values(w32::RowLoopKind::scalar, w32::RowLoopKind::ssse3,
                                                          w32::RowLoopKind::avx2)),
                         paramName);

TEST(BlitKey, ARedThatDiffersInOneChannelIsDrawn)
{
    TestWindow window(16, 16);
    const ColorAt reds = [](int x, int) {
        const COLORREF colors[] = {RGB(255, 0, 0), RGB(254, 0, 0), RGB(255, 1, 0), RGB(255, 0, 1)};
        // Only columns 0 to 3 exist, so the pictures made with this function must be four wide.
        return colors[x];
    };
    for (const SourceKind kind : {SourceKind::dib24, SourceKind::bitmap32}) {
        const SourceDc source(kind, window.dc, 4, 1, reds);
        BitmapDc dest(window.dc, 4, 1);
        // Blue, so that the key pixel in column 0 is seen to leave the destination as it was,
        // while the three near reds replace it.
        fill(dest.frame(), [](int, int) { return RGB(0, 0, 200); });
        TransparentBlt(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, 4, 1, RGB(255, 0, 0));
        EXPECT_EQ(RGB(0, 0, 200), GetPixel(dest.dc, 0, 0));
        EXPECT_EQ(RGB(254, 0, 0), GetPixel(dest.dc, 1, 0));
        EXPECT_EQ(RGB(255, 1, 0), GetPixel(dest.dc, 2, 0));
        EXPECT_EQ(RGB(255, 0, 1), GetPixel(dest.dc, 3, 0));
    }
}

// The sky's two copies: destination column x shows source column (x - offset) mod 800.
TEST(BlitBackground, TheTwoCopiesWrapTheSky)
{
    TestWindow window(16, 16);
    // The column number is split over red and green, so that all 800 columns differ: column 300 is
    // red 44, green 1. With red alone, a copy that was off by 256 columns would pass.
    const ColorAt columns = [](int x, int y) { return RGB(static_cast<BYTE>(x), static_cast<BYTE>(x >> 8), 9 + y); };
    const SourceDc sky(SourceKind::dib24, window.dc, 800, 3, columns);
    BitmapDc back(window.dc, 800, 3);
    // At 0 the second copy is empty and at -800 the first one is. At -300 the first fills columns
    // 0 to 499 from source column 300, and the second fills 500 to 799 from source column 0.
    for (const int offset : {0, -1, -300, -800}) {
        SCOPED_TRACE(offset);
        // The sky's green does not go above 3, so a column that neither copy covers stands out.
        fill(back.frame(), [](int, int) { return RGB(0, 255, 0); });
        BitBlt(back.dc, 0, 0, 800 + offset, 3, sky.dc, -offset, 0, SRCCOPY);
        BitBlt(back.dc, 800 + offset, 0, -offset, 3, sky.dc, 0, 0, SRCCOPY);
        // Offsets are zero or negative, so x - offset is not negative and % gives the true
        // remainder. For -300, column 600 shows (600 + 300) % 800 = 100, the same as 600 - 500 in
        // the second copy.
        const Picture expected = makePicture(800, 3, [&](int x, int y) { return columns((x - offset) % 800, y); });
        EXPECT_EQ("", firstDifference(framePicture(back.frame()), expected));
    }
}

// Two copies in a row from the same DIB into the same bitmap may be made in one pass over the
// rows; the pixels must be those of the two copies made one after the other.
TEST(BlitCopyPair, GivesThePixelsOfTheTwoCopiesInTurn)
{
    struct PairCase {
        const char* name;
        CopyCase first, second;
    };
    // In "the second over the first" both cover columns 10 to 21: column 15 must show source
    // column 7 + 5 = 12 from the second copy, not 13 from the first. In "both clipped to the same
    // rows" the copies start above the picture, so rows 0 to 22 come from source rows 2 to 24.
    const PairCase cases[] = {
        {"the sky's wrap", {"", 0, 0, 30, 7, 11, 0}, {"", 30, 0, 11, 7, 0, 0}},
        {"the second over the first", {"", 2, 1, 20, 5, 0, 2}, {"", 10, 1, 20, 5, 7, 2}},
        {"both clipped to the same rows", {"", -4, -2, 30, 40, 0, 0}, {"", 30, -2, 30, 40, 5, 0}},
        {"other rows: not merged", {"", 0, 0, 20, 5, 0, 0}, {"", 20, 3, 20, 5, 0, 0}},
        {"the second empty", {"", 0, 0, 20, 5, 0, 0}, {"", 20, 0, 0, 5, 0, 0}},
    };
    TestWindow window(16, 16);
    const SourceDc sky(SourceKind::dib24, window.dc, 53, 31, patternColor);
    for (const w32::RowLoopKind kind : {w32::RowLoopKind::scalar, w32::RowLoopKind::ssse3, w32::RowLoopKind::avx2}) {
        // This test is outside the Blit fixture, so it chooses the loops itself and passes over
        // those the processor lacks.
        if (!w32::useRowLoops(kind)) continue;
        for (const PairCase& c : cases) {
            SCOPED_TRACE(c.name);
            BitmapDc back(window.dc, 41, 23);
            fill(back.frame(), baseColor);
            const Picture before = framePicture(back.frame());
            for (const CopyCase& copy : {c.first, c.second})
                EXPECT_TRUE(BitBlt(back.dc, copy.x, copy.y, copy.width, copy.height, sky.dc, copy.sourceX, copy.sourceY,
                                   SRCCOPY));
            // The first copy is the inner call, so that the second one wins where they overlap.
            const Picture expected =
                expectedCopy(expectedCopy(before, sky.picture, c.first, false), sky.picture, c.second, false);
            EXPECT_EQ("", firstDifference(framePicture(back.frame()), expected));
        }
    }
    // Reached even after a failure, because the loop uses only EXPECT; an ASSERT in it would
    // return early and leave the last kind of loops in force for later tests.
    w32::useRowLoops(w32::bestRowLoops());
}

// A copy from a DIB may be held back for a second one; every call that reads or writes a DC or
// a bitmap in between must find it made. Each case runs twice: as it is, and with GetPixel,
// which reads the destination, after every call; both must leave the same pixels.
TEST(BlitCopyPair, EveryCallInBetweenSeesTheFirstCopy)
{
    // Everything one run touches, built anew for each run so that both start from the same pixels.
    // The window comes first because the other members' initializers use its DC, and members are
    // destroyed in reverse order.
    struct Frame {
        TestWindow window{41, 23};
        SourceDc sky{SourceKind::dib24, window.dc, 53, 31, patternColor};
        SourceDc otherSky{SourceKind::dib24, window.dc, 53, 31, baseColor};
        SourceDc sprite{SourceKind::dib24, window.dc, 6, 4, keyedColor};
        SourceDc picture{SourceKind::bitmap32, window.dc, 9, 9, keyedColor};
        BitmapDc back{window.dc, 41, 23};
        BitmapDc spare{window.dc, 41, 23};
    };
    using Step = std::function<void(Frame&)>;
    // Together with secondCopy this is the sky's wrap at offset -23: columns 0 to 29 come from sky
    // columns 23 to 52, and columns 30 to 40 from sky columns 0 to 10, the second copy being cut
    // at the right edge.
    const Step firstCopy = [](Frame& f) { BitBlt(f.back.dc, 0, 0, 30, 23, f.sky.dc, 23, 0, SRCCOPY); };
    const Step secondCopy = [](Frame& f) { BitBlt(f.back.dc, 30, 0, 23, 23, f.sky.dc, 0, 0, SRCCOPY); };
    struct BetweenCase {
        const char* name;
        Step between;
    };
    // The steps that draw into the destination touch columns of the first copy, so a copy made too
    // late would cover them. The sprite spans columns 26 to 31: in 26 to 29 it must lie over the
    // first copy, which shows through its key pixels, and in 30 and 31 the second copy covers it.
    const BetweenCase cases[] = {
        {"a keyed sprite", [](Frame& f) { TransparentBlt(f.back.dc, 26, 3, 6, 4, f.sprite.dc, 0, 0, 6, 4, KEY); }},
        {"text", [](Frame& f) { TextOutA(f.back.dc, 20, 2, "Wrap", 4); }},
        {"a copy of a 32-bit picture", [](Frame& f) { BitBlt(f.back.dc, 25, 5, 9, 9, f.picture.dc, 0, 0, SRCCOPY); }},
        {"a copy within the picture", [](Frame& f) { BitBlt(f.back.dc, 28, 0, 10, 10, f.back.dc, 0, 4, SRCCOPY); }},
        {"a copy to the window", [](Frame& f) { BitBlt(f.window.dc, 0, 0, 41, 23, f.back.dc, 0, 0, SRCCOPY); }},
        {"a copy of other rows from the same sky",
         [](Frame& f) { BitBlt(f.back.dc, 5, 9, 30, 4, f.sky.dc, 0, 0, SRCCOPY); }},
        {"another sky selected", [](Frame& f) { SelectObject(f.sky.dc, f.otherSky.bitmap); }},
        {"another bitmap selected to draw into",
         [](Frame& f) {
             // GDI lets a bitmap be selected into one DC at a time, so the spare bitmap leaves its
             // own DC before it enters this one. From here on back.dc draws into the spare bitmap:
             // the first copy must end up in the old one and the second in the spare.
             SelectObject(f.back.dc, f.back.old);
             SelectObject(f.spare.dc, f.spare.old);
             SelectObject(f.back.dc, f.spare.bitmap);
         }},
    };
    for (const BetweenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture results[2][3];
        // Also the index into results: false is 0, the run as it is, and true is 1, the run with
        // reads.
        for (const bool readAfterEach : {false, true}) {
            Frame f;
            for (BitmapDc* target : {&f.back, &f.spare}) fill(target->frame(), baseColor);
            for (const Step* step : {&firstCopy, &c.between, &secondCopy}) {
                (*step)(f);
                if (readAfterEach) GetPixel(f.back.dc, 0, 0);
            }
            // Put every bitmap back where it was, so that each can be read and freed.
            SelectObject(f.sky.dc, f.sky.bitmap);
            // This comes before the next line, because in the last case back.dc still holds the
            // spare bitmap and has to give it up before spare.dc can take it back.
            SelectObject(f.back.dc, f.back.bitmap);
            SelectObject(f.spare.dc, f.spare.bitmap);
            results[readAfterEach][0] = framePicture(f.back.frame());
            results[readAfterEach][1] = framePicture(f.spare.frame());
            results[readAfterEach][2] = framePicture(f.window.framebuffer());
        }
        // The two runs are compared with each other, so no expected picture is needed, not even
        // for the text, whose pixels depend on the font.
        for (int i = 0; i < 3; ++i) EXPECT_EQ("", firstDifference(results[0][i], results[1][i])) << "picture " << i;
    }
}

// Reading the destination right after the first copy shows it.
TEST(BlitCopyPair, ReadingTheDestinationShowsTheCopy)
{
    TestWindow window(16, 16);
    const SourceDc sky(SourceKind::dib24, window.dc, 53, 31, patternColor);
    BitmapDc back(window.dc, 41, 23);
    fill(back.frame(), baseColor);
    BitBlt(back.dc, 0, 0, 41, 23, sky.dc, 3, 2, SRCCOPY);
    EXPECT_EQ(patternColor(3, 2), GetPixel(back.dc, 0, 0));
    // The second copy takes another place of the sky, and the read goes through the framebuffer
    // instead of GetPixel. The corner (40, 22) must show sky pixel (45, 23); the first copy had
    // put (43, 24) there.
    BitBlt(back.dc, 0, 0, 41, 23, sky.dc, 5, 1, SRCCOPY);
    EXPECT_EQ(patternColor(5 + 40, 1 + 22), framePicture(back.frame()).at(40, 22));
}

TEST(BlitWithinOnePicture, OverlappingCopiesReadTheOldPixels)
{
    TestWindow window(16, 16);
    // The directions call for different walks over the pixels. Going down, row 5 takes old row 3,
    // which a walk from the top has already overwritten; going up, a walk from the bottom fails in
    // the same way. Within the rows, column 9 takes old column 6, so there a walk from the left
    // fails.
    const CopyCase cases[] = {
        {"down and right", 5, 3, 20, 10, 2, 1},
        {"up and left", 2, 1, 20, 10, 5, 3},
        {"straight down", 4, 6, 20, 10, 4, 2},
        {"right within the rows", 6, 4, 20, 10, 3, 4},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapDc picture(window.dc, 30, 20);
        fill(picture.frame(), patternColor);
        const Picture before = framePicture(picture.frame());
        BitBlt(picture.dc, c.x, c.y, c.width, c.height, picture.dc, c.sourceX, c.sourceY, SRCCOPY);
        // The picture from before the copy serves as both destination and source, which is what
        // reading only old pixels means.
        EXPECT_EQ("", firstDifference(framePicture(picture.frame()), expectedCopy(before, before, c, false)));
    }
}

// What a DC still holding its stock bitmap gives, as after an image that could not be loaded.
TEST(BlitMonochrome, NothingIsDrawnFromOrIntoTheStockBitmap)
{
    TestWindow window(16, 16);
    // No bitmap is selected into it, so it holds the 1 x 1 monochrome one that GDI gives a new
    // memory DC.
    const HDC empty = CreateCompatibleDC(window.dc);
    BitmapDc dest(window.dc, 8, 8);
    fill(dest.frame(), patternColor);
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 8, 8, empty, 0, 0, SRCCOPY));
    EXPECT_FALSE(TransparentBlt(dest.dc, 0, 0, 8, 8, empty, 0, 0, 8, 8, KEY));
    EXPECT_FALSE(BitBlt(empty, 0, 0, 8, 8, dest.dc, 0, 0, SRCCOPY));
    EXPECT_EQ("", firstDifference(framePicture(dest.frame()), makePicture(8, 8, patternColor)));
    DeleteDC(empty);
}

TEST(BlitUnsupported, OtherRasterOperationsAndStretchingAreRefused)
{
    TestWindow window(16, 16);
    const SourceDc source(SourceKind::dib24, window.dc, 8, 8, patternColor);
    BitmapDc dest(window.dc, 8, 8);
    fill(dest.frame(), baseColor);
    // The raster operation that combines source and destination with XOR; a plain copy in its
    // place would give other pixels.
    constexpr DWORD SRCINVERT = 0x00660046;
#ifdef NDEBUG
    // With NDEBUG the asserts are compiled out and the refusal is seen as a FALSE result. The
    // second call asks for stretching, 4 x 4 pixels onto 8 x 8.
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 8, 8, source.dc, 0, 0, SRCINVERT));
    EXPECT_FALSE(TransparentBlt(dest.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, KEY));
#else
    // With asserts on, the call must abort with a message that contains the given text.
    // EXPECT_DEATH runs it in a child process, so this process goes on and its own bitmap is not
    // touched.
    EXPECT_DEATH(BitBlt(dest.dc, 0, 0, 8, 8, source.dc, 0, 0, SRCINVERT), "SRCCOPY");
    EXPECT_DEATH(TransparentBlt(dest.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, KEY), "sourceWidth");
#endif
    EXPECT_EQ("", firstDifference(framePicture(dest.frame()), makePicture(8, 8, baseColor)));
}

TEST(BlitClip, CutsTheRectangleToBothPictures)
{
    // The destination is 10 x 12 and the source 15 x 15. The rectangle starts at (-5, 7) in the
    // one and at (2, -3) in the other, so the left cut comes from the destination and the top cut
    // from the source.
    w32::BlitRect rect = {-5, 7, 2, -3, 20, 20};
    // The rectangle is changed in place. ASSERT, because the values below mean something only if a
    // part of it is left.
    ASSERT_TRUE(w32::clipBlit(10, 12, 15, 15, &rect));
    // Left: the destination starts 5 before its edge; top: the source starts 3 before its edge.
    EXPECT_EQ(0, rect.x);
    // A cut on one side moves the start in both pictures by the same amount, which keeps each
    // pixel paired with its source: 3 rows off the top of the source move the destination down by
    // 3.
    EXPECT_EQ(7 + 3, rect.y);
    EXPECT_EQ(2 + 5, rect.sourceX);
    EXPECT_EQ(0, rect.sourceY);
    // Of the 20 columns, 15 are left after the cut of 5; the destination has room for 10, but the
    // source has only 8 from column 7 on.
    EXPECT_EQ(8, rect.width);   // the source ends first: 15 - 7
    EXPECT_EQ(2, rect.height);  // the destination ends first: 12 - 10
}

}  // namespace
