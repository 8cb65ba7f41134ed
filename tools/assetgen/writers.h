// File formats: the game's bitmaps and waves, and PNG for the sheets and icons.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace gen {

using Bytes = std::vector<uint8_t>;

// 16-bit PCM, channels interleaved.
struct Sound {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

// 14-byte file header, 40-byte BITMAPINFOHEADER, 24 bpp BI_RGB, bottom-up, rows padded to 4.
Bytes encodeBmp(const Image& img);

// RIFF/WAVE with a 16-byte PCM fmt chunk and the data chunk, nothing else.
Bytes encodeWav(const Sound& snd);

// 8-bit RGBA, zlib stream of fixed-Huffman deflate blocks.
Bytes encodePng(const ImageRgba& img);

bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace gen
