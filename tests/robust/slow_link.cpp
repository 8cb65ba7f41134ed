// vorlapine-slow-link DISPLAY MS
// A relay to the X display DISPLAY that adds MS milliseconds each way (delay_proxy.h), for
// measuring by hand: prints the relay's display, then relays until it is ended.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "delay_proxy.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DISPLAY MS\n", argv[0]);
        return 2;
    }
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);  // the relay's threads too
    robust::DelayProxy proxy(argv[1], std::chrono::milliseconds(std::stoi(argv[2])));
    std::printf("%s\n", proxy.display().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
