// The game on weston with its output at scale 2: each pixel of the picture a block of 2 x 2 (the
// frame as on X, pixel for pixel, once halved), the window as big as at scale 1 in weston's own
// units with its title bar whole, and no frames painted while it is minimised.
#include <gtest/gtest.h>

#include <signal.h>

#include "compositor_view.h"
#include "weston.h"

namespace e2e {
namespace {

constexpr int SCALE = 2;

// How many buffers the game has attached, as WAYLAND_DEBUG shows its requests in its log.
std::size_t attaches(const Game& game)
{
    const std::string log = game.log();
    std::size_t count = 0;
    for (std::size_t at = log.find(".attach("); at != std::string::npos; at = log.find(".attach(", at + 1)) ++count;
    return count;
}

TEST(WaylandAtScaleTwo, EachPixelOfTheFirstFrameIsABlockOfTwoByTwo)
{
    WorkDir dir;
    // The kiosk shell's 800 x 600 output at scale 2: weston's X window is 1600 x 1200.
    XServer x(dir, {}, "1700x1300x24");
    Weston weston(dir,
                  {"--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so", "--width=800", "--height=600",
                   "--scale=2"},
                  x.environment());
    Game::Options options;
    options.environment = weston.clients();
    Game game(x, dir, options);
    const unsigned long output = Weston::output(x);
    Image shot;
    std::optional<Image> picture;
    const bool shown = waitFor(
        [&] {
            // weston's pointer kept beyond the picture, which fills the output's top left.
            pointerTo(x, 1599, 1199);
            shot = x.screenshot(output);
            picture = shrunk(shot, CLIENT_WIDTH, CLIENT_HEIGHT, SCALE);
            return picture && readScore(*picture) == 0 && findSkyShift(*picture).second >= 0.9 && asOnX(*picture);
        },
        seconds(20), milliseconds(50));
    keepPicture(shot, "wayland_scale_2_first");
    ASSERT_EQ(shot.width, 800 * SCALE) << "weston's output is not at scale 2";
    ASSERT_TRUE(picture) << "the picture's pixels are not blocks of 2 x 2; " << game.log();
    ASSERT_TRUE(shown) << "the first frame, halved, is not the frame as on X; " << game.log();
    expectTheFrameAsOnX(*picture);
}

TEST(WaylandAtScaleTwo, TheWindowKeepsItsSizeItsTitleBarIsWholeAndMinimisedItPaintsNothing)
{
    WorkDir dir;
    // weston's desktop of 1000 x 700 at scale 2: its X window is 2000 x 1400.
    XServer x(dir, {}, "2100x1500x24");
    Weston weston(dir, {"--backend=x11-backend.so", "--use-pixman", "--width=1000", "--height=700", "--scale=2"},
                  x.environment());
    Game::Options options;
    options.environment = weston.clients();
    options.environment.set("WAYLAND_DEBUG", "client");
    Game game(x, dir, options);
    const unsigned long output = Weston::output(x);
    std::optional<Place> first;
    ASSERT_TRUE(
        waitFor([&] { return (first = framePlace(x.screenshot(output))).has_value(); }, seconds(20), milliseconds(100)))
        << "the game's window never showed; " << game.log();
    // libdecor draws the bar again only as the window's state or the pointer over the bar
    // changes: the move (the pointer on the picture) leaves it as it was first drawn.
    const Place moved = belowWestonsPanel(x, output, *first, SCALE);
    // (A picture read halfway through weston's repaint, or with a star on the frame's edge where
    // its width is read, is not taken.)
    Image shot;
    Place place = moved;
    std::string fault;
    waitFor(
        [&] {
            shot = x.screenshot(output);
            const auto found = framePlace(shot);
            if (!found) return false;
            place = *found;
            fault = place.right - place.left + 1 != CLIENT_WIDTH * SCALE
                        ? "the window is " + std::to_string(place.right - place.left + 1) + " pixels wide"
                        : titleBarFault(shot, place, SCALE);
            return fault.empty();
        },
        seconds(2), milliseconds(50));
    keepPicture(shot, "wayland_scale_2_window");
    EXPECT_EQ(fault, "") << "not as wide as at scale 1 (" << CLIENT_WIDTH * SCALE << "), its title bar whole";

    // Painting: the game attaches its frames.
    const std::size_t playing = attaches(game);
    pause(milliseconds(500));
    ASSERT_GT(attaches(game), playing) << "no frames attached while shown";
    // The minimise button, the title bar's third from the right; the pointer rests on it first.
    pointerTo(x, place.right - 80 * SCALE, place.top - 12 * SCALE);
    pause(milliseconds(200));
    const auto gone = [&] { return !framePlace(x.screenshot(output)).has_value(); };
    x.client({"xdotool", "click", "1"});
    if (!waitFor(gone, seconds(3), milliseconds(100))) x.client({"xdotool", "click", "1"});
    ASSERT_TRUE(waitFor(gone, seconds(5), milliseconds(100))) << "the window was not minimised";
    // The game takes the window for hidden once weston has stopped asking for its frames.
    pause(milliseconds(500));
    const std::size_t minimised = attaches(game);
    pause(seconds(2));
    EXPECT_EQ(attaches(game), minimised) << "frames painted while minimised";

    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const auto ended = game.waitForEnd(game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
}

}  // namespace
}  // namespace e2e
