// The build's checks of the files it embeds, against the game's own readers of them: whatever
// the game can load, the build lets through, and a 24-bit bitmap of the kind the game loads
// that the build lets through, the game can load. The input is one whole .bmp or .wav file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "dib.h"
#include "little_endian.h"
#include "script.h"
#include "wave.h"

namespace {

constexpr std::size_t FILE_HEADER = 14;

using w32::le16;
using w32::le32;

void checkBitmap(const std::uint8_t* data, std::size_t size)
{
    const bool built = rc::bitmapFault(std::string_view(reinterpret_cast<const char*>(data), size)).empty();
    if (size < FILE_HEADER + 40) return;
    w32::DibInfo info{};
    const bool loads = w32::parseDib(data + FILE_HEADER, size - FILE_HEADER, &info);
    const bool fileHeaderRight =
        data[0] == 'B' && data[1] == 'M' && le32(data + 2) == size && le32(data + 10) == FILE_HEADER + 40;
    if (loads && fileHeaderRight) FUZZ_CHECK(built);

    const std::uint8_t* dib = data + FILE_HEADER;
    const auto width = static_cast<std::int32_t>(le32(dib + 4));
    const auto height = static_cast<std::int32_t>(le32(dib + 8));
    const bool gameKind = le32(dib) == 40 && le16(dib + 12) == 1 && le16(dib + 14) == 24 && le32(dib + 16) == 0 &&
                          le32(dib + 32) == 0 && width <= w32::DIB_MAX_SIDE && height >= 1 &&
                          height <= w32::DIB_MAX_SIDE;
    if (built && gameKind) FUZZ_CHECK(loads);
}

void checkWave(const std::uint8_t* data, std::size_t size)
{
    w32::WaveInfo info{};
    if (w32::parseWave(data, size, &info))
        FUZZ_CHECK(rc::waveFault(std::string_view(reinterpret_cast<const char*>(data), size)).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkBitmap(data, size);
    checkWave(data, size);
    return 0;
}
