// A pad plays the whole game: the game built with pad_play.cpp plugs SDL's virtual pad in on a
// thread of its own and plays with it in real time. Here what it saw is held against the
// desktop's auto-repeat, with generous bounds, and the relaunch that Start makes is watched from
// outside: the first instance's exit code, and the new process.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "harness.h"

namespace e2e {
namespace {

struct Desktop {
    const char* name;
    bool dummyDriver;                     // SDL's dummy video driver: no display to ask
    std::vector<std::string> serverArgs;  // the X server's, for the X11 driver
    int delayMs;                          // the auto-repeat the game should follow
    int intervalMs;
};

// Printed by name in test listings.
void PrintTo(const Desktop& value, std::ostream* out) { *out << value.name; }

// The report's lines, "name value...", as numbers by name.
std::map<std::string, std::vector<long>> readReport(const std::string& text)
{
    std::map<std::string, std::vector<long>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        std::vector<long>& values = lines[name];
        long value = 0;
        while (fields >> value) values.push_back(value);
    }
    return lines;
}

// The shots a key held for heldMs fires when it repeats as the desktop says: the press's, and
// one for every repeat that falls due before the release.
int shotsWhileHeld(const Desktop& desktop, long heldMs)
{
    int shots = 1;
    for (long due = desktop.delayMs; due < heldMs; due += desktop.intervalMs) ++shots;
    return shots;
}

class PadPlay : public ::testing::TestWithParam<Desktop> {};

TEST_P(PadPlay, FliesFiresAtTheRepeatRateLeavesNoKeyDownUnpluggedAndRestarts)
{
    const Desktop desktop = GetParam();
    WorkDir dir;
    XServer x(dir, desktop.serverArgs);
    const std::string reportPath = dir.file("pad.txt");
    Game::Options options;
    options.executable = PAD_GAME;
    options.environment.set("VORLAPINE_PAD_PLAY", reportPath);
    if (desktop.dummyDriver) options.environment.set("SDL_VIDEODRIVER", "dummy").set("SDL_AUDIODRIVER", "dummy");
    Game game(x, dir, options);
    const pid_t first = game.pid();
    const auto firstStat = procStat(first);
    ASSERT_TRUE(firstStat);
    const pid_t reaper = firstStat->parent;

    const auto firstEnd = game.waitForEnd(first, seconds(150));
    const std::string text = readFile(reportPath);
    ASSERT_TRUE(firstEnd) << "the first instance did not end; it saw:\n" << text << "its output: " << game.log();
    EXPECT_TRUE(firstEnd->exited);
    EXPECT_EQ(firstEnd->code, 0);
    auto report = readReport(text);
    ASSERT_EQ(report.count("fault"), 0u) << text;
    for (const char* line : {"start", "dpad_right", "stick_down_left", "fire_held", "fire_times", "fire_after_release",
                             "fire_steered", "held_before_unplug", "held_after_unplug", "after_unplug", "game_over"})
        ASSERT_EQ(report.count(line), 1u) << "no " << line << " in:\n" << text;
    SCOPED_TRACE(text);

    // Flown: right by the D-pad (10 px a move, one move every 30 ms), down and left by the stick.
    const auto& start = report["start"];
    const auto& right = report["dpad_right"];
    const auto& diagonal = report["stick_down_left"];
    ASSERT_EQ(start.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(diagonal.size(), 2u);
    EXPECT_GE(right[0] - start[0], 200) << "1.5 s of the D-pad held right";
    EXPECT_EQ(right[1], start[1]);
    EXPECT_LT(diagonal[0], right[0]);
    EXPECT_GT(diagonal[1], right[1]);

    // Fire held while steering: the press's shot at once, the first repeat after the delay, then
    // the interval, as a held key repeats on this desktop.
    ASSERT_EQ(report["fire_held"].size(), 1u);
    const long held = report["fire_held"][0];
    const std::vector<long>& times = report["fire_times"];
    const int expected = shotsWhileHeld(desktop, held);
    EXPECT_GE(static_cast<int>(times.size()), expected - std::max(2, expected / 10))
        << "shots in " << held << " ms held";
    EXPECT_LE(static_cast<int>(times.size()), expected + 1) << "shots in " << held << " ms held";
    ASSERT_GE(times.size(), 3u);
    EXPECT_LE(times[0], 100) << "the press fires at once";
    EXPECT_GE(times[1] - times[0], desktop.delayMs - 40) << "the first repeat comes after the delay";
    EXPECT_LE(times[1] - times[0], desktop.delayMs + 120);
    const double interval = static_cast<double>(times.back() - times[1]) / static_cast<double>(times.size() - 2);
    EXPECT_GE(interval, desktop.intervalMs * 0.9) << "the mean time between repeats";
    EXPECT_LE(interval, desktop.intervalMs * 1.15) << "the mean time between repeats";
    // A repeat falling due as the fire is let go may still come; none after it.
    const std::vector<long>& late = report["fire_after_release"];
    EXPECT_LE(late.size(), 1u) << "shots after the release";
    for (const long since : late) EXPECT_LT(since, 20) << "a shot this long after the release";
    const auto& steered = report["fire_steered"];
    ASSERT_EQ(steered.size(), 2u);
    EXPECT_GE(steered[1] - steered[0], 50) << "the figure flew up and down while firing";

    // Unplugged mid-press: nothing stays down, nothing moves, nothing fires.
    EXPECT_EQ(report["held_before_unplug"], (std::vector<long>{1, 1, 1}));
    EXPECT_EQ(report["held_after_unplug"], (std::vector<long>{0, 0, 0}));
    const auto& after = report["after_unplug"];
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0], after[2]);
    EXPECT_EQ(after[1], after[3]);
    EXPECT_EQ(after[4], 0) << "shots after the unplug";

    // Start after the game over: the game started anew, the same executable with no arguments,
    // which plays as the plain game and does not play the pad again.
    std::vector<pid_t> successors;
    waitFor(
        [&] {
            successors = childrenOf(reaper);
            return !successors.empty();
        },
        seconds(10));
    ASSERT_EQ(successors.size(), 1u) << "one new instance; output: " << game.log();
    const pid_t fresh = successors.front();
    EXPECT_EQ(std::filesystem::path(procExe(fresh)), std::filesystem::path(PAD_GAME));
    EXPECT_EQ(procCommandLine(fresh).size(), 1u) << "the new instance got arguments";
    if (desktop.dummyDriver) {
        pause(milliseconds(1500));
        EXPECT_TRUE(procStat(fresh) && procStat(fresh)->state != 'Z') << "the new instance did not stay";
    } else {
        const unsigned long window = game.waitForWindow(seconds(15), fresh);
        EXPECT_NE(window, 0u);
    }
    EXPECT_EQ(readFile(reportPath), text) << "the new instance played the pad again";

    if (desktop.dummyDriver) {
        kill(fresh, SIGTERM);
    } else {
        x.closeWindow(game.waitForWindow(seconds(5), fresh));
    }
    const auto freshEnd = game.waitForEnd(fresh, seconds(10));
    ASSERT_TRUE(freshEnd) << "the new instance did not end";
    EXPECT_TRUE(freshEnd->exited);
    EXPECT_EQ(freshEnd->code, 0);
    EXPECT_TRUE(game.waitForAll(seconds(5))) << "processes were left";
    EXPECT_EQ(game.ended().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(PadPlay, PadPlay,
                         ::testing::Values(
                             // No desktop to ask: Xvfb's defaults.
                             Desktop{"DummyDriver", true, {}, 660, 40},
                             // The X server's own auto-repeat, set apart from its defaults.
                             Desktop{"X11", false, {"-ardelay", "300", "-arinterval", "70"}, 300, 70}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
