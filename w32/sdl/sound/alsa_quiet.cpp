// ALSA reached as SDL reaches it, through dlopen: the game needs no ALSA to build or run.
#include "sound/alsa_quiet.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace w32 {
namespace {

// ALSA's error handler and the two calls of its library used here, as its library exports them.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);
using NextCard = int (*)(int* card);

void ignore(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaIfNoCard()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;  // no ALSA: SDL cannot open it either
    const auto nextCard = reinterpret_cast<NextCard>(dlsym(alsa, "snd_card_next"));
    const auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    int card = -1;
    if (nextCard == nullptr || setHandler == nullptr || nextCard(&card) != 0 || card >= 0) {
        dlclose(alsa);
        return;
    }
    // The library stays loaded: the handler lives in its state, which SDL's own dlopen shares
    // and which SDL's closing of it then cannot drop.
    setHandler(ignore);
}

}  // namespace

bool mayOpenAlsa(const char* audioDriver)
{
    if (audioDriver == nullptr || audioDriver[0] == '\0') return true;
    // A list such as "pulseaudio,alsa": ALSA if it is one of its entries.
    for (const char* entry = audioDriver; entry != nullptr; entry = std::strchr(entry, ',')) {
        if (*entry == ',') ++entry;
        if (strncasecmp(entry, "alsa", 4) == 0 && (entry[4] == '\0' || entry[4] == ',')) return true;
    }
    return false;
}

void quietAlsaWithoutCard()
{
    static const bool looked = [] {
        const char* device = std::getenv("AUDIODEV");
        if (mayOpenAlsa(std::getenv("SDL_AUDIODRIVER")) && (device == nullptr || device[0] == '\0')) {
            quietAlsaIfNoCard();
        }
        return true;
    }();
    (void)looked;
}

}  // namespace w32
