// The three scenes the benchmark times, set up directly in the World. Every frame starts from
// the same positions, so a scene never turns into another one: no shot reaches an enemy or the
// boss, no enemy reaches the player, the score stays away from 20 and 1000, and no frame starts
// a thread or plays a sound.
#pragma once
#include <cstdint>

namespace bench {

struct Scene {
    const char* name;       // in the benchmark names (KIND/NAME, steady/NAME) and the summary lines
    bool boss = false;      // in the boss phase
    bool gameOver = false;  // after a game over
};

// Every scene timed and checked, in the order of the benchmarks and of the summary lines.
inline constexpr Scene SCENES[] = {
    {.name = "play"},                    // 5 enemies in view, 10 shots
    {.name = "boss", .boss = true},      // the boss and its label, 20 shots; the enemies wait frozen
    {.name = "over", .gameOver = true},  // the play scene after a game over, the overlay on top
};

// Puts the whole World into the scene, with the background at `offset` (-800 ... -1).
void setUpScene(const Scene& scene, std::int32_t offset);

// Undoes what one frame moved (shots, enemies) and sets the next background offset;
// cheaper than setUpScene, called before every timed frame.
void resetScene(const Scene& scene, std::int32_t offset);

// The background offset of frame number `frame`: -1, -2, ... -800, then again from -1,
// so that every wrap of the sky is timed.
inline std::int32_t offsetOfFrame(std::uint64_t frame) { return -static_cast<std::int32_t>(1 + frame % 800); }

// True when the World still holds the scene after a frame: no game over in play, no hit, no
// boss start. Used by the check.
bool sceneIntact(const Scene& scene);

}  // namespace bench
