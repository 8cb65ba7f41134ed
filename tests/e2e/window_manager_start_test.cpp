// The game window shown whatever the window manager does at the start: the game started at the
// same moment as openbox, as a desktop starts both at login, and under a manager that loses the
// first map request or grants none.
#include <gtest/gtest.h>

#include "harness.h"
#include "window_manager.h"

namespace e2e {
namespace {

// Such starts went wrong in 35 of 40 while the map had no bound: openbox lost the game window's
// map request, or the launcher window's at the close. Twenty starts catch either.
constexpr int START_TRIES = 20;
// The game gives up after 5 s without a map.
constexpr milliseconds SHOW_BOUND = seconds(5);

// Closed as by the close button, the game ends with 0. The launcher window is shown then, for the
// moment before the end: a map of it lost held the game for ever.
void expectCleanClose(const XServer& x, Game& game, unsigned long window)
{
    x.closeWindow(window);
    const auto ended = game.waitForEnd(game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after the close request; " << game.log();
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 0);
}

TEST(WindowManagerStart, StartedTogetherTheWindowShowsEveryTime)
{
    WorkDir serverDir;
    XServer x(serverDir);
    for (int attempt = 1; attempt <= START_TRIES; ++attempt) {
        SCOPED_TRACE("start " + std::to_string(attempt));
        WorkDir dir;
        const WindowManager wm(x, dir, WindowManager::Starting{});
        Game game(x, dir);
        unsigned long window = 0;
        try {
            window = game.waitForWindow(SHOW_BOUND);
        } catch (const std::runtime_error& error) {
            FAIL() << error.what();
        }
        expectCleanClose(x, game, window);
        if (HasFailure()) return;  // one start gone wrong is enough
    }
}

// The map refuser on the test's server, holding the screen.
class RefusingManager {
public:
    RefusingManager(const XServer& x, const WorkDir& dir, std::vector<std::string> args)
        : log_(dir.file("refuser.log")), process_(withProgram(std::move(args)), x.environment(), log_)
    {
        if (!waitFor([&] { return readFile(log_) == "ready\n"; }, seconds(10)))
            throw std::runtime_error("the map refuser did not start: " + readFile(log_));
    }

private:
    static std::vector<std::string> withProgram(std::vector<std::string> args)
    {
        args.insert(args.begin(), E2E_MAP_REFUSER);
        return args;
    }
    std::string log_;
    Background process_;
};

TEST(WindowManagerStart, AfterALostMapRequestTheWindowShows)
{
    WorkDir dir;
    XServer x(dir);
    const RefusingManager refuser(x, dir, {"1"});
    Game game(x, dir);
    const unsigned long window = game.waitForWindow(SHOW_BOUND);
    expectCleanClose(x, game, window);
}

TEST(WindowManagerStart, NeverMappedTheGameSaysSoInOneLineAndEndsWithCodeOne)
{
    WorkDir dir;
    XServer x(dir);
    const RefusingManager refuser(x, dir, {});
    Game::Options quiet;
    quiet.environment.set("SDL_AUDIODRIVER", "dummy");  // the disk driver announces itself on stderr
    Game game(x, dir, quiet);
    const auto ended = game.waitForEnd(game.pid(), seconds(20));
    ASSERT_TRUE(ended) << "still waiting for the map; " << game.log();
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 1);
    EXPECT_EQ(checkFailureLine(game.log(), "the window manager does not map it (waited 5 s)"), "");
}

}  // namespace
}  // namespace e2e
