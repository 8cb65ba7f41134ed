// The small window program on a real X server (Xvfb): found on screen, driven with xdotool
// key events, looked at with screenshots, and ended as a user or the system would end it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "demo.h"
#include "processes.h"
#include "tools.h"
#include "x_close.h"
#include "x_server.h"

namespace {

using testkit::Image;
using testkit::milliseconds;
using testkit::seconds;

// A pixel of a screenshot as GDI gives colours.
COLORREF colorAt(const Image& picture, int x, int y)
{
    const std::uint32_t rgb = picture.at(x, y);
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

std::string ended(testkit::Process& process, milliseconds timeout)
{
    return testkit::describe(process.waitForEnd(timeout));
}

class DemoOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        testkit::requireTools({"Xvfb", "xdotool", "import"});
        server = std::make_unique<testkit::XServer>(dir);
    }

    void TearDown() override
    {
        demo.reset();
        server.reset();
    }

    void startDemo(const std::vector<std::string>& arguments = {})
    {
        testkit::Launch launch{{W32_DEMO}};
        launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
        launch.environment = server->environment();
        launch.environment.unset("SDL_VIDEODRIVER").unset("WAYLAND_DISPLAY").set("SDL_AUDIODRIVER", "dummy");
        launch.pipes = true;
        demo = std::make_unique<testkit::Process>(launch);
        ASSERT_TRUE(demo->readUntil("ready\n", seconds(10))) << demo->err();
        window = server->waitForWindow("W32Demo", demo->pid(), seconds(10));
        ASSERT_NE(window, 0u) << "the window never showed";
    }

    void tool(const std::vector<std::string>& argv) { server->client(argv); }

    // An empty picture where import could not take one.
    Image screenshot()
    {
        try {
            return server->screenshot(window);
        } catch (const std::runtime_error&) {
            return {};
        }
    }

    // Waits until the box shows `color`, as far as screenshots tell.
    bool boxTurns(COLORREF color)
    {
        return testkit::waitFor(
            [&] {
                const Image picture = screenshot();
                return picture.width > DEMO_PROBE_X && colorAt(picture, DEMO_PROBE_X, DEMO_PROBE_Y) == color;
            },
            seconds(5), milliseconds(20));
    }

    double cpuSeconds() const { return testkit::procStat(demo->pid()).value_or(testkit::ProcStat{}).cpuSeconds; }

    testkit::WorkDir dir;
    std::unique_ptr<testkit::XServer> server;
    std::unique_ptr<testkit::Process> demo;
    unsigned long window = 0;
};

TEST_F(DemoOnX, PaintsTakesKeysWaitsQuietlyAndEndsOnAltF4)
{
    startDemo();
    const Image first = screenshot();
    ASSERT_EQ(first.width, 784);  // 800 x 600 outside, less the frame
    ASSERT_EQ(first.height, 561);
    EXPECT_TRUE(boxTurns(DEMO_START_COLOR));
    tool({"xdotool", "key", "r"});
    EXPECT_TRUE(boxTurns(RGB(255, 0, 0))) << "the key did not reach the window";

    // Repainting on its timers about 53 times a second, it must sleep between messages.
    const double before = cpuSeconds();
    testkit::pause(seconds(1));
    const double cpuShare = cpuSeconds() - before;
    std::printf("demo cpu share at ~53 frames a second: %.3f\n", cpuShare);
    EXPECT_LT(cpuShare, 0.25) << "the message loop spins";

    tool({"xdotool", "key", "alt+F4"});
    EXPECT_EQ(ended(*demo, seconds(5)), "exit code 0");
    demo->readToEnd(seconds(1));
    EXPECT_NE(demo->out().find("lastKey=82"), std::string::npos);  // 'R'
}

TEST_F(DemoOnX, CloseButtonEndsItWithCodeZero)
{
    startDemo();
    ASSERT_TRUE(closeAsWindowManager(server->display(), window));
    EXPECT_EQ(ended(*demo, seconds(5)), "exit code 0");
}

TEST_F(DemoOnX, TerminationEndsItWithCodeZero)
{
    startDemo();
    demo->signal(SIGTERM);
    EXPECT_EQ(ended(*demo, seconds(5)), "exit code 0");
}

}  // namespace

// Painted as the game paints, the frame goes to the screen straight from the back buffer where
// the X server has shared memory (Xvfb does), and through the window surface where the blit
// does not cover the window; the screen shows the same pixels either way.
TEST_F(DemoOnX, FramesFromTheBackBufferShowExactlyOnEveryPath)
{
    startDemo({"frames"});
    // What the screen must show in a client area of width x height: the frame, and the black
    // of the class brush wherever the window reaches past it.
    auto differences = [](const Image& picture, int width, int height) {
        if (picture.width != width || picture.height != height)
            return std::string("size ") + std::to_string(picture.width) + " x " + std::to_string(picture.height);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF expected =
                    x < DEMO_FRAME_WIDTH && y < DEMO_FRAME_HEIGHT ? demoFrameColor(x, y) : RGB(0, 0, 0);
                if (colorAt(picture, x, y) == expected) continue;
                if (wrong++ == 0) first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        return wrong == 0 ? std::string() : std::to_string(wrong) + " pixels differ, " + first;
    };
    // Waits for a screenshot of the given size showing the frame; the last difference else.
    auto shows = [&](int width, int height) {
        std::string last;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            last = differences(screenshot(), width, height);
            if (last.empty()) return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return last;
    };
    EXPECT_EQ("", shows(784, 561)) << "presented straight from the back buffer";
    tool({"xdotool", "windowsize", std::to_string(window), "900", "620"});
    EXPECT_EQ("", shows(900, 620)) << "a window larger than the frame";
    tool({"xdotool", "windowsize", std::to_string(window), "700", "500"});
    EXPECT_EQ("", shows(700, 500)) << "straight again, in a smaller window";
    tool({"xdotool", "key", "alt+F4"});
    EXPECT_EQ(ended(*demo, seconds(5)), "exit code 0");
}

// A back buffer kept beyond the paint and drawn into afterwards: the window goes on showing the
// frame as it was at the copy, on the straight path and on the paints through the surface between.
TEST_F(DemoOnX, AKeptBackBufferDrawnIntoAfterThePaintIsNeverShownSo)
{
    startDemo({"kept"});
    auto exact = [](const Image& picture) {
        if (picture.width != 784 || picture.height != 561) return false;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (colorAt(picture, x, y) != demoFrameColor(x, y)) return false;
        return true;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!exact(screenshot()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The frames come about every 30 ms, the two kinds of paint in turn: many screenshots meet both.
    int wrong = 0;
    for (int shot = 0; shot < 30; ++shot) {
        if (!exact(screenshot())) ++wrong;
        std::this_thread::sleep_for(std::chrono::milliseconds(7));
    }
    EXPECT_EQ(wrong, 0) << "screenshots of 30 showed something else than the frame";
    // It went the straight way: its back buffer lives in memory the X server shares.
    const std::size_t bytes = static_cast<std::size_t>(DEMO_FRAME_WIDTH) * DEMO_FRAME_HEIGHT * 4;
    int shared = 0;
    for (const testkit::SharedSegment& segment : testkit::sharedSegments(demo->pid())) {
        if (segment.bytes >= bytes && segment.bytes < bytes + 4096) ++shared;
    }
    EXPECT_EQ(shared, 1) << "the kept back buffer is not shared with the X server";
    tool({"xdotool", "key", "alt+F4"});
    EXPECT_EQ(ended(*demo, seconds(5)), "exit code 0");
}
