// The picture scaled by us, crisp at any ratio ("sharp bilinear"): each pixel of the picture
// becomes a block of whole screen pixels, and only the screen pixels that straddle the edge
// between two of its pixels are a mix of both, weighted by how much of each they cover. At a
// whole ratio no screen pixel straddles an edge: that is nearest, N x N blocks exactly. It is
// the picture of scaling to the next whole multiple by nearest and then down linearly, in one
// pass. Plain values and memory: no platform call.
#pragma once
#include <cstdint>
#include <vector>

namespace w32 {

// One axis of the scale: for each screen pixel the picture's pixel it starts from and the weight
// (0 to 255, of 256) of the next one; weight 0 is that pixel alone.
struct SharpAxis {
    std::vector<int> from;
    std::vector<std::uint8_t> weight;
};
SharpAxis sharpAxis(int source, int target);

struct SharpScaler {
    int sourceWidth;
    int sourceHeight;
    int width;  // the scaled picture's
    int height;
    SharpAxis across;
    SharpAxis down;
    // The picture's rows scaled across, two at a time: the rows a screen row mixes.
    std::vector<std::uint32_t> rows[2];
    int rowOf[2];
};
// Tables for a picture of sourceWidth x sourceHeight scaled to width x height (each at least 1).
void prepareSharp(SharpScaler* scaler, int sourceWidth, int sourceHeight, int width, int height);
// The picture (rows `pitch` pixels apart) scaled into `target` (rows `targetPitch` apart).
void scaleSharp(SharpScaler& scaler, const std::uint32_t* pixels, int pitch, std::uint32_t* target, int targetPitch);

}  // namespace w32
