// Another client's keyboard grab takes the keys as a focus loss does: a key let go during the
// grab goes to the grabbing client, so the game lets go of the keys it holds when the grab
// begins (the focus leaves it with NotifyGrab), and the figure stops.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game_view.h"
// After the test framework: Xlib's macros (None, Bool) would change its words.
#include <X11/Xlib.h>

namespace e2e {
namespace {

Display* connect(const XServer& x)
{
    Display* display = XOpenDisplay(x.display().c_str());
    if (display == nullptr) throw std::runtime_error("cannot connect to " + x.display());
    return display;
}

int playerY(const Scene& s)
{
    const auto player = findPlayer(s.shot());
    if (!player) throw std::runtime_error("no player seen");
    return player->y;
}

TEST(KeyboardGrab, LetsGoOfTheKeysHeld)
{
    Scene s;
    Display* other = connect(s.x);
    // The game has the keyboard, as a window manager would give it.
    XSetInputFocus(other, s.window, RevertToPointerRoot, CurrentTime);
    XSync(other, False);
    pause(milliseconds(300));

    const int start = playerY(s);
    s.x.keyDown("Down");
    const auto [moving, moved] = s.shootUntil(
        [&](const Image& p) {
            const auto player = findPlayer(p);
            return player && player->y >= start + 40;
        },
        seconds(5));
    ASSERT_TRUE(moved) << "Down did not move the player";

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window grabber = XCreateWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                         CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(other, grabber);
    XSync(other, False);
    ASSERT_EQ(XGrabKeyboard(other, grabber, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(other, False);
    pause(milliseconds(100));
    s.x.keyUp("Down");  // to the grabbing client
    pause(milliseconds(200));
    const int stopped = playerY(s);
    pause(milliseconds(400));
    const int later = playerY(s);
    EXPECT_EQ(later, stopped) << "the player flew on with Down let go during the grab";

    XUngrabKeyboard(other, CurrentTime);
    XCloseDisplay(other);
    EXPECT_TRUE(s.game.ended().empty()) << s.game.log();
}

}  // namespace
}  // namespace e2e
