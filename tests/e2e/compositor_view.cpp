// What a test reads of the game on a nested Wayland compositor's output.
#include "compositor_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace e2e {
namespace {

// Where the player, the score line and the enemies are drawn on the sky.
std::vector<Box> drawnBoxes(const Image& picture, const PlayerView& player, const TextPixels& line)
{
    // The score line's box comes from the text's own bounds, so it widens with the score; the
    // player's and the enemies' boxes start at the corner where each was found.
    std::vector<Box> drawn = {{player.x, player.y, player.x + 117, player.y + 24},
                              {line.left, line.top, line.right, line.bottom}};
    for (const Found& enemy : findEnemies(picture)) drawn.push_back({enemy.x, enemy.y, enemy.x + 39, enemy.y + 46});
    return drawn;
}

// libdecor's title bar is near black (inactive: dark grey); its title and button symbols are
// light (inactive: grey).
bool barColour(std::uint32_t rgb)
{
    // Each channel is tested by itself, so a strong blue fails although it is dark to the eye.
    return ((rgb >> 16) & 0xff) <= 0x40 && ((rgb >> 8) & 0xff) <= 0x40 && (rgb & 0xff) <= 0x40;
}
// Blue is left out. A grey between 0x41 and 0x7f counts neither as the bar's colour nor as
// something drawn on it.
bool drawnOnBar(std::uint32_t rgb) { return ((rgb >> 16) & 0xff) >= 0x80 && ((rgb >> 8) & 0xff) >= 0x80; }

// Whether anything light is drawn in the square of `half` around (cx, cy).
bool drawnAround(const Image& output, int cx, int cy, int half)
{
    // Both ends are included, so a half of 8 looks at 17 x 17 pixels; the clamping keeps a square
    // at the output's edge from reading outside the picture.
    for (int y = std::max(0, cy - half); y <= std::min(output.height - 1, cy + half); ++y)
        for (int x = std::max(0, cx - half); x <= std::min(output.width - 1, cx + half); ++x)
            if (drawnOnBar(output.at(x, y))) return true;
    return false;
}

// A shot leaves the player's front and flies 20 pixels a tick.
std::optional<Found> findShot(const Image& picture, const PlayerView& player)
{
    // With the player at x = 100 the columns tried are 218, 238, 258 and so on, in one row only.
    // The player's place must therefore still be the one the shot was fired from.
    return findSprite(picture, asset("bullet.bmp"), range(player.x + 118, CLIENT_WIDTH - 1, 20), {player.y + 10}, 0.9,
                      30);
}

// Pictures until `done` holds for one; the last, and whether it held.
std::pair<Image, bool> shootUntil(const std::function<Image()>& shoot, const std::function<bool(const Image&)>& done,
                                  milliseconds timeout)
{
    // Filled anew by each try, so that after a timeout the caller still has the latest picture to
    // keep or to look at.
    Image last;
    const bool held = waitFor(
        [&] {
            last = shoot();
            return done(last);
        },
        timeout, milliseconds(10));
    return {last, held};
}

}  // namespace

// Makes the compositor see an entry: the pointer first goes to the screen's last pixel, then to
// the place asked for, in the screen's coordinates.
void pointerTo(const XServer& x, int left, int top)
{
    // The screen's far corner, beyond the compositor's window.
    std::istringstream size(x.client({"xdotool", "getdisplaygeometry"}).out);
    // These sizes stand if xdotool prints nothing, as reading from an empty stream leaves the
    // numbers untouched.
    int width = 1024;
    int height = 768;
    size >> width >> height;
    x.client({"xdotool", "mousemove", "--sync", std::to_string(width - 1), std::to_string(height - 1)});
    x.client({"xdotool", "mousemove", "--sync", std::to_string(left), std::to_string(top)});
}

bool asOnX(const Image& picture)
{
    const auto score = readScore(picture);
    const auto player = findPlayer(picture);
    if (!score || !player || !player->overlap.exact()) return false;
    // The expected line is drawn from the score just read, so any score passes as long as its
    // pixels are exact.
    const TextPixels line = hudText(scoreLine(*score), 400, 10);
    return compareText(picture, line).exact() && pixelsOffSky(picture, drawnBoxes(picture, *player, line)) == 0;
}

// Takes the same steps as asOnX, but as assertions. A missing score or player ends only this
// function, not the test that called it, since the later checks need both.
void expectTheFrameAsOnX(const Image& picture)
{
    const auto score = readScore(picture);
    ASSERT_TRUE(score) << "no score line";
    const TextPixels line = hudText(scoreLine(*score), 400, 10);
    EXPECT_TRUE(compareText(picture, line).exact()) << "the score line";
    const auto player = findPlayer(picture);
    ASSERT_TRUE(player) << "no player";
    EXPECT_TRUE(player->overlap.exact()) << "the player at " << player->x << ", " << player->y;
    EXPECT_EQ(pixelsOffSky(picture, drawnBoxes(picture, *player, line)), 0);
}

void expectKeysFlyAndFire(const XServer& x, const std::function<Image()>& shoot, const std::string& name)
{
    // Short taps with a fresh picture after each bring the player down bit by bit, so that it
    // stops between 150 and 170 rather than flying past into the next enemies' row.
    for (int taps = 0;; ++taps) {
        const auto player = findPlayer(shoot());
        ASSERT_TRUE(player) << "no player";
        if (player->y >= 150) {
            EXPECT_LE(player->y, 170);
            break;
        }
        ASSERT_LT(taps, 40) << "Down did not fly the player down";
        // Longer than one controls tick, so that the tick sees the key down once or twice.
        x.keyDown("Down");
        pause(milliseconds(45));
        x.keyUp("Down");
        pause(milliseconds(40));
    }
    x.keyDown("Right");
    const bool flown = shootUntil(
                           shoot,
                           [](const Image& p) {
                               const auto player = findPlayer(p);
                               return player && player->x >= 100;
                           },
                           seconds(10))
                           .second;
    // Released before the assertion, which may leave the function and would otherwise leave the
    // key held down.
    x.keyUp("Right");
    ASSERT_TRUE(flown) << "Right did not fly the player right";

    // The player comes to rest first: findShot derives the shot's row and columns from the place
    // read here, which has to hold for all the pictures that follow.
    pause(milliseconds(300));
    const auto player = findPlayer(shoot());
    ASSERT_TRUE(player);
    x.tap("space");
    std::vector<int> xs;
    const auto [shotPicture, fired] = shootUntil(
        shoot,
        [&](const Image& p) {
            // One sighting proves no flight, so two are needed, the latest to the right of the
            // first: 218 and then 258 will do, 218 twice will not.
            if (const auto shot = findShot(p, *player)) xs.push_back(shot->x);
            return xs.size() >= 2 && xs.back() > xs.front();
        },
        seconds(5));
    // Kept before the assertion, so that a failed run leaves its last picture too.
    keepPicture(shotPicture, name + "_space");
    ASSERT_TRUE(fired) << "no shot seen flying right of the player";
}

Image cut(const Image& output, int left, int top, int width, int height)
{
    // An area reaching past the right or bottom edge comes back smaller, and one wholly beyond it
    // empty. The left and top must not be negative, as they are not clipped.
    Image area;
    area.width = std::max(0, std::min(width, output.width - left));
    area.height = std::max(0, std::min(height, output.height - top));
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) area.pixels.push_back(output.at(left + x, top + y));
    return area;
}

std::optional<Place> framePlace(const Image& output)
{
    // Stops 40 rows early because each candidate row is checked against the one 40 below it.
    for (int y = 0; y + 40 < output.height; ++y) {
        int blue = 0;
        for (int x = 0; x < output.width; ++x) blue += output.at(x, y) == HUD_RGB;
        // Half the width is enough here, since things drawn in the top row may cover part of the
        // blue; the exact edges are taken from the lower row.
        if (blue < CLIENT_WIDTH / 2) continue;
        // Below the score line the rows are the blue but for a few stars.
        int left = output.width;
        // Starting values for an empty search: with no blue pixel in the row, right - left is
        // negative and the width check below refuses it.
        int right = -1;
        for (int x = 0; x < output.width; ++x) {
            if (output.at(x, y + 40) != HUD_RGB) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // A frame half drawn, or something else of that blue: not yet.
        if (right - left < CLIENT_WIDTH - 20) return std::nullopt;
        return Place{left, y, right};
    }
    return std::nullopt;
}

Place belowWestonsPanel(const XServer& x, unsigned long output, Place place, int scale)
{
    // Each step is followed by a short wait, so that the compositor takes in the key, the button
    // and the moves one after the other.
    const auto xdotool = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        x.client(argv);
        pause(milliseconds(100));
    };
    // Holds a place whenever the loop's condition reads it: it starts with one, and a round that
    // ends without one returns early.
    std::optional<Place> moved = place;
    // Tried again where weston missed the drag.
    for (int attempt = 0; moved->top < 60 * scale; ++attempt) {
        if (attempt == 3) {
            ADD_FAILURE() << "the window was not moved below weston's panel";
            break;
        }
        const std::string grabX = std::to_string((moved->left + moved->right) / 2);
        // Grabs the window in the frame itself, 100 pixels below its top, because the title bar
        // may be out of reach under the panel.
        pointerTo(x, (moved->left + moved->right) / 2, moved->top + 100);
        xdotool({"keydown", "super"});
        xdotool({"mousedown", "1"});
        // Super is already down when the button goes down, which makes this a window move and not
        // a click for the game. The drag goes in two steps, 50 * scale pixels in all.
        xdotool({"mousemove", "--sync", grabX, std::to_string(moved->top + 100 + 25 * scale)});
        xdotool({"mousemove", "--sync", grabX, std::to_string(moved->top + 100 + 50 * scale)});
        xdotool({"mouseup", "1"});
        xdotool({"keyup", "super"});
        const int before = moved->top;
        // The result is not looked at: if the window did not move within 2 s, the next round drags
        // again.
        waitFor(
            [&] {
                moved = framePlace(x.screenshot(output));
                return moved && moved->top > before;
            },
            seconds(2), milliseconds(50));
        // The wait above may have ended on a picture with the frame half drawn, so a whole frame
        // is awaited before its place is used again.
        if (!waitFor([&] { return (moved = framePlace(x.screenshot(output))).has_value(); }, seconds(5),
                     milliseconds(50))) {
            ADD_FAILURE() << "the game's window is gone";
            return place;
        }
    }
    return *moved;
}

std::string titleBarFault(const Image& output, const Place& place, int scale)
{
    // With scale 2 and the frame's top at 120, the bar starts at 72, the row tested is 76 and the
    // middle is 96.
    const int barTop = place.top - 24 * scale;
    if (barTop < 0) return "the title bar is above the output";
    // Its top rows, above the title and the symbols (the title's descenders reach its bottom).
    const int row = barTop + 2 * scale;
    for (int x = place.left; x <= place.right; ++x)
        if (!barColour(output.at(x, row)))
            return "the title bar stops at column " + std::to_string(x - place.left) + " of the frame's " +
                   std::to_string(place.right - place.left + 1);
    const int middle = place.top - 12 * scale;
    if (!drawnAround(output, (place.left + place.right) / 2, middle, 8 * scale)) return "the title bar has no title";
    // The close, maximise and minimise buttons, 32 pixels apart from the right.
    struct Button {
        const char* name;
        int fromRight;  // its middle's
    };
    // The squares searched reach 6 * scale to each side of middles 32 * scale apart, so they never
    // overlap and one button cannot stand in for another.
    for (const Button button : {Button{"close", 16}, Button{"maximise", 48}, Button{"minimise", 80}}) {
        if (!drawnAround(output, place.right - button.fromRight * scale, middle, 6 * scale))
            return std::string("the title bar has no ") + button.name + " button";
    }
    return {};
}

std::optional<Image> shrunk(const Image& output, int width, int height, int scale)
{
    // A larger output is accepted; what lies beyond the width and height asked for is not looked
    // at.
    if (output.width < width * scale || output.height < height * scale) return std::nullopt;
    Image picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The block's first pixel sets the colour the rest must match: at scale 2, picture
            // pixel (3, 1) is the block of columns 6 and 7 in rows 2 and 3.
            const std::uint32_t colour = output.at(x * scale, y * scale);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (output.at(x * scale + dx, y * scale + dy) != colour) return std::nullopt;
            picture.pixels.push_back(colour);
        }
    }
    return picture;
}

}  // namespace e2e
