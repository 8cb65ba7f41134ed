// Which X screens the game refuses at its start, and the words it gives.
#include <gtest/gtest.h>

#include "x11/visual.h"

namespace {

// Each row describes a screen by its depth, its visual class and a flag, and gives the exact text
// visualRefusal must return, where an empty string means the screen is accepted. The rows sit on
// both sides of the 15-bit limit.
TEST(ScreenVisual, RefusesWhatIsNotTrueColourOfFifteenBitsOrMore)
{
    constexpr int PSEUDO = XCB_VISUAL_CLASS_PSEUDO_COLOR;
    constexpr int TRUE_COLOUR = XCB_VISUAL_CLASS_TRUE_COLOR;
    constexpr int DIRECT = XCB_VISUAL_CLASS_DIRECT_COLOR;
    constexpr int GREY = XCB_VISUAL_CLASS_STATIC_GRAY;
    // A std::string, so that the literals in the table can be joined to it with +.
    const std::string needs = "; the game needs a TrueColor or DirectColor visual of 15 bits or more";
    struct Case {
        const char* what;
        w32::ScreenVisual screen;
        std::string refusal;
    };
    // The flag lets a 24-bit PseudoColor screen pass, but not an 8-bit one. The article follows
    // the spoken number: "an 8-bit", but "a 12-bit".
    const Case cases[] = {
        {"24-bit true colour", {24, TRUE_COLOUR, true}, ""},
        {"30-bit, 10 bits a channel", {30, TRUE_COLOUR, true}, ""},
        {"15-bit, the least", {15, TRUE_COLOUR, true}, ""},
        {"16-bit direct colour", {16, DIRECT, true}, ""},
        {"a pseudo-colour default with true colour beside it", {24, PSEUDO, true}, ""},
        {"8-bit pseudo-colour", {8, PSEUDO, true}, "the X display's screen has an 8-bit PseudoColor visual" + needs},
        {"8-bit true colour", {8, TRUE_COLOUR, true}, "the X display's screen has an 8-bit TrueColor visual" + needs},
        {"12-bit true colour", {12, TRUE_COLOUR, true}, "the X display's screen has a 12-bit TrueColor visual" + needs},
        {"16-bit grey only", {16, GREY, false}, "the X display's screen has a 16-bit StaticGray visual" + needs},
        {"1-bit", {1, GREY, false}, "the X display's screen has a 1-bit StaticGray visual" + needs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w32::visualRefusal(c.screen), c.refusal);
    }
}

}  // namespace
