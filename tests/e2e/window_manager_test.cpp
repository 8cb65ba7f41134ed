// The game under a window manager (openbox): its frame and title, minimising and restoring,
// the keyboard following the focus between two instances, and closing through the manager.
#include <gtest/gtest.h>

#include "game_view.h"
#include "window_manager.h"

namespace e2e {
namespace {

// A desktop with a window manager, and the game started on it.
struct Desktop {
    explicit Desktop(std::vector<std::string> serverArgs = {})
        : x(dir, std::move(serverArgs)), wm(x, dir), game(x, dir), window(game.waitForWindow())
    {
        wm.waitUntilFramed(window);
    }
    WorkDir dir;
    XServer x;
    WindowManager wm;
    Game game;
    unsigned long window;
};

constexpr int PLAYER_FRONT_X = 118;  // where an enemy meets the player that stays at x 0

// The first enemy, on the row the player is steered into.
std::optional<Found> firstEnemy(const Image& picture)
{
    return findSprite(picture, asset("enemy.bmp"), range(-40, CLIENT_WIDTH - 1), {ENEMY_ROWS[0]}, 0.9, 40);
}

TEST(WindowManager, FramesTheWindowWithItsTitle)
{
    Desktop d;
    EXPECT_NE(d.wm.property(d.window, "_NET_WM_NAME").find("= \"Vorlapine\""), std::string::npos)
        << d.wm.property(d.window, "_NET_WM_NAME");
    const auto extents = d.wm.frameExtents(d.window);
    ASSERT_TRUE(extents);
    const auto [left, right, top, bottom] = *extents;
    EXPECT_GE(top, 10) << "no title bar above the window";
    // The frame holds the client area as the game made it, plus the manager's edges.
    const unsigned long frame = d.wm.parent(d.window);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(d.x.clientSize(d.window), std::make_pair(CLIENT_WIDTH, CLIENT_HEIGHT));
    EXPECT_EQ(d.x.clientSize(frame), std::make_pair(CLIENT_WIDTH + left + right, CLIENT_HEIGHT + top + bottom));
    const Image picture = d.x.screenshot(d.window);
    keepPicture(d.x.screenshot(frame), "window_manager_frame");
    const auto player = findPlayer(picture);
    ASSERT_TRUE(player) << "the game does not show in the frame";
    EXPECT_EQ(readScore(picture), 0);
}

TEST(WindowManager, MinimisedTheGameStandsStillAndComesBackWhereItWas)
{
    Desktop d;
    // The first enemy on its way in from the right; the player moved into its row, so that
    // the game would be over within the three seconds it stays minimised if it went on.
    const auto arriving = [](const Image& p) {
        const auto enemy = firstEnemy(p);
        return enemy && enemy->x >= 560 && enemy->x < 740;
    };
    ASSERT_TRUE(shootUntil(d.x, d.window, arriving, seconds(20)).second) << "the first enemy did not come into view";
    const PlayerView player = steerIntoFirstEnemyRow(d.x, d.window);
    const Image before = d.x.screenshot(d.window);
    const auto enemyBefore = firstEnemy(before);
    ASSERT_TRUE(enemyBefore);
    ASSERT_GT(enemyBefore->x, PLAYER_FRONT_X + 150) << "steering took too long to leave room for the test";
    const int skyBefore = findSkyShift(before).first;

    d.wm.minimize(d.window);
    ASSERT_TRUE(waitFor([&] { return d.wm.iconic(d.window); }, seconds(5))) << "the manager did not minimise it";
    pause(seconds(3));
    ASSERT_EQ(d.game.ended().size(), 0u) << "the game ended while minimised";
    d.wm.activate(d.window);
    d.wm.screenshotWhenViewable(d.window);
    // Mapped again, it shows the game once the erase and the next frame are painted.
    const auto [after, painted] = shootUntil(
        d.x, d.window, [](const Image& p) { return showsGameOver(p) || findPlayer(p).has_value(); }, seconds(5));
    keepPicture(before, "minimise_before");
    keepPicture(after, "minimise_after");

    ASSERT_TRUE(painted) << "the restored window shows no game";
    ASSERT_FALSE(showsGameOver(after)) << "the enemy ran into the player while the window was minimised";
    const auto enemyAfter = firstEnemy(after);
    ASSERT_TRUE(enemyAfter) << "the first enemy is gone";
    // A few frames ran between the pictures and the minimise (5 px each), none while minimised:
    // three seconds of play would have taken it some 800 px further.
    EXPECT_LE(enemyBefore->x - enemyAfter->x, 200) << "from " << enemyBefore->x << " to " << enemyAfter->x;
    EXPECT_GE(enemyBefore->x - enemyAfter->x, 0);
    const auto playerAfter = findPlayer(after);
    ASSERT_TRUE(playerAfter);
    EXPECT_EQ(playerAfter->x, player.x);
    EXPECT_EQ(playerAfter->y, player.y);
    // The timers went on meanwhile: the sky scrolls a pixel each tick of 50 ms.
    const int moved = (findSkyShift(after).first - skyBefore + 800) % 800;
    EXPECT_GE(std::min(moved, 800 - moved), 30) << "the sky did not scroll while minimised";
}

TEST(WindowManager, KeysGoToTheFocusedInstance)
{
    // Wide enough for both windows side by side: a covered window's pixels cannot be read.
    Desktop d({"-screen", "0", "1700x720x24"});
    WorkDir secondDir;
    Game second(d.x, secondDir);
    const unsigned long other = second.waitForWindow();
    d.wm.waitUntilFramed(other);
    d.wm.move(d.window, 0, 0);
    d.wm.move(other, 850, 0);

    // An enemy passing over the figure hides it for a moment: the next pictures show it again.
    const auto playerOf = [&](unsigned long window) {
        const auto [picture, seen] = shootUntil(
            d.x, window, [](const Image& p) { return findPlayer(p).has_value(); }, seconds(3));
        if (!seen) keepPicture(picture, "focus_no_player");
        return findPlayer(picture);
    };
    struct Step {
        unsigned long focused;
        unsigned long idle;
        const char* key;
        int direction;
    };
    // Along the top, where no enemy's row reaches the player's front, and left of the score.
    for (const Step& step :
         {Step{d.window, other, "Right", 1}, Step{other, d.window, "Right", 1}, Step{d.window, other, "Left", -1}}) {
        SCOPED_TRACE(step.focused == d.window ? "first instance focused" : "second instance focused");
        d.wm.activate(step.focused);
        ASSERT_TRUE(waitFor([&] { return d.wm.activeWindow() == step.focused; }, seconds(5)));
        pause(milliseconds(200));  // the game sees its focus come
        const auto focusedBefore = playerOf(step.focused);
        const auto idleBefore = playerOf(step.idle);
        ASSERT_TRUE(focusedBefore && idleBefore);
        d.x.keyDown(step.key);
        pause(milliseconds(400));
        d.x.keyUp(step.key);
        pause(milliseconds(100));
        const auto focusedAfter = playerOf(step.focused);
        const auto idleAfter = playerOf(step.idle);
        ASSERT_TRUE(focusedAfter && idleAfter);
        EXPECT_GE((focusedAfter->x - focusedBefore->x) * step.direction, 40) << "the focused instance did not move";
        EXPECT_EQ(idleAfter->x, idleBefore->x) << "the other instance moved";
        EXPECT_EQ(idleAfter->y, idleBefore->y) << "the other instance moved";
    }
}

struct CloseWay {
    const char* name;
    bool altF4;  // the manager's own key binding, else wmctrl's close request
};

void PrintTo(const CloseWay& value, std::ostream* out) { *out << value.name; }

class ClosingThroughTheManager : public ::testing::TestWithParam<CloseWay> {};

TEST_P(ClosingThroughTheManager, EndsTheGameWithExitCodeZero)
{
    Desktop d;
    if (GetParam().altF4) {
        d.wm.activate(d.window);
        ASSERT_TRUE(waitFor([&] { return d.wm.activeWindow() == d.window; }, seconds(5)));
        d.x.tap("alt+F4");
    } else {
        d.wm.close(d.window);
    }
    const auto ended = d.game.waitForEnd(d.game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after the close request; " << d.game.log();
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
    EXPECT_TRUE(d.game.waitForAll(seconds(5))) << "an instance was left running";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, ClosingThroughTheManager,
                         ::testing::Values(CloseWay{"wmctrl", false}, CloseWay{"AltF4", true}),
                         [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
