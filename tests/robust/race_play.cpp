// vorlapine-race-play SECONDS AT-BOSS-GAME
// The game built with ThreadSanitizer, played blind on a private X server (its frames are slow
// under the sanitizer): started at the boss, the player moved down into the rows where the
// shots meet the boss, the fire held for SECONDS with every timed action of the boss phase
// alive; then flown right and up and down until an enemy ends the game, Enter for a relaunch,
// and the new instance closed. It fails on any sanitizer report in the
// output of either instance and unless both end with exit code 0.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "player_bot.h"

namespace {

using namespace robust;

bool endedWithZero(const e2e::Game& game, pid_t pid)
{
    const auto ended = game.waitForEnd(pid, seconds(30));
    return ended && ended->exited && ended->code == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SECONDS AT-BOSS-GAME\n", argv[0]);
        return 2;
    }
    const int playSeconds = std::stoi(argv[1]);
    try {
        e2e::requireXTools();
        e2e::Scene s({"-ardelay", "200", "-arinterval", "30"}, {{}, argv[2]});
        const pid_t first = s.game.pid();
        s.x.keyDown("Down");
        e2e::pause(milliseconds(900));
        s.x.keyUp("Down");
        s.x.keyDown("space");
        for (int second = 0; second < playSeconds; ++second) {
            e2e::pause(seconds(1));
            if (!s.game.ended().empty()) throw std::runtime_error("the game ended while playing: " + s.game.log());
        }
        s.x.keyUp("space");
        s.x.keyDown("Right");
        bool over = false;
        for (int sweep = 0; sweep < 60 && !over; ++sweep) {
            const std::string key = sweep % 2 == 0 ? "Up" : "Down";
            s.x.keyDown(key);
            over = s.shootUntil(e2e::showsGameOver, seconds(1)).second;
            s.x.keyUp(key);
        }
        s.x.keyUp("Right");
        if (!over) throw std::runtime_error("no game over after a minute of flying into the enemies");
        s.x.tap("Return");
        const bool firstOk = endedWithZero(s.game, first);
        const auto relaunched = e2e::successor(s.x, first, seconds(60));
        if (!relaunched) throw std::runtime_error("no relaunched game: " + s.game.log());
        const pid_t second = relaunched->pid;
        s.x.closeWindow(relaunched->id);
        const bool secondOk = endedWithZero(s.game, second);
        const std::string fault = faultReport(s.game.log());
        std::printf(
            "race play: %d s of boss phase with fire, game over, relaunch: first instance %s, "
            "relaunched %s, %s\n",
            playSeconds, firstOk ? "exit 0" : "FAILED", secondOk ? "exit 0" : "FAILED",
            fault.empty() ? "no sanitizer report" : ("REPORT: " + fault).c_str());
        return firstOk && secondOk && fault.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "race play: %s\n", e.what());
        return 1;
    }
}
