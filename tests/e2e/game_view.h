// What a screenshot shows of the game, and the steps that several scenarios share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// The rows of the five enemies (their y never changes).
inline const std::vector<int> ENEMY_ROWS = {20, 200, 500, 100, 250};

struct PlayerView {
    std::string pose;  // "player.bmp", "player_up.bmp" or "player_down.bmp"
    int x = 0;
    int y = 0;
    Overlap overlap;
};
// The player's figure at one of its reachable positions (multiples of 10).
std::optional<PlayerView> findPlayer(const Image& picture);

// The score the score line shows, among from, from + 10, ... to; nullopt if none fits exactly.
std::optional<int> readScore(const Image& picture, int from = 0, int to = 1100);

// Black all around the game's whole 800 x 600 frame (beyond a margin of 8), as a window larger
// than the frame shows it at its corner; sampled every 20 pixels.
bool blackBeyondTheFrame(const Image& picture);

// The game-over picture covers everything the player can see.
bool showsGameOver(const Image& picture);

// Enemies drawn with `sprite` (enemy.bmp or enemy_hit.bmp) on their rows.
std::vector<Found> findEnemies(const Image& picture, const std::string& sprite = "enemy.bmp", double minRatio = 0.9);

// Pixels that differ from the sky outside the given boxes (left, top, right, bottom; inclusive).
struct Box {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
int pixelsOffSky(const Image& picture, const std::vector<Box>& allowed, int fromX = 0);

// Screenshots of the window until `done` holds for one; the last one taken, and whether it held.
std::pair<Image, bool> shootUntil(const XServer& x, unsigned long window, const std::function<bool(const Image&)>& done,
                                  milliseconds timeout);

// Steers the player (a move or two down or up) until its front is in the first enemy's row,
// where that enemy will run into it; the player's view then.
PlayerView steerIntoFirstEnemyRow(const XServer& x, unsigned long window);

// A private server with the game started and its window shown.
struct Scene {
    explicit Scene(std::vector<std::string> serverArgs = {}, Game::Options options = {});
    WorkDir dir;
    XServer x;
    Game game;
    unsigned long window;

    Image shot() const { return x.screenshot(window); }
    // Screenshots until `done` holds for one; the last one taken, and whether it held.
    std::pair<Image, bool> shootUntil(const std::function<bool(const Image&)>& done, milliseconds timeout) const;
};

// Steers the player into the first enemy's row and flies it right until the game is over;
// returns the first game-over picture.
Image reachGameOver(const Scene& scene);

// Loses the game (reachGameOver), presses Enter and waits up to 10 s for the first instance
// to end; its end, if it did.
std::optional<Ended> relaunchAfterGameOver(const Scene& scene);
// The one visible game window that belongs to another process than `old` (a relaunched game).
std::optional<GameWindow> successor(const XServer& x, pid_t old, milliseconds timeout);

}  // namespace e2e
