// Pictures for the end-to-end tests: the game's own BMP assets, screenshots as pixels, sprites
// and the HUD text found in them, and the sky as it scrolls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ppm.h"

namespace e2e {

inline constexpr std::uint32_t KEY_RGB = 0xFF0000;  // the sprites' transparent colour
inline constexpr std::uint32_t HUD_RGB = 0x2A2E73;  // RGB(42, 46, 115): the sky's top rows, the HUD box
inline constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;
inline constexpr int CLIENT_WIDTH = 784;  // what the player sees of the 800 x 600 frame
inline constexpr int CLIENT_HEIGHT = 561;

// Pixels as 0xRRGGBB, rows from the top; a screenshot read with parsePpm.
using testkit::Image;
using testkit::parsePpm;

// One of the game's own pictures, from the assets folder (24-bit BMP).
const Image& asset(const std::string& name);
Image loadBmp(const std::string& path);

// Keeps a picture for whoever reads a failure: shots/NAME.png in the build folder (NAME.ppm
// where it cannot make the PNG); the file's path.
std::string keepPicture(const Image& picture, const std::string& name);

struct Overlap {
    int compared = 0;  // sprite pixels that are not key-coloured and fall inside the picture
    int equal = 0;
    bool exact() const { return compared > 0 && equal == compared; }
    double ratio() const { return compared == 0 ? 0.0 : static_cast<double>(equal) / compared; }
};

// Compares the sprite's visible pixels with the picture, the sprite's top-left at (x, y).
Overlap compareSprite(const Image& picture, const Image& sprite, int x, int y, bool keyed = true);

struct Found {
    int x = 0;
    int y = 0;
    Overlap overlap;
};

// The candidate position where the sprite's visible pixels agree best with the picture, if
// at least minRatio of them (and at least minCompared) agree there.
std::optional<Found> findSprite(const Image& picture, const Image& sprite, const std::vector<int>& xs,
                                const std::vector<int>& ys, double minRatio = 0.9, int minCompared = 40);
std::vector<int> range(int from, int to, int step = 1);  // from, from + step, ... up to to

// The sky as drawn with a scroll of `shift` pixels: screen column k shows image column
// (k + shift) mod 800.
std::uint32_t skyPixel(int shift, int x, int y);
// The scroll shift (0..799) under which the picture agrees best with the sky, with the share
// of agreeing pixels.
std::pair<int, double> findSkyShift(const Image& picture);

// Pixels the game's HUD text style draws for `text` centred on x with its top at y: the box
// (HUD_RGB) and the white letters, rendered by the game's own GDI subset.
struct TextPixels {
    std::vector<std::pair<int, int>> points;
    std::vector<std::uint32_t> colours;
    int left = 0, right = 0, top = 0, bottom = 0;  // bounding box, inclusive
};
TextPixels hudText(const std::string& text, int centreX, int top);
// Share of the text's pixels inside the picture that the picture shows as expected.
Overlap compareText(const Image& picture, const TextPixels& text);
std::string scoreLine(int score);  // "Your Point  :          0"

}  // namespace e2e
