/*
 * Encodes an RGBA picture as a PNG held in memory, with its own compressor and checksums.
 * encodePng lays out the chunks: filterRows turns the pixels into rows of small differences,
 * deflate packs those bytes, and putChunk frames each part with its length and CRC. Inside
 * deflate, putLiteral and putMatch choose codes and send them through putCode and putBits into one
 * BitWriter, so the order of these calls is the order of bits in the stream.
 */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "bytes.h"
#include "writers.h"

namespace gen {
namespace {

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0)
{
    // Built once, on the first call: entry i is the CRC remainder of the single byte i, which lets
    // the loop below take a byte at a time instead of a bit.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting on entry and again on exit lets a caller pass an earlier result as crc and carry
    // on with the next piece of data.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const Bytes& data)
{
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t v : data) {
        // Reducing after every byte keeps both sums below 65521, so they can't overflow and b fits
        // the upper 16 bits of the result.
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// Bits not yet written out sit in the low count bits of acc; between calls count is 0 to 7, and a
// full byte moves to out at once.
struct BitWriter {
    Bytes out;
    uint32_t acc = 0;
    int count = 0;
};

void putBits(BitWriter& w, uint32_t value, int n)
{
    // Takes the lowest bit of value first and fills each byte from its low end, the order deflate
    // wants for everything except Huffman codes.
    for (int i = 0; i < n; ++i) {
        w.acc |= ((value >> i) & 1u) << w.count;
        if (++w.count == 8) {
            w.out.push_back(static_cast<uint8_t>(w.acc));
            w.acc = 0;
            w.count = 0;
        }
    }
}

// Huffman codes go most significant bit first.
void putCode(BitWriter& w, uint32_t code, int n)
{
    for (int i = n - 1; i >= 0; --i) putBits(w, (code >> i) & 1u, 1);
}

// Maps a literal or length symbol to its fixed Huffman code: 65 goes out as 0x71 in 8 bits, 200 as
// 0x190 + 56 = 0x1C8 in 9 bits.
void putLiteral(BitWriter& w, int v)
{
    if (v < 144)
        putCode(w, 0x30u + static_cast<uint32_t>(v), 8);
    else if (v < 256)
        putCode(w, 0x190u + static_cast<uint32_t>(v - 144), 9);
    else if (v < 280)
        putCode(w, static_cast<uint32_t>(v - 256), 7);
    else
        putCode(w, 0xC0u + static_cast<uint32_t>(v - 280), 8);
}

constexpr int LEN_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LEN_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DIST_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768, or the table searches fail. Length 20
// with distance 100 gives li = 12, so symbol 269 and 1 in 2 extra bits, then di = 13 and 3 in 5
// extra bits.
void putMatch(BitWriter& w, int length, int distance)
{
    int li = 28;
    while (LEN_BASE[li] > length) --li;
    putLiteral(w, 257 + li);
    putBits(w, static_cast<uint32_t>(length - LEN_BASE[li]), LEN_EXTRA[li]);
    int di = 29;
    while (DIST_BASE[di] > distance) --di;
    putCode(w, static_cast<uint32_t>(di), 5);
    putBits(w, static_cast<uint32_t>(distance - DIST_BASE[di]), DIST_EXTRA[di]);
}

// One fixed-Huffman block with greedy LZ77 over a 32 KiB window.
Bytes deflate(const Bytes& in)
{
    constexpr int WINDOW = 32768;
    constexpr int HASH_SIZE = 1 << 15;
    constexpr int MAX_CHAIN = 48;
    std::vector<int> head(HASH_SIZE, -1);
    std::vector<int> prev(WINDOW, -1);
    const int n = static_cast<int>(in.size());
    // Reads three bytes, so callers first check that i + 2 is inside the input. Different triples
    // can share a bucket, which is why matches are compared byte by byte afterwards.
    auto hashAt = [&](int i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & (HASH_SIZE - 1); };
    auto insert = [&](int i) {
        if (i + 2 >= n) return;
        int h = hashAt(i);
        // prev is a ring with one slot per window position, linking i to the previous position of
        // the same hash. A slot is reused 32768 positions later, hence the distance test in the
        // search.
        prev[i & (WINDOW - 1)] = head[h];
        head[h] = i;
    };
    BitWriter w;
    putBits(w, 1, 1);  // final block
    putBits(w, 1, 2);  // fixed Huffman
    int i = 0;
    while (i < n) {
        int bestLen = 0;
        int bestDist = 0;
        if (i + 2 < n) {
            int cand = head[hashAt(i)];
            for (int chain = 0; cand >= 0 && i - cand <= WINDOW - 1 && chain < MAX_CHAIN; ++chain) {
                int len = 0;
                // A match may run past i into the bytes it is itself producing: a long run of one
                // value becomes distance 1 with length up to 258.
                int maxLen = std::min(258, n - i);
                while (len < maxLen && in[cand + len] == in[i + len]) ++len;
                // Candidates come newest first, so on equal length the nearest one stays, which
                // never costs more distance bits.
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = i - cand;
                    if (len == maxLen) break;
                }
                int next = prev[cand & (WINDOW - 1)];
                if (next >= cand) break;
                cand = next;
            }
        }
        if (bestLen >= 3) {
            putMatch(w, bestLen, bestDist);
            // Positions inside the match are indexed too, so that later data can refer to them.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            putLiteral(w, in[i]);
            insert(i);
            ++i;
        }
    }
    // Symbol 256 ends the block; the last partial byte is then flushed with zeros in its unused
    // high bits.
    putLiteral(w, 256);
    if (w.count > 0) w.out.push_back(static_cast<uint8_t>(w.acc));
    return w.out;
}

// Picks the neighbour closest to a + b - c. Ties go to a, then b, as PNG decoders expect: for 10,
// 20, 15 the estimate is 15, so c wins.
int paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Each row takes the filter with the smallest sum of absolute differences.
Bytes filterRows(const ImageRgba& img)
{
    const size_t stride = static_cast<size_t>(img.w) * 4;
    Bytes raw(stride * img.h);
    for (size_t i = 0; i < img.px.size(); ++i) {
        raw[i * 4 + 0] = img.px[i].r;
        raw[i * 4 + 1] = img.px[i].g;
        raw[i * 4 + 2] = img.px[i].b;
        raw[i * 4 + 3] = img.px[i].a;
    }
    Bytes out;
    out.reserve((stride + 1) * img.h);
    Bytes line(stride);
    Bytes best(stride);
    for (int y = 0; y < img.h; ++y) {
        // Predictions come from the unfiltered bytes in raw, which is what a decoder has rebuilt
        // by then. Missing neighbours at the left and top edges count as 0.
        const uint8_t* cur = &raw[stride * y];
        const uint8_t* up = y > 0 ? &raw[stride * (y - 1)] : nullptr;
        long bestScore = -1;
        int bestFilter = 0;
        for (int f = 0; f < 5; ++f) {
            long score = 0;
            for (size_t x = 0; x < stride; ++x) {
                int a = x >= 4 ? cur[x - 4] : 0;
                int b = up ? up[x] : 0;
                int c = (up && x >= 4) ? up[x - 4] : 0;
                int pred = 0;
                if (f == 1)
                    pred = a;
                else if (f == 2)
                    pred = b;
                else if (f == 3)
                    pred = (a + b) / 2;
                else if (f == 4)
                    pred = paeth(a, b, c);
                // The difference wraps modulo 256 and is scored as a signed distance: 3 predicted
                // as 5 is stored as 254 but adds only 2.
                uint8_t v = static_cast<uint8_t>(cur[x] - pred);
                line[x] = v;
                score += v < 128 ? v : 256 - v;
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = f;
                best = line;
            }
        }
        out.push_back(static_cast<uint8_t>(bestFilter));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

void putChunk(Bytes& out, const char* tag, const Bytes& body)
{
    putBe32(out, static_cast<uint32_t>(body.size()));
    // The length field counts the body alone, while the CRC covers tag and body, so the start is
    // noted after the length.
    size_t start = out.size();
    putTag(out, tag);
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, crc32(&out[start], out.size() - start));
}

}  // namespace

Bytes encodePng(const ImageRgba& img)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBe32(ihdr, static_cast<uint32_t>(img.w));
    putBe32(ihdr, static_cast<uint32_t>(img.h));
    ihdr.push_back(8);  // bit depth
    ihdr.push_back(6);  // RGBA
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    putChunk(out, "IHDR", ihdr);

    Bytes filtered = filterRows(img);
    // The zlib header comes first, then the deflate block, then the Adler-32 of the filtered bytes
    // as they were before packing.
    Bytes z = {0x78, 0x01};
    Bytes packed = deflate(filtered);
    z.insert(z.end(), packed.begin(), packed.end());
    putBe32(z, adler32(filtered));
    putChunk(out, "IDAT", z);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace gen
