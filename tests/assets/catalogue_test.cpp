// Every committed picture and sound against the catalogue: file layout, sizes, the colour key
// and the sky's rules for pictures; format, length and level for sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, which the callers' size checks report before
// any byte is indexed. Binary mode keeps Windows from translating line ends.
Bytes readAsset(const std::string& name)
{
    std::ifstream in(std::string(VORLAPINE_ASSETS_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Little-endian reads with no range check, so callers compare the size first. Bytes 0x20 0x03 give
// 0x0320, which is 800.
uint32_t le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t le32(const Bytes& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }
std::string tag(const Bytes& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Compared exactly: a pixel one step off, such as (254, 0, 0), counts as figure, not as
// background.
constexpr Rgb KEY{255, 0, 0};
constexpr Rgb SKY_TOP{42, 46, 115};

// A parsed 24-bit bottom-up bitmap; pixel (0, 0) is the top-left.
struct Picture {
    int w = 0;
    int h = 0;
    std::vector<Rgb> px;
    Rgb at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

struct ImageEntry {
    const char* file;
    int w, h;
    bool sprite;
};

// The order matters: the tests below pick the background as entry 0 and the game-over picture as
// entry 10.
constexpr ImageEntry IMAGES[] = {
    {"background.bmp", 800, 600, false}, {"player.bmp", 118, 25, true},      {"player_up.bmp", 118, 25, true},
    {"player_down.bmp", 118, 25, true},  {"bullet.bmp", 11, 11, true},       {"enemy.bmp", 40, 47, true},
    {"enemy_hit.bmp", 39, 40, true},     {"boss.bmp", 179, 198, true},       {"boss_hit.bmp", 179, 198, true},
    {"boss_rage.bmp", 179, 198, true},   {"game_over.bmp", 800, 600, false},
};

// Checks the headers and returns the pixels; an empty picture on any fault.
Picture loadBitmap(const ImageEntry& e)
{
    Bytes b = readAsset(e.file);
    // Rows are padded to a multiple of four bytes: 118 pixels take 354 bytes and become 356, so a
    // 25-row file has 54 + 25 * 356 = 8954 bytes.
    const uint32_t row = (static_cast<uint32_t>(e.w) * 3 + 3) & ~3u;
    const uint32_t size = 54 + row * e.h;
    EXPECT_EQ(b.size(), size);
    // EXPECT_EQ does not stop the function, so this return keeps the reads below inside the
    // buffer.
    if (b.size() != size) return {};
    // A wrong header field is only recorded as a failure; the pixels are still decoded, by the
    // catalogue's width and height.
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), size);
    EXPECT_EQ(le32(b, 10), 54u);  // pixels right after the two headers: no colour table
    EXPECT_EQ(le32(b, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(le32(b, 18), static_cast<uint32_t>(e.w));
    EXPECT_EQ(le32(b, 22), static_cast<uint32_t>(e.h));  // positive: bottom-up
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 24u);
    EXPECT_EQ(le32(b, 30), 0u);  // BI_RGB
    EXPECT_EQ(le32(b, 46), 0u);  // no palette entries
    Picture p{e.w, e.h, std::vector<Rgb>(static_cast<size_t>(e.w) * e.h)};
    for (int y = 0; y < e.h; ++y) {
        // The file holds the bottom row first, so y = 0 of a 25-row picture is read from file row
        // 24.
        const size_t line = 54 + static_cast<size_t>(e.h - 1 - y) * row;
        for (int x = 0; x < e.w; ++x) {
            const size_t at = line + static_cast<size_t>(x) * 3;
            p.px[static_cast<size_t>(y) * e.w + x] = Rgb{b[at + 2], b[at + 1], b[at]};
        }
    }
    return p;
}

// True when p looks like the key mixed with q: p = key + t (q - key), t well inside (0, 1).
bool isBlendWithKey(Rgb p, Rgb q)
{
    // Projects p on the line from the key to q. For white q and p = (255, 128, 128), t is about
    // 0.5 and the distance from the line is almost 0, so p counts as a blend.
    const double dx = q.r - KEY.r, dy = q.g - KEY.g, dz = q.b - KEY.b;
    const double len2 = dx * dx + dy * dy + dz * dz;
    // 900 is 30 squared; the test also keeps len2 from being 0 in the division.
    if (len2 < 900) return false;  // q too close to the key to tell
    const double px = p.r - KEY.r, py = p.g - KEY.g, pz = p.b - KEY.b;
    const double t = (px * dx + py * dy + pz * dz) / len2;
    if (t < 0.12 || t > 0.88) return false;
    const double ex = px - t * dx, ey = py - t * dy, ez = pz - t * dz;
    return ex * ex + ey * ey + ez * ez < 5.0 * 5.0;
}

// A light red-pink: what a pale figure colour turns into when it is mixed with the key.
bool isPinkish(Rgb p)
{
    // White mixed half and half with the key, (255, 128, 128), passes; the key itself fails on
    // green and blue, and plain white on the upper limits.
    return p.r >= 200 && p.g >= 50 && p.g <= 215 && p.b >= 50 && p.b <= 215 && std::abs(p.g - p.b) < 45;
}

TEST(AssetPictures, HeadersAndSizesFollowTheCatalogue)
{
    for (const ImageEntry& e : IMAGES) {
        SCOPED_TRACE(e.file);
        Picture p = loadBitmap(e);
        EXPECT_EQ(p.w, e.w);
    }
}

TEST(AssetPictures, SpritesStandOnTheKeyWithoutFringe)
{
    for (const ImageEntry& e : IMAGES) {
        if (!e.sprite) continue;
        SCOPED_TRACE(e.file);
        Picture p = loadBitmap(e);
        // ASSERT leaves the test here, because at() on an empty picture would read out of range.
        ASSERT_EQ(p.w, e.w);
        EXPECT_EQ(p.at(0, 0), KEY);
        EXPECT_EQ(p.at(e.w - 1, 0), KEY);
        EXPECT_EQ(p.at(0, e.h - 1), KEY);
        EXPECT_EQ(p.at(e.w - 1, e.h - 1), KEY);
        int border = 0, borderKey = 0, figure = 0;
        for (int y = 0; y < e.h; ++y) {
            for (int x = 0; x < e.w; ++x) {
                const Rgb c = p.at(x, y);
                if (x == 0 || y == 0 || x == e.w - 1 || y == e.h - 1) {
                    ++border;
                    borderKey += c == KEY;
                }
                if (c == KEY) continue;
                ++figure;
                // The range test comes first in each pair, so at() never leaves the picture; the
                // outside does not count as key.
                const bool touchesKey = (x > 0 && p.at(x - 1, y) == KEY) || (x + 1 < e.w && p.at(x + 1, y) == KEY) ||
                                        (y > 0 && p.at(x, y - 1) == KEY) || (y + 1 < e.h && p.at(x, y + 1) == KEY);
                if (!touchesKey) continue;
                EXPECT_FALSE(isPinkish(c)) << "pink edge pixel at " << x << "," << y;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= e.w || ny >= e.h) continue;
                        const Rgb q = p.at(nx, ny);
                        if (q == KEY || q == c) continue;
                        EXPECT_FALSE(isBlendWithKey(c, q))
                            << "edge pixel at " << x << "," << y << " mixes the key with its neighbour";
                    }
                }
            }
        }
        // More than a third of the border must be key: the 11 x 11 bullet has 40 border pixels, so
        // at least 14.
        EXPECT_GT(borderKey * 3, border) << "the key is the sprite's background";
        EXPECT_GT(figure * 10, e.w * e.h) << "the sprite shows a figure";
    }
}

TEST(AssetPictures, BackgroundSkyMeetsTheHudAndWraps)
{
    Picture p = loadBitmap(IMAGES[0]);
    ASSERT_EQ(p.w, 800);
    int exact = 0, total = 0, stars = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const Rgb c = p.at(x, y);
            ASSERT_NE(c, KEY) << x << "," << y;
            stars += c.r > 200 && c.g > 200 && c.b > 200;
            // Stars are counted over the whole picture, but the exact sky colour is demanded only
            // in the top 65 rows.
            if (y >= 65) continue;
            ++total;
            if (c == SKY_TOP) {
                ++exact;
                continue;
            }
            // apart from the sky colour the top rows hold only starlight
            EXPECT_TRUE(c.r >= SKY_TOP.r && c.g >= SKY_TOP.g && c.b >= SKY_TOP.b && c.r + c.g > SKY_TOP.r + SKY_TOP.g)
                << "not a star at " << x << "," << y;
        }
    }
    // Above 95 percent: of 65 * 800 = 52000 pixels, at least 49401 must match.
    EXPECT_GT(exact * 100, total * 95);
    EXPECT_GT(stars, 100);
    // Equal first and last columns let the scrolled sky wrap round without a visible seam.
    for (int y = 0; y < 600; ++y) EXPECT_EQ(p.at(0, y), p.at(799, y)) << "row " << y;
    // Mean of r + g + b along a row, so a difference of 60 is 20 per channel.
    auto rowLight = [&](int y) {
        long sum = 0;
        for (int x = 0; x < 800; ++x) sum += p.at(x, y).r + p.at(x, y).g + p.at(x, y).b;
        return sum / 800;
    };
    EXPECT_GT(rowLight(595), rowLight(70) + 60) << "lighter towards the bottom";
    // The brightening must speed up: the 30 rows after 345 gain over 8 more than the 30 before.
    EXPECT_GT(rowLight(375) - rowLight(345), rowLight(345) - rowLight(315) + 8) << "the lighter lower band";
}

TEST(AssetPictures, GameOverCoversWithoutKeyOnDarkSmoke)
{
    Picture p = loadBitmap(IMAGES[10]);
    ASSERT_EQ(p.w, 800);
    long light = 0;
    int bright = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const Rgb c = p.at(x, y);
            ASSERT_NE(c, KEY) << x << "," << y;
            // The sum is at most 765 * 480000 = 367200000, which fits even a 32-bit long.
            light += c.r + c.g + c.b;
            bright += (y > 200 && y < 420 && c.r + c.g + c.b > 500);
        }
    }
    EXPECT_LT(light / (800 * 600), 3 * 50) << "a dark backdrop";
    EXPECT_GT(bright, 2000) << "a caption across the middle";
}

struct SoundEntry {
    const char* file;
    int channels;
    uint32_t rate;
    uint32_t dataBytes;
    double silentAfter;  // seconds; 0 when the sound runs to its end
};

constexpr SoundEntry SOUNDS[] = {
    {"enemy_hit.wav", 2, 44100, 162620, 0.65}, {"boss_hit.wav", 2, 44100, 196608, 0},
    {"rage.wav", 2, 44100, 210944, 0},         {"spare.wav", 2, 44100, 67104, 0},
    {"boss_arrival.wav", 1, 22050, 175498, 0}, {"game_over.wav", 2, 44100, 391164, 0},
};

TEST(AssetSounds, RiffLayoutFollowsTheCatalogue)
{
    for (const SoundEntry& s : SOUNDS) {
        SCOPED_TRACE(s.file);
        Bytes b = readAsset(s.file);
        // 44 is 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header. ASSERT
        // protects the fixed-offset reads that follow.
        ASSERT_EQ(b.size(), 44u + s.dataBytes);
        EXPECT_EQ(tag(b, 0), "RIFF");
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(tag(b, 8), "WAVE");
        EXPECT_EQ(tag(b, 12), "fmt ");
        EXPECT_EQ(le32(b, 16), 16u);
        EXPECT_EQ(le16(b, 20), 1u);  // PCM
        EXPECT_EQ(le16(b, 22), static_cast<uint32_t>(s.channels));
        EXPECT_EQ(le32(b, 24), s.rate);
        // Bytes per second at two bytes a sample: 44100 * 2 * 2 = 176400 for stereo.
        EXPECT_EQ(le32(b, 28), s.rate * s.channels * 2);
        EXPECT_EQ(le16(b, 32), static_cast<uint32_t>(s.channels) * 2);
        EXPECT_EQ(le16(b, 34), 16u);
        EXPECT_EQ(tag(b, 36), "data");
        EXPECT_EQ(le32(b, 40), s.dataBytes);
    }
}

TEST(AssetSounds, LevelsAreCleanAndAudible)
{
    for (const SoundEntry& s : SOUNDS) {
        SCOPED_TRACE(s.file);
        Bytes b = readAsset(s.file);
        ASSERT_EQ(b.size(), 44u + s.dataBytes);
        std::vector<int> v;
        // The cast restores the sign, so 0xFFFF becomes -1; widening to int then lets abs take
        // -32768.
        for (size_t at = 44; at < b.size(); at += 2) v.push_back(static_cast<int16_t>(le16(b, at)));
        int peak = 0;
        double sum = 0;
        for (int x : v) {
            peak = std::max(peak, std::abs(x));
            sum += x;
        }
        EXPECT_LE(peak, 0.9 * 32767) << "headroom, no clipping";
        EXPECT_GE(peak, 0.25 * 32767) << "loud enough to hear";
        EXPECT_LT(std::abs(sum / v.size()), 0.005 * 32767) << "no DC offset";
        // fades at both ends: no click when playback starts or is cut
        for (int c = 0; c < s.channels; ++c) {
            // Samples are interleaved, so the first and last s.channels values hold one sample per
            // channel.
            EXPECT_LT(std::abs(v[c]), 200);
            EXPECT_LT(std::abs(v[v.size() - s.channels + c]), 200);
        }
        if (s.silentAfter > 0) {
            // Truncated to whole frames before the channel factor, so the tail starts on channel
            // 0: 0.65 s in stereo gives 28665 frames, index 57330.
            const size_t from = static_cast<size_t>(s.silentAfter * s.rate) * s.channels;
            int tail = 0;
            for (size_t i = from; i < v.size(); ++i) tail = std::max(tail, std::abs(v[i]));
            EXPECT_LT(tail, 0.01 * 32767) << "silent after " << s.silentAfter << " s";
        }
    }
}

}  // namespace
