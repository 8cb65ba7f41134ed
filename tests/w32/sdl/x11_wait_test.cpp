// The wait on the X connection, on a private Xvfb server: it hands over to SDL's pump whatever
// is there to pump (events on the connection, in Xlib's queue after a reply, in SDL's queue, the
// periodic look) and nothing else. The clock is the test's; a wait ends on the server's answer.
// gtest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <memory>

#include "x11/wait.h"
#include "x_server.h"

namespace {

constexpr std::uint64_t NOW = 5000;
// Far longer than any answer of the server takes: a wait that runs this long has missed it.
constexpr int LONG_WAIT_MS = 10000;

class X11Wait : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<testkit::XServer>(dir, std::vector<std::string>{}, "320x240x24");
        display = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display, nullptr);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XSync(display, False);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The first look is due at once; from then on nothing is pending.
        state = {};
        ASSERT_TRUE(w32::x11WaitForInput(display, 0, NOW, &state));
        ASSERT_EQ(state.lookDueMs, NOW + w32::X11_LOOK_MS);
    }

    void TearDown() override
    {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        if (display != nullptr) XCloseDisplay(display);
        server.reset();
    }

    // A message to our own window, left in Xlib's buffer.
    void sendToSelf()
    {
        XEvent message = {};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.format = 32;
        message.xclient.message_type = XInternAtom(display, "VORLAPINE_TEST", False);
        XSendEvent(display, window, False, 0, &message);
    }

    bool waitFor(int timeoutMs) { return w32::x11WaitForInput(display, timeoutMs, NOW, &state); }

    testkit::WorkDir dir;
    std::unique_ptr<testkit::XServer> server;
    Display* display = nullptr;
    Window window = 0;
    w32::X11WaitState state = {};
};

TEST_F(X11Wait, WithNothingThereItHandsNothingOverUntilTheLookIsDue)
{
    EXPECT_FALSE(waitFor(0));
    EXPECT_FALSE(w32::x11WaitForInput(display, 0, NOW + w32::X11_LOOK_MS - 1, &state));
    EXPECT_TRUE(w32::x11WaitForInput(display, 0, NOW + w32::X11_LOOK_MS, &state));
    EXPECT_EQ(state.lookDueMs, NOW + 2 * w32::X11_LOOK_MS);
}

TEST_F(X11Wait, EventsThatAReplyBroughtIntoXlibsQueueAreHandedOver)
{
    sendToSelf();
    XSync(display, False);  // the event comes before the reply and waits in Xlib's queue
    ASSERT_EQ(XEventsQueued(display, QueuedAlready), 1);
    EXPECT_TRUE(waitFor(0));
}

TEST_F(X11Wait, ARequestStillBufferedIsSentAndWhatItBringsEndsTheWait)
{
    state.lookDueMs = NOW + LONG_WAIT_MS;
    sendToSelf();
    EXPECT_TRUE(waitFor(LONG_WAIT_MS));
    EXPECT_EQ(XPending(display), 1);
}

TEST_F(X11Wait, EventsInSdlsOwnQueueAreHandedOver)
{
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_TRUE(waitFor(0));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(waitFor(0));
}

}  // namespace
