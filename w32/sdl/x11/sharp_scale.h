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
    // The same, sorted for the loops across a row: the screen pixels that show a picture pixel
    // unmixed, and those that mix two (where, from which, and the weight).
    std::vector<int> pureAt;
    std::vector<int> pureFrom;
    std::vector<int> mixAt;
    std::vector<int> mixFrom;
    std::vector<std::uint32_t> mixWeight;
};
SharpAxis sharpAxis(int source, int target);

// The pass across in vector form (SSSE3), four screen pixels at a time: each four from one
// load of the picture's four pixels at `base`, shuffled into the first and the second of each
// mix, with their weights. A block whose pixels do not fall within those four has base -1 and is
// made pixel by pixel.
struct SharpBlocks {
    std::vector<int> base;
    std::vector<std::uint8_t> shuffles;  // 32 bytes a block: the first pixels', then the second's
    std::vector<std::uint16_t> weights;  // 16 a block: each pixel's weight in its four channels
};

struct SharpScaler {
    int sourceWidth;
    int sourceHeight;
    int width;  // the scaled picture's
    int height;
    SharpAxis across;
    SharpAxis down;
    SharpBlocks blocks;  // empty: the processor has no SSSE3, or the picture is too narrow
    // The picture's rows scaled across, two at a time: the rows a screen row mixes.
    std::vector<std::uint32_t> rows[2];
    int rowOf[2];
};
// Tables for a picture of sourceWidth x sourceHeight scaled to width x height (each at least 1).
void prepareSharp(SharpScaler* scaler, int sourceWidth, int sourceHeight, int width, int height, bool vectors = true);
// The picture (rows `pitch` pixels apart) scaled into `target` (rows `targetPitch` apart).
// `vectors` false: pixel by pixel only (for the tests, which compare both).
void scaleSharp(SharpScaler& scaler, const std::uint32_t* pixels, int pitch, std::uint32_t* target, int targetPitch);

}  // namespace w32
