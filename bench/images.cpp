/*
 * Turns the bitmap resources linked into the program into entries that the frames look up by ID.
 * loadEmbeddedImages has to succeed first: it locates each resource, and describe checks the
 * header, derives the row layout and builds the .bmp bytes. The dib and bottomRow pointers lead
 * into the resource itself, while file holds a separate copy.
 */
#include "images.h"

#include <cstdio>
#include <iterator>

#include "resource.h"
#include "shell.h"

namespace bench {

namespace {

// Position only pairs an ID with its slot in images; lookups compare IDs, so the order is free.
constexpr std::int32_t IMAGE_IDS[] = {
    IDB_BACKGROUND, IDB_PLAYER, IDB_PLAYER_UP, IDB_PLAYER_DOWN, IDB_BULLET,    IDB_ENEMY,
    IDB_ENEMY_HIT,  IDB_BOSS,   IDB_BOSS_HIT,  IDB_BOSS_RAGE,   IDB_GAME_OVER,
};
constexpr std::size_t IMAGE_COUNT = std::size(IMAGE_IDS);

constexpr std::size_t FILE_HEADER_BYTES = 14;
constexpr std::size_t INFO_HEADER_BYTES = 40;

EmbeddedImage images[IMAGE_COUNT];

// Joins the bytes lowest first, so neither alignment nor the machine's byte order matters.
std::uint32_t read32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void put32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool describe(EmbeddedImage* image)
{
    const std::uint8_t* h = image->dib;
    // The size is tested first because the reads need a full header. Offsets 14, 16 and 32 hold
    // the bits per pixel, the compression and the number of colours used.
    if (image->dibSize < INFO_HEADER_BYTES || read32(h) != INFO_HEADER_BYTES || read16(h + 14) != 24 ||
        read32(h + 16) != 0 || read32(h + 32) != 0)
        return false;
    image->width = static_cast<std::int32_t>(read32(h + 4));
    image->height = static_cast<std::int32_t>(read32(h + 8));
    // A negative height marks a top-down DIB, refused here because bottomRow relies on bottom-up
    // rows.
    if (image->width < 1 || image->height < 1) return false;
    // Stored rows are padded to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, cut down to 16.
    image->stride = (image->width * 3 + 3) & ~3;
    // The subtraction cannot wrap, since dibSize is known to be at least 40 by now.
    if (static_cast<std::size_t>(image->stride) * static_cast<std::size_t>(image->height) >
        image->dibSize - INFO_HEADER_BYTES)
        return false;
    image->bottomRow = h + INFO_HEADER_BYTES;
    // The file header a resource compiler strips: "BM", the file size, two reserved words and
    // where the rows start (no colour table in a 24-bit image).
    image->file.assign(FILE_HEADER_BYTES, 0);
    image->file[0] = 'B';
    image->file[1] = 'M';
    put32(&image->file[2], static_cast<std::uint32_t>(FILE_HEADER_BYTES + image->dibSize));
    put32(&image->file[10], static_cast<std::uint32_t>(FILE_HEADER_BYTES + INFO_HEADER_BYTES));
    image->file.insert(image->file.end(), image->dib, image->dib + image->dibSize);
    return true;
}

}  // namespace

bool loadEmbeddedImages()
{
    for (std::size_t i = 0; i < IMAGE_COUNT; ++i) {
        EmbeddedImage& image = images[i];
        image.id = IMAGE_IDS[i];
        const HRSRC found = FindResourceA(appInstance, MAKEINTRESOURCEA(static_cast<WORD>(image.id)), RT_BITMAP);
        const HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(appInstance, found);
        image.dib = loaded == nullptr ? nullptr : static_cast<const std::uint8_t*>(LockResource(loaded));
        image.dibSize = found == nullptr ? 0 : SizeofResource(appInstance, found);
        if (image.dib == nullptr || !describe(&image)) {
            std::fprintf(stderr, "vorlapine-bench: bitmap %d is missing or not a 24-bit DIB\n", image.id);
            return false;
        }
    }
    return true;
}

const EmbeddedImage* embeddedImage(std::int32_t imageId)
{
    // For example, 0x1006B becomes 0x006B, which is 107, IDB_ENEMY.
    const auto id = static_cast<std::int32_t>(static_cast<std::uint16_t>(imageId));
    for (const EmbeddedImage& image : images) {
        if (image.id == id && image.dib != nullptr) return &image;
    }
    return nullptr;
}

}  // namespace bench
