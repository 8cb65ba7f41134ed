// The video driver the game starts on, as a function of the environment and the compositor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver_choice.h"

namespace {

using w32::WaylandCompositor;

constexpr WaylandCompositor NONE = WaylandCompositor::unreachable;
constexpr WaylandCompositor NO_SEAT = WaylandCompositor::noSeat;
constexpr WaylandCompositor SEAT = WaylandCompositor::withSeat;
const std::string NO_SEAT_WORDS =
    "the Wayland compositor has no seat (no keyboard), and SDL cannot open a window without one";
const std::string NO_DISPLAY_WORDS = "no display available (DISPLAY is not set)";
const std::string UNREACHABLE_WORDS = "no Wayland compositor at wayland-0 (XDG_RUNTIME_DIR is not set)";

struct Case {
    const char* videoDriver;  // SDL_VIDEODRIVER
    const char* display;      // DISPLAY
    bool waylandDisplay;      // WAYLAND_DISPLAY set
    WaylandCompositor compositor;
    bool looksAtCompositor;
    bool ok;
    const char* hint;
    bool probeX11;
    std::string failure;
    const char* fallback = nullptr;  // the driver to start on when the X11 probe finds no display
    bool ownWayland = false;         // on the compositor with windows of the game's own
};

TEST(DriverChoice, FollowsTheEnvironmentAndTheCompositor)
{
    const Case cases[] = {
        // Nothing asked for: X11 alone, probed first.
        {nullptr, ":0", false, NONE, false, true, "x11", true, ""},
        {nullptr, nullptr, false, NONE, false, false, nullptr, false, NO_DISPLAY_WORDS},
        {nullptr, "", false, NONE, false, false, nullptr, false, NO_DISPLAY_WORDS},
        // A compositor named: SDL's own order (X11, then Wayland); X11 probed when DISPLAY names
        // it, and Wayland alone when the probe finds no display there.
        {nullptr, ":0", true, SEAT, true, true, nullptr, true, "", "wayland"},
        {nullptr, "", true, SEAT, true, true, nullptr, false, "", nullptr, true},
        {nullptr, nullptr, true, SEAT, true, true, nullptr, false, "", nullptr, true},
        // A compositor that cannot be reached is never tried either: X11 where there is one, else
        // the words of its probe.
        {nullptr, ":0", true, NONE, true, true, "x11", true, ""},
        {nullptr, nullptr, true, NONE, true, false, nullptr, false, UNREACHABLE_WORDS},
        // A compositor without a seat is never tried: X11 where there is one, else no display.
        {nullptr, ":0", true, NO_SEAT, true, true, "x11", true, ""},
        {nullptr, "", true, NO_SEAT, true, false, nullptr, false, NO_DISPLAY_WORDS},
        {nullptr, nullptr, true, NO_SEAT, true, false, nullptr, false, NO_SEAT_WORDS},
        // Asked for by name.
        {"x11", ":0", true, NONE, false, true, nullptr, true, ""},
        {"X11", nullptr, false, NONE, false, false, nullptr, false, NO_DISPLAY_WORDS},
        {"x11,wayland", ":1", false, NONE, false, true, nullptr, true, ""},
        {"x11wayland", ":1", false, NONE, false, true, nullptr, false, ""},
        {"wayland", ":0", false, SEAT, true, true, nullptr, false, "", nullptr, true},
        {"wayland", ":0", true, NO_SEAT, true, false, nullptr, false, NO_SEAT_WORDS},
        {"wayland", ":0", true, NONE, true, false, nullptr, false, UNREACHABLE_WORDS},
        {"Wayland", nullptr, false, NONE, true, false, nullptr, false, UNREACHABLE_WORDS},
        {"dummy", nullptr, true, NONE, false, true, nullptr, false, ""},
        // Set but empty: not a request, yet SDL reads it before our hint, so X11 is not probed.
        {"", ":0", false, NONE, false, true, "x11", false, ""},
        {"", ":0", true, SEAT, true, true, nullptr, false, "", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SDL_VIDEODRIVER=" << (c.videoDriver ? c.videoDriver : "(unset)")
                                        << " DISPLAY=" << (c.display ? c.display : "(unset)") << " WAYLAND_DISPLAY "
                                        << (c.waylandDisplay ? "set" : "unset") << " compositor "
                                        << static_cast<int>(c.compositor));
        const w32::DriverAsk ask = {c.videoDriver, c.display, c.waylandDisplay, c.compositor,
                                    c.compositor == NONE ? UNREACHABLE_WORDS : "(reached)"};
        EXPECT_EQ(w32::asksForWayland(ask), c.looksAtCompositor);
        const w32::DriverChoice choice = w32::chooseVideoDriver(ask);
        EXPECT_EQ(choice.ok, c.ok);
        EXPECT_EQ(choice.failure, c.failure);
        if (!c.ok) continue;
        EXPECT_EQ(choice.probeX11, c.probeX11);
        EXPECT_STREQ(choice.fallback, c.fallback);
        EXPECT_EQ(choice.ownWayland, c.ownWayland);
        if (c.hint == nullptr) {
            EXPECT_EQ(choice.hint, nullptr);
        } else {
            ASSERT_NE(choice.hint, nullptr);
            EXPECT_STREQ(choice.hint, c.hint);
        }
    }
}

}  // namespace
