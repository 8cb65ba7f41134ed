// The pad's key table.
#include "input/pad_keys.h"

namespace w32 {
namespace {

// The stick's four directions, above the bits of SDL's buttons.
constexpr int STICK_LEFT = 24;
constexpr int STICK_RIGHT = 25;
constexpr int STICK_UP = 26;
constexpr int STICK_DOWN = 27;
constexpr PadInputs STICK_BITS = 1u << STICK_LEFT | 1u << STICK_RIGHT | 1u << STICK_UP | 1u << STICK_DOWN;
static_assert(SDL_CONTROLLER_BUTTON_MAX <= STICK_LEFT, "SDL's buttons and the stick's directions share the bits");

struct InputKey {
    int input;  // SDL's button, or a direction of the stick
    WPARAM key;
};
constexpr InputKey TABLE[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
    {STICK_LEFT, VK_LEFT},
    {STICK_UP, VK_UP},
    {STICK_RIGHT, VK_RIGHT},
    {STICK_DOWN, VK_DOWN},
    {SDL_CONTROLLER_BUTTON_A, VK_SPACE},
    {SDL_CONTROLLER_BUTTON_START, VK_RETURN},
};
constexpr WPARAM KEYS[PAD_KEY_COUNT] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_SPACE, VK_RETURN};

// tan(67.5 degrees) as 2414 / 1000: a direction is held while the stick is less than 67.5
// degrees away from it, which leaves 45 degrees for each direction alone and each diagonal.
constexpr std::int64_t SECTOR_NUMERATOR = 2414;
constexpr std::int64_t SECTOR_DENOMINATOR = 1000;

bool holds(PadInputs held, WPARAM key)
{
    for (const InputKey& entry : TABLE) {
        if (entry.key == key && (held & 1u << entry.input) != 0) return true;
    }
    return false;
}

// True while a stick at (along, across) is less than 67.5 degrees away from the positive `along` axis.
bool pointsAlong(std::int64_t along, std::int64_t across)
{
    if (across < 0) across = -across;
    return along > 0 && across * SECTOR_DENOMINATOR < along * SECTOR_NUMERATOR;
}

}  // namespace

PadInputs withButton(PadInputs held, int button, bool down)
{
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return held;
    return down ? held | 1u << button : held & ~(1u << button);
}

PadInputs withStick(PadInputs held, int x, int y)
{
    held &= ~STICK_BITS;
    const std::int64_t dx = x;
    const std::int64_t dy = y;
    if (dx * dx + dy * dy <= std::int64_t{STICK_DEAD_ZONE} * STICK_DEAD_ZONE) return held;
    if (pointsAlong(-dx, dy)) held |= 1u << STICK_LEFT;
    if (pointsAlong(dx, dy)) held |= 1u << STICK_RIGHT;
    if (pointsAlong(-dy, dx)) held |= 1u << STICK_UP;
    if (pointsAlong(dy, dx)) held |= 1u << STICK_DOWN;
    return held;
}

PadKeyChanges padKeyChanges(PadInputs before, PadInputs after)
{
    PadKeyChanges changes = {};
    for (const bool down : {false, true}) {
        for (const WPARAM key : KEYS) {
            const bool was = holds(before, key);
            const bool is = holds(after, key);
            if (was != is && is == down) changes.change[changes.count++] = {key, down};
        }
    }
    return changes;
}

bool repeatsOnPad(WPARAM key) { return key == VK_SPACE; }

}  // namespace w32
