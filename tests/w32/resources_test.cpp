// The resources linked into the program, read back through FindResourceA, against the
// catalogue: 11 bitmaps and 6 WAVE sounds under their IDs, and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "internal.h"
#include "little_endian.h"
#include "resource.h"
#include "wave.h"

namespace {

// Checks the resources from two sides: one test walks w32ResourceTable directly, the others fetch
// entries through the Win32 resource calls and read the bytes. BITMAPS and SOUNDS hold the
// expected IDs and properties, and the tests loop over them. lookUp does the fetching and
// inReadOnlyMemory checks where the bytes lie, after which header fields are read with le16 and
// le32 or by parseWave. The tests share only constant tables, so they can run in any order.
struct BitmapRow {
    WORD id;
    std::int32_t width;
    std::int32_t height;
};

const BitmapRow BITMAPS[] = {
    {IDB_BACKGROUND, 800, 600}, {IDB_PLAYER, 118, 25},     {IDB_PLAYER_UP, 118, 25},  {IDB_PLAYER_DOWN, 118, 25},
    {IDB_BULLET, 11, 11},       {IDB_ENEMY, 40, 47},       {IDB_ENEMY_HIT, 39, 40},   {IDB_BOSS, 179, 198},
    {IDB_BOSS_HIT, 179, 198},   {IDB_BOSS_RAGE, 179, 198}, {IDB_GAME_OVER, 800, 600},
};

// dataBytes is compared with the length parseWave reports for the samples, not with the size of
// the whole resource, which also holds the RIFF headers.
struct SoundRow {
    WORD id;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint32_t dataBytes;
};

const SoundRow SOUNDS[] = {
    {IDW_ENEMY_HIT, 2, 44100, 162620}, {IDW_BOSS_HIT, 2, 44100, 196608},     {IDW_RAGE, 2, 44100, 210944},
    {IDW_SPARE, 2, 44100, 67104},      {IDW_BOSS_ARRIVAL, 1, 22050, 175498}, {IDW_GAME_OVER, 2, 44100, 391164},
};

using w32::le16;
using w32::le32;

// The bytes of a resource, found as the shell finds them.
const std::uint8_t* lookUp(WORD id, LPCSTR type, DWORD* size)
{
    HMODULE module = nullptr;  // the executable itself
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    // Returns before *size is written, so on a miss the caller's size keeps its earlier value.
    if (resource == nullptr) return nullptr;
    *size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void.
    EXPECT_NE(loaded, nullptr);
    auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    // Callers read the bytes after this release, so the tests also rely on FreeResource leaving
    // them in place.
    FreeResource(loaded);
    return bytes;
}

// True when the address lies in a mapping of this process that cannot be written.
bool inReadOnlyMemory(const void* address)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    auto at = reinterpret_cast<std::uintptr_t>(address);
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        // Four permission letters and the terminating zero, which is why the scan below stops at
        // %4s.
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3) continue;
        // The end address is exclusive. A mapping marked r--p or r-xp passes, one marked rw-p does
        // not.
        if (at >= from && at < to) return perms[0] == 'r' && perms[1] == '-';
    }
    // An address in no listed mapping, or a maps file that did not open, counts as not read-only,
    // so the caller's check fails.
    return false;
}

TEST(Resources, ExactlyTheCataloguedOnes)
{
    ASSERT_EQ(w32ResourceCount, 17u);
    int bitmaps = 0;
    int sounds = 0;
    for (std::uint32_t i = 0; i < w32ResourceCount; ++i) {
        const w32::ResourceEntry& entry = w32ResourceTable[i];
        SCOPED_TRACE(entry.id);
        bool known = false;
        // A null typeName marks an entry whose type is a number; 2 is RT_BITMAP.
        if (entry.typeName == nullptr) {
            EXPECT_EQ(entry.typeId, 2);
            for (const BitmapRow& row : BITMAPS) known = known || row.id == entry.id;
            ++bitmaps;
        } else {
            EXPECT_STREQ(entry.typeName, "WAVE");
            for (const SoundRow& row : SOUNDS) known = known || row.id == entry.id;
            ++sounds;
        }
        EXPECT_TRUE(known);
    }
    EXPECT_EQ(bitmaps, 11);
    EXPECT_EQ(sounds, 6);
}

TEST(Resources, BitmapsAre24BitDibsOfTheirSize)
{
    for (const BitmapRow& row : BITMAPS) {
        SCOPED_TRACE(row.id);
        DWORD size = 0;
        const std::uint8_t* info = lookUp(row.id, RT_BITMAP, &size);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(inReadOnlyMemory(info));
        // The header starts with 32-bit fields, so it has to lie on a 4-byte boundary to be read
        // in place as a BITMAPINFOHEADER.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info) % 4, 0u);
        // Stored without the file header: the resource starts with the BITMAPINFOHEADER.
        ASSERT_GE(size, 40u);
        // DIB rows are padded to a multiple of 4 bytes: a width of 118 gives 354 bytes of pixels,
        // (354 + 3) / 4 * 4 = 356.
        std::uint32_t rowBytes = (static_cast<std::uint32_t>(row.width) * 3 + 3) / 4 * 4;
        EXPECT_EQ(le32(info), 40u);
        EXPECT_EQ(static_cast<std::int32_t>(le32(info + 4)), row.width);
        EXPECT_EQ(static_cast<std::int32_t>(le32(info + 8)), row.height);  // positive: bottom-up
        EXPECT_EQ(le16(info + 12), 1);                                     // planes
        EXPECT_EQ(le16(info + 14), 24);                                    // bits per pixel
        EXPECT_EQ(le32(info + 16), 0u);                                    // BI_RGB
        std::uint32_t imageBytes = le32(info + 20);
        // For BI_RGB the header may leave the image size at 0, so both forms are accepted.
        EXPECT_TRUE(imageBytes == 0 || imageBytes == rowBytes * static_cast<std::uint32_t>(row.height));
        EXPECT_EQ(le32(info + 32), 0u);  // no colour table
        // Exact, so no trailing bytes are allowed: the 118 by 25 player takes 40 + 356 * 25 = 8940
        // bytes.
        EXPECT_EQ(size, 40 + rowBytes * static_cast<std::uint32_t>(row.height));
    }
}

TEST(Resources, SoundsArePlayablePcmOfTheirLength)
{
    for (const SoundRow& row : SOUNDS) {
        SCOPED_TRACE(row.id);
        DWORD size = 0;
        const std::uint8_t* file = lookUp(row.id, "WAVE", &size);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(inReadOnlyMemory(file));
        // Covers the RIFF tag, the length field and the form type, so the two reads below stay
        // inside the resource.
        ASSERT_GE(size, 12u);
        EXPECT_EQ(std::memcmp(file, "RIFF", 4), 0);
        // The RIFF length leaves out the tag and the length field itself, 8 bytes together.
        EXPECT_EQ(le32(file + 4) + 8, size);
        w32::WaveInfo info{};
        ASSERT_TRUE(w32::parseWave(file, size, &info));
        EXPECT_EQ(info.channels, row.channels);
        EXPECT_EQ(info.sampleRate, row.rate);
        EXPECT_EQ(info.dataBytes, row.dataBytes);
        EXPECT_GT(info.samples, file);
        // The samples may end exactly where the resource ends, but not beyond it.
        EXPECT_LE(info.samples + info.dataBytes, file + size);
    }
}

TEST(Resources, LookUpsByTypeAndId)
{
    DWORD size = 0;
    // An image is no sound, a sound no image.
    EXPECT_EQ(lookUp(IDB_BACKGROUND, "WAVE", &size), nullptr);
    EXPECT_EQ(lookUp(IDB_GAME_OVER, "WAVE", &size), nullptr);
    EXPECT_EQ(lookUp(IDW_GAME_OVER, RT_BITMAP, &size), nullptr);
    // Type names are case-insensitive.
    EXPECT_NE(lookUp(IDW_SPARE, "wave", &size), nullptr);
    // A type name has to match as a whole: neither a shorter nor a longer one finds the sound, nor
    // does a numeric type.
    EXPECT_EQ(lookUp(IDW_SPARE, "WAV", &size), nullptr);
    EXPECT_EQ(lookUp(IDW_SPARE, "WAVES", &size), nullptr);
    EXPECT_EQ(lookUp(IDW_SPARE, MAKEINTRESOURCEA(10), &size), nullptr);
    EXPECT_EQ(lookUp(115, "WAVE", &size), nullptr);
    EXPECT_EQ(lookUp(0, RT_BITMAP, &size), nullptr);

    // The handle of a look-up is the entry: the bytes are the executable's own.
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDW_RAGE), "WAVE");
    ASSERT_NE(resource, nullptr);
    const w32::ResourceEntry* entry = nullptr;
    for (std::uint32_t i = 0; i < w32ResourceCount; ++i) {
        // The typeName test keeps a bitmap that had the same number from being taken for the
        // sound.
        if (w32ResourceTable[i].typeName != nullptr && w32ResourceTable[i].id == IDW_RAGE) entry = &w32ResourceTable[i];
    }
    ASSERT_NE(entry, nullptr);
    // Compares addresses, not contents, so a copy of the bytes would fail here.
    EXPECT_EQ(LockResource(LoadResource(nullptr, resource)), entry->data);
    EXPECT_EQ(SizeofResource(nullptr, resource), entry->size);

    // A failed look-up can be passed on through the later calls: null stays null and the size is
    // 0.
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

}  // namespace
