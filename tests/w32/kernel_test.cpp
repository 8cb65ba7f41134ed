// Ticks, sleep, threads, the module path and the start of a new process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "eventually.h"
#include "w32.h"

namespace {

std::string executablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, static_cast<std::size_t>(length));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

TEST(Kernel, TickCountFollowsSleep)
{
    const DWORD before = GetTickCount();
    Sleep(25);
    const DWORD elapsed = GetTickCount() - before;  // modulo 2^32, as the game takes it
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 5000u);
}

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
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    probe->termBlocked = sigismember(&mask, SIGTERM) == 1;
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
    probe.go = true;
    ASSERT_TRUE(eventually([] { return probe.ran.load(); }));
    // A termination signal goes to the thread that runs the windows, not to a worker.
    EXPECT_TRUE(probe.termBlocked.load());
}

TEST(Kernel, ThreadWithItsOwnStackSizeRuns)
{
    static ThreadProbe probe;
    probe.go = true;
    HANDLE thread = CreateThread(nullptr, 256 * 1024 + 1, probeThread, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    CloseHandle(thread);
    EXPECT_TRUE(eventually([] { return probe.ran.load(); }));
}

TEST(Kernel, HandlesCloseOnceAndThePseudoHandleAlways)
{
    static ThreadProbe probe;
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

TEST(Kernel, ModuleHandleIsStableAndNotNull)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
}

TEST(Kernel, ModuleFileNameIsTheExecutablesPath)
{
    const std::string path = executablePath();
    char buffer[1024];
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
    const Case cases[] = {{length + 1, true}, {length, false}, {length - 1, false}, {5, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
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
        char pattern[] = "/tmp/w32-process-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const std::string folder = root + "/with blank;semi";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        program = folder + "/prog";
        report = root + "/report.txt";
        std::ifstream from(W32_PROBE, std::ios::binary);
        std::ofstream to(program, std::ios::binary);
        to << from.rdbuf();
        to.close();
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        setenv("W32_PROBE_OUT", report.c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("W32_PROBE_OUT");
        std::remove(report.c_str());
        std::remove(program.c_str());
        std::remove((root + "/with blank;semi").c_str());
        std::remove(root.c_str());
    }

    BOOL start(const std::string& path, PROCESS_INFORMATION* process)
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOW;
        return CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, process);
    }

    std::string root;
    std::string program;
    std::string report;
};

TEST_F(ProcessStart, RunsExactlyThePathWithNoArgumentsAndNothingStray)
{
    // A descriptor without close-on-exec and a blocked signal: neither may reach the new program.
    const int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    sigset_t usr1;
    sigset_t previous;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &previous);
    PROCESS_INFORMATION process{};
    const BOOL started = start(program, &process);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(stray);
    ASSERT_TRUE(started);
    EXPECT_GT(process.dwProcessId, 0u);
    EXPECT_TRUE(CloseHandle(process.hThread));
    EXPECT_TRUE(CloseHandle(process.hProcess));

    ASSERT_TRUE(eventually([&] { return access(report.c_str(), F_OK) == 0; })) << "the program did not run";
    EXPECT_EQ(readFile(report), "argc=1\nargv0=" + program + "\nfds=\nsigusr1=0\n");

    // Once it has ended it is reaped: no zombie stays behind.
    const std::string entry = "/proc/" + std::to_string(process.dwProcessId);
    EXPECT_TRUE(eventually([&] { return access(entry.c_str(), F_OK) != 0; })) << "left as a zombie";
}

TEST_F(ProcessStart, FailsForAMissingOrNonExecutableFile)
{
    PROCESS_INFORMATION process{};
    EXPECT_FALSE(start(root + "/no such program", &process));
    ASSERT_EQ(chmod(program.c_str(), 0644), 0);
    EXPECT_FALSE(start(program, &process));
    EXPECT_NE(access(report.c_str(), F_OK), 0);
}
