// TextOutA in the system font: the opaque box, its place by the alignment, colours, clipping.
#include <gtest/gtest.h>

#include "font.h"
#include "gdi_support.h"

using namespace gdi_test;

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF HUD_BK = RGB(42, 46, 115);
constexpr COLORREF GROUND = RGB(0, 160, 0);

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;  // one past
    int bottom = 0;
};

// The smallest rectangle holding every pixel that is no longer the ground colour.
Box changedBox(const Picture& picture)
{
    // Starts inside out, so the first changed pixel sets all four edges. With no change right and
    // bottom stay -1, and the last test reads that as nothing drawn.
    Box box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) != GROUND) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

class Text : public testing::Test {
protected:
    // Declared before canvas, whose initialiser already uses window.dc.
    TestWindow window{16, 16};
    BitmapDc canvas{window.dc, 300, 60};

    void SetUp() override
    {
        // The ground differs from both text colours, so changedBox finds the paper of the box as
        // well as the ink.
        fill(canvas.frame(), [](int, int) { return GROUND; });
        SetTextAlign(canvas.dc, TA_CENTER | TA_TOP);
        SetTextColor(canvas.dc, WHITE);
        SetBkColor(canvas.dc, HUD_BK);
    }
    Picture picture() { return readPicture(canvas.dc, 300, 60); }
};

// The boss label for 42 hit points: four spaces, then the digits, centred on its x.
TEST_F(Text, TheBoxIsAsWideAsTheTextSpacesIncludedCentredAndAsTallAsTheCells)
{
    const char* label = "    42";
    const int space = w32::glyphAdvance(' ');
    ASSERT_GT(space, 0);
    const long long width = w32::textWidth(label, 6);
    // The width is the plain sum of the six advances; a gap or kerning between cells would fail
    // here.
    EXPECT_EQ(4 * space + w32::glyphAdvance('4') + w32::glyphAdvance('2'), width);

    ASSERT_TRUE(TextOutA(canvas.dc, 150, 20, label, 6));
    const Picture drawn = picture();
    const Box box = changedBox(drawn);
    EXPECT_EQ(20, box.top);
    EXPECT_EQ(20 + w32::FONT_CELL_HEIGHT, box.bottom);
    EXPECT_EQ(width, box.right - box.left);
    // The half is rounded down: a width of 41 would start at 150 - 20 = 130 and end before 171,
    // with the odd pixel on the right.
    EXPECT_EQ(150 - width / 2, box.left);

    int white = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const COLORREF c = drawn.at(x, y);
            ASSERT_TRUE(c == WHITE || c == HUD_BK) << "at " << x << ", " << y;
            const bool inSpaces = x < box.left + 4 * space;
            if (c == WHITE) {
                EXPECT_FALSE(inSpaces) << "ink in a space at " << x << ", " << y;
                ++white;
            }
        }
    EXPECT_GT(white, 20);  // the digits are there
}

TEST_F(Text, LeftAlignedTextStartsAtX)
{
    SetTextAlign(canvas.dc, TA_LEFT | TA_TOP);
    // The 11 counts the trailing space, whose advance must be filled too, or box.right would fall
    // short.
    TextOutA(canvas.dc, 7, 30, "Your Point ", 11);
    const Box box = changedBox(picture());
    EXPECT_EQ(7, box.left);
    EXPECT_EQ(30, box.top);
    EXPECT_EQ(7 + w32::textWidth("Your Point ", 11), box.right);
}

TEST_F(Text, TheTextColourAndTheBackgroundColourAreTheDcs)
{
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    SetBkColor(canvas.dc, RGB(200, 100, 50));
    TextOutA(canvas.dc, 150, 5, "Wm", 2);
    const Picture drawn = picture();
    int ink = 0;
    int paper = 0;
    for (const COLORREF c : drawn.pixels) {
        ink += c == RGB(1, 2, 3);
        paper += c == RGB(200, 100, 50);
    }
    EXPECT_GT(ink, 10);
    EXPECT_GT(paper, 10);
    // Ink and paper together must fill the box exactly, so a third colour, a gap or stray paint
    // shifts the sum.
    EXPECT_EQ(static_cast<long long>(ink + paper), w32::textWidth("Wm", 2) * w32::FONT_CELL_HEIGHT);
}

// Text cut by each edge shows the same pixels as the whole text drawn where it fits.
TEST_F(Text, TextIsClippedAtEveryEdge)
{
    const char* line = "Your Point  :       1230";
    const int length = 24;
    const int width = static_cast<int>(w32::textWidth(line, length));
    SetTextAlign(canvas.dc, TA_LEFT | TA_TOP);
    TextOutA(canvas.dc, 20, 20, line, length);
    // The reference for the cases below, drawn where it fits; its 20, 20 comes back as the shift
    // in wx and wy.
    const Picture whole = picture();

    struct Place {
        const char* name;
        int x;
        int y;
    };
    // The four edge cases leave part of the text visible, the four others put it just past an
    // edge: x = -width ends right before column 0, x = 300 starts after the last column.
    const Place places[] = {
        {"left edge", -width / 2, 20},  {"right edge", 300 - width / 3, 20},     {"top edge", 20, -9},
        {"bottom edge", 20, 52},        {"all outside to the left", -width, 20}, {"all outside to the right", 300, 20},
        {"all outside above", 20, -16}, {"all outside below", 20, 60},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        fill(canvas.frame(), [](int, int) { return GROUND; });
        EXPECT_TRUE(TextOutA(canvas.dc, place.x, place.y, line, length));
        const Picture expected = makePicture(300, 60, [&](int x, int y) {
            // Maps a pixel back into the reference: with place.x = -50, column 0 looks up column 0
            // + 50 + 20 = 70, which is column 50 of the text. Lookups beyond the reference are
            // ground.
            const int wx = x - place.x + 20;
            const int wy = y - place.y + 20;
            return wx >= 0 && wx < 300 && wy >= 0 && wy < 60 ? whole.at(wx, wy) : GROUND;
        });
        EXPECT_EQ("", firstDifference(picture(), expected));
    }
}

TEST_F(Text, BytesOutsidePrintableAsciiTakeTheDefaultGlyph)
{
    const char odd[] = {'\x01', '\x7f', '\xe9', '\xff'};
    const int advance = w32::glyphAdvance(0x01);
    EXPECT_GT(advance, 0);
    // The cast matters where char is signed: '\xe9' would otherwise reach glyphAdvance as a
    // negative number.
    for (const char c : odd) EXPECT_EQ(advance, w32::glyphAdvance(static_cast<unsigned char>(c)));
    SetTextAlign(canvas.dc, TA_LEFT | TA_TOP);
    EXPECT_TRUE(TextOutA(canvas.dc, 10, 10, odd, 4));
    const Box box = changedBox(picture());
    EXPECT_EQ(10 + 4 * advance, box.right);
}

TEST_F(Text, NothingIsDrawnForNoTextOrANegativeLengthOrAMonochromeDc)
{
    EXPECT_TRUE(TextOutA(canvas.dc, 150, 20, "", 0));
    EXPECT_FALSE(TextOutA(canvas.dc, 150, 20, "abc", -1));
    // A new memory DC holds a 1 x 1 monochrome bitmap until another is selected, which makes it
    // the monochrome case.
    const HDC empty = CreateCompatibleDC(window.dc);
    EXPECT_FALSE(TextOutA(empty, 0, 0, "abc", 3));
    DeleteDC(empty);
    EXPECT_EQ(-1, changedBox(picture()).right);
}

}  // namespace
