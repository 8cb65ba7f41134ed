// The pad's key table, as plain values: which buttons hold which keys, where the stick points,
// and when a key several inputs hold changes.
#include <gtest/gtest.h>

#include <vector>

#include "input/pad_keys.h"

namespace {

using w32::PadInputs;
using w32::PadKeyChanges;

// The keys of the changes, each checked to go the one way.
std::vector<WPARAM> keysGoing(bool down, const PadKeyChanges& changes)
{
    // The keys stay in the order the changes came in, so comparing the result with a list checks
    // that order too.
    std::vector<WPARAM> keys;
    for (int i = 0; i < changes.count; ++i) {
        // A change going the wrong way fails here but its key is still listed, so the caller's
        // comparison runs as well and shows the whole set.
        EXPECT_EQ(changes.change[i].down, down);
        keys.push_back(changes.change[i].key);
    }
    return keys;
}

// An empty result means there was no change at all: one going the other way would have been listed
// too, and would have failed in keysGoing.
std::vector<WPARAM> pressed(const PadKeyChanges& changes) { return keysGoing(true, changes); }
std::vector<WPARAM> released(const PadKeyChanges& changes) { return keysGoing(false, changes); }

TEST(PadKeys, ButtonsHoldTheirKeys)
{
    struct Case {
        int button;
        std::vector<WPARAM> keys;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {VK_LEFT}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {VK_UP}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {VK_RIGHT}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {VK_DOWN}},
        {SDL_CONTROLLER_BUTTON_A, {VK_SPACE}},  // the south face button
        {SDL_CONTROLLER_BUTTON_START, {VK_RETURN}},
        // The other buttons hold nothing.
        {SDL_CONTROLLER_BUTTON_B, {}},
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_Y, {}},
        {SDL_CONTROLLER_BUTTON_BACK, {}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {}},
        {SDL_CONTROLLER_BUTTON_TOUCHPAD, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(c.button)));
        // Each case starts from 0, nothing held, so whatever is reported comes from this button
        // alone.
        const PadInputs down = w32::withButton(0, c.button, true);
        EXPECT_EQ(pressed(w32::padKeyChanges(0, down)), c.keys);
        const PadInputs up = w32::withButton(down, c.button, false);
        // The release has to give back exactly 0. An input left behind would go on holding its key
        // after the button is up.
        EXPECT_EQ(up, 0u);
        EXPECT_EQ(released(w32::padKeyChanges(down, up)), c.keys);
    }
    // A button SDL does not name changes nothing.
    for (const int button : {int{SDL_CONTROLLER_BUTTON_INVALID}, int{SDL_CONTROLLER_BUTTON_MAX}, 31, 1000}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(w32::withButton(0, button, true), 0u);
        // The release is tried with a real button held: from 0, a call that wrongly cleared an
        // input could go unnoticed.
        const PadInputs held = w32::withButton(0, SDL_CONTROLLER_BUTTON_A, true);
        EXPECT_EQ(w32::withButton(held, button, false), held);
    }
}

TEST(PadKeys, StickHoldsTheArrowsItPointsAtBeyondTheDeadZone)
{
    struct Case {
        int x;
        int y;  // down is positive, as SDL's axis has it
        std::vector<WPARAM> keys;
    };
    // Distance decides first whether the stick holds anything, then the angle decides what. (5700,
    // 5700) is about 8061 from the middle, past the 8000 limit, and at 45 degrees it gives two
    // arrows. At (30000, -12000) the angle is atan(12000 / 30000), about 21.8 degrees, still under
    // 22.5, so right stands alone; 1000 more upwards makes it 23.4 and adds up.
    const Case cases[] = {
        {0, 0, {}},
        // The dead zone is round: 8000 from the middle in any direction holds nothing.
        {8000, 0, {}},
        {8001, 0, {VK_RIGHT}},
        {-8001, 0, {VK_LEFT}},
        {0, -8001, {VK_UP}},
        {0, 8001, {VK_DOWN}},
        {0, -8000, {}},
        {5600, 5600, {}},  // 7920 out: each axis alone would be far past a square zone's edge
        {5700, 5700, {VK_RIGHT, VK_DOWN}},
        // The ends of the throw.
        {32767, 0, {VK_RIGHT}},
        {-32768, 0, {VK_LEFT}},
        {0, -32768, {VK_UP}},
        {0, 32767, {VK_DOWN}},
        // The diagonals, and the sectors: one direction alone within 22.5 degrees of it, two
        // between 22.5 and 67.5.
        {20000, -20000, {VK_UP, VK_RIGHT}},
        {-20000, -20000, {VK_LEFT, VK_UP}},
        {-20000, 20000, {VK_LEFT, VK_DOWN}},
        {32767, 32767, {VK_RIGHT, VK_DOWN}},
        {30000, -12000, {VK_RIGHT}},         // 21.8 degrees up from the right
        {30000, -13000, {VK_UP, VK_RIGHT}},  // 23.4 degrees
        {28378, -16384, {VK_UP, VK_RIGHT}},  // 30 degrees
        {13000, -30000, {VK_UP, VK_RIGHT}},  // 66.6 degrees
        {12000, -30000, {VK_UP}},            // 68.2 degrees
        {11207, -30792, {VK_UP}},            // 70 degrees
        {-11207, 30792, {VK_DOWN}},
        {-30792, -11207, {VK_LEFT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick at (" << c.x << ", " << c.y << ")");
        const PadInputs held = w32::withStick(0, c.x, c.y);
        // Arrows are expected in the order left, up, right, down, whichever one the stick is
        // nearer to: (30000, -13000) leans to the right, yet up is listed first.
        EXPECT_EQ(pressed(w32::padKeyChanges(0, held)), c.keys);
        EXPECT_EQ(w32::withStick(held, 0, 0), 0u) << "back in the middle, the stick holds nothing";
    }
}

TEST(PadKeys, AKeyChangesWithTheFirstInputThatHoldsItAndTheLast)
{
    struct Step {
        const char* what;
        // A plain function pointer: the lambdas capture nothing, so a step can work only on the
        // state handed to it.
        PadInputs (*apply)(PadInputs);
        // What differs from the state the step before left, in the order expected. Empty means
        // that no key changed, even where the inputs did.
        std::vector<w32::PadKeyChange> changes;
    };
    // The steps build on each other and can't be reordered. Left, for instance, is held by the
    // D-pad, then by the stick too, then by the stick alone, and is released only when the stick
    // turns to up-right.
    const Step steps[] = {
        {"D-pad left down",
         [](PadInputs h) { return w32::withButton(h, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); },
         {{VK_LEFT, true}}},
        {"stick left as well", [](PadInputs h) { return w32::withStick(h, -30000, 0); }, {}},
        {"D-pad left up, the stick still left",
         [](PadInputs h) { return w32::withButton(h, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false); },
         {}},
        {"the stick turns to up-left", [](PadInputs h) { return w32::withStick(h, -20000, -20000); }, {{VK_UP, true}}},
        {"the stick turns to up-right: the release comes first",
         [](PadInputs h) { return w32::withStick(h, 20000, -20000); },
         {{VK_LEFT, false}, {VK_RIGHT, true}}},
        {"fire while the stick is held",
         [](PadInputs h) { return w32::withButton(h, SDL_CONTROLLER_BUTTON_A, true); },
         {{VK_SPACE, true}}},
        {"the stick moves within its sector", [](PadInputs h) { return w32::withStick(h, 25000, -25000); }, {}},
        {"the stick back in the middle, fire still held",
         [](PadInputs h) { return w32::withStick(h, 100, -100); },
         {{VK_UP, false}, {VK_RIGHT, false}}},
        {"D-pad down and up at once",
         [](PadInputs h) {
             // Both buttons go down before the states are compared, so the two opposite arrows
             // arrive in one set of changes and neither cancels the other.
             return w32::withButton(w32::withButton(h, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true),
                                    SDL_CONTROLLER_BUTTON_DPAD_UP, true);
         },
         {{VK_UP, true}, {VK_DOWN, true}}},
        {"everything let go at once (the pad unplugged)",
         [](PadInputs) { return PadInputs{0}; },
         {{VK_UP, false}, {VK_DOWN, false}, {VK_SPACE, false}}},
    };
    PadInputs held = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const PadInputs next = step.apply(held);
        const PadKeyChanges changes = w32::padKeyChanges(held, next);
        // This must end the test on a mismatch: the loop below indexes step.changes by
        // changes.count and would read past its end if more changes came than expected.
        ASSERT_EQ(changes.count, static_cast<int>(step.changes.size()));
        for (int i = 0; i < changes.count; ++i) {
            EXPECT_EQ(changes.change[i].key, step.changes[i].key);
            EXPECT_EQ(changes.change[i].down, step.changes[i].down);
        }
        // Carried over even if a key or direction above did not match, so the later steps still
        // run from the state the calls really gave.
        held = next;
    }
}

TEST(PadKeys, OnlyTheFireRepeats)
{
    EXPECT_TRUE(w32::repeatsOnPad(VK_SPACE));
    // The other keys that the button table above expects. In the key holders' tests, a key pressed
    // with no repeat timing, such as VK_RETURN, never falls due.
    for (const WPARAM key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(w32::repeatsOnPad(key));
    }
}

}  // namespace
