// The game controllers as holders of keys.
#include "input/gamepad.h"

#include "display.h"
#include "platform.h"

namespace w32 {
namespace {

std::uint64_t nowMs() { return SDL_GetTicks64(); }

// Pads have no window: their keys go to the window the API picks (the one shown last).
void send(const KeyEvent& key)
{
    if (key.virtualKey != 0) userKeyInput(key);
}

Pad* find(Gamepads& gamepads, SDL_JoystickID id)
{
    for (Pad& pad : gamepads.pads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

void hold(Gamepads& gamepads, Pad& pad, PadInputs held)
{
    const PadKeyChanges changes = padKeyChanges(pad.held, held);
    pad.held = held;
    for (int i = 0; i < changes.count; ++i) {
        const PadKeyChange& change = changes.change[i];
        const bool repeats = change.down && repeatsOnPad(change.key);
        send(padKey(&gamepads.holders, change.key, change.down, repeats ? &gamepads.desktopRepeat : nullptr, nowMs()));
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

void plugIn(Gamepads& gamepads, int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (find(gamepads, id) != nullptr) {
        SDL_GameControllerClose(controller);  // open already: SDL counted a second opening
        return;
    }
    // The desktop's auto-repeat as it is when the pad comes.
    readDesktopRepeat(&gamepads.desktopRepeat);
    gamepads.pads.push_back({id, controller, 0, 0, 0});
    hold(gamepads, gamepads.pads.back(), readInputs(gamepads.pads.back()));
}

// Whatever the pad held is let go of, through the merge: keys the keyboard holds stay down.
void unplug(Gamepads& gamepads, SDL_JoystickID id)
{
    Pad* pad = find(gamepads, id);
    if (pad == nullptr) return;
    hold(gamepads, *pad, 0);
    SDL_GameControllerClose(pad->controller);
    gamepads.pads.erase(gamepads.pads.begin() + (pad - gamepads.pads.data()));
}

void moveStick(Gamepads& gamepads, Pad& pad, Uint8 axis, int value)
{
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.stickX = value;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.stickY = value;
    } else {
        return;
    }
    hold(gamepads, pad, withStick(pad.held, pad.stickX, pad.stickY));
}

}  // namespace

void startGamepads(Gamepads* gamepads)
{
    *gamepads = {};
    gamepads->desktopRepeat = FALLBACK_REPEAT;
    // A pad plays the game whichever window has the keyboard, or none (SDL would drop its
    // events then, releases too, and leave a key down).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    SDL_GameControllerEventState(SDL_ENABLE);
}

void keyboardKeyInput(Gamepads& gamepads, const KeyEvent& key) { send(keyboardKey(&gamepads.holders, key)); }

void handlePadEvent(Gamepads& gamepads, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        plugIn(gamepads, event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        unplug(gamepads, event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMAPPED:
        if (Pad* pad = find(gamepads, event.cdevice.which)) hold(gamepads, *pad, readInputs(*pad));
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = find(gamepads, event.cbutton.which))
            hold(gamepads, *pad, withButton(pad->held, event.cbutton.button, event.cbutton.state == SDL_PRESSED));
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = find(gamepads, event.caxis.which))
            moveStick(gamepads, *pad, event.caxis.axis, event.caxis.value);
        break;
    default:
        break;
    }
}

int padWaitMs(const Gamepads& gamepads, int timeoutMs)
{
    const std::int64_t left = msToPadRepeat(gamepads.holders, nowMs());
    if (left < 0 || left >= timeoutMs) return timeoutMs;
    return static_cast<int>(left);
}

void sendPadRepeats(Gamepads& gamepads)
{
    const std::uint64_t now = nowMs();
    for (KeyEvent key = takePadRepeat(&gamepads.holders, now); key.virtualKey != 0;
         key = takePadRepeat(&gamepads.holders, now))
        send(key);
}

}  // namespace w32
