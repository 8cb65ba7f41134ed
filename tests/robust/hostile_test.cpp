// The game under hostile conditions: its file replaced or deleted while it runs, standard
// error closed, a display that never answers, termination signals at every stage, and a
// descriptor limit too low for a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game_view.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A copy of the built game in a folder of its own, started from there.
struct CopiedGame {
    WorkDir folder;
    std::string path = folder.file("vorlapine");
    CopiedGame() { fs::copy_file(gamePath(), path); }
};

TEST(Relaunch, AfterTheFileWasReplacedStartsTheNewFile)
{
    CopiedGame copy;
    Scene s({}, {{}, copy.path});
    // As a package upgrade does it: the new file is written beside the old one and renamed over it.
    const std::string upgrade = copy.folder.file(".vorlapine.new");
    fs::copy_file(gamePath(), upgrade);
    fs::rename(upgrade, copy.path);
    struct stat installed {};
    ASSERT_EQ(stat(copy.path.c_str(), &installed), 0);

    const pid_t old = s.game.pid();
    const auto oldEnd = relaunchAfterGameOver(s);
    ASSERT_TRUE(oldEnd) << "the old instance did not end";
    EXPECT_EQ(oldEnd->code, 0);
    const auto fresh = successor(s.x, old, seconds(15));
    ASSERT_TRUE(fresh) << "no new game window; output: " << s.game.log();
    EXPECT_EQ(procExe(fresh->pid), copy.path);
    struct stat running {};
    ASSERT_EQ(stat(procFile(fresh->pid, "exe").c_str(), &running), 0);
    EXPECT_EQ(running.st_ino, installed.st_ino) << "the new instance does not run the new file";

    s.x.closeWindow(fresh->id);
    const auto freshEnd = s.game.waitForEnd(fresh->pid, seconds(10));
    ASSERT_TRUE(freshEnd);
    EXPECT_EQ(freshEnd->code, 0);
    EXPECT_TRUE(s.game.waitForAll(seconds(5)));
}

TEST(Relaunch, AfterTheFileWasDeletedRunsNothingAndNeverThePlantedDeletedName)
{
    CopiedGame copy;
    Scene s({}, {{}, copy.path});
    fs::remove(copy.path);
    // What the kernel calls the running file once it is gone, planted by someone else.
    const std::string planted = copy.path + " (deleted)";
    const std::string marker = copy.folder.file("planted-ran");
    {
        std::ofstream script(planted);
        script << "#!/bin/sh\ntouch '" << marker << "'\n";
    }
    fs::permissions(planted, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);

    const auto oldEnd = relaunchAfterGameOver(s);
    ASSERT_TRUE(oldEnd) << "the old instance did not end";
    EXPECT_TRUE(oldEnd->exited);
    EXPECT_EQ(oldEnd->code, 0);
    pause(seconds(2));
    EXPECT_FALSE(fs::exists(marker)) << "the planted file ran";
    EXPECT_TRUE(s.x.visibleGameWindows().empty());
    EXPECT_TRUE(s.game.waitForAll(seconds(5))) << "processes were left";
    EXPECT_EQ(s.game.ended().size(), 1u) << "something else was started";
}

TEST(StandardStreams, WithStderrClosedAndNoSoundCardTheWindowShows)
{
    WorkDir dir;
    XServer x(dir);
    // A sound card that does not exist: ALSA writes its complaint to descriptor 2.
    Environment env = x.environment();
    env.unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "alsa").set("AUDIODEV", "hw:97");
    // Started directly (not under the reaper), standard error closed.
    Process game(Launch{{gamePath()}, env, dir.file("out.log"), true});
    unsigned long window = 0;
    waitFor(
        [&] {
            const auto found = x.windows("Vorlapine", game.pid(), true);
            if (!found.empty()) window = found.front();
            return window != 0;
        },
        seconds(15), milliseconds(50));
    ASSERT_NE(window, 0u) << "no window; output: " << game.output();
    game.signal(SIGTERM);
    const auto ended = game.waitForEnd(seconds(5));
    ASSERT_TRUE(ended) << "SIGTERM did not end it";
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 0);
}

// A display nobody answers on: a socket that listens and never speaks, or an X server stopped
// with SIGSTOP; both take the connection and then say nothing.
class SilentDisplay {
public:
    virtual ~SilentDisplay() = default;
    virtual std::string display() const = 0;
};

class SilentSocket : public SilentDisplay {
public:
    SilentSocket()
    {
        fs::create_directories("/tmp/.X11-unix");
        for (number_ = 877;; ++number_) {
            path_ = "/tmp/.X11-unix/X" + std::to_string(number_);
            if (!fs::exists(path_) && !fs::exists("/tmp/.X" + std::to_string(number_) + "-lock")) break;
        }
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0) {
            throw std::runtime_error("cannot listen on " + path_ + ": " + std::strerror(errno));
        }
    }
    ~SilentSocket() override
    {
        close(fd_);
        fs::remove(path_);
    }
    std::string display() const override
    {
        std::string name = ":";  // built in two steps: GCC 12 warns wrongly of ":" + to_string
        name += std::to_string(number_);
        return name;
    }

private:
    int number_ = 0;
    int fd_ = -1;
    std::string path_;
};

class StoppedServer : public SilentDisplay {
public:
    StoppedServer() : x_(dir_)
    {
        if (kill(x_.pid(), SIGSTOP) != 0) throw std::runtime_error("cannot stop the X server");
    }
    ~StoppedServer() override { kill(x_.pid(), SIGCONT); }
    std::string display() const override { return x_.display(); }

private:
    WorkDir dir_;
    XServer x_;
};

struct Silence {
    const char* name;
    bool stoppedServer;
    int signal;  // 0: left alone
};

void PrintTo(const Silence& value, std::ostream* out) { *out << value.name; }

class UnansweredDisplay : public ::testing::TestWithParam<Silence> {};

TEST_P(UnansweredDisplay, GivesUpWithOneLineOrEndsAtOnceOnASignal)
{
    std::unique_ptr<SilentDisplay> silent;
    if (GetParam().stoppedServer) {
        silent = std::make_unique<StoppedServer>();
    } else {
        silent = std::make_unique<SilentSocket>();
    }
    WorkDir dir;
    Environment env;
    env.unset("SDL_VIDEODRIVER").unset("WAYLAND_DISPLAY").set("DISPLAY", silent->display());
    Process game(Launch{{gamePath()}, env, dir.file("out.log")});
    if (GetParam().signal == 0) {
        // The wait has a bound of its own; this one is generous for a loaded machine.
        const auto ended = game.waitForEnd(seconds(20));
        ASSERT_TRUE(ended) << "still waiting for the display";
        EXPECT_TRUE(ended->exited) << describe(*ended);
        EXPECT_EQ(ended->code, 1);
        // The game waits 5 s for the display to answer.
        const std::string cause = "the X display " + silent->display() + " does not answer (waited 5 s)";
        EXPECT_EQ(checkFailureLine(game.output(), cause), "");
        return;
    }
    pause(seconds(1));  // inside the connect
    const auto sent = Clock::now();
    game.signal(GetParam().signal);
    const auto ended = game.waitForEnd(seconds(5));
    ASSERT_TRUE(ended) << "the signal did not end it";
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 1.0);
    EXPECT_FALSE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, GetParam().signal) << describe(*ended);
}

INSTANTIATE_TEST_SUITE_P(Robust, UnansweredDisplay,
                         ::testing::Values(Silence{"SilentSocket", false, 0},
                                           Silence{"SilentSocketSigterm", false, SIGTERM},
                                           Silence{"SilentSocketSigint", false, SIGINT},
                                           Silence{"StoppedServer", true, 0},
                                           Silence{"StoppedServerSigterm", true, SIGTERM}),
                         [](const ::testing::TestParamInfo<Silence>& info) { return std::string(info.param.name); });

struct Ender {
    const char* name;
    int signal;
};

void PrintTo(const Ender& value, std::ostream* out) { *out << value.name; }

class StoppedWhilePlaying : public ::testing::TestWithParam<Ender> {};

// The game stuck in the stopped server cannot close its window: it says so in one line and ends.
TEST_P(StoppedWhilePlaying, ASignalStillEndsTheGameWithCodeZero)
{
    WorkDir dir;
    XServer x(dir);
    Environment env = x.environment();
    env.unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "dummy");
    Process game(Launch{{gamePath()}, env, dir.file("out.log")});
    ASSERT_TRUE(waitFor([&] { return !x.windows("Vorlapine", game.pid(), true).empty(); }, seconds(15)));
    ASSERT_EQ(kill(x.pid(), SIGSTOP), 0);
    pause(milliseconds(500));  // the game is now stuck waiting for the server
    game.signal(GetParam().signal);
    const auto ended = game.waitForEnd(seconds(10));
    kill(x.pid(), SIGCONT);
    ASSERT_TRUE(ended) << "the signal did not end it";
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 0);
    EXPECT_EQ(game.output(),
              "vorlapine: still running 5 s after the termination signal (the display does not answer); ending now\n");
}

INSTANTIATE_TEST_SUITE_P(Robust, StoppedWhilePlaying,
                         ::testing::Values(Ender{"Sigterm", SIGTERM}, Ender{"Sigint", SIGINT}),
                         [](const ::testing::TestParamInfo<Ender>& info) { return std::string(info.param.name); });

TEST(DescriptorLimit, TheLineNamesTheCause)
{
    WorkDir dir;
    XServer x(dir);
    Environment env = x.environment();
    env.unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "dummy");
    // Standard streams and one descriptor more: not enough for the display's connections.
    Process game(Launch{{"sh", "-c", "ulimit -n 4 && exec \"$0\"", gamePath()}, env, dir.file("out.log")});
    const auto ended = game.waitForEnd(seconds(10));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 1);
    EXPECT_EQ(checkFailureLine(game.output(), std::string(std::strerror(EMFILE)) + " (at most 4 descriptors)"), "");
}

}  // namespace
}  // namespace e2e
