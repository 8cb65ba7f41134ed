// Ticks, sleep, threads, the module path and the start of a new process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eventually.h"
#include "internal.h"
#include "processes.h"
#include "w32.h"

namespace {

using testkit::readFile;

// Exercises ticks, threads, module paths, process creation and error texts against what the
// running system shows, such as /proc, signal masks and files. Thread tests share an atomic probe
// with the worker; the two fixtures copy a helper program into a work folder, start it and compare
// the text file it writes. ProcessStart launches its helper through CreateProcessA, the call under
// test, while ModulePath launches through testkit, which lets it choose argv[0] and PATH freely.
// Threads and processes finish in their own time, so results are read after waiting for a flag, a
// file or the process's end.
std::string executablePath() { return testkit::procExe(getpid()); }

// An executable copy of the program at `from`, at `to`.
void copyProgram(const std::string& from, const std::string& to)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    // Sets the mode outright, so the copy is executable whatever mode the source had.
    std::filesystem::permissions(to, std::filesystem::perms(0755));
}

}  // namespace

TEST(Kernel, TickCountFollowsSleep)
{
    const DWORD before = GetTickCount();
    Sleep(25);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x0000000A it
    // gives 26.
    const DWORD elapsed = GetTickCount() - before;  // modulo 2^32, as the game takes it
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 5000u);
}

// Shared between a test and its worker: the test sets go, the worker answers with the other two.
// The tests keep it static because a test that stops early at an ASSERT may leave the worker still
// using it.
struct ThreadProbe {
    std::atomic<bool> go{false};
    std::atomic<bool> ran{false};
    std::atomic<bool> termBlocked{false};
};

DWORD WINAPI probeThread(LPVOID parameter)
{
    auto* probe = static_cast<ThreadProbe*>(parameter);
    while (!probe->go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sigset_t mask;
    // With a null new set this changes nothing and just reads the calling thread's mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    probe->termBlocked = sigismember(&mask, SIGTERM) == 1;
    // Set last, so a test that has seen ran may read termBlocked without further waiting.
    probe->ran = true;
    return 0;
}

TEST(Kernel, ThreadRunsOnAfterItsHandleIsClosed)
{
    static ThreadProbe probe;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, probeThread, &probe, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(CloseHandle(thread));
    // The worker is held until here, so whatever it does next happens after its handle was closed.
    probe.go = true;
    ASSERT_TRUE(eventually([] { return probe.ran.load(); }));
    // A termination signal goes to the thread that runs the windows, not to a worker.
    EXPECT_TRUE(probe.termBlocked.load());
}

TEST(Kernel, ThreadWithItsOwnStackSizeRuns)
{
    static ThreadProbe probe;
    probe.go = true;
    // One byte over 256 KiB is not a multiple of the page size, so the request also covers a size
    // that needs rounding.
    HANDLE thread = CreateThread(nullptr, 256 * 1024 + 1, probeThread, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    CloseHandle(thread);
    EXPECT_TRUE(eventually([] { return probe.ran.load(); }));
}

TEST(Kernel, HandlesCloseOnceAndThePseudoHandleAlways)
{
    static ThreadProbe probe;
    // Set before the thread exists, so the worker does not wait; this test is about the handle
    // alone.
    probe.go = true;
    HANDLE thread = CreateThread(nullptr, 0, probeThread, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(GetLastError(), 6u);  // ERROR_INVALID_HANDLE
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
    eventually([] { return probe.ran.load(); });
}

// The error and the limit are passed in as plain values, so the wording is tested without
// exhausting the user's real threads.
TEST(Kernel, AThreadThatCannotStartIsWordedWithTheLimitThatBinds)
{
    struct Case {
        int error;
        std::uint64_t userProcessLimit;  // 0: none binds
        std::string words;
    };
    const std::string refused = std::string("cannot start a thread: ") + std::strerror(EAGAIN);
    const Case cases[] = {
        {EAGAIN, 1, refused + " (the user's processes and threads are limited to 1)"},
        {EAGAIN, 4096, refused + " (the user's processes and threads are limited to 4096)"},
        // Refused by another limit (the system's, a control group's): the system's words alone.
        {EAGAIN, 0, refused},
        // Not for want of room: the limit has nothing to do with it.
        {EPERM, 1, std::string("cannot start a thread: ") + std::strerror(EPERM)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(w32::threadStartFailure(c.error, c.userProcessLimit), c.words);
    }
}

TEST(Kernel, ModuleHandleIsStableAndNotNull)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
}

TEST(Kernel, ModuleFileNameIsTheExecutablesPath)
{
    const std::string path = executablePath();
    char buffer[1024];
    // The returned length leaves out the terminating null, hence size() and not size() + 1.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), path.size());
    EXPECT_EQ(std::string(buffer), path);
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, sizeof buffer), path.size());
}

TEST(Kernel, ModuleFileNameTruncatesAsThePlatformDoes)
{
    const std::string path = executablePath();
    const auto length = static_cast<DWORD>(path.size());
    struct Case {
        DWORD size;
        bool fits;
    };
    // A size of length + 1 just holds the path and its null. With size 5 the call returns 5 and
    // leaves four characters and a null; with size 1 it leaves an empty string. Sizes length + 1
    // and length both return length, so the return value alone does not tell a full path from a
    // cut one.
    const Case cases[] = {{length + 1, true}, {length, false}, {length - 1, false}, {5, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Longer than any size passed and filled with a marker, so the check of buffer[c.size]
        // stays in range and shows a write one past the end.
        std::string buffer(length + 8, '#');
        const DWORD result = GetModuleFileNameA(nullptr, buffer.data(), c.size);
        if (c.fits) {
            EXPECT_EQ(result, length);
            EXPECT_EQ(std::string(buffer.c_str()), path);
        } else {
            EXPECT_EQ(result, c.size);
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
            EXPECT_EQ(std::string(buffer.c_str()), path.substr(0, c.size - 1));
        }
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    }
}

class ProcessStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blank and the semicolon would split the path if it were treated as a command line or
        // handed to a shell.
        const std::string folder = root + "/with blank;semi";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        program = folder + "/prog";
        report = root + "/report.txt";
        copyProgram(W32_PROBE, program);
        // Set in the test's own environment: CreateProcessA is given a null environment, so the
        // helper inherits this one.
        setenv("W32_PROBE_OUT", report.c_str(), 1);
    }

    void TearDown() override { unsetenv("W32_PROBE_OUT"); }

    // The path goes in as the application name with a null command line, so the helper should see
    // it whole as argv[0] and nothing after it.
    BOOL start(const std::string& path, PROCESS_INFORMATION* process)
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOW;
        return CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, process);
    }

    testkit::WorkDir work;
    // Initialised from work, so it must stay declared after it.
    std::string root = work.path();
    std::string program;
    std::string report;
};

TEST_F(ProcessStart, RunsExactlyThePathWithNoArgumentsAndNothingStray)
{
    // A descriptor without close-on-exec, a blocked signal and SIGPIPE ignored, as the platform
    // ignores it: none of them may reach the new program.
    const int stray = open("/dev/null", O_RDONLY);
    // The helper reports descriptors above 2, so a lower number would go unnoticed if it leaked.
    ASSERT_GE(stray, 3);
    sigset_t usr1;
    sigset_t previous;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &previous);
    const auto pipeAction = signal(SIGPIPE, SIG_IGN);
    PROCESS_INFORMATION process{};
    const BOOL started = start(program, &process);
    // Signal state and descriptor are put back before the ASSERT below, which would otherwise
    // leave them changed for later tests when the start fails.
    signal(SIGPIPE, pipeAction);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(stray);
    ASSERT_TRUE(started);
    EXPECT_GT(process.dwProcessId, 0u);
    // Both handles are closed before the helper is known to have run, so neither its run nor its
    // reaping may depend on them.
    EXPECT_TRUE(CloseHandle(process.hThread));
    EXPECT_TRUE(CloseHandle(process.hProcess));

    ASSERT_TRUE(eventually([&] { return access(report.c_str(), F_OK) == 0; })) << "the program did not run";
    EXPECT_EQ(readFile(report), "argc=1\nargv0=" + program + "\nfds=\nsigusr1=0\nsigpipe=default\n");

    // Once it has ended it is reaped: no zombie stays behind.
    const std::string entry = "/proc/" + std::to_string(process.dwProcessId);
    // A zombie keeps its /proc entry until its parent collects it, so the entry's disappearance
    // shows the reaping.
    EXPECT_TRUE(eventually([&] { return access(entry.c_str(), F_OK) != 0; })) << "left as a zombie";
}

TEST_F(ProcessStart, FailsForAFileThatCannotRunWithThePlatformsError)
{
    const std::string junk = root + "/junk";
    {
        // The inner block closes the stream before the start; Linux refuses to execute a file
        // still open for writing, with a different error.
        std::ofstream text(junk);
        text << "neither a program nor a script\n";
    }
    ASSERT_EQ(chmod(junk.c_str(), 0755), 0);
    // Takes the execute bits from the helper, which then serves as the "not executable" case and,
    // being a plain file, as the false folder in program + "/prog".
    ASSERT_EQ(chmod(program.c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string path;
        DWORD error;
    };
    // Each error differs from the one before, so a failure that sets none shows.
    const Case cases[] = {
        {"missing", root + "/no such program", 2},             // ERROR_FILE_NOT_FOUND
        {"a folder", root, 5},                                 // ERROR_ACCESS_DENIED
        {"under a file, not a folder", program + "/prog", 3},  // ERROR_PATH_NOT_FOUND
        {"not executable", program, 5},
        {"not a program", junk, 193},  // ERROR_BAD_EXE_FORMAT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PROCESS_INFORMATION process{};
        EXPECT_FALSE(start(c.path, &process));
        EXPECT_EQ(GetLastError(), c.error);
    }
    std::remove(junk.c_str());
    // No report means that none of the failed starts ran the helper after all.
    EXPECT_NE(access(report.c_str(), F_OK), 0);
}

// The program's path as GetModuleFileNameA gives it to a program started with the subset's
// start-up code, however it was started.
class ModulePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir((root + "/bin").c_str(), 0755), 0);
        game = root + "/bin/game";
        copyProgram(W32_MODULE_PROBE, game);
        // A second name for the same file, used to tell the path it was started by from the file
        // that runs.
        ASSERT_EQ(symlink(game.c_str(), (root + "/link").c_str()), 0);
        report = root + "/report.txt";
    }

    // Runs `file` with argv[0] as given, from the root folder, with PATH and W32_PROBE_* set and
    // nothing else in its environment.
    std::unique_ptr<testkit::Process> start(const std::string& file, const std::string& argv0, const std::string& path,
                                            bool waits)
    {
        // argv[0] and the file to execute are set separately, so the two can disagree.
        testkit::Launch launch{{argv0}};
        launch.program = file;
        launch.directory = root;
        testkit::Environment& env = launch.environment;
        // Keeps the PATH of whoever runs the tests from deciding the result.
        env.inherited = false;
        env.set("W32_PROBE_OUT", report)
            .set("PATH", path)
            .set("SDL_VIDEODRIVER", "dummy")
            .set("SDL_AUDIODRIVER", "dummy");
        if (waits) env.set("W32_PROBE_WAIT", root + "/go");
        return std::make_unique<testkit::Process>(launch);
    }

    std::string reported(testkit::Process& process)
    {
        // The helper gives up waiting after 1000 naps of 10 ms, about 10 seconds, so 30 leaves
        // room for it to end by itself. It exits with 0 after its report is in place, so the file
        // can be read at once.
        EXPECT_EQ(testkit::describe(process.waitForEnd(testkit::seconds(30))), "exit code 0");
        return readFile(report);
    }

    testkit::WorkDir work;
    std::string root = work.path();
    std::string game;
    std::string report;
};

TEST_F(ModulePath, IsTheAbsolutePathItWasStartedByOrElseTheRunningFile)
{
    struct Case {
        const char* name;
        std::string file;  // what is executed
        std::string argv0;
        std::string path;  // PATH
        std::string expected;
    };
    // Relative names resolve against root, the folder the helper is started in. In "/usr/bin::" +
    // root + "/bin" the empty entry between the colons means the current folder, which holds no
    // game, so the search must go on to bin. The last three cases have an argv[0] that does not
    // lead to the running file, and the answer falls back to that file.
    const Case cases[] = {
        {"absolute", game, game, "/usr/bin", game},
        {"relative to the folder it was started in", game, "bin/game", "/usr/bin", game},
        {"dot segments", game, "./bin/../bin/game", "/usr/bin", game},
        {"a bare name found on PATH", game, "game", "/usr/bin::" + root + "/bin", game},
        {"a symlink keeps its own name", root + "/link", root + "/link", "/usr/bin", root + "/link"},
        {"a bare name not on PATH", game, "game", "/usr/bin", game},
        {"an argv[0] naming another program", game, "/bin/sh", "/usr/bin", game},
        {"an empty argv[0]", game, "", "/usr/bin", game},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the report of the case before could be read as this one's.
        std::remove(report.c_str());
        const auto probe = start(c.file, c.argv0, c.path, false);
        EXPECT_EQ(reported(*probe), c.expected);
    }
}

TEST_F(ModulePath, StaysWhatItWasAtStartWhenTheFileIsReplacedOrDeleted)
{
    // Replaced by rename, as a package upgrade does: the path still names the (new) program.
    const std::string waiting = report + ".waiting";
    auto probe = start(game, game, "/usr/bin", true);
    ASSERT_TRUE(eventually([&] { return access(waiting.c_str(), F_OK) == 0; }));
    // Made in the same folder, so the rename stays within one file system and swaps the file in
    // one step. Copying over a running program would be refused.
    const std::string upgrade = root + "/bin/.game.new";
    copyProgram(W32_MODULE_PROBE, upgrade);
    ASSERT_EQ(rename(upgrade.c_str(), game.c_str()), 0);
    // Creating the file is the signal; the helper looks for its existence, not its content.
    std::ofstream(root + "/go").close();
    EXPECT_EQ(reported(*probe), game);

    // Deleted: never the kernel's "(deleted)" name.
    std::remove((root + "/go").c_str());
    std::remove(report.c_str());
    // If left over, this file would end the next wait at once, and the program could be deleted
    // before it had started.
    std::remove(waiting.c_str());
    probe = start(game, game, "/usr/bin", true);
    ASSERT_TRUE(eventually([&] { return access(waiting.c_str(), F_OK) == 0; }));
    ASSERT_EQ(std::remove(game.c_str()), 0);
    std::ofstream(root + "/go").close();
    EXPECT_EQ(reported(*probe), game);
}

TEST(Kernel, FormatMessageGivesTheTextOfACodeAndTheLastErrorsOwnWords)
{
    char text[256];
    // A code the subset knows: its text, ended by a line break.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  ERROR_INSUFFICIENT_BUFFER, 0, text, sizeof text, nullptr);
    // Also guards the substr below, whose start would wrap round for a length under 2.
    ASSERT_GT(length, 2u);
    EXPECT_EQ(std::string(text).substr(length - 2), "\r\n");
    // An unknown code has no text; a buffer too small gets none.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 0x2000ABCD, 0, text,
                             sizeof text, nullptr),
              0u);
    // Must be read before the next call, which may set its own error.
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    // Unlike GetModuleFileNameA, which cuts the path to fit, this call returns 0.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_INSUFFICIENT_BUFFER, 0, text, 4, nullptr),
              0u);
}
