// What the robustness tools share: a scripted player that steers by screenshots, and a look at
// the game's output for signs of a fault.
#pragma once

#include <sys/types.h>

#include <deque>
#include <optional>
#include <string>

#include "game_view.h"
#include "harness.h"

namespace robust {

using e2e::Clock;
using e2e::milliseconds;
using e2e::seconds;

// Rows where the player's front point (y + 12) meets no enemy's box: from 290 to 480 nothing
// can touch the player but the boss, and at x -20 the boss, which never goes left of x 100,
// cannot. At 480 the shots (front at y + 25) fly along the lowest enemy's row (box y 500..547);
// sweeps keep a step or two away from the band's edges, in case the player overshoots.
inline constexpr int SCORING_ROW = 480;
inline constexpr int SWEEP_TOP = 310;
inline constexpr int SWEEP_BOTTOM = 460;
inline constexpr int FAR_LEFT = -20;

class PlayerBot {
public:
    PlayerBot(const e2e::XServer& x, unsigned long window) : x_(x), window_(window) {}
    ~PlayerBot();
    PlayerBot(const PlayerBot&) = delete;
    PlayerBot& operator=(const PlayerBot&) = delete;

    e2e::Image shot() const { return x_.screenshot(window_); }
    // Where the player is now; throws when the picture does not show it (a game over, say).
    e2e::PlayerView player() const;
    // Steers to the row or column by screenshots, a tick at a time at the end; the fire key,
    // if held, is held again afterwards (a new key press ends the old one's auto-repeat).
    void moveToY(int y);
    void moveToX(int x);
    // Space held down (the server's auto-repeat fires), or let go.
    void holdFire(bool on);
    void tapFire() const { x_.tap("space"); }
    // The places the player was seen at lately, oldest first, for a failure's report.
    std::string trail() const;

private:
    void steer(int target, bool vertical);

    const e2e::XServer& x_;
    unsigned long window_;
    bool firing_ = false;
    mutable std::deque<std::string> trail_;
};

// The first line of `log` that a sanitizer or the C++ run time writes when something went
// wrong, or empty.
std::string faultReport(const std::string& log);

}  // namespace robust
