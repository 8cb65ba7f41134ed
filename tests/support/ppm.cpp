// Reading and writing a binary PPM picture.
#include "ppm.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace testkit {
namespace {

// A PPM number: digits after blanks and comments.
int ppmNumber(const std::string& bytes, std::size_t* at)
{
    // Blanks and comments may alternate, so blanks are skipped again after each comment; the
    // newline that ends a comment is taken as a blank on that next pass.
    for (;;) {
        while (*at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[*at]))) ++*at;
        if (*at < bytes.size() && bytes[*at] == '#') {
            while (*at < bytes.size() && bytes[*at] != '\n') ++*at;
            continue;
        }
        break;
    }
    int value = 0;
    bool any = false;
    while (*at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[*at]))) {
        value = value * 10 + (bytes[*at] - '0');
        ++*at;
        any = true;
    }
    // Tells a missing number (end of input, a letter, a minus sign) from a real 0.
    if (!any) throw std::runtime_error("malformed PPM header");
    return value;
}

}  // namespace

Image parsePpm(const std::string& bytes)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') throw std::runtime_error("not a binary PPM picture");
    std::size_t at = 2;
    const int width = ppmNumber(bytes, &at);
    const int height = ppmNumber(bytes, &at);
    const int maximum = ppmNumber(bytes, &at);
    // Exactly one byte: a first sample of 10 or 35 would look like a newline or '#', so skipping
    // on as between the numbers would eat pixels.
    ++at;  // the one blank after the header
    if (maximum != 255) throw std::runtime_error("PPM with more than 8 bits per sample");
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Checked before the pixels are allocated and read; bytes after the last pixel are ignored.
    if (bytes.size() < at + 3 * count) throw std::runtime_error("truncated PPM picture");
    Image image{width, height, std::vector<std::uint32_t>(count)};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    // Red ends up highest: 255, 128, 0 becomes 0xFF8000, with the top byte zero.
    for (std::size_t i = 0; i < count; ++i, p += 3) image.pixels[i] = (p[0] << 16) | (p[1] << 8) | p[2];
    return image;
}

bool writePpm(const std::string& path, const Image& picture)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (std::uint32_t pixel : picture.pixels) {
        // Each cast keeps the low 8 bits, so 0xFF8000 gives FF, 80, 00 and the top byte is
        // dropped.
        const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
        out.write(rgb, 3);
    }
    // Stream errors stick, so this one test also covers a failed open.
    return static_cast<bool>(out);
}

}  // namespace testkit
