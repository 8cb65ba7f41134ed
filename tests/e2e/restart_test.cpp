// Restart: Enter after a game over starts a new instance of the same executable with no
// arguments, which begins a fresh game, and the old instance exits with code 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_view.h"

namespace e2e {
namespace {

// The start state: the level pose at (0, 0), no points, no game-over picture.
bool showsStart(const Image& picture)
{
    return compareSprite(picture, asset("player.bmp"), 0, 0).exact() && readScore(picture, 0, 0) == 0 &&
           !showsGameOver(picture);
}

// The name becomes part of the test's name and of the kept picture's file name, so it has no
// blanks; file is read only when folder is not null.
struct Place {
    const char* name;
    const char* folder;  // where a copy of the game is started from; the build's own when null
    const char* file;
};

// Printed by name in test listings.
void PrintTo(const Place& value, std::ostream* out) { *out << value.name; }

class Restart : public ::testing::TestWithParam<Place> {};

TEST_P(Restart, EnterAfterGameOverStartsAFreshGameAndTheOldOneExitsZero)
{
    const Place place = GetParam();
    // Declared before the scene and so destroyed after it: the folder holding the copied
    // executable outlives the game that runs from it.
    WorkDir copies;
    Game::Options options;
    if (place.folder != nullptr) {
        const std::filesystem::path folder = std::filesystem::path(copies.path()) / place.folder;
        std::filesystem::create_directories(folder);
        options.executable = (folder / place.file).string();
        std::filesystem::copy_file(gamePath(), options.executable);
    }
    // An empty executable in the options stands for the build's own game, so the path to compare
    // with later is filled in here.
    const std::string executable = options.executable.empty() ? gamePath() : options.executable;
    Scene s({}, options);
    const pid_t old = s.game.pid();
    const auto oldEnd = relaunchAfterGameOver(s);
    ASSERT_TRUE(oldEnd) << "the old instance did not end";
    EXPECT_TRUE(oldEnd->exited);
    EXPECT_EQ(oldEnd->code, 0);

    const auto fresh = successor(s.x, old, seconds(15));
    ASSERT_TRUE(fresh) << "no new game window; output: " << s.game.log();
    // The kernel's own record of the executable is compared, so a relaunch that lost part of a
    // path with blanks, or found another copy, would not pass.
    EXPECT_EQ(std::filesystem::path(procExe(fresh->pid)), std::filesystem::path(executable));
    // The command line begins with the name the program was run by, so a size of 1 means no
    // arguments.
    EXPECT_EQ(procCommandLine(fresh->pid).size(), 1u) << "the new instance got arguments";
    Image picture;
    // An interval of 0 takes the next screenshot at once instead of after the default 10 ms. The
    // lambda writes to the outer picture, so the one kept below is the last one judged, also on a
    // timeout.
    const bool started = waitFor(
        [&] {
            picture = s.x.screenshot(fresh->id);
            return showsStart(picture);
        },
        seconds(5), milliseconds(0));
    keepPicture(picture, std::string("restart_") + place.name);
    EXPECT_TRUE(started) << "the new game does not show the start";

    s.x.closeWindow(fresh->id);
    // Waited for by pid, because the old instance started this one, not the test.
    const auto freshEnd = s.game.waitForEnd(fresh->pid, seconds(10));
    ASSERT_TRUE(freshEnd) << "the new instance did not end on close";
    EXPECT_TRUE(freshEnd->exited);
    EXPECT_EQ(freshEnd->code, 0);
    EXPECT_TRUE(s.game.waitForAll(seconds(5))) << "processes were left";
    // Exactly the old and the new instance; a third end would mean that one more had been started
    // on the way.
    EXPECT_EQ(s.game.ended().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Restart, Restart,
                         ::testing::Values(Place{"BuiltGame", nullptr, nullptr},
                                           Place{"PathWithBlanks", "a folder with blanks", "vorlapine game"}),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

TEST(Restart, HeldEnterStartsExactlyOneNewGame)
{
    // Auto-repeat soon and fast: a held Enter sends a stream of key-downs.
    Scene s({"-ardelay", "200", "-arinterval", "30"});
    const pid_t old = s.game.pid();
    reachGameOver(s);
    s.x.keyDown("Return");
    // With the first repeat after 200 ms and one every 30 ms from then on, 1500 ms give about 43
    // repeats.
    pause(milliseconds(1500));
    s.x.keyUp("Return");

    const auto oldEnd = s.game.waitForEnd(old, seconds(10));
    ASSERT_TRUE(oldEnd);
    EXPECT_EQ(oldEnd->code, 0);
    const auto fresh = successor(s.x, old, seconds(15));
    ASSERT_TRUE(fresh);
    // Leaves time for a surplus instance to open its window before the windows are counted.
    pause(milliseconds(1000));
    const auto windows = s.x.visibleGameWindows();
    ASSERT_EQ(windows.size(), 1u) << "more than one new game";
    EXPECT_EQ(windows.front().pid, fresh->pid);
    // Only the old instance may have ended by now; a window count alone would miss one that
    // started and quit in between.
    EXPECT_EQ(s.game.ended().size(), 1u) << "another instance came and went";
    EXPECT_TRUE(childrenOf(fresh->pid).empty()) << "the new game started a process of its own";
    const Image picture = s.x.screenshot(fresh->id);
    keepPicture(picture, "restart_held_enter");
    EXPECT_FALSE(showsGameOver(picture));

    s.x.closeWindow(fresh->id);
    const auto freshEnd = s.game.waitForEnd(fresh->pid, seconds(10));
    ASSERT_TRUE(freshEnd);
    EXPECT_EQ(freshEnd->code, 0);
    EXPECT_TRUE(s.game.waitForAll(seconds(5)));
    EXPECT_EQ(s.game.ended().size(), 2u);
}

}  // namespace
}  // namespace e2e
