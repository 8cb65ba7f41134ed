// A virtual pad with every button and axis SDL names, so SDL maps it as a game controller: its
// button n is SDL's controller button n, its axis n SDL's axis n. For the pad's tests and the
// game played by a pad (tests/e2e/pad_play.cpp).
#pragma once
#include <SDL.h>

class VirtualPad {
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        if (joystick_ != nullptr) id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // False when SDL would not attach or open it (SDL_GetError says why).
    bool plugged() const { return joystick_ != nullptr; }
    int deviceIndex() const { return index_; }
    SDL_JoystickID id() const { return id_; }
    SDL_JoystickGUID guid() const { return SDL_JoystickGetGUID(joystick_); }
    bool button(SDL_GameControllerButton button, bool down)
    {
        return SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
    }
    bool stick(Sint16 x, Sint16 y)
    {
        return SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x) == 0 &&
               SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y) == 0;
    }
    // As a cable pulled out: SDL lets go of what the pad held, then says it is gone.
    void unplug()
    {
        if (joystick_ == nullptr) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id_) SDL_JoystickDetachVirtual(index);
        }
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};
