// The small window program on a real X server (Xvfb): found on screen, driven with xdotool
// key events, looked at with screenshots, and ended as a user or the system would end it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "child_process.h"
#include "demo.h"
#include "processes.h"
#include "x_close.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::string rgb;  // 3 bytes a pixel, top row first

    COLORREF at(int x, int y) const
    {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        return RGB(static_cast<BYTE>(rgb[i]), static_cast<BYTE>(rgb[i + 1]), static_cast<BYTE>(rgb[i + 2]));
    }
};

Picture parsePpm(const std::string& file)
{
    Picture picture;
    std::istringstream in(file);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return {};
    in.get();  // the one blank before the pixels
    const std::size_t bytes = 3 * static_cast<std::size_t>(picture.width) * picture.height;
    picture.rgb = file.substr(static_cast<std::size_t>(in.tellg()));
    if (picture.rgb.size() < bytes) return {};
    return picture;
}

long long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int i = 3; i <= 15; ++i) {
        fields >> field;
        if (i == 14) user = std::stoll(field);
        if (i == 15) system = std::stoll(field);
    }
    return user + system;
}

class DemoOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!inPath("Xvfb") || !inPath("xdotool") || !inPath("import")) {
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is not installed";
        }
        std::string failure;
        server = startXvfb("1024x768x24", &display, &failure);
        ASSERT_GT(server.pid, 0) << failure;
    }

    void TearDown() override
    {
        if (demo.pid > 0) waitForExit(demo, 0);
        stopChild(server);
    }

    void startDemo(const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> argv = {W32_DEMO};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        demo =
            startChild(argv, {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
        ASSERT_GT(demo.pid, 0);
        std::string out;
        ASSERT_TRUE(waitForText(demo.out, "ready\n", 10000, &out)) << readRest(demo.err, 100);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window.empty() && std::chrono::steady_clock::now() < end) {
            window = tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(demo.pid), "--name",
                           "^W32Demo$"});
            window = window.substr(0, window.find('\n'));
            if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(window.empty()) << "the window never showed";
    }

    std::string tool(const std::vector<std::string>& argv)
    {
        ChildProcess run = startChild(argv, {}, {"DISPLAY=" + display});
        const std::string out = readRest(run.out, 10000);
        waitForExit(run, 10000);
        return out;
    }

    Picture screenshot() { return parsePpm(tool({"import", "-window", window, "-depth", "8", "ppm:-"})); }

    // Waits until the box shows `color`, as far as screenshots tell.
    bool boxTurns(COLORREF color)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            const Picture picture = screenshot();
            if (picture.width > DEMO_PROBE_X && picture.at(DEMO_PROBE_X, DEMO_PROBE_Y) == color) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    ChildProcess server;
    ChildProcess demo;
    std::string display;
    std::string window;
};

TEST_F(DemoOnX, PaintsTakesKeysWaitsQuietlyAndEndsOnAltF4)
{
    startDemo();
    const Picture first = screenshot();
    ASSERT_EQ(first.width, 784);  // 800 x 600 outside, less the frame
    ASSERT_EQ(first.height, 561);
    EXPECT_TRUE(boxTurns(DEMO_START_COLOR));
    tool({"xdotool", "key", "r"});
    EXPECT_TRUE(boxTurns(RGB(255, 0, 0))) << "the key did not reach the window";

    // Repainting on its timers about 53 times a second, it must sleep between messages.
    const long long before = cpuTicks(demo.pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuShare = static_cast<double>(cpuTicks(demo.pid) - before) / sysconf(_SC_CLK_TCK);
    std::printf("demo cpu share at ~53 frames a second: %.3f\n", cpuShare);
    EXPECT_LT(cpuShare, 0.25) << "the message loop spins";

    tool({"xdotool", "key", "alt+F4"});
    EXPECT_EQ(waitForExit(demo, 5000), 0);
    EXPECT_NE(readRest(demo.out, 1000).find("lastKey=82"), std::string::npos);  // 'R'
}

TEST_F(DemoOnX, CloseButtonEndsItWithCodeZero)
{
    startDemo();
    ASSERT_TRUE(closeAsWindowManager(display, std::stoul(window)));
    EXPECT_EQ(waitForExit(demo, 5000), 0);
}

TEST_F(DemoOnX, TerminationEndsItWithCodeZero)
{
    startDemo();
    kill(demo.pid, SIGTERM);
    EXPECT_EQ(waitForExit(demo, 5000), 0);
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
    auto differences = [](const Picture& picture, int width, int height) {
        if (picture.width != width || picture.height != height)
            return std::string("size ") + std::to_string(picture.width) + " x " + std::to_string(picture.height);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF expected =
                    x < DEMO_FRAME_WIDTH && y < DEMO_FRAME_HEIGHT ? demoFrameColor(x, y) : RGB(0, 0, 0);
                if (picture.at(x, y) == expected) continue;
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
    tool({"xdotool", "windowsize", window, "900", "620"});
    EXPECT_EQ("", shows(900, 620)) << "a window larger than the frame";
    tool({"xdotool", "windowsize", window, "700", "500"});
    EXPECT_EQ("", shows(700, 500)) << "straight again, in a smaller window";
    tool({"xdotool", "key", "alt+F4"});
    EXPECT_EQ(waitForExit(demo, 5000), 0);
}

// A back buffer kept beyond the paint and drawn into afterwards: the window goes on showing the
// frame as it was at the copy, on the straight path and on the paints through the surface between.
TEST_F(DemoOnX, AKeptBackBufferDrawnIntoAfterThePaintIsNeverShownSo)
{
    startDemo({"kept"});
    auto exact = [](const Picture& picture) {
        if (picture.width != 784 || picture.height != 561) return false;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.at(x, y) != demoFrameColor(x, y)) return false;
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
    for (const testkit::SharedSegment& segment : testkit::sharedSegments(demo.pid)) {
        if (segment.bytes >= bytes && segment.bytes < bytes + 4096) ++shared;
    }
    EXPECT_EQ(shared, 1) << "the kept back buffer is not shared with the X server";
    tool({"xdotool", "key", "alt+F4"});
    EXPECT_EQ(waitForExit(demo, 5000), 0);
}
