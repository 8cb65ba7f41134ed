// What /proc tells of a process: its state, parent and CPU time, its memory and threads, its
// executable and arguments, its children and the shared memory it maps.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "processes.h"

namespace testkit {

// Each reader here opens one entry of /proc/PID afresh and turns it into a value, so nothing is
// kept between calls and a second call may see a different state. A process may go at any moment:
// the readers then give nullopt or an empty result and do not throw. The search for children goes
// through the whole of /proc and asks the stat reader for the parent of each process it finds
// there.
std::string procFile(pid_t pid, const std::string& name) { return "/proc/" + std::to_string(pid) + "/" + name; }

std::optional<ProcStat> procStat(pid_t pid)
{
    std::ifstream in(procFile(pid, "stat"));
    std::string line;
    // A process that is gone has no stat file, so the first read fails.
    if (!std::getline(in, line)) return std::nullopt;
    // pid (comm) state ppid ...: the name may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Cut at the last parenthesis: "42 (a) b) S 1 ..." leaves " S 1 ...", and the state comes
    // first.
    std::istringstream fields(line.substr(close + 1));
    ProcStat stat;
    long parent = 0;
    fields >> stat.state >> parent;
    // Fields 5 to 13 are not needed; 14 and 15 are the user and system time in clock ticks.
    std::string skipped;
    for (int field = 5; field <= 13; ++field) fields >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    if (!fields) return std::nullopt;
    stat.parent = static_cast<pid_t>(parent);
    // 250 ticks at 100 a second give 2.5 seconds.
    stat.cpuSeconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return stat;
}

std::optional<ProcStatus> procStatus(pid_t pid)
{
    std::ifstream status(procFile(pid, "status"));
    if (!status) return std::nullopt;
    ProcStatus result;
    std::string line;
    bool zombie = false;
    while (std::getline(status, line)) {
        // Split at blanks, "VmRSS:   1234 kB" gives the name and then 1234. A line that does not
        // come leaves its field at -1.
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "VmRSS:")
            fields >> result.rssKb;
        else if (name == "VmHWM:")
            fields >> result.peakRssKb;
        else if (name == "Threads:")
            fields >> result.threads;
        else if (name == "State:")
            zombie = line.find('Z') != std::string::npos;
    }
    if (zombie) return std::nullopt;
    return result;
}

std::string procExe(pid_t pid)
{
    char path[4096];
    // readlink ends the path with no null, so the string is built from the length returned.
    const ssize_t length = readlink(procFile(pid, "exe").c_str(), path, sizeof path - 1);
    return length < 0 ? std::string() : std::string(path, static_cast<std::size_t>(length));
}

std::vector<std::string> procCommandLine(pid_t pid)
{
    std::ifstream in(procFile(pid, "cmdline"), std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t at = 0;
    while (at < raw.size()) {
        // "sh\0-c\0" gives "sh" and "-c"; two nulls in a row give an empty argument, which is
        // kept.
        const std::size_t end = raw.find('\0', at);
        args.push_back(raw.substr(at, end - at));
        at = end == std::string::npos ? raw.size() : end + 1;
    }
    return args;
}

std::vector<pid_t> childrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t candidate = static_cast<pid_t>(std::stol(name));
        const auto stat = procStat(candidate);
        // A process that ended since the folder was listed has no stat and is passed over.
        if (stat && stat->parent == pid) children.push_back(candidate);
    }
    return children;
}

std::vector<SharedSegment> sharedSegments(pid_t pid)
{
    // "start-end perms offset dev inode /SYSV0000002a (deleted)": the inode is the segment's id.
    std::ifstream maps(procFile(pid, "maps"));
    std::vector<SharedSegment> segments;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0;
        unsigned long end = 0;
        unsigned long id = 0;
        char name[32] = {};
        // The starred fields are not counted, so 4 means that a name was there too; a mapping
        // without one gives 3. The width 31 leaves room for the null in `name`.
        if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %*s %lu %31s", &start, &end, &id, name) == 4 &&
            std::string(name).rfind("/SYSV", 0) == 0) {
            // 7f0000000000-7f0000003000 gives 0x3000, or 12288 bytes. A segment mapped twice is
            // listed twice.
            segments.push_back({id, static_cast<std::size_t>(end - start)});
        }
    }
    return segments;
}

}  // namespace testkit
