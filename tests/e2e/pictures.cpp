// Pictures: the game's BMP assets, screenshots, sprite matching, the scrolled sky and the
// HUD text as the game's GDI subset draws it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "little_endian.h"
#include "pictures.h"
#include "processes.h"
#include "w32.h"

namespace e2e {
namespace {

using w32::le16;
using w32::le32;

// Reads the file in binary mode, so the byte offsets used by loadBmp hold, and throws if it cannot
// be opened.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A COLORREF keeps red in its low byte, while Image pixels keep it in the high one: RGB(42, 46,
// 115) is 0x732E2A as a COLORREF and comes back as 0x2A2E73.
std::uint32_t rgbOf(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

}  // namespace

// Accepts only uncompressed 24-bit files and throws on anything else. The result is always top row
// first, whichever way the file stores its rows.
Image loadBmp(const std::string& path)
{
    const std::string file = readAll(path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    // 54 bytes are the file header (14) and the info header (40), so the fixed-offset reads below
    // stay inside the data.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') throw std::runtime_error(path + ": not a BMP file");
    const std::uint32_t offset = le32(bytes + 10);
    const auto width = static_cast<std::int32_t>(le32(bytes + 18));
    const auto height = static_cast<std::int32_t>(le32(bytes + 22));
    if (le16(bytes + 28) != 24 || le32(bytes + 30) != 0) throw std::runtime_error(path + ": not a 24-bit BI_RGB BMP");
    const int rows = height < 0 ? -height : height;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (offset + stride * rows > file.size()) throw std::runtime_error(path + ": truncated");
    Image image{width, rows, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * rows)};
    for (int y = 0; y < rows; ++y) {
        // Bottom-up unless the height is negative.
        const int stored = height < 0 ? y : rows - 1 - y;
        const unsigned char* row = bytes + offset + stride * stored;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + 3 * x;
            // The file stores blue, green, red; the pixel is packed as 0xRRGGBB.
            image.pixels[static_cast<std::size_t>(y) * width + x] = (p[2] << 16) | (p[1] << 8) | p[0];
        }
    }
    return image;
}

// Each picture is loaded on first use. The reference stays good while others are added, since a
// std::map does not move its elements; a load that throws leaves no entry behind.
const Image& asset(const std::string& name)
{
    static std::map<std::string, Image> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, loadBmp(std::string(E2E_ASSETS_DIR) + "/" + name)).first;
    return it->second;
}

// Returns the path of the one file that is kept: the PNG, or the PPM if the conversion failed.
std::string keepPicture(const Image& picture, const std::string& name)
{
    const std::filesystem::path dir = E2E_SHOTS_DIR;
    std::filesystem::create_directories(dir);
    const std::string ppm = (dir / (name + ".ppm")).string();
    testkit::writePpm(ppm, picture);
    // ImageMagick's own convert; the PPM stays where it cannot make the PNG.
    const std::string convert = std::filesystem::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
    const std::string png = (dir / (name + ".png")).string();
    if (testkit::run({convert, ppm, png}).status != 0) return ppm;
    std::filesystem::remove(ppm);
    return png;
}

// Here x and y place the sprite's top left corner and may be negative. Pixels outside the picture
// are not counted at all: a sprite 10 wide at x = -4 is compared on its columns 4 to 9 only.
Overlap compareSprite(const Image& picture, const Image& sprite, int x, int y, bool keyed)
{
    Overlap overlap;
    for (int sy = 0; sy < sprite.height; ++sy) {
        const int py = y + sy;
        if (py < 0 || py >= picture.height) continue;
        for (int sx = 0; sx < sprite.width; ++sx) {
            const int px = x + sx;
            if (px < 0 || px >= picture.width) continue;
            const std::uint32_t colour = sprite.at(sx, sy);
            if (keyed && colour == KEY_RGB) continue;
            ++overlap.compared;
            if (picture.at(px, py) == colour) ++overlap.equal;
        }
    }
    return overlap;
}

// Tries every pair of the given positions and returns the one with the most equal pixels, or
// nothing if none reaches both minRatio and minCompared.
std::optional<Found> findSprite(const Image& picture, const Image& sprite, const std::vector<int>& xs,
                                const std::vector<int>& ys, double minRatio, int minCompared)
{
    // Some spread pixels first: most candidates fail on them at once.
    std::vector<std::pair<int, int>> opaque;
    for (int sy = 0; sy < sprite.height; ++sy) {
        for (int sx = 0; sx < sprite.width; ++sx) {
            if (sprite.at(sx, sy) != KEY_RGB) opaque.emplace_back(sx, sy);
        }
    }
    constexpr std::size_t PROBES = 64;
    std::vector<std::pair<int, int>> probes;
    // Spreads the probes evenly over the opaque pixels: with 640 of them every tenth is taken,
    // with 32 each is taken twice.
    for (std::size_t i = 0; i < PROBES && !opaque.empty(); ++i) probes.push_back(opaque[i * opaque.size() / PROBES]);
    std::optional<Found> best;
    for (int y : ys) {
        for (int x : xs) {
            int seen = 0;
            // The early rejection is looser than minRatio by two probes: at 0.9 with all 64
            // inside, 8 differing still pass (the limit is 8.4) and 9 do not.
            int differing = 0;
            for (const auto& [sx, sy] : probes) {
                if (!picture.contains(x + sx, y + sy)) continue;
                ++seen;
                if (picture.at(x + sx, y + sy) != sprite.at(sx, sy)) ++differing;
            }
            // Too few probes inside the picture say nothing: let the full comparison decide.
            if (seen >= 8 && differing > (1.0 - minRatio) * seen + 2) continue;
            const Overlap overlap = compareSprite(picture, sprite, x, y);
            // The count is tested first, so a match on a few pixels at the picture's edge cannot
            // win with a perfect ratio.
            if (overlap.compared < minCompared || overlap.ratio() < minRatio) continue;
            // Strictly greater, so on a tie the earlier position stays.
            if (!best || overlap.equal > best->overlap.equal) best = Found{x, y, overlap};
        }
    }
    return best;
}

// Includes the upper end when a step lands on it: 0, 10, 4 gives 0, 4, 8. The step must be
// positive, or the loop would not advance to its end.
std::vector<int> range(int from, int to, int step)
{
    std::vector<int> values;
    for (int v = from; v <= to; v += step) values.push_back(v);
    return values;
}

// The sky wraps sideways only: if it were 1000 wide, shift 990 and x 25 would read column 15.
std::uint32_t skyPixel(int shift, int x, int y)
{
    const Image& sky = asset("background.bmp");
    return sky.at((x + shift) % sky.width, y);
}

// Returns the shift with the fewest differing samples and the share of samples that agree with it.
std::pair<int, double> findSkyShift(const Image& picture)
{
    // The sky has fine texture in every row: at a wrong shift about half of the pixels differ,
    // so a sparse sample decides, and a shift is dropped once it cannot beat the best one.
    const Image& sky = asset("background.bmp");
    struct Sample {
        int x, y;
        std::uint32_t colour;
    };
    std::vector<Sample> samples;
    for (int y = 1; y < picture.height; y += 8) {
        // The first column varies with the row (1, 4, 2, 0, 3 for the first five), so the samples
        // do not all fall on the same columns.
        for (int x = y % 5; x < picture.width; x += 5) samples.push_back({x, y, picture.at(x, y)});
    }
    int bestShift = 0;
    // One more than can be missed, so shift 0 is accepted even if every sample differs.
    std::size_t bestMisses = samples.size() + 1;
    for (int shift = 0; shift < sky.width; ++shift) {
        std::size_t misses = 0;
        for (const Sample& s : samples) {
            misses += sky.at((s.x + shift) % sky.width, s.y) != s.colour;
            // Stopping at equality also means that the lower of two equally good shifts is kept.
            if (misses >= bestMisses) break;
        }
        if (misses < bestMisses) {
            bestMisses = misses;
            bestShift = shift;
        }
    }
    const double share = samples.empty() ? 0.0 : 1.0 - static_cast<double>(bestMisses) / samples.size();
    return {bestShift, share};
}

// Renders the text into a bitmap in memory and lists its pixels in picture coordinates, with
// bounds that include the outermost pixels.
TextPixels hudText(const std::string& text, int centreX, int top)
{
    // Drawn on black: every pixel the text touches (box or letter) is not black.
    constexpr int CANVAS_WIDTH = 1600;
    constexpr int CANVAS_HEIGHT = 40;
    constexpr int ORIGIN_X = CANVAS_WIDTH / 2;
    constexpr int ORIGIN_Y = 8;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP canvas = CreateCompatibleBitmap(nullptr, CANVAS_WIDTH, CANVAS_HEIGHT);
    const HGDIOBJ kept = SelectObject(dc, canvas);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(42, 46, 115));
    TextOutA(dc, ORIGIN_X, ORIGIN_Y, text.c_str(), static_cast<int>(text.size()));
    TextPixels result;
    // Starting bounds beyond any pixel, so the first one found replaces all four.
    result.left = result.top = 1 << 30;
    result.right = result.bottom = -(1 << 30);
    for (int y = 0; y < CANVAS_HEIGHT; ++y) {
        for (int x = 0; x < CANVAS_WIDTH; ++x) {
            const COLORREF colour = GetPixel(dc, x, y);
            if (colour == 0) continue;
            // Moves the canvas anchor to the wanted place: with centreX 400, canvas column 810
            // becomes 410.
            const int px = x - ORIGIN_X + centreX;
            const int py = y - ORIGIN_Y + top;
            result.points.emplace_back(px, py);
            result.colours.push_back(rgbOf(colour));
            result.left = std::min(result.left, px);
            result.right = std::max(result.right, px);
            result.top = std::min(result.top, py);
            result.bottom = std::max(result.bottom, py);
        }
    }
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, kept);
    DeleteObject(canvas);
    DeleteDC(dc);
    // Thrown after the cleanup, so no GDI object is left behind, and the starting bounds never
    // reach a caller.
    if (result.points.empty()) throw std::runtime_error("the GDI subset drew nothing for \"" + text + "\"");
    return result;
}

// Text pixels outside the picture are left out of both counts, so the ratio speaks for the visible
// part alone.
Overlap compareText(const Image& picture, const TextPixels& text)
{
    Overlap overlap;
    for (std::size_t i = 0; i < text.points.size(); ++i) {
        const auto [x, y] = text.points[i];
        if (!picture.contains(x, y)) continue;
        ++overlap.compared;
        if (picture.at(x, y) == text.colours[i]) ++overlap.equal;
    }
    return overlap;
}

std::string scoreLine(int score)
{
    char line[64];
    // The number is right-aligned in ten columns, enough for any non-negative int, so the line
    // stays 24 characters long: 7 is preceded by nine padding spaces.
    std::snprintf(line, sizeof line, "%s : %10d", "Your Point ", score);
    return line;
}

}  // namespace e2e
