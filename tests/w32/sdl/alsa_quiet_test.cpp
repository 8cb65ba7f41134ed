// Whether SDL may open ALSA, from SDL_AUDIODRIVER.
#include <gtest/gtest.h>

#include "sound/alsa_quiet.h"

namespace {

TEST(MayOpenAlsa, WhenUnsetOrWhenALSAIsInTheList)
{
    struct Case {
        const char* audioDriver;
        bool alsa;
    };
    // The list is split at commas and an entry must match as a whole, in upper or lower case:
    // "pulseaudio,alsa" counts, while "alsa2", "xalsa" and "alsamixer" do not. An empty value is
    // treated like an unset one.
    const Case cases[] = {
        {nullptr, true},     {"", true},      {"alsa", true},   {"ALSA", true},   {"pulseaudio,alsa", true},
        {"alsa,disk", true}, {"disk", false}, {"dummy", false}, {"alsa2", false}, {"pipewire,alsamixer", false},
        {"xalsa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audioDriver != nullptr ? c.audioDriver : "(unset)");
        EXPECT_EQ(w32::mayOpenAlsa(c.audioDriver), c.alsa);
    }
}

}  // namespace
