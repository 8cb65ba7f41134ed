// Ticks, sleep, threads, the module path and the start of a new process.
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "clock.h"
#include "internal.h"
#include "out_of_memory.h"
#include "stderr_lines.h"

extern char** environ;

namespace {

constexpr DWORD ERROR_SUCCESS_CODE = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND_CODE = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND_CODE = 3;
constexpr DWORD ERROR_ACCESS_DENIED_CODE = 5;
constexpr DWORD ERROR_INVALID_HANDLE_CODE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY_CODE = 8;
constexpr DWORD ERROR_BAD_EXE_FORMAT_CODE = 193;

thread_local DWORD lastError = ERROR_SUCCESS_CODE;
// The words that go with the last error, when whoever set it had more to say than its code.
thread_local std::string lastErrorText;

void setError(DWORD code)
{
    lastError = code;
    lastErrorText.clear();
}

// What a thread or process handle stands for; CloseHandle frees it.
struct KernelObject {
    pid_t process;  // 0 for a thread
};

std::mutex handlesLock;
std::unordered_set<KernelObject*> handles;

HANDLE newHandle(pid_t process)
{
    auto object = std::make_unique<KernelObject>(KernelObject{process});
    std::lock_guard<std::mutex> guard(handlesLock);
    handles.insert(object.get());
    return object.release();
}

// The process's own pseudo-handle, as the platform gives it: -1.
HANDLE currentProcess() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

// The executable itself stands for the program's module.
char programModule;

std::atomic<DWORD> nextThreadId{1};

// A thread refused for a moment (one that just ended still counted against a limit, say) is
// asked for again, this often, before the game gives up on it.
constexpr int THREAD_START_TRIES = 10;
constexpr DWORD THREAD_RETRY_MS = 10;

// Starts a detached thread; 0, or the system's error. Termination and child signals stay with
// the thread that runs the windows, whose event pump takes the termination requests; every
// other thread has them blocked. *stackBytes is the stack it asks for.
int startDetached(void* (*routine)(void*), void* argument, std::size_t stackSize, std::size_t* stackBytes = nullptr)
{
    pthread_attr_t attributes;
    if (const int failed = pthread_attr_init(&attributes)) return failed;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        stackSize = std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN);
        pthread_attr_setstacksize(&attributes, (stackSize + page - 1) / page * page);
    }
    if (stackBytes != nullptr) pthread_attr_getstacksize(&attributes, stackBytes);
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGPIPE, SIGALRM, SIGWINCH}) {
        sigaddset(&blocked, signal);
    }
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    pthread_t thread;
    const int failed = pthread_create(&thread, &attributes, routine, argument);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attributes);
    return failed;
}

// Whether the address space has room for a stack of that size: a reservation that touches
// nothing, given back at once. The C library reports a stack it could not map as EAGAIN, as it
// reports a limit on threads.
bool roomForStack(std::size_t bytes)
{
    void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, bytes);
    return true;
}

// A thread that cannot start leaves the game broken (a timed action that never runs keeps a hit
// enemy away for ever), so it ends the game, with the line that says why and exit code 1.
[[noreturn]] void endForThread(int error, std::size_t stackBytes)
{
    if (error == ENOMEM || (error == EAGAIN && !roomForStack(stackBytes)))
        w32::endOutOfMemory(false, {"thread stack", stackBytes});
    rlimit processes{};
    // The user's limit counts every thread of every process of theirs; root is not held to it.
    const bool binds = getuid() != 0 && getrlimit(RLIMIT_NPROC, &processes) == 0 && processes.rlim_cur != RLIM_INFINITY;
    w32::endWithFailureLine(w32::threadStartFailure(error, binds ? processes.rlim_cur : 0).c_str());
}

// Starts the thread, asking again for a short while where it was refused for want of room;
// ends the game when it cannot start.
void startOrEnd(void* (*routine)(void*), void* argument, std::size_t stackSize)
{
    for (int tried = 1;; ++tried) {
        std::size_t stackBytes = 0;
        const int failed = startDetached(routine, argument, stackSize, &stackBytes);
        if (failed == 0) return;
        if (tried == THREAD_START_TRIES || (failed != EAGAIN && failed != ENOMEM)) endForThread(failed, stackBytes);
        // Real time, not the game's: the room comes back with the system, paused or not.
        std::this_thread::sleep_for(std::chrono::milliseconds(THREAD_RETRY_MS));
    }
}

void* doNothing(void*) { return nullptr; }

struct ThreadStart {
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

void* runThread(void* argument)
{
    const ThreadStart start = *static_cast<ThreadStart*>(argument);
    delete static_cast<ThreadStart*>(argument);
    start.start(start.parameter);
    return nullptr;
}

// A started program is reaped by a thread of its own, so it never lingers as a zombie of
// a long-lived parent, and no wait for any other child is disturbed.
void* reapChild(void* argument)
{
    const auto child = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(argument));
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// The platform's error for a program that could not be started, from the system's.
DWORD startError(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND_CODE;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND_CODE;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED_CODE;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT_CODE;
    case ENOMEM:
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY_CODE;
    default:
        return ERROR_FILE_NOT_FOUND_CODE;
    }
}

// Whether two names lead to one and the same file.
bool sameFile(const char* path, const struct stat& file)
{
    struct stat other;
    return stat(path, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return {};
    return std::string(here) + "/" + path;
}

// The path as it names the file, without "." and ".." where leaving them out names the same
// file (a ".." after a symlinked folder does not).
std::string tidied(const std::string& path, const struct stat& file)
{
    const std::string tidy = std::filesystem::path(path).lexically_normal().string();
    return sameFile(tidy.c_str(), file) ? tidy : path;
}

// The program as it was started: argv[0] as a path, or as a name found on PATH the way a shell
// finds it; kept only if it leads to the very file that is running, so the name a user started
// the game by (a symlink in a bin folder, say) is the one it is started by again. Otherwise the
// kernel's name for the running file, as long as that still names it.
std::string resolveProgramPath(const char* argv0)
{
    struct stat running;
    if (stat("/proc/self/exe", &running) != 0) return {};
    if (argv0 != nullptr && argv0[0] != '\0') {
        const std::string name = argv0;
        if (name.find('/') != std::string::npos) {
            const std::string path = absolute(name);
            if (!path.empty() && sameFile(path.c_str(), running)) return tidied(path, running);
        } else if (const char* search = std::getenv("PATH")) {
            const std::string folders = search;
            std::size_t from = 0;
            for (;;) {
                const std::size_t end = folders.find(':', from);
                const std::string folder = folders.substr(from, end == std::string::npos ? end : end - from);
                const std::string path = absolute((folder.empty() ? "." : folder) + "/" + name);
                if (!path.empty() && sameFile(path.c_str(), running)) return tidied(path, running);
                if (end == std::string::npos) break;
                from = end + 1;
            }
        }
    }
    char path[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    path[length] = '\0';
    // Once the file is gone the kernel's name has " (deleted)" added: it names no file of ours.
    return sameFile(path, running) ? std::string(path) : std::string();
}

// Resolved once, by the start-up code with argv[0] (w32::kernelStart) or else at the first
// question. The start-up code runs before this file's own initialisers, hence the function.
std::once_flag pathResolved;

std::string& startedAs()
{
    static std::string path;
    return path;
}

const std::string& programPath()
{
    std::call_once(pathResolved, [] { startedAs() = resolveProgramPath(nullptr); });
    return startedAs();
}

// The room the last caller gave GetModuleFileNameA for the program's path, when that was too
// little; 0 when the last one had it whole.
std::atomic<DWORD> pathCutAt{0};

}  // namespace

namespace w32 {

void kernelStart(const char* argv0)
{
    std::call_once(pathResolved, [argv0] { startedAs() = resolveProgramPath(argv0); });
}

void kernelEnd()
{
    const DWORD room = pathCutAt.load();
    if (room == 0) return;
    const std::string what = "cannot start a new game: " + programPath() + ": the path is longer than the " +
                             std::to_string(room - 1) + " bytes the program has room for";
    writeFailureLine(what.c_str());
}

void setLastError(DWORD code, const std::string& text)
{
    lastError = code;
    lastErrorText = text;
}

std::string threadStartFailure(int error, std::uint64_t userProcessLimit)
{
    std::string words = std::string("cannot start a thread: ") + std::strerror(error);
    if (error == EAGAIN && userProcessLimit != 0)
        words += " (the user's processes and threads are limited to " + std::to_string(userProcessLimit) + ")";
    return words;
}

void endUnlessThreadsCanStart() { startOrEnd(doNothing, nullptr, 0); }

}  // namespace w32

DWORD GetTickCount()
{
    // The game's clock: it stands still while the game is paused.
    return static_cast<DWORD>(w32::gameClockUs() / 1000);  // wraps after 49.7 days, as on the platform
}

void Sleep(DWORD ms)
{
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    w32::sleepGameMs(ms);
}

HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId)
{
    assert(security == nullptr && "thread security is not supported");
    assert(flags == 0 && "thread creation flags are not supported");
    assert(start != nullptr);
    (void)security;
    (void)flags;
    // A thread that cannot start ends the game (startOrEnd), memory for its records included.
    HANDLE handle = nullptr;
    try {
        handle = newHandle(0);
    } catch (const std::bad_alloc&) {
        w32::endOutOfMemory(false, {nullptr, 0});
    }
    auto* startRecord = new (std::nothrow) ThreadStart{start, parameter};
    if (startRecord == nullptr) w32::endOutOfMemory(false, {nullptr, 0});
    startOrEnd(runThread, startRecord, stackSize);
    if (threadId != nullptr) *threadId = nextThreadId.fetch_add(1, std::memory_order_relaxed);
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == currentProcess()) return TRUE;
    auto* object = static_cast<KernelObject*>(handle);
    {
        std::lock_guard<std::mutex> guard(handlesLock);
        if (handles.erase(object) == 0) {
            setError(ERROR_INVALID_HANDLE_CODE);
            return FALSE;
        }
    }
    delete object;
    return TRUE;
}

HANDLE GetCurrentProcess() { return currentProcess(); }

HMODULE GetModuleHandleA(LPCSTR name)
{
    assert(name == nullptr && "only the program's own module is supported");
    (void)name;
    return reinterpret_cast<HMODULE>(&programModule);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    assert((module == nullptr || module == GetModuleHandleA(nullptr)) && "only the program's own module");
    (void)module;
    const std::string& path = programPath();
    pathCutAt = 0;
    if (path.empty()) {
        setError(ERROR_FILE_NOT_FOUND_CODE);
        return 0;
    }
    const auto pathLength = static_cast<DWORD>(path.size());
    if (pathLength < size) {
        std::memcpy(buffer, path.data(), pathLength);
        buffer[pathLength] = '\0';
        return pathLength;
    }
    // A program never starts a path it could not have whole, so the new game it asked the path
    // for is lost; should the program end without asking again, kernelEnd says why.
    pathCutAt = size;
    // Too small: as much as fits, still ended by a zero, and the whole size as the result.
    if (size > 0) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
    }
    setError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

DWORD GetLastError() { return lastError; }

namespace {

// The platform's words for the codes the subset sets, as it words them (an insert kept).
struct SystemText {
    DWORD code;
    const char* text;
};
constexpr SystemText SYSTEM_TEXTS[] = {
    {ERROR_SUCCESS_CODE, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND_CODE, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND_CODE, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED_CODE, "Access is denied."},
    {ERROR_INVALID_HANDLE_CODE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY_CODE, "Not enough memory resources are available to process this command."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_BAD_EXE_FORMAT_CODE, "%1 is not a valid Win32 application."},
};

// Empty for a code the table does not have.
std::string systemText(DWORD code)
{
    for (const SystemText& entry : SYSTEM_TEXTS) {
        if (entry.code == code) return entry.text;
    }
    return {};
}

}  // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments)
{
    assert(flags == (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS) && "only system texts as they are");
    assert(source == nullptr && languageId == 0 && arguments == nullptr);
    (void)flags;
    (void)source;
    (void)languageId;
    (void)arguments;
    std::string text = messageId == lastError && !lastErrorText.empty() ? lastErrorText : systemText(messageId);
    // As on the platform: the text ends with a line break, and 0 means no text (or no room for it).
    text += "\r\n";
    if (text.size() == 2 || text.size() >= size || buffer == nullptr) {
        setError(text.size() == 2 ? ERROR_MR_MID_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

namespace {

bool named(const char* entry, const char* name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// Our environment for a new process; for a new game of ours (the program starting itself), with
// what it carries over from this one: fullscreen, and the sound muted.
std::vector<std::string> carriedEnvironment(bool newGame)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!named(*entry, w32::CARRIED_FULLSCREEN) && !named(*entry, w32::CARRIED_MUTE)) entries.emplace_back(*entry);
    }
    if (newGame && w32::anyWindowFullscreen()) entries.push_back(std::string(w32::CARRIED_FULLSCREEN) + "=1");
    if (newGame && w32::soundMuted()) entries.push_back(std::string(w32::CARRIED_MUTE) + "=1");
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, void* processSecurity, void* threadSecurity,
                    BOOL inheritHandles, DWORD flags, LPVOID environment, LPCSTR currentDirectory,
                    STARTUPINFOA* startup, PROCESS_INFORMATION* process)
{
    assert(applicationName != nullptr && "the program to run is given by its path");
    assert(commandLine == nullptr && "arguments are not supported");
    assert(processSecurity == nullptr && threadSecurity == nullptr && "security attributes are not supported");
    assert(flags == 0 && "creation flags are not supported");
    assert(environment == nullptr && currentDirectory == nullptr && "the new process inherits both");
    assert(process != nullptr);
    (void)commandLine;
    (void)processSecurity;
    (void)threadSecurity;
    (void)flags;
    (void)environment;
    (void)currentDirectory;
    // Only the standard streams are handed down, whatever inheritHandles says; the show state
    // needs no passing, since the program shows its own window.
    (void)inheritHandles;
    (void)startup;

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_init(&attributes);
    // A mask that the calling thread happened to have would otherwise block signals in the new program.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The platform ignores SIGPIPE for itself; the new program starts with the default.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* arguments[] = {const_cast<char*>(applicationName), nullptr};
    // The program starting itself anew is the game's new game.
    const bool newGame = programPath() == applicationName;
    std::vector<std::string> carried = carriedEnvironment(newGame);
    std::vector<char*> carriedPointers = pointersTo(carried);
    pid_t child = 0;
    // The C library's spawn waits for the exec and gives its error back: a file that is gone or
    // cannot run fails here, not in a child that dies unseen.
    const int failed = posix_spawn(&child, applicationName, &files, &attributes, arguments, carriedPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        setError(startError(failed));
        // The program starting itself anew is the game's new game, and the game ends right after
        // asking for it: the player learns here why none comes.
        if (newGame) {
            const std::string what =
                std::string("cannot start a new game: ") + applicationName + ": " + std::strerror(failed);
            w32::writeFailureLine(what.c_str());
        }
        return FALSE;
    }
    // Should no reaper start, the child still runs; it is then reaped when this process ends.
    (void)startDetached(reapChild, reinterpret_cast<void*>(static_cast<std::intptr_t>(child)), 0);
    process->hProcess = newHandle(child);
    process->hThread = newHandle(0);
    process->dwProcessId = static_cast<DWORD>(child);
    process->dwThreadId = static_cast<DWORD>(child);
    return TRUE;
}
