/*
 * Serialises a sound as a 44-byte header followed by its samples, every number little-endian.
 */
#include "bytes.h"
#include "writers.h"

namespace gen {

Bytes encodeWav(const Sound& snd)
{
    const uint32_t dataBytes = static_cast<uint32_t>(snd.samples.size()) * 2u;
    const uint32_t blockAlign = static_cast<uint32_t>(snd.channels) * 2u;
    Bytes out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field: the WAVE tag, both chunk headers, the fmt body and the
    // samples. 100 data bytes give 136.
    putLe32(out, 4u + 8u + 16u + 8u + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe32(out, 16);
    putLe16(out, 1);  // PCM
    putLe16(out, static_cast<uint32_t>(snd.channels));
    putLe32(out, static_cast<uint32_t>(snd.rate));
    putLe32(out, static_cast<uint32_t>(snd.rate) * blockAlign);
    putLe16(out, blockAlign);
    putLe16(out, 16);
    putTag(out, "data");
    putLe32(out, dataBytes);
    for (int16_t s : snd.samples) putLe16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace gen
