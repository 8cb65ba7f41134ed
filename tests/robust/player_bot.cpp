#include "player_bot.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace robust {

constexpr int MOVE_STEP = 10;     // pixels per controls tick while an arrow is held
constexpr int MAX_STEERS = 40;    // presses before the bot gives up on reaching a place
constexpr int HELD_SHORT_BY = 4;  // steps before the place at which a held key is let go

PlayerBot::~PlayerBot()
{
    if (firing_) {
        try {
            x_.keyUp("space");
        } catch (...) {
        }
    }
}

e2e::PlayerView PlayerBot::player() const
{
    constexpr std::size_t TRAIL = 40;
    const e2e::Image picture = shot();
    const auto found = e2e::findPlayer(picture);
    char place[32] = "nowhere";
    if (found) std::snprintf(place, sizeof place, "(%d, %d)", found->x, found->y);
    trail_.push_back(place);
    if (trail_.size() > TRAIL) trail_.pop_front();
    if (!found) {
        e2e::keepPicture(picture, e2e::showsGameOver(picture) ? "bot_game_over" : "bot_lost_the_player");
        throw std::runtime_error(e2e::showsGameOver(picture) ? "the game is over: the bot was touched"
                                                             : "the player is not in the picture");
    }
    return *found;
}

void PlayerBot::holdFire(bool on)
{
    if (on == firing_) return;
    if (on)
        x_.keyDown("space");
    else
        x_.keyUp("space");
    firing_ = on;
}

std::string PlayerBot::trail() const
{
    std::string text;
    for (const std::string& place : trail_) text += (text.empty() ? "" : " ") + place;
    return text;
}

void PlayerBot::moveToY(int y) { steer(y, true); }

void PlayerBot::moveToX(int x) { steer(x, false); }

void PlayerBot::steer(int target, bool vertical)
{
    for (int press = 0; press < MAX_STEERS; ++press) {
        const e2e::PlayerView now = player();
        const int at = vertical ? now.y : now.x;
        if (at == target) {
            if (firing_) {
                // The arrow's press ended the space bar's auto-repeat: press it again.
                x_.keyUp("space");
                x_.keyDown("space");
            }
            return;
        }
        const bool forward = target > at;
        const std::string key = vertical ? (forward ? "Down" : "Up") : (forward ? "Right" : "Left");
        const int steps = std::abs(target - at) / MOVE_STEP;
        x_.keyDown(key);
        if (steps <= HELD_SHORT_BY) {
            // Shorter than a controls tick of 30 ms: the tick sees the key down once at most.
            e2e::pause(milliseconds(10));
        } else {
            // Held, and let go some steps short: the picture lags behind the game, and the
            // player goes on moving while the key is let go.
            const auto deadline = Clock::now() + seconds(5);
            while (Clock::now() < deadline) {
                const e2e::PlayerView moving = player();
                const int left = (target - (vertical ? moving.y : moving.x)) * (forward ? 1 : -1);
                if (left <= HELD_SHORT_BY * MOVE_STEP) break;
            }
        }
        x_.keyUp(key);
        e2e::pause(milliseconds(70));  // two ticks and a frame: the picture shows where it stopped
    }
    throw std::runtime_error("the bot could not steer the player to " + std::to_string(target));
}

std::string faultReport(const std::string& log)
{
    static const char* const SIGNS[] = {
        "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
        "runtime error:",          "terminate called",     "Assertion",
        "Segmentation fault",      "core dumped",
    };
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* sign : SIGNS) {
            if (line.find(sign) != std::string::npos) return line;
        }
    }
    return {};
}

}  // namespace robust
