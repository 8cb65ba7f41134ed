// The game on sway (wlroots), nested on the test's X server, the game's window floating at its
// own size with no border: its first frame as on X, the keys, the compositor's own close, and
// F11 filling the output's height with the picture scaled.
#include <gtest/gtest.h>

#include <signal.h>

#include "compositor_view.h"
#include "sway.h"

namespace e2e {
namespace {

constexpr int OUTPUT_WIDTH = 1000;
constexpr int OUTPUT_HEIGHT = 700;

// The game on sway, its window shown.
struct OnSway {
    OnSway() : sway(dir, x, OUTPUT_WIDTH, OUTPUT_HEIGHT), game(x, dir, options()), output(Sway::output(x)) {}

    Game::Options options() const
    {
        Game::Options made;
        made.environment = sway.clients();
        return made;
    }
    // The output with sway's pointer kept at its corner, beyond the window.
    Image shot() const
    {
        pointerTo(x, OUTPUT_WIDTH - 1, OUTPUT_HEIGHT - 1);
        return x.screenshot(output);
    }

    WorkDir dir;
    XServer x{dir};
    Sway sway;
    Game game;
    unsigned long output;
};

// The picture fills the output's height, its aspect kept (the 784 x 561 client area 978 columns
// wide), black beside it.
bool fillsTheHeight(const Image& p)
{
    if (p.width != OUTPUT_WIDTH || p.height != OUTPUT_HEIGHT) return false;
    int left = -1;
    int right = -1;
    for (int x = 0; x < p.width; ++x) {
        if (p.at(x, OUTPUT_HEIGHT / 2) == 0) continue;
        if (left < 0) left = x;
        right = x;
    }
    const int width = right - left + 1;
    if (left < 0 || width < 976 || width > 980) return false;
    for (const int y : {0, OUTPUT_HEIGHT / 2, OUTPUT_HEIGHT - 1}) {
        for (int x = 0; x < p.width; x += 4) {
            const bool inside = x >= left + 2 && x <= right - 2;
            const bool outside = x < left || x > right;
            if ((inside && p.at(x, y) == 0) || (outside && p.at(x, y) != 0)) return false;
        }
    }
    return true;
}

std::optional<Place> shownAtItsSize(const Image& p)
{
    const auto place = framePlace(p);
    if (!place || place->right - place->left + 1 != CLIENT_WIDTH) return std::nullopt;
    return place;
}

TEST(Sway, PlaysAsOnXFromTheFirstFrameAndTheCompositorsCloseEndsItWithZero)
{
    OnSway on;
    std::optional<Place> place;
    Image first;
    const bool shown = waitFor(
        [&] {
            const Image p = on.shot();
            place = shownAtItsSize(p);
            if (!place) return false;
            first = cut(p, place->left, place->top, CLIENT_WIDTH, CLIENT_HEIGHT);
            return readScore(first) == 0 && findSkyShift(first).second >= 0.9 && asOnX(first);
        },
        seconds(20), milliseconds(50));
    keepPicture(first, "sway_first");
    ASSERT_TRUE(shown) << "sway's output never showed the game's first frame as on X; " << on.game.log();
    expectTheFrameAsOnX(first);

    expectKeysFlyAndFire(
        on.x, [&] { return cut(on.shot(), place->left, place->top, CLIENT_WIDTH, CLIENT_HEIGHT); }, "sway");
    ASSERT_FALSE(HasFatalFailure());

    // sway's own close (its key binding's command): the game ends as by its close button.
    const Outcome killed = on.sway.message({"[app_id=vorlapine]", "kill"});
    ASSERT_EQ(killed.status, 0) << killed.out << killed.err;
    const auto ended = on.game.waitForEnd(on.game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after sway closed the window";
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 0);
}

TEST(Sway, F11FillsTheOutputsHeightWithThePictureScaledAndF11AgainGivesTheWindowBack)
{
    OnSway on;
    ASSERT_TRUE(waitFor([&] { return shownAtItsSize(on.shot()).has_value(); }, seconds(20), milliseconds(100)))
        << "the game's window never showed; " << on.game.log();
    on.x.tap("F11");
    Image shot;
    EXPECT_TRUE(waitFor(
        [&] {
            shot = on.shot();
            return fillsTheHeight(shot);
        },
        seconds(10), milliseconds(100)))
        << "no fullscreen window with the picture scaled to the output's height";
    keepPicture(shot, "sway_fullscreen");
    on.x.tap("F11");
    EXPECT_TRUE(waitFor([&] { return shownAtItsSize(on.shot()).has_value(); }, seconds(10), milliseconds(100)))
        << "not a window of its own size again after F11 again";

    ASSERT_EQ(kill(on.game.pid(), SIGTERM), 0);
    const auto ended = on.game.waitForEnd(on.game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_EQ(ended->code, 0);
}

}  // namespace
}  // namespace e2e
