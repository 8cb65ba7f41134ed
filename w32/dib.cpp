// The 24-bit DIB resources as bitmaps: their header read and checked, their rows left in place.
#include "dib.h"

#include "gdi_objects.h"
#include "little_endian.h"

namespace w32 {

namespace {

constexpr std::size_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t BI_RGB = 0;

}  // namespace

bool parseDib(const std::uint8_t* data, std::size_t size, DibInfo* info)
{
    // Checked first: it keeps the reads below, which end at byte 36, inside the data, and `size -
    // INFO_HEADER_SIZE` from wrapping round.
    if (data == nullptr || size < INFO_HEADER_SIZE) return false;
    const std::uint32_t headerSize = le32(data);
    const auto width = static_cast<std::int32_t>(le32(data + 4));
    const auto height = static_cast<std::int32_t>(le32(data + 8));  // negative would be top-down
    const std::uint16_t planes = le16(data + 12);
    const std::uint16_t bitCount = le16(data + 14);
    const std::uint32_t compression = le32(data + 16);
    const std::uint32_t colorsUsed = le32(data + 32);
    if (headerSize != INFO_HEADER_SIZE || planes != 1 || bitCount != 24 || compression != BI_RGB || colorsUsed != 0)
        return false;
    // A negative height fails here, so the rows of an accepted DIB are bottom-up, as GetPixel
    // counts them.
    if (width < 1 || width > DIB_MAX_SIDE || height < 1 || height > DIB_MAX_SIDE) return false;
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes, and (15 + 3) & ~3 gives 16.
    const int stride = (width * 3 + 3) & ~3;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
    // Bytes left over after the last row are accepted.
    if (rowBytes > size - INFO_HEADER_SIZE) return false;
    *info = {width, height, stride, INFO_HEADER_SIZE};
    return true;
}

HBITMAP createDibBitmap(const std::uint8_t* data, std::size_t size)
{
    DibInfo info;
    if (!parseDib(data, size, &info)) return nullptr;
    W32Bitmap* bitmap = newBitmap(PixelFormat::bgr24, info.width, info.height);
    if (bitmap == nullptr) return nullptr;
    // Borrowed, not owned: destroyBitmap gives back pixels only for xrgb32, and bitmapToWrite
    // refuses this format, so drawing never writes to the resource.
    bitmap->rows24 = data + info.rowsOffset;
    bitmap->stride24 = info.stride;
    return bitmap;
}

}  // namespace w32
