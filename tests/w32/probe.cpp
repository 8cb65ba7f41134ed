// Started by the process-start tests: writes what it was given (its arguments, the
// descriptors it inherited, its blocked signals, what SIGPIPE does) to the file named by
// W32_PROBE_OUT.
#include <dirent.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const char* outPath = std::getenv("W32_PROBE_OUT");
    if (outPath == nullptr) return 2;
    std::string report = "argc=" + std::to_string(argc) + "\n";
    report += "argv0=" + std::string(argv[0]) + "\n";
    report += "fds=";
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(fds)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(fds)) report += std::string(entry->d_name) + " ";
        }
        closedir(fds);
    }
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    report += "\nsigusr1=" + std::to_string(sigismember(&blocked, SIGUSR1)) + "\n";
    struct sigaction pipeAction {};
    sigaction(SIGPIPE, nullptr, &pipeAction);
    report += std::string("sigpipe=") + (pipeAction.sa_handler == SIG_IGN ? "ignored" : "default") + "\n";
    // Written beside the target and renamed, so the reader never sees half a report.
    const std::string partial = std::string(outPath) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) return 3;
    std::fputs(report.c_str(), out);
    std::fclose(out);
    return std::rename(partial.c_str(), outPath) == 0 ? 0 : 4;
}
