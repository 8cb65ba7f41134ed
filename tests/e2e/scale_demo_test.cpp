// The desktop's scale on X11, with the subset's demo program painting as the game does (a known
// picture in every frame): at Xft.dpi 192 or GDK_SCALE=2 its window is twice as large on screen,
// each pixel of its picture a 2 x 2 block of the picture at scale 1; at Xft.dpi 144 it is 1.5
// times as large, scaled sharp (the picture's own pixels, and mixes of two only at their edges).
// GetClientRect says the client area it asked for at every scale; keys and the close work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "demo.h"
#include "processes.h"
#include "tools.h"
#include "x_close.h"
#include "x_server.h"

namespace {

using testkit::Image;
using testkit::milliseconds;
using testkit::seconds;

constexpr int CLIENT_WIDTH = 784;  // the demo's 800 x 600 window, less the frame
constexpr int CLIENT_HEIGHT = 561;

std::uint32_t frameRgb(int x, int y)
{
    const COLORREF c = demoFrameColor(x, y);
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class ScaledDemo : public ::testing::Test {
protected:
    // The demo on a 1920 x 1200 screen, with these resources on it and these changes to its
    // environment; the server started with serverArgs besides.
    void start(const std::string& resources, const testkit::Environment& changes = {},
               const std::vector<std::string>& serverArgs = {})
    {
        testkit::requireTools({"Xvfb", "xdotool", "import", "xwininfo", "xrdb"});
        server = std::make_unique<testkit::XServer>(dir, serverArgs, "1920x1200x24");
        if (!resources.empty()) {
            const std::string file = dir.file("resources");
            std::ofstream(file) << resources;
            ASSERT_EQ(server->client({"xrdb", "-nocpp", "-merge", file}).status, 0);
        }
        testkit::Launch launch{{W32_DEMO, "frames"}};
        launch.environment = server->environment();
        launch.environment.unset("SDL_VIDEODRIVER")
            .unset("WAYLAND_DISPLAY")
            .unset("GDK_SCALE")
            .set("SDL_AUDIODRIVER", "dummy");
        for (const auto& [name, value] : changes.changes) {
            if (value) {
                launch.environment.set(name, *value);
            } else {
                launch.environment.unset(name);
            }
        }
        launch.pipes = true;
        demo = std::make_unique<testkit::Process>(launch);
        ASSERT_TRUE(demo->readUntil("ready\n", seconds(10))) << demo->err();
        window = server->waitForWindow("W32Demo", demo->pid(), seconds(10));
        ASSERT_NE(window, 0u) << "the window never showed";
    }

    void TearDown() override
    {
        demo.reset();
        server.reset();
    }

    // The picture as a PPM file in the folder the test runs in, for whoever reads a failure; its path.
    static std::string keepShot(const Image& picture, const std::string& name)
    {
        const std::string path = "scaled_demo_" + name + ".ppm";
        testkit::writePpm(path, picture);
        return path;
    }

    // A screenshot of the window that `fault` finds nothing wrong with (an empty fault), within 5 s;
    // the last fault else.
    template <typename Fault>
    std::string shows(Fault fault, const char* keep)
    {
        std::string last = "no screenshot";
        Image picture;
        const bool held = testkit::waitFor(
            [&] {
                try {
                    picture = server->screenshot(window);
                } catch (const std::runtime_error&) {
                    return false;
                }
                last = fault(picture);
                return last.empty();
            },
            seconds(5), milliseconds(50));
        if (held) return {};
        return last + " (the last screenshot: " + keepShot(picture, keep) + ")";
    }

    // Alt+F4 ends it with 0, and its last line tells the client area GetClientRect gave.
    void expectClientRectAndClose(const char* how, const std::string& client = "client=784x561")
    {
        if (std::string(how) == "close") {
            ASSERT_TRUE(closeAsWindowManager(server->display(), window));
        } else {
            server->client({"xdotool", "key", "alt+F4"});
        }
        EXPECT_EQ(testkit::describe(demo->waitForEnd(seconds(5))), "exit code 0");
        demo->readToEnd(seconds(1));
        EXPECT_NE(demo->out().find(client), std::string::npos) << demo->out();
        if (std::string(how) != "close") {
            EXPECT_NE(demo->out().find("lastKey=82"), std::string::npos);  // R
        }
    }

    testkit::WorkDir dir;
    std::unique_ptr<testkit::XServer> server;
    std::unique_ptr<testkit::Process> demo;
    unsigned long window = 0;
};

// What is wrong with a picture as the frame at scale 2: each of its pixels a 2 x 2 block.
std::string blocksFault(const Image& picture)
{
    if (picture.width != 2 * CLIENT_WIDTH || picture.height != 2 * CLIENT_HEIGHT)
        return "a window of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) != frameRgb(x / 2, y / 2))
                return "not the frame's pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

TEST_F(ScaledDemo, XftDpi192ShowsEachPixelAsATwoByTwoBlock)
{
    start("Xft.dpi:\t192\n");
    EXPECT_EQ(server->clientSize(window), std::make_pair(2 * CLIENT_WIDTH, 2 * CLIENT_HEIGHT));
    EXPECT_EQ("", shows(blocksFault, "scale2"));
    expectClientRectAndClose("close");
}

TEST_F(ScaledDemo, AResizedScaledWindowKeepsThePictureAtItsSizeAndPlace)
{
    start("Xft.dpi:\t192\n");
    EXPECT_EQ("", shows(blocksFault, "scale2_before_resize"));
    // 1800 x 1160 at scale 2: a client area of 900 x 580, the 800 x 600 frame at its corner.
    // At the screen's corner, so that the whole window is on the screen.
    server->client({"xdotool", "windowmove", std::to_string(window), "0", "0"});
    server->client({"xdotool", "windowsize", std::to_string(window), "1800", "1160"});
    const auto fault = [](const Image& picture) -> std::string {
        if (picture.width != 1800 || picture.height != 1160)
            return "a window of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t expected = x < 2 * DEMO_FRAME_WIDTH ? frameRgb(x / 2, y / 2) : 0;
                if (picture.at(x, y) != expected)
                    return "not the frame's pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        return {};
    };
    EXPECT_EQ("", shows(fault, "scale2_resized"));
    expectClientRectAndClose("close", "client=900x580");
}

TEST_F(ScaledDemo, GdkScale2DoesTheSameAndTakesKeys)
{
    testkit::Environment scale;
    scale.set("GDK_SCALE", "2");
    // GDK_SCALE is the desktop's word before Xft.dpi.
    start("Xft.dpi:\t144\n", scale);
    EXPECT_EQ(server->clientSize(window), std::make_pair(2 * CLIENT_WIDTH, 2 * CLIENT_HEIGHT));
    EXPECT_EQ("", shows(blocksFault, "gdk_scale2"));
    // A key reaches it: its last line names the last key it had.
    server->client({"xdotool", "key", "r"});
    testkit::pause(milliseconds(300));
    expectClientRectAndClose("alt+F4");
}

// The sharp scale, worked out here on its own: the screen pixel's centre taken to the picture,
// moved towards the centre of the picture pixel it falls in (by the scale), sampled bilinearly.
double sharpSample(int d, double scale, int size)
{
    const double at = (d + 0.5) / scale;
    const double whole = std::floor(at);
    const double pure = 0.5 - 0.5 / scale;
    const double off = at - whole - 0.5;
    const double sample = whole + (off - std::clamp(off, -pure, pure)) * scale + 0.5 - 0.5;
    return std::clamp(sample, 0.0, static_cast<double>(size - 1));
}

std::string sharpFault(const Image& picture, int width, int height)
{
    if (picture.width != width || picture.height != height)
        return "a window of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    const double across = static_cast<double>(width) / CLIENT_WIDTH;
    const double down = static_cast<double>(height) / CLIENT_HEIGHT;
    long exact = 0;
    for (int y = 0; y < height; ++y) {
        const double sy = sharpSample(y, down, CLIENT_HEIGHT);
        const int y0 = static_cast<int>(sy);
        const double wy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = sharpSample(x, across, CLIENT_WIDTH);
            const int x0 = static_cast<int>(sx);
            const double wx = sx - x0;
            const std::uint32_t shown = picture.at(x, y);
            for (int shift : {16, 8, 0}) {
                const auto channel = [&](int px, int py) {
                    return static_cast<double>(
                        (frameRgb(std::min(px, CLIENT_WIDTH - 1), std::min(py, CLIENT_HEIGHT - 1)) >> shift) & 0xFF);
                };
                const double top = channel(x0, y0) * (1 - wx) + channel(x0 + 1, y0) * wx;
                const double bottom = channel(x0, y0 + 1) * (1 - wx) + channel(x0 + 1, y0 + 1) * wx;
                const double expected = top * (1 - wy) + bottom * wy;
                if (std::fabs(static_cast<double>((shown >> shift) & 0xFF) - expected) > 3)
                    return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") a channel is " +
                           std::to_string((shown >> shift) & 0xFF) + ", not about " + std::to_string(expected);
            }
            if (std::min(wx, 1 - wx) < 1.0 / 512 && std::min(wy, 1 - wy) < 1.0 / 512) ++exact;
        }
    }
    // Crisp: across (1176 / 784, 1.5 exactly) two columns in three are the picture's own; down
    // (842 / 561, a little more) one row in three and the rows near the top, whereas bilinear at
    // 1.5 leaves no pixel unmixed.
    if (exact * 5 < static_cast<long>(width) * height)
        return "too few unmixed pixels: " + std::to_string(exact) + " of " +
               std::to_string(static_cast<long>(width) * height);
    return {};
}

TEST_F(ScaledDemo, XftDpi144ScalesByOneAndAHalfSharp)
{
    start("Xft.dpi:\t144\n");
    // 784 x 561 at 1.5: 1176 x 841.5, rounded.
    EXPECT_EQ(server->clientSize(window), std::make_pair(1176, 842));
    EXPECT_EQ("", shows([](const Image& p) { return sharpFault(p, 1176, 842); }, "scale15"));
    expectClientRectAndClose("close");
}

TEST_F(ScaledDemo, NoScaleSaidIsAsBefore)
{
    start("Xft.dpi:\t96\n");
    EXPECT_EQ(server->clientSize(window), std::make_pair(CLIENT_WIDTH, CLIENT_HEIGHT));
    expectClientRectAndClose("close");
}

TEST_F(ScaledDemo, WithoutXRenderTheWindowStaysAtScaleOne)
{
    start("Xft.dpi:\t192\n", {}, {"-extension", "RENDER"});
    EXPECT_EQ(server->clientSize(window), std::make_pair(CLIENT_WIDTH, CLIENT_HEIGHT));
    expectClientRectAndClose("close");
    EXPECT_EQ(demo->err(), "") << "something was said";
}

}  // namespace
