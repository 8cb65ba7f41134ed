// The sharp scale: across each of the picture's rows once, then each screen row a copy of one
// such row or a mix of two.
#include "x11/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define W32_SHARP_X86 1
#endif

namespace w32 {
namespace {

std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    const std::uint32_t green = (((a & 0xFF00) * keep + (b & 0xFF00) * weight) >> 8) & 0xFF00;
    return redBlue | green;
}

// The unmixed pixels first, then the mixed ones: two loops without a branch, since which pixels
// are mixed follows no pattern the processor could guess.
void scaleAcross(const SharpAxis& axis, const std::uint32_t* row, std::uint32_t* out)
{
    const std::size_t pure = axis.pureAt.size();
    const int* pureAt = axis.pureAt.data();
    const int* pureFrom = axis.pureFrom.data();
    for (std::size_t i = 0; i < pure; ++i) out[pureAt[i]] = row[pureFrom[i]];
    const std::size_t mixed = axis.mixAt.size();
    const int* mixAt = axis.mixAt.data();
    const int* mixFrom = axis.mixFrom.data();
    const std::uint32_t* mixWeight = axis.mixWeight.data();
    for (std::size_t i = 0; i < mixed; ++i) out[mixAt[i]] = mix(row[mixFrom[i]], row[mixFrom[i] + 1], mixWeight[i]);
}

// Byte by byte, which the compiler turns into vector code.
void mixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
             int width)
{
    const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
    const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    const std::uint16_t keep = static_cast<std::uint16_t>(256 - weight);
    const auto take = static_cast<std::uint16_t>(weight);
    const int bytes = width * 4;
    for (int i = 0; i < bytes; ++i) o[i] = static_cast<std::uint8_t>((a[i] * keep + b[i] * take) >> 8);
}

#ifdef W32_SHARP_X86
bool hasSsse3()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

__attribute__((target("ssse3"))) void scaleAcrossSsse3(const SharpAxis& axis, const SharpBlocks& blocks,
                                                       const std::uint32_t* row, std::uint32_t* out, int width)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    const std::size_t count = blocks.base.size();
    for (std::size_t b = 0; b < count; ++b) {
        std::uint32_t* to = out + 4 * b;
        const int base = blocks.base[b];
        if (base < 0) {
            for (std::size_t x = 4 * b; x < 4 * b + 4; ++x) {
                const std::uint32_t a = row[axis.from[x]];
                out[x] = axis.weight[x] == 0 ? a : mix(a, row[axis.from[x] + 1], axis.weight[x]);
            }
            continue;
        }
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + base));
        const auto* shuffle = reinterpret_cast<const __m128i*>(blocks.shuffles.data() + 32 * b);
        const auto* weight = reinterpret_cast<const __m128i*>(blocks.weights.data() + 16 * b);
        const __m128i first = _mm_shuffle_epi8(four, _mm_loadu_si128(shuffle));
        const __m128i second = _mm_shuffle_epi8(four, _mm_loadu_si128(shuffle + 1));
        const __m128i takeLow = _mm_loadu_si128(weight);
        const __m128i takeHigh = _mm_loadu_si128(weight + 1);
        const __m128i low =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(first, zero), _mm_sub_epi16(whole, takeLow)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(second, zero), takeLow)),
                           8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(first, zero), _mm_sub_epi16(whole, takeHigh)),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(second, zero), takeHigh)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low, high));
    }
    for (int x = static_cast<int>(4 * count); x < width; ++x) {
        const std::uint32_t a = row[axis.from[static_cast<std::size_t>(x)]];
        const std::uint32_t w = axis.weight[static_cast<std::size_t>(x)];
        out[x] = w == 0 ? a : mix(a, row[axis.from[static_cast<std::size_t>(x)] + 1], w);
    }
}
#endif

// The vector form's tables; none where a block's pixels reach past four of the picture's.
SharpBlocks sharpBlocks(const SharpAxis& axis, int source)
{
    SharpBlocks blocks;
    const std::size_t count = axis.from.size() / 4;
    blocks.base.resize(count);
    blocks.shuffles.resize(32 * count);
    blocks.weights.resize(16 * count);
    for (std::size_t b = 0; b < count; ++b) {
        const int base = axis.from[4 * b];
        bool fits = base + 3 <= source - 1;
        for (std::size_t j = 0; j < 4 && fits; ++j) {
            const std::size_t x = 4 * b + j;
            const int first = axis.from[x] - base;
            const int second = axis.weight[x] == 0 ? first : first + 1;
            fits = second <= 3;
            for (int c = 0; c < 4; ++c) {
                blocks.shuffles[32 * b + 4 * j + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(4 * first + c);
                blocks.shuffles[32 * b + 16 + 4 * j + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(4 * second + c);
                blocks.weights[16 * b + 4 * j + static_cast<std::size_t>(c)] = axis.weight[x];
            }
        }
        blocks.base[b] = fits ? base : -1;
    }
    return blocks;
}

}  // namespace

SharpAxis sharpAxis(int source, int target)
{
    SharpAxis axis;
    axis.from.resize(static_cast<std::size_t>(target));
    axis.weight.resize(static_cast<std::size_t>(target));
    const double scale = static_cast<double>(target) / source;
    // The part of a picture pixel, either side of its centre, that screen pixels show unmixed.
    const double pure = scale > 1 ? 0.5 - 0.5 / scale : 0;
    for (int d = 0; d < target; ++d) {
        // The screen pixel's centre in the picture's pixels (their centres at i + 0.5).
        const double at = (d + 0.5) / scale;
        const double whole = std::floor(at);
        const double off = at - whole - 0.5;
        const double bent = (off - std::clamp(off, -pure, pure)) * scale + 0.5;
        const double sample = whole + bent - 0.5;
        int from = static_cast<int>(std::floor(sample));
        int weight = static_cast<int>(std::lround((sample - from) * 256));
        if (weight >= 256) {
            ++from;
            weight = 0;
        }
        if (from < 0) {
            from = 0;
            weight = 0;
        }
        if (from >= source - 1) {
            from = source - 1;
            weight = 0;
        }
        axis.from[static_cast<std::size_t>(d)] = from;
        axis.weight[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(weight);
        if (weight == 0) {
            axis.pureAt.push_back(d);
            axis.pureFrom.push_back(from);
        } else {
            axis.mixAt.push_back(d);
            axis.mixFrom.push_back(from);
            axis.mixWeight.push_back(static_cast<std::uint32_t>(weight));
        }
    }
    return axis;
}

void prepareSharp(SharpScaler* scaler, int sourceWidth, int sourceHeight, int width, int height, bool vectors)
{
    scaler->sourceWidth = sourceWidth;
    scaler->sourceHeight = sourceHeight;
    scaler->width = width;
    scaler->height = height;
    scaler->across = sharpAxis(sourceWidth, width);
    scaler->down = sharpAxis(sourceHeight, height);
    scaler->blocks = {};
#ifdef W32_SHARP_X86
    static const bool ssse3 = hasSsse3();
    if (vectors && ssse3 && sourceWidth >= 4) scaler->blocks = sharpBlocks(scaler->across, sourceWidth);
#else
    (void)vectors;
#endif
    for (int i = 0; i < 2; ++i) {
        scaler->rows[i].assign(static_cast<std::size_t>(width), 0);
        scaler->rowOf[i] = -1;
    }
}

void scaleSharp(SharpScaler& scaler, const std::uint32_t* pixels, int pitch, std::uint32_t* target, int targetPitch)
{
    scaler.rowOf[0] = scaler.rowOf[1] = -1;
    int older = 0;
    // The picture's row `y` scaled across, in one of the two rows.
    const auto row = [&](int y) -> const std::uint32_t* {
        for (int i = 0; i < 2; ++i) {
            if (scaler.rowOf[i] == y) {
                older = 1 - i;  // the one taken last stays
                return scaler.rows[i].data();
            }
        }
        const int slot = older;
        older = 1 - older;
        const std::uint32_t* source = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
#ifdef W32_SHARP_X86
        if (!scaler.blocks.base.empty()) {
            scaleAcrossSsse3(scaler.across, scaler.blocks, source, scaler.rows[slot].data(), scaler.width);
        } else {
            scaleAcross(scaler.across, source, scaler.rows[slot].data());
        }
#else
        scaleAcross(scaler.across, source, scaler.rows[slot].data());
#endif
        scaler.rowOf[slot] = y;
        return scaler.rows[slot].data();
    };
    for (int y = 0; y < scaler.height; ++y) {
        const int from = scaler.down.from[static_cast<std::size_t>(y)];
        const std::uint32_t weight = scaler.down.weight[static_cast<std::size_t>(y)];
        std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
        const std::uint32_t* upper = row(from);
        if (weight == 0) {
            std::memcpy(out, upper, static_cast<std::size_t>(scaler.width) * 4);
        } else {
            // The upper row was taken last: the lower one goes into the other slot.
            const std::uint32_t* lower = row(from + 1);
            mixRows(upper, lower, weight, out, scaler.width);
        }
    }
}

}  // namespace w32
