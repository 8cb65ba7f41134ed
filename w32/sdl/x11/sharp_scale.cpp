// The sharp scale: across each of the picture's rows once, then each screen row a copy of one
// such row or a mix of two.
#include "x11/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace w32 {
namespace {

std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    const std::uint32_t green = (((a & 0xFF00) * keep + (b & 0xFF00) * weight) >> 8) & 0xFF00;
    return redBlue | green;
}

void scaleAcross(const SharpAxis& axis, const std::uint32_t* row, std::uint32_t* out, int width)
{
    const int* from = axis.from.data();
    const std::uint8_t* weight = axis.weight.data();
    for (int x = 0; x < width; ++x) {
        const std::uint32_t a = row[from[x]];
        out[x] = weight[x] == 0 ? a : mix(a, row[from[x] + 1], weight[x]);
    }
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
    }
    return axis;
}

void prepareSharp(SharpScaler* scaler, int sourceWidth, int sourceHeight, int width, int height)
{
    scaler->sourceWidth = sourceWidth;
    scaler->sourceHeight = sourceHeight;
    scaler->width = width;
    scaler->height = height;
    scaler->across = sharpAxis(sourceWidth, width);
    scaler->down = sharpAxis(sourceHeight, height);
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
        scaleAcross(scaler.across, pixels + static_cast<std::ptrdiff_t>(y) * pitch, scaler.rows[slot].data(),
                    scaler.width);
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
