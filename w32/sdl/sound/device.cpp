// The one SDL audio device, asking the API for its samples on SDL's audio thread.
#include <SDL.h>

#include <atomic>

#include "platform.h"
#include "sound/alsa_quiet.h"

namespace w32 {
namespace {

constexpr Uint16 DEVICE_BUFFER_FRAMES = 1024;  // about 23 ms

std::atomic<SDL_AudioDeviceID> audioDevice{0};

void SDLCALL fillDeviceBuffer(void*, Uint8* stream, int bytes)
{
    audioFill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::uint32_t>(bytes) / 4);
}

}  // namespace

bool platformAudioOpen()
{
    if (audioDevice.load() != 0) return true;
    quietAlsaWithoutCard();
    // Audio on its own: a driver that cannot start leaves the game silent, not stopped.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(AUDIO_RATE);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = DEVICE_BUFFER_FRAMES;
    wanted.callback = fillDeviceBuffer;
    SDL_AudioSpec obtained;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return false;
    SDL_PauseAudioDevice(device, 0);
    audioDevice.store(device);
    return true;
}

void platformAudioLock()
{
    if (const SDL_AudioDeviceID device = audioDevice.load()) SDL_LockAudioDevice(device);
}

void platformAudioUnlock()
{
    if (const SDL_AudioDeviceID device = audioDevice.load()) SDL_UnlockAudioDevice(device);
}

}  // namespace w32
