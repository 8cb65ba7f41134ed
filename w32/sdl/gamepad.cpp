// The game controllers as holders of keys.
#include "gamepad.h"

#include <cstring>
#include <vector>

#include "key_holders.h"
#include "pad_keys.h"
#include "platform.h"
#include "x11_repeat.h"

namespace w32 {
namespace {

struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    PadInputs held;
    int stickX;
    int stickY;
};

std::vector<Pad> pads;
KeyHolders holders = {};
// The keyboard's auto-repeat, which the keys a pad holds follow.
RepeatTiming desktopRepeat = FALLBACK_REPEAT;

std::uint64_t nowMs() { return SDL_GetTicks64(); }

// Pads have no window: their keys go to the window the API picks (the one shown last).
void send(const KeyMessage& message)
{
    if (message.virtualKey != 0) userKeyInput(0, message.message, message.virtualKey, message.keyData);
}

Pad* find(SDL_JoystickID id)
{
    for (Pad& pad : pads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

void hold(Pad& pad, PadInputs held)
{
    const PadKeyChanges changes = padKeyChanges(pad.held, held);
    pad.held = held;
    for (int i = 0; i < changes.count; ++i) {
        const PadKeyChange& change = changes.change[i];
        const bool repeats = change.down && repeatsOnPad(change.key);
        send(padKey(&holders, change.key, change.down, repeats ? &desktopRepeat : nullptr, nowMs()));
    }
}

// What the pad holds as it is now: when it comes, or when its buttons are named anew.
PadInputs readInputs(Pad& pad)
{
    PadInputs held = 0;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        const bool down =
            SDL_GameControllerGetButton(pad.controller, static_cast<SDL_GameControllerButton>(button)) != 0;
        held = withButton(held, button, down);
    }
    pad.stickX = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX);
    pad.stickY = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY);
    return withStick(held, pad.stickX, pad.stickY);
}

void plugIn(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (find(id) != nullptr) {
        SDL_GameControllerClose(controller);  // open already: SDL counted a second opening
        return;
    }
    // The desktop's auto-repeat as it is when the pad comes.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) readX11Repeat(&desktopRepeat);
    pads.push_back({id, controller, 0, 0, 0});
    hold(pads.back(), readInputs(pads.back()));
}

// Whatever the pad held is let go of, through the merge: keys the keyboard holds stay down.
void unplug(SDL_JoystickID id)
{
    Pad* pad = find(id);
    if (pad == nullptr) return;
    hold(*pad, 0);
    SDL_GameControllerClose(pad->controller);
    pads.erase(pads.begin() + (pad - pads.data()));
}

void moveStick(Pad& pad, Uint8 axis, int value)
{
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.stickX = value;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.stickY = value;
    } else {
        return;
    }
    hold(pad, withStick(pad.held, pad.stickX, pad.stickY));
}

}  // namespace

void startGamepads()
{
    // A pad plays the game whichever window has the keyboard, or none (SDL would drop its
    // events then, releases too, and leave a key down).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    SDL_GameControllerEventState(SDL_ENABLE);
}

void keyboardKeyInput(std::uint32_t window, const KeyMessage& message)
{
    const KeyMessage passed = keyboardKey(&holders, message);
    if (passed.virtualKey != 0) userKeyInput(window, passed.message, passed.virtualKey, passed.keyData);
}

void handlePadEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        plugIn(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        unplug(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMAPPED:
        if (Pad* pad = find(event.cdevice.which)) hold(*pad, readInputs(*pad));
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = find(event.cbutton.which))
            hold(*pad, withButton(pad->held, event.cbutton.button, event.cbutton.state == SDL_PRESSED));
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = find(event.caxis.which)) moveStick(*pad, event.caxis.axis, event.caxis.value);
        break;
    default:
        break;
    }
}

int padWaitMs(int timeoutMs)
{
    const std::int64_t left = msToPadRepeat(holders, nowMs());
    if (left < 0 || left >= timeoutMs) return timeoutMs;
    return static_cast<int>(left);
}

void sendPadRepeats()
{
    const std::uint64_t now = nowMs();
    for (KeyMessage message = takePadRepeat(&holders, now); message.virtualKey != 0;
         message = takePadRepeat(&holders, now))
        send(message);
}

}  // namespace w32
