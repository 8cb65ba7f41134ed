// Plain 24-bit pictures and 32-bit RGBA pictures as the writers take them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// Every sprite's transparent colour.
constexpr Rgb KEY{255, 0, 0};

struct Image {
    int w = 0;
    int h = 0;
    std::vector<Rgb> px;
};

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

struct ImageRgba {
    int w = 0;
    int h = 0;
    std::vector<Rgba> px;
};

inline Image makeImage(int w, int h, Rgb fill)
{
    return Image{w, h, std::vector<Rgb>(static_cast<size_t>(w) * static_cast<size_t>(h), fill)};
}

inline Rgb& pixel(Image& img, int x, int y) { return img.px[static_cast<size_t>(y) * img.w + x]; }
inline const Rgb& pixel(const Image& img, int x, int y) { return img.px[static_cast<size_t>(y) * img.w + x]; }

}  // namespace gen
