// The game's failure lines where they are hard to write or to have: standard error a full pipe
// or one nobody reads, a process limit that leaves no thread to start, a program path too long
// for the new game, and a program name of 250 characters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

#include "game_view.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A copy of the built game at `path` (its folders made), started from there.
const std::string& placeGame(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(gamePath(), path);
    return path;
}

// What the game's stderr is: a pipe nobody empties, full before the game starts, or a pipe
// whose reader is gone.
enum class Stderr { full, unread };

class StderrPipe {
public:
    explicit StderrPipe(Stderr kind)
    {
        if (pipe2(ends_, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
        if (kind == Stderr::unread) {
            close(ends_[0]);
            ends_[0] = -1;
            return;
        }
        // Filled while non-blocking, which the game's end of it is not: the flag goes with it.
        const int flags = fcntl(ends_[1], F_GETFL);
        fcntl(ends_[1], F_SETFL, flags | O_NONBLOCK);
        const std::string page(4096, 'x');
        while (write(ends_[1], page.data(), page.size()) > 0) {
        }
        while (write(ends_[1], "x", 1) > 0) {
        }
        fcntl(ends_[1], F_SETFL, flags);
    }
    ~StderrPipe()
    {
        for (int fd : ends_) {
            if (fd >= 0) close(fd);
        }
    }
    StderrPipe(const StderrPipe&) = delete;
    StderrPipe& operator=(const StderrPipe&) = delete;
    int writeEnd() const { return ends_[1]; }

private:
    int ends_[2] = {-1, -1};
};

// What makes the game write to stderr as it ends, and how it must end, at most `bound` later.
struct Provocation {
    const char* name;
    void (*provoke)(const Scene& s, const std::string& game);
    int code;
    milliseconds bound;
};

const Provocation PROVOCATIONS[] = {
    // Xlib's line on the lost connection.
    {"ServerKilled", [](const Scene& s, const std::string&) { kill(s.x.pid(), SIGKILL); }, 1, seconds(2)},
    // The watchdog's line, 5 s after the signal.
    {"SigtermWhileTheServerIsStopped",
     [](const Scene& s, const std::string&) {
         kill(s.x.pid(), SIGSTOP);
         pause(milliseconds(500));  // the game is now stuck waiting for the server
         kill(s.game.pid(), SIGTERM);
     },
     0, seconds(6)},
    // The line of a new game that cannot start.
    {"NewGameThatCannotStart",
     [](const Scene& s, const std::string& game) {
         fs::remove(game);
         reachGameOver(s);
         s.x.tap("Return");
     },
     0, seconds(2)},
};

void PrintTo(Stderr value, std::ostream* out) { *out << (value == Stderr::full ? "FullPipe" : "UnreadPipe"); }
void PrintTo(const Provocation& value, std::ostream* out) { *out << value.name; }

class StderrThatTakesNothing : public ::testing::TestWithParam<std::tuple<Stderr, Provocation>> {};

TEST_P(StderrThatTakesNothing, NeverHoldsTheGameNorEndsItBySignal)
{
    const auto& [kind, provocation] = GetParam();
    WorkDir folder;
    const std::string game = placeGame(folder.file("vorlapine"));
    StderrPipe stderrPipe(kind);
    // Silent: the disk driver announces itself on stderr.
    Scene s({}, {{}, game, Environment().set("SDL_AUDIODRIVER", "dummy"), stderrPipe.writeEnd()});
    provocation.provoke(s, game);
    const auto provoked = Clock::now();
    const auto ended = s.game.waitForEnd(s.game.pid(), provocation.bound + seconds(10));
    const auto took = std::chrono::duration<double>(Clock::now() - provoked).count();
    kill(s.x.pid(), SIGCONT);
    ASSERT_TRUE(ended) << "still running 10 s after the bound";
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, provocation.code);
    EXPECT_LT(took, std::chrono::duration<double>(provocation.bound).count());
    EXPECT_TRUE(s.game.waitForAll(seconds(5))) << "processes were left";
}

INSTANTIATE_TEST_SUITE_P(Robust, StderrThatTakesNothing,
                         ::testing::Combine(::testing::Values(Stderr::full, Stderr::unread),
                                            ::testing::ValuesIn(PROVOCATIONS)),
                         [](const ::testing::TestParamInfo<std::tuple<Stderr, Provocation>>& info) {
                             return ::testing::PrintToString(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

// The process limit of an unprivileged user: 1 leaves no thread at all (the sound device's is the
// first asked for), 2 one, which the sound device takes, so a timed action's is refused.
class ThreadLimit : public ::testing::TestWithParam<int> {};

TEST_P(ThreadLimit, EndsTheGameWithOneLineThatNamesTheLimit)
{
    if (geteuid() != 0) GTEST_SKIP() << "the game is run as another user, which takes root";
    requireTools({"prlimit", "setpriv"});
    WorkDir dir;
    XServer x(dir);
    // A folder the other user may enter.
    WorkDir shared;
    fs::permissions(shared.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string game = placeGame(shared.file("vorlapine"));
    Environment env = x.environment();
    env.unset("SDL_VIDEODRIVER").unset("WAYLAND_DISPLAY").set("SDL_AUDIODRIVER", "dummy");
    const std::string limit = std::to_string(GetParam());
    // The limit counts every process of the user: each case runs as a user of its own, so that
    // cases run at once do not share it.
    const std::string user = std::to_string(65534 - GetParam());
    const Outcome outcome = run({"prlimit", "--nproc=" + limit, "--", "setpriv", "--reuid=" + user, "--regid=" + user,
                                 "--clear-groups", "--", game},
                                env, seconds(20));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_LT(outcome.took.count(), 5.0);
    EXPECT_EQ(outcome.err, "vorlapine: cannot start a thread: " + std::string(std::strerror(EAGAIN)) +
                               " (the user's processes and threads are limited to " + limit + ")\n");
}

INSTANTIATE_TEST_SUITE_P(Robust, ThreadLimit, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Of" + std::to_string(info.param); });

// The game at a path of exactly `length` bytes, in folders under `folder`.
std::string gameAtPathOfLength(const WorkDir& folder, std::size_t length)
{
    std::string path = folder.path();
    const std::string file = "/vorlapine";
    while (path.size() + file.size() < length) {
        // Each folder's name within the file system's 255 bytes; the last one takes what is left,
        // and at least a byte besides its slash.
        const std::size_t left = length - path.size() - file.size();
        path.append(1, '/').append((left > 201 ? 200 : left) - 1, 'd');
    }
    return placeGame(path + file);
}

// The shell asks its program's path of GetModuleFileNameA with room for 1023 bytes.
class ProgramPath : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ProgramPath, TooLongForTheNewGameIsSaidInOneLine)
{
    WorkDir folder;
    const std::string game = gameAtPathOfLength(folder, GetParam());
    ASSERT_EQ(game.size(), GetParam());
    Scene s({}, {{}, game, Environment().set("SDL_AUDIODRIVER", "dummy")});
    const pid_t old = s.game.pid();
    const auto oldEnd = relaunchAfterGameOver(s);
    ASSERT_TRUE(oldEnd) << "the old instance did not end";
    EXPECT_TRUE(oldEnd->exited) << describe(*oldEnd);
    EXPECT_EQ(oldEnd->code, 0);
    if (GetParam() <= 1023) {
        const auto fresh = successor(s.x, old, seconds(15));
        ASSERT_TRUE(fresh) << "no new game window; output: " << s.game.log();
        EXPECT_EQ(s.game.log(), "");
        s.x.closeWindow(fresh->id);
    } else {
        EXPECT_EQ(s.game.log(), "vorlapine: cannot start a new game: " + game +
                                    ": the path is longer than the 1023 bytes the program has room for\n");
        pause(seconds(1));
        EXPECT_EQ(s.game.ended().size(), 1u) << "something was started";
    }
    EXPECT_TRUE(s.game.waitForAll(seconds(10))) << "processes were left";
}

INSTANTIATE_TEST_SUITE_P(Robust, ProgramPath, ::testing::Values(1023, 1024, 1100),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Of" + std::to_string(info.param) + "Bytes";
                         });

// Every failure line takes the name the program was started by, and is written whole.
TEST(LongProgramName, EveryFailureLineIsWholeAndTakesTheName)
{
    WorkDir folder;
    const std::string name(250, 'v');
    const std::string game = placeGame(folder.file(name));
    struct Case {
        const char* what;
        std::string (*provoke)(const std::string& game);
        std::string line;
    };
    const Case cases[] = {
        {"no display",
         [](const std::string& game) {
             return run({game}, Environment().unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("SDL_VIDEODRIVER"),
                        seconds(10))
                 .err;
         },
         "cannot open a window: no display available (DISPLAY is not set)"},
        {"the watchdog's line",
         [](const std::string& game) {
             Scene s({}, {{}, game, Environment().set("SDL_AUDIODRIVER", "dummy")});
             kill(s.x.pid(), SIGSTOP);
             pause(milliseconds(500));
             kill(s.game.pid(), SIGTERM);
             s.game.waitForEnd(s.game.pid(), seconds(10));
             kill(s.x.pid(), SIGCONT);
             return s.game.log();
         },
         "still running 5 s after the termination signal (the display does not answer); ending now"},
        {"a new game that cannot start",
         [](const std::string& game) {
             Scene s({}, {{}, game, Environment().set("SDL_AUDIODRIVER", "dummy")});
             fs::remove(game);
             relaunchAfterGameOver(s);
             return s.game.log();
         },
         "cannot start a new game: " + game + ": " + std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!fs::exists(game)) fs::copy_file(gamePath(), game);
        EXPECT_EQ(c.provoke(game), name + ": " + c.line + "\n");
    }
}

}  // namespace
}  // namespace e2e
