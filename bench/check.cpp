/*
 * Draws each scene with our frame and with the SDL2 kinds, and holds the resulting pixels against
 * each other. All kinds read the one shared World, so it is set up again before every draw. Our
 * frame goes first and is copied into a packed array of 0x00RRGGBB words; each kind marked
 * samePixels is then drawn, copied the same way and compared index by index. A scene passes only
 * with no difference, with its World unchanged by our frame and with more than one colour on show,
 * since two blank windows would also agree.
 */
#include "check.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_kinds.h"
#include "host.h"
#include "scenes.h"
#include "world.h"

namespace bench {

namespace {

constexpr int EXPECTED_WIDTH = 784;  // the client area of an 800 x 600 window
constexpr int EXPECTED_HEIGHT = 561;
constexpr int MAX_REPORTED = 10;  // differences printed per scene

// The wrap at both of its ends, at a few places between, and the unshifted sky.
constexpr std::int32_t OFFSETS[] = {-1, -2, -17, -300, -399, -400, -555, -798, -799, -800};

// The pixel's colour; the top byte of an XRGB pixel carries nothing.
constexpr std::uint32_t COLOR_MASK = 0x00FFFFFFu;

using Pixels = std::vector<std::uint32_t>;

Pixels copyOurs()
{
    // The pitch counts 32-bit pixels here, so it can index the pixel pointer directly.
    const WindowPixels shown = ourWindowPixels();
    Pixels pixels;
    pixels.reserve(static_cast<std::size_t>(shown.width) * shown.height);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) pixels.push_back(shown.pixels[y * shown.pitch + x] & COLOR_MASK);
    }
    return pixels;
}

Pixels copySdl()
{
    const SDL_Surface* surface = sdlWindowSurface();
    Pixels pixels;
    pixels.reserve(static_cast<std::size_t>(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
        // SDL gives the pitch in bytes, so the row is located through a byte pointer before it is
        // read as 32-bit pixels. Padding past w is left out, so one index means the same pixel in
        // both arrays.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) pixels.push_back(row[x] & COLOR_MASK);
    }
    return pixels;
}

// Counts the pixels where the two windows differ and prints them until `printed` reaches
// MAX_REPORTED.
long compare(const char* what, const Scene& scene, std::int32_t offset, const Pixels& ours, const Pixels& theirs,
             int width, int* printed)
{
    long differences = 0;
    // Both arrays must hold the same number of pixels, which the size test in runCheck ensures. At
    // width 784, index 1570 is pixel (2, 2).
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i]) continue;
        if (*printed < MAX_REPORTED) {
            ++*printed;
            std::printf("  %s %s offset %d: pixel (%d, %d) is %06X in our frame, %06X in the SDL2 frame\n", what,
                        scene.name, offset, static_cast<int>(i % width), static_cast<int>(i / width), ours[i],
                        theirs[i]);
        }
        // Counting goes on past the printing limit, so the scene's total is complete.
        ++differences;
    }
    return differences;
}

// What the scene shows, from the World as it stands before the frame.
void describeScene(const Scene& scene)
{
    int enemies = 0;
    // Enemies are left out while the boss is present and rage is still 0, and once the game is
    // over; copyFloorFrame follows the same rule.
    const bool enemiesDrawn = !(world.bossPhase.load() != 0 && world.rage.load() == 0) && world.gameOver == 0;
    for (const EnemySlot& enemy : world.enemies) {
        const bool due = tickCount() - world.startTick > enemy.spawnMs;
        const std::int32_t x = enemy.x.load();
        // An x from -39 to 799 counts as in view, which includes enemies partly past the left
        // edge.
        if (enemiesDrawn && enemy.active != 0 && due && x > -40 && x < 800) ++enemies;
    }
    int shots = 0;
    for (const BulletSlot& shot : world.bullets) shots += shot.active != 0 ? 1 : 0;
    std::printf("%s: %d enemies in view, %d shots, boss %s, game over %s\n", scene.name, enemies, shots,
                world.bossPhase.load() != 0 ? "drawn with its label" : "absent", world.gameOver != 0 ? "yes" : "no");
}

void writePpm(const char* directory, const Scene& scene, const char* what, const Pixels& pixels, int width, int height)
{
    const std::string path = std::string(directory) + "/" + scene.name + "-" + what + ".ppm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // fopen creates no directory, so the given one must exist. A failed dump is reported but does
    // not fail the check.
    if (file == nullptr) {
        std::printf("  cannot write %s\n", path.c_str());
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (std::uint32_t pixel : pixels) {
        // PPM wants red first whatever the machine's byte order: 0x00123456 is written as 12 34
        // 56.
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

bool allOneColor(const Pixels& pixels)
{
    for (std::uint32_t pixel : pixels) {
        if (pixel != pixels.front()) return false;
    }
    return true;
}

}  // namespace

int runCheck(const char* dumpDirectory)
{
    const WindowPixels window = ourWindowPixels();
    const SDL_Surface* sdlWindow = sdlWindowSurface();
    std::printf("window client area %d x %d\n", window.width, window.height);
    if (window.width != EXPECTED_WIDTH || window.height != EXPECTED_HEIGHT || sdlWindow->w != window.width ||
        sdlWindow->h != window.height) {
        std::printf("FAIL: the window's client area should be %d x %d\n", EXPECTED_WIDTH, EXPECTED_HEIGHT);
        return 1;
    }
    const FrameKind& our = ourKind();
    bool failed = false;
    for (const Scene& scene : SCENES) {
        long differences = 0;
        // Shared by all offsets and kinds of the scene, so the printing limit holds for the scene
        // as a whole.
        int printed = 0;
        bool drifted = false;
        bool blank = false;
        // describeScene reads the World, so the scene must be in place first. The offset does not
        // affect its counts.
        setUpScene(scene, OFFSETS[0]);
        describeScene(scene);
        for (std::int32_t offset : OFFSETS) {
            // File names carry no offset, so dumping a later one would overwrite the first.
            const bool dump = dumpDirectory != nullptr && offset == OFFSETS[0];
            setUpScene(scene, offset);
            our.draw();
            const Pixels ours = copyOurs();
            // This must be asked before the next setUpScene, which would put the scene back and
            // hide the change.
            if (!sceneIntact(scene)) drifted = true;
            if (allOneColor(ours)) blank = true;
            if (dump && our.dumped) writePpm(dumpDirectory, scene, our.name, ours, window.width, window.height);
            // Every way of the SDL2 frame: a new back surface per frame and a kept one.
            for (const FrameKind& kind : FRAME_KINDS) {
                if (!kind.samePixels) continue;
                setUpScene(scene, offset);
                kind.draw();
                const Pixels theirs = copySdl();
                if (dump && kind.dumped) writePpm(dumpDirectory, scene, kind.name, theirs, window.width, window.height);
                differences += compare(kind.name, scene, offset, ours, theirs, window.width, &printed);
            }
        }
        const bool ok = differences == 0 && !drifted && !blank;
        std::printf("%s %s: %zu offsets, %ld differing pixels%s%s\n", ok ? "ok  " : "FAIL", scene.name,
                    sizeof OFFSETS / sizeof OFFSETS[0], differences,
                    drifted ? "; the frame changed the scene (a hit, a contact or a retired shot)" : "",
                    blank ? "; the window shows a single colour" : "");
        // A failing scene does not end the run; the later ones still get their line.
        failed = failed || !ok;
    }
    return failed ? 1 : 0;
}

}  // namespace bench
