// The game under hostile conditions: its file replaced or deleted while it runs, standard
// error closed, a display that never answers, termination signals at every stage and the
// signals that are none, the screen's last output gone, a descriptor limit too low for a
// display (and one just high enough, which still gives the window its title), displays that
// refuse it, and no sound card.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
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

// What becomes of the game's file before Enter, and the system's error for starting it then.
struct Spoiling {
    const char* name;
    void (*spoil)(const std::string& path);
    int error;
};

void PrintTo(const Spoiling& value, std::ostream* out) { *out << value.name; }

class RelaunchThatCannotStart : public ::testing::TestWithParam<Spoiling> {};

TEST_P(RelaunchThatCannotStart, SaysSoInOneLineRunsNothingAndNeverThePlantedDeletedName)
{
    CopiedGame copy;
    // Silent: the disk driver announces itself on stderr.
    Scene s({}, {{}, copy.path, Environment().set("SDL_AUDIODRIVER", "dummy")});
    GetParam().spoil(copy.path);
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
    EXPECT_EQ(s.game.log(),
              "vorlapine: cannot start a new game: " + copy.path + ": " + std::strerror(GetParam().error) + "\n");
    pause(seconds(2));
    EXPECT_FALSE(fs::exists(marker)) << "the planted file ran";
    EXPECT_TRUE(s.x.visibleGameWindows().empty());
    EXPECT_TRUE(s.game.waitForAll(seconds(5))) << "processes were left";
    EXPECT_EQ(s.game.ended().size(), 1u) << "something else was started";
}

INSTANTIATE_TEST_SUITE_P(Relaunch, RelaunchThatCannotStart,
                         ::testing::Values(Spoiling{"Deleted", [](const std::string& path) { fs::remove(path); },
                                                    ENOENT},
                                           Spoiling{"NotExecutable",
                                                    [](const std::string& path) {
                                                        fs::permissions(path,
                                                                        fs::perms::owner_read | fs::perms::owner_write);
                                                    },
                                                    EACCES},
                                           // As a broken upgrade leaves it: something else renamed over the file.
                                           Spoiling{"NotAProgram",
                                                    [](const std::string& path) {
                                                        const std::string junk = path + ".new";
                                                        std::ofstream(junk) << "neither a program nor a script\n";
                                                        fs::permissions(junk, fs::perms::owner_all);
                                                        fs::rename(junk, path);
                                                    },
                                                    ENOEXEC}),
                         [](const ::testing::TestParamInfo<Spoiling>& info) { return std::string(info.param.name); });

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

// The game started directly (not under the reaper) on a private server, silent, its window shown.
struct PlayingGame {
    WorkDir dir;
    XServer x{dir};
    Process game{Launch{
        {gamePath()}, x.environment().unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "dummy"), dir.file("out.log")}};
    unsigned long window = 0;

    PlayingGame()
    {
        waitFor(
            [&] {
                const auto found = x.windows("Vorlapine", game.pid(), true);
                if (!found.empty()) window = found.front();
                return window != 0;
            },
            seconds(15));
        if (window == 0) throw std::runtime_error("no window; output: " + game.output());
    }
};

struct Ender {
    const char* name;
    int signal;
};

void PrintTo(const Ender& value, std::ostream* out) { *out << value.name; }

class StoppedWhilePlaying : public ::testing::TestWithParam<Ender> {};

// The game stuck in the stopped server cannot close its window: it says so in one line and ends.
TEST_P(StoppedWhilePlaying, ASignalStillEndsTheGameWithCodeZero)
{
    PlayingGame playing;
    XServer& x = playing.x;
    Process& game = playing.game;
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
                         ::testing::Values(Ender{"Sigterm", SIGTERM}, Ender{"Sigint", SIGINT}, Ender{"Sighup", SIGHUP}),
                         [](const ::testing::TestParamInfo<Ender>& info) { return std::string(info.param.name); });

// Signals that ask for no close: SIGALRM keeps its default action (the game has no alarm of its
// own), SIGPIPE is ignored (a write to a pipe nobody reads fails instead), and the watchdog's
// signal counts only from its timer. None of them makes the game say a word.
struct OtherSignal {
    const char* name;
    int signal;
    bool ends;  // by the signal itself; else the game plays on and closes as usual
};

void PrintTo(const OtherSignal& value, std::ostream* out) { *out << value.name; }

class SignalsThatAskForNoClose : public ::testing::TestWithParam<OtherSignal> {};

TEST_P(SignalsThatAskForNoClose, KeepTheirOwnMeaningAndSayNothing)
{
    PlayingGame playing;
    Process& game = playing.game;
    game.signal(GetParam().signal);
    if (!GetParam().ends) {
        pause(seconds(1));
        ASSERT_TRUE(game.running()) << "the signal ended the game";
        playing.x.closeWindow(playing.window);
    }
    const auto ended = game.waitForEnd(seconds(10));
    ASSERT_TRUE(ended) << "still running";
    EXPECT_EQ(ended->exited, !GetParam().ends) << describe(*ended);
    EXPECT_EQ(ended->code, GetParam().ends ? GetParam().signal : 0) << describe(*ended);
    EXPECT_EQ(game.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Robust, SignalsThatAskForNoClose,
                         ::testing::Values(OtherSignal{"Sigalrm", SIGALRM, true},
                                           OtherSignal{"Sigpipe", SIGPIPE, false},
                                           // The signal of the watchdog's own timer, from another sender.
                                           OtherSignal{"WatchdogSignal", SIGRTMIN, false}),
                         [](const ::testing::TestParamInfo<OtherSignal>& info) {
                             return std::string(info.param.name);
                         });

enum class CloseWay { closeButton, altF4, sigterm };

struct LastOutputGone {
    const char* name;
    CloseWay way;
};

void PrintTo(const LastOutputGone& value, std::ostream* out) { *out << value.name; }

class AfterTheLastOutputWentAway : public ::testing::TestWithParam<LastOutputGone> {};

// A monitor switched off, on some drivers, or a failed mode change: the X server tells its clients
// that its last RandR output is disconnected, and SDL is left with no display.
TEST_P(AfterTheLastOutputWentAway, ClosingEndsTheGameWithCodeZero)
{
    requireTools({"xrandr"});
    Scene s;
    // Xvfb's one output, marked as no desktop's, is reported disconnected to every client.
    const Outcome gone = s.x.client({"xrandr", "--output", "screen", "--set", "non-desktop", "1"});
    ASSERT_EQ(gone.status, 0) << gone.err;
    // Two frames later the game has taken the news, and it plays on.
    for (int frame = 0; frame < 2; ++frame) {
        const Image before = s.shot();
        ASSERT_TRUE(s.shootUntil([&](const Image& p) { return p.pixels != before.pixels; }, seconds(5)).second)
            << "the picture stands still";
    }
    switch (GetParam().way) {
    case CloseWay::closeButton:
        s.x.closeWindow(s.window);
        break;
    case CloseWay::altF4:
        s.x.tap("alt+F4");
        break;
    case CloseWay::sigterm:
        ASSERT_EQ(kill(s.game.pid(), SIGTERM), 0);
        break;
    }
    const auto ended = s.game.waitForEnd(s.game.pid(), seconds(10));
    ASSERT_TRUE(ended) << "still running after the close; " << s.game.log();
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 0);
}

INSTANTIATE_TEST_SUITE_P(Robust, AfterTheLastOutputWentAway,
                         ::testing::Values(LastOutputGone{"CloseButton", CloseWay::closeButton},
                                           LastOutputGone{"AltF4", CloseWay::altF4},
                                           LastOutputGone{"Sigterm", CloseWay::sigterm}),
                         [](const ::testing::TestParamInfo<LastOutputGone>& info) {
                             return std::string(info.param.name);
                         });

// The game on a display of its own, with at most `descriptors` open files.
struct UnderDescriptorLimit {
    explicit UnderDescriptorLimit(int descriptors)
        : game(Launch{{"sh", "-c", "ulimit -n " + std::to_string(descriptors) + " && exec \"$0\"", gamePath()},
                      x.environment().unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "dummy"),
                      dir.file("out.log")})
    {
    }
    WorkDir dir;
    XServer x{dir};
    Process game;
};

TEST(DescriptorLimit, TheLineNamesTheCause)
{
    // Standard streams and one descriptor more: not enough for the display's connections.
    UnderDescriptorLimit limited(4);
    const auto ended = limited.game.waitForEnd(seconds(10));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 1);
    EXPECT_EQ(checkFailureLine(limited.game.output(), std::string(std::strerror(EMFILE)) + " (at most 4 descriptors)"),
              "");
}

TEST(DescriptorLimit, OneDescriptorMoreStillGivesTheWindowItsTitle)
{
    // Too few descriptors for the locale's converters, which SDL's own title needs.
    UnderDescriptorLimit limited(5);
    const bool titled = waitFor([&] { return !limited.x.visibleGameWindows().empty(); }, seconds(10));
    EXPECT_TRUE(titled) << "no window titled Vorlapine; " << limited.game.output();
    limited.game.signal(SIGTERM);
    const auto ended = limited.game.waitForEnd(seconds(10));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->exited && ended->code == 0) << describe(*ended);
}

// A Unix socket left behind by a compositor that is gone: there, but nobody listens.
void leaveDeadSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    if (!bound) throw std::runtime_error("cannot bind " + path + ": " + std::strerror(errno));
}

// Every display that will not have the game: the whole of stderr is the game's one line with
// its own cause, and nothing of the libraries that found it out.
TEST(Refusals, EachSaysOneLineWithItsCauseAndNothingElse)
{
    WorkDir dir;
    const std::string cookie = dir.file("cookie");
    const std::string otherCookie = dir.file("other-cookie");
    writeCookie(cookie, 'a');
    writeCookie(otherCookie, 'b');
    WorkDir guardedDir;
    XServer guarded(guardedDir, {"-auth", cookie});
    XServer open(dir);
    const std::string runtime = dir.file("runtime");
    fs::create_directory(runtime);
    const std::string deadSocket = dir.file("dead-compositor");
    leaveDeadSocket(deadSocket);
    const std::string noCookie = "Authorization required, but no authorization protocol specified";

    struct Case {
        const char* what;
        Environment env;
        std::string cause;
    };
    auto x11 = [](const std::string& display) {
        Environment env;
        env.set("DISPLAY", display).unset("WAYLAND_DISPLAY");
        return env;
    };
    auto wayland = [](const std::string& name) {
        Environment env;
        env.unset("DISPLAY").set("WAYLAND_DISPLAY", name);
        return env;
    };
    const Case cases[] = {
        {"no cookie for an X server that asks for one", x11(guarded.display()).set("XAUTHORITY", dir.file("none")),
         "the X display " + guarded.display() + " refused the connection: " + noCookie},
        {"the wrong cookie", x11(guarded.display()).set("XAUTHORITY", otherCookie),
         "the X display " + guarded.display() + " refused the connection: Invalid MIT-MAGIC-COOKIE-1 key"},
        {"a screen the display does not have", x11(open.display() + ".5"),
         "the X display " + open.display() + ".5 has no such screen"},
        {"a compositor named, no runtime folder", wayland("wayland-0").unset("XDG_RUNTIME_DIR"),
         "no Wayland compositor at wayland-0 (XDG_RUNTIME_DIR is not set)"},
        {"a runtime folder that is not a path from the root", wayland("wayland-0").set("XDG_RUNTIME_DIR", "run"),
         "no Wayland compositor at wayland-0 (XDG_RUNTIME_DIR is not an absolute path)"},
        {"no socket in the runtime folder", wayland("wayland-0").set("XDG_RUNTIME_DIR", runtime),
         "no Wayland compositor at " + runtime + "/wayland-0 (no such socket)"},
        {"a compositor's socket left behind", wayland(deadSocket).unset("XDG_RUNTIME_DIR"),
         "no Wayland compositor at " + deadSocket + " (nothing listens on it)"},
        {"Wayland asked for by name beside an X display",
         x11(open.display()).set("SDL_VIDEODRIVER", "wayland").unset("XDG_RUNTIME_DIR"),
         "no Wayland compositor at wayland-0 (XDG_RUNTIME_DIR is not set)"},
        {"a compositor that is gone beside an X server that refuses",
         x11(guarded.display())
             .set("WAYLAND_DISPLAY", "wayland-0")
             .unset("XDG_RUNTIME_DIR")
             .set("XAUTHORITY", dir.file("none")),
         "the X display " + guarded.display() + " refused the connection: " + noCookie},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment env;
        env.unset("SDL_VIDEODRIVER").set("SDL_AUDIODRIVER", "dummy");
        env.changes.insert(env.changes.end(), c.env.changes.begin(), c.env.changes.end());
        const Outcome outcome = run({gamePath()}, env, seconds(10));
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(checkFailureLine(outcome.err, c.cause), "");
    }
}

// Where the game can play, what it copes with by itself leaves stderr empty.
struct QuietStart {
    const char* name;
    Environment env;
    bool needsNoSoundCard;
};

void PrintTo(const QuietStart& value, std::ostream* out) { *out << value.name; }

class QuietStarts : public ::testing::TestWithParam<QuietStart> {};

bool soundCardPresent()
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/dev/snd", ignored)) {
        if (entry.path().filename().string().rfind("controlC", 0) == 0) return true;
    }
    return false;
}

TEST_P(QuietStarts, TheGamePlaysAndWritesNothing)
{
    if (GetParam().needsNoSoundCard && soundCardPresent()) GTEST_SKIP() << "this machine has a sound card";
    WorkDir dir;
    XServer x(dir);
    Environment env = x.environment();
    env.unset("SDL_VIDEODRIVER").unset("AUDIODEV");
    env.changes.insert(env.changes.end(), GetParam().env.changes.begin(), GetParam().env.changes.end());
    Process game(Launch{{gamePath()}, env, dir.file("out.log")});
    unsigned long window = 0;
    waitFor(
        [&] {
            const auto found = x.windows("Vorlapine", game.pid(), true);
            if (!found.empty()) window = found.front();
            return window != 0 || !game.running();
        },
        seconds(15), milliseconds(50));
    ASSERT_NE(window, 0u) << "no window; output: " << game.output();
    pause(milliseconds(500));  // the sound device is open by now
    x.closeWindow(window);
    const auto ended = game.waitForEnd(seconds(5));
    ASSERT_TRUE(ended) << "the close did not end it";
    EXPECT_TRUE(ended->exited) << describe(*ended);
    EXPECT_EQ(ended->code, 0);
    EXPECT_EQ(game.output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Robust, QuietStarts,
    ::testing::Values(
        // libwayland found no compositor; the game plays on X11.
        QuietStart{
            "StaleWaylandDisplayBesideX11",
            Environment().set("WAYLAND_DISPLAY", "wayland-0").unset("XDG_RUNTIME_DIR").set("SDL_AUDIODRIVER", "dummy"),
            false},
        // ALSA found no card; the game plays in silence.
        QuietStart{"AlsaWithoutASoundCard", Environment().unset("WAYLAND_DISPLAY").set("SDL_AUDIODRIVER", "alsa"),
                   true},
        QuietStart{"DefaultSoundWithoutASoundCard", Environment().unset("WAYLAND_DISPLAY").unset("SDL_AUDIODRIVER"),
                   true}),
    [](const ::testing::TestParamInfo<QuietStart>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
