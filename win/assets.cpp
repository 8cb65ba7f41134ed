// The one operation that plays a sound: straight from the executable's resource memory.
#include "host.h"
#include "shell.h"
#include "sound.h"

void playSound(std::int32_t soundId)
{
    HRSRC resource = FindResourceA(appInstance, MAKEINTRESOURCEA(static_cast<WORD>(soundId)), "WAVE");
    if (resource == nullptr) return;
    HGLOBAL loaded = LoadResource(appInstance, resource);
    if (loaded == nullptr) return;
    LPVOID sound = LockResource(loaded);
    if (sound == nullptr) {
        FreeResource(loaded);
        return;
    }
    // A muted call never reaches PlaySoundA, so the sound playing goes on.
    if (soundsMuted()) {
        FreeResource(loaded);
        return;
    }
    PlaySoundA(static_cast<LPCSTR>(sound), nullptr, SND_ASYNC | SND_MEMORY);
    FreeResource(loaded);
}
