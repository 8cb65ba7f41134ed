// The processes of every test folder and of the robustness tools: programs started with our
// environment changed (or with one of their own), run to their end or left running beside the
// test, read through pipes, waited for with a timeout and ended with their process group; what
// /proc tells of a process; the temporary folders of a test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// --- Starting and waiting ------------------------------------------------------------------

struct Environment {
    std::vector<std::pair<std::string, std::optional<std::string>>> changes;  // nullopt: unset
    bool inherited = true;  // the changes are made to our own environment; else to an empty one
    Environment& set(const std::string& name, const std::string& value);
    Environment& unset(const std::string& name);
};

// Our own environment (or an empty one) with the changes made, as NAME=VALUE strings for a new
// process.
std::vector<std::string> environmentWith(const Environment& env);
// The strings as the null-ended array of pointers that exec takes; valid while they live.
std::vector<char*> pointers(std::vector<std::string>& strings);

// What a new process gets. Its input is /dev/null; its output and error go to the log file
// (error closed instead where asked), or through pipes to the Process, else they stay ours;
// `descriptors` gives it some of ours besides, under its own numbers; nothing else of ours stays
// open in it. It starts with no signal blocked and the termination signals at their defaults,
// whatever ours are.
struct Launch {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH, unless `program` names the file
    Environment environment = {};   // changes to ours
    std::string log = {};           // output and error, appended to a file made empty first
    bool closeStderr = false;
    std::vector<std::pair<int, int>> descriptors = {};  // (ours, its number)
    bool ownGroup = true;        // a process group of its own, so that all it starts can be ended with it
    bool pipes = false;          // its output and error come to the Process through two pipes (no log)
    std::string program = {};    // the file run, where argv[0] is only the name it is given
    std::string directory = {};  // the folder it starts in (a relative `program` is found there)
};

// Starts the program; its pid. Throws when it cannot be started, naming the Debian package of a
// tool that is not installed (tools.h).
pid_t spawn(const Launch& launch);

struct Ended {
    bool exited = false;  // else killed by a signal
    int code = 0;         // exit code or signal
};
std::string describe(const Ended& ended);                 // "exit code 1", "killed by signal 15"
std::string describe(const std::optional<Ended>& ended);  // the same, or "still running"

// A program we started, ended with everything in its process group when this goes, unless it
// has been seen to end.
class Process {
public:
    explicit Process(const Launch& launch);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const;  // false once it has ended, collected or not
    // How it ended, collected, if it did within the timeout.
    std::optional<Ended> waitForEnd(milliseconds timeout);
    void signal(int number) const;  // to the process alone
    void endGroup();                // SIGKILL to its whole group, and it collected
    std::string output() const;     // what it wrote to its log so far

    // Started with `pipes`: what came through them so far. Only these calls read them, and a
    // program whose pipe is full waits until they do.
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }
    // Reads the pipes until `text` has come on its output (true), the output ended or the
    // timeout passed.
    bool readUntil(const std::string& text, milliseconds timeout);
    // Reads the pipes until both have ended (true) or the timeout passed.
    bool readToEnd(milliseconds timeout);

private:
    bool read(const std::function<bool()>& done, milliseconds timeout);

    pid_t pid_ = 0;
    std::optional<Ended> ended_;
    std::string log_;
    int pipes_[2] = {-1, -1};  // our ends of its output and error
    std::string out_;
    std::string err_;
};

struct Outcome {
    int status = -1;  // exit code; 128 + signal when killed; -1 on timeout
    std::string out;
    std::string err;
    std::chrono::duration<double> took{};
};

// Runs a program (looked up on PATH) to its end, killed after `timeout`.
Outcome run(const std::vector<std::string>& argv, const Environment& env = {}, milliseconds timeout = seconds(20));

// Reads each descriptor into its string until `done` holds (true), all of them have ended or the
// timeout passed (false); one that ends is closed, and its number set to -1.
struct Reading {
    int* fd;
    std::string* into;
};
bool readFrom(const std::vector<Reading>& sources, const std::function<bool()>& done, milliseconds timeout);
// Waits until `done` holds, asking every `interval`; false when `timeout` passed first.
bool waitFor(const std::function<bool()>& done, milliseconds timeout, milliseconds interval = milliseconds(10));
void pause(milliseconds time);

// The whole file, empty when it cannot be read.
std::string readFile(const std::string& path);

// A temporary folder of one test, removed at the end.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// `library` as LD_PRELOAD can name it wherever it was built: the dynamic loader splits that list
// at blanks and colons, so it is named through a link in `dir`, whose path holds neither.
std::string preloadable(const WorkDir& dir, const std::string& library);

// A program left running beside the test (a window manager, a compositor), its output going to
// `logPath`; ended, with all it started, with this object.
class Background {
public:
    Background(const std::vector<std::string>& argv, const Environment& env, const std::string& logPath);
    bool running() const { return process_.running(); }  // false once it has ended by itself
    pid_t pid() const { return process_.pid(); }

private:
    Process process_;
};

// --- What /proc tells of a process ---------------------------------------------------------

std::string procFile(pid_t pid, const std::string& name);  // "/proc/PID/NAME"

// From /proc/PID/stat; nullopt once the process is gone (a zombie is not gone yet).
struct ProcStat {
    char state = '?';  // R running, S sleeping, T stopped, Z a zombie, ...
    pid_t parent = 0;
    double cpuSeconds = 0;  // user and system time so far
};
std::optional<ProcStat> procStat(pid_t pid);

// VmRSS, VmHWM and Threads from /proc/PID/status; nullopt once the process is gone or a zombie.
struct ProcStatus {
    long rssKb = -1;
    long peakRssKb = -1;
    long threads = -1;
};
std::optional<ProcStatus> procStatus(pid_t pid);

std::string procExe(pid_t pid);                       // the executable it runs; empty once gone
std::vector<std::string> procCommandLine(pid_t pid);  // its arguments, the name it was run by first
std::vector<pid_t> childrenOf(pid_t pid);             // the processes whose parent it is

// A System V shared-memory segment mapped into a process (as /proc/PID/maps lists it).
struct SharedSegment {
    unsigned long id = 0;   // the segment's id: the same in every process that maps it
    std::size_t bytes = 0;  // as mapped: its size rounded up to whole pages
};
std::vector<SharedSegment> sharedSegments(pid_t pid);

}  // namespace testkit
