// The row loops of every copy. Most of a frame's time goes here: the 800 x 600 sky is converted
// from its 24-bit rows straight into the back buffer, the game-over picture is copied with the
// key, and the back buffer goes to the window. The binary stays baseline x86-64; the SSSE3 and
// AVX2 loops are picked at run time.
#include "blit.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Outside x86 this stays undefined: the vector loops are not compiled, and supported and
// rowLoopsOf offer the scalar set alone.
#define W32_BLIT_X86 1
#endif

// The scalar loops copy four bytes into a word and take its low 24 bits as the pixel, which puts
// blue lowest only in this byte order.
static_assert(std::endian::native == std::endian::little, "the row loops read pixels as little-endian words");

namespace w32 {

namespace {

// Touches exactly three bytes, so it may be used on the very last pixel of a buffer. Bytes 10, 20,
// 30 (hex) give 0x00302010.
inline std::uint32_t pixel24(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16);
}

// A 4-byte load gives blue, green, red and the next pixel's blue; the last pixel of a row is
// read byte by byte so that nothing past the row is touched.
void copyRow24Scalar(std::uint32_t* dest, const std::uint8_t* source, int count)
{
    // The loop stops one pixel early because its load is four bytes wide. A count of 0, which the
    // vector loops can pass for their tail, runs neither the loop nor the last step.
    int i = 0;
    for (; i + 1 < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, source + 3 * i, 4);
        dest[i] = word & 0xFFFFFFu;
    }
    if (i < count) dest[i] = pixel24(source + 3 * i);
}

// Like copyRow24Scalar, but a pixel equal to the key leaves the destination word untouched. The
// compared word has a zero top byte, so a key with any of its top 8 bits set matches nothing and
// the whole row is copied.
void keyRow24Scalar(std::uint32_t* dest, const std::uint8_t* source, int count, std::uint32_t key)
{
    int i = 0;
    for (; i + 1 < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, source + 3 * i, 4);
        word &= 0xFFFFFFu;
        if (word != key) dest[i] = word;
    }
    if (i < count && pixel24(source + 3 * i) != key) dest[i] = pixel24(source + 3 * i);
}

#ifdef W32_BLIT_X86

// 16 pixels from exactly 48 bytes: four groups of 12 bytes, each spread to four words.
__attribute__((target("ssse3"))) void copyRow24Ssse3(std::uint32_t* dest, const std::uint8_t* source, int count)
{
    // An index of -1 makes the shuffle write a zero byte, which gives each pixel its empty top
    // byte.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const std::uint8_t* s = source + 3 * i;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
        __m128i* d = reinterpret_cast<__m128i*>(dest + i);
        _mm_storeu_si128(d, _mm_shuffle_epi8(a, spread));
        // The groups of 12 start at bytes 0, 12, 24 and 36, so the middle two straddle loads.
        // Joining a and b from byte 12 yields bytes 12 to 27, and b and c from their byte 8 yields
        // 24 to 39; the shuffle uses the first 12 of each.
        _mm_storeu_si128(d + 1, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
        _mm_storeu_si128(d + 2, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
        // The last group is the top 12 bytes of c, shifted down. Loading at s + 36 instead would
        // read four bytes past the 48.
        _mm_storeu_si128(d + 3, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
    }
    // At most 15 pixels are left; the scalar loop ends the row without reading beyond it.
    copyRow24Scalar(dest + i, source + 3 * i, count - i);
}

// Stores four pixels except those equal to the key. The two common cases are cheap: with no match
// it stores without reading the destination, and with four matches it writes nothing. Only a mixed
// group has to merge with the old pixels.
__attribute__((target("ssse3"))) inline void keyStore4(std::uint32_t* dest, __m128i pixels, __m128i key)
{
    const __m128i hidden = _mm_cmpeq_epi32(pixels, key);
    // One bit per byte, so each matching pixel sets four bits and 0xFFFF means all four match.
    const int mask = _mm_movemask_epi8(hidden);
    __m128i* d = reinterpret_cast<__m128i*>(dest);
    if (mask == 0) {
        _mm_storeu_si128(d, pixels);
    } else if (mask != 0xFFFF) {
        const __m128i old = _mm_loadu_si128(d);
        _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(hidden, old), _mm_andnot_si128(hidden, pixels)));
    }
}

__attribute__((target("ssse3"))) void keyRow24Ssse3(std::uint32_t* dest, const std::uint8_t* source, int count,
                                                    std::uint32_t key)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const std::uint8_t* s = source + 3 * i;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
        keyStore4(dest + i, _mm_shuffle_epi8(a, spread), keys);
        keyStore4(dest + i + 4, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread), keys);
        keyStore4(dest + i + 8, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread), keys);
        keyStore4(dest + i + 12, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread), keys);
    }
    keyRow24Scalar(dest + i, source + 3 * i, count - i, key);
}

// 8 pixels from two 16-byte loads, 12 bytes apart, one to each lane; each lane spreads its
// first 12 bytes (no lane-crossing shuffle). The second load reads 4 bytes past the pixels, so
// the loops stop while the row still has them.
__attribute__((target("avx2"))) inline __m256i spread8(const std::uint8_t* s)
{
    // The 256-bit shuffle works inside each 128-bit lane and its indices count from the lane's
    // start, hence the same pattern twice.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i low = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    const __m256i v = _mm256_inserti128_si256(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 12)), 1);
    return _mm256_shuffle_epi8(v, spread);
}

__attribute__((target("avx2"))) void copyRow24Avx2(std::uint32_t* dest, const std::uint8_t* source, int count)
{
    int i = 0;
    // The last load of a block ends at byte 72 + 12 + 16 = 100, while 32 pixels fill only 96, so
    // the row must go on for at least two more pixels; the test asks for three. For a row of 800
    // this loop does 768 pixels, the next one 24 and the scalar loop the last 8.
    for (; i + 35 <= count; i += 32) {
        const std::uint8_t* s = source + 3 * i;
        __m256i* d = reinterpret_cast<__m256i*>(dest + i);
        _mm256_storeu_si256(d, spread8(s));
        _mm256_storeu_si256(d + 1, spread8(s + 24));
        _mm256_storeu_si256(d + 2, spread8(s + 48));
        _mm256_storeu_si256(d + 3, spread8(s + 72));
    }
    // The same margin for a single group: its loads end at byte 28, and 11 pixels are 33 bytes.
    for (; i + 11 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), spread8(source + 3 * i));
    copyRow24Scalar(dest + i, source + 3 * i, count - i);
}

__attribute__((target("avx2"))) inline void keyStore8(std::uint32_t* dest, __m256i pixels, __m256i key)
{
    const __m256i hidden = _mm256_cmpeq_epi32(pixels, key);
    // All 32 bits set is -1 as an int: every pixel matches the key and nothing is written.
    const int mask = _mm256_movemask_epi8(hidden);
    __m256i* d = reinterpret_cast<__m256i*>(dest);
    if (mask == 0) {
        _mm256_storeu_si256(d, pixels);
    } else if (mask != -1) {
        // The blend takes the old destination pixel where hidden is set and the new one elsewhere.
        _mm256_storeu_si256(d, _mm256_blendv_epi8(pixels, _mm256_loadu_si256(d), hidden));
    }
}

__attribute__((target("avx2"))) void keyRow24Avx2(std::uint32_t* dest, const std::uint8_t* source, int count,
                                                  std::uint32_t key)
{
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 35 <= count; i += 32) {
        const std::uint8_t* s = source + 3 * i;
        keyStore8(dest + i, spread8(s), keys);
        keyStore8(dest + i + 8, spread8(s + 24), keys);
        keyStore8(dest + i + 16, spread8(s + 48), keys);
        keyStore8(dest + i + 24, spread8(s + 72), keys);
    }
    for (; i + 11 <= count; i += 8) keyStore8(dest + i, spread8(source + 3 * i), keys);
    keyRow24Scalar(dest + i, source + 3 * i, count - i, key);
}

#endif  // W32_BLIT_X86

// The compiler vectorises this select; built for AVX2 too, picked with the other row loops.
[[gnu::always_inline]] inline void keyRow32Body(std::uint32_t* __restrict dest, const std::uint32_t* __restrict source,
                                                int count, std::uint32_t key)
{
    // The comparison ignores the source's top byte, though a copied pixel keeps it. Hidden pixels
    // are written back with their own value, so every destination word in the row is stored to,
    // unlike in the 24-bit loops.
    for (int i = 0; i < count; ++i) dest[i] = (source[i] & 0xFFFFFFu) == key ? dest[i] : source[i];
}

void keyRow32Scalar(std::uint32_t* __restrict dest, const std::uint32_t* __restrict source, int count,
                    std::uint32_t key)
{
    keyRow32Body(dest, source, count, key);
}

#ifdef W32_BLIT_X86
__attribute__((target("avx2"))) void keyRow32Avx2(std::uint32_t* __restrict dest,
                                                  const std::uint32_t* __restrict source, int count, std::uint32_t key)
{
    keyRow32Body(dest, source, count, key);
}
#endif

// One matching set of loops, replaced as a whole so that copies never mix kinds that the processor
// may lack.
struct RowLoops {
    void (*copy24)(std::uint32_t*, const std::uint8_t*, int);
    void (*key24)(std::uint32_t*, const std::uint8_t*, int, std::uint32_t);
    void (*key32)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
};

bool supported(RowLoopKind kind)
{
#ifdef W32_BLIT_X86
    // Fills in the processor data that __builtin_cpu_supports reads, in case this runs before the
    // run time's own constructor has done so; repeating it is harmless.
    __builtin_cpu_init();
    switch (kind) {
    case RowLoopKind::avx2:
        return __builtin_cpu_supports("avx2");
    case RowLoopKind::ssse3:
        return __builtin_cpu_supports("ssse3");
    case RowLoopKind::scalar:
        return true;
    }
    return false;
#else
    return kind == RowLoopKind::scalar;
#endif
}

RowLoops rowLoopsOf(RowLoopKind kind)
{
#ifdef W32_BLIT_X86
    if (kind == RowLoopKind::avx2) return {copyRow24Avx2, keyRow24Avx2, keyRow32Avx2};
    // There is no SSSE3 loop for 32-bit keyed rows, so this set borrows the baseline one.
    if (kind == RowLoopKind::ssse3) return {copyRow24Ssse3, keyRow24Ssse3, keyRow32Scalar};
#endif
    return {copyRow24Scalar, keyRow24Scalar, keyRow32Scalar};
}

RowLoops& rowLoops()
{
    // Chosen at the first call. The reference lets useRowLoops replace the set later by plain
    // assignment, so no other thread may be copying at that moment.
    static RowLoops loops = rowLoopsOf(bestRowLoops());
    return loops;
}

// Row y of the picture (top row 0) in a DIB's bottom-up rows.
inline const std::uint8_t* dibRow(const BlitSource& source, int y)
{
    // Stored row 0 is the bottom one: in a picture 600 high, y = 0 reads stored row 599. Widening
    // before the multiplication keeps the byte offset from overflowing int.
    return source.rows24 + static_cast<std::ptrdiff_t>(source.height - 1 - y) * source.stride24;
}

inline std::uint32_t* destRow(const Framebuffer& dest, int y)
{
    // The pitch counts pixels, not bytes, since the pointer steps in 32-bit words.
    return dest.pixels + static_cast<std::ptrdiff_t>(y) * dest.pitch;
}

inline const std::uint32_t* sourceRow(const BlitSource& source, int y)
{
    return source.pixels32 + static_cast<std::ptrdiff_t>(y) * source.pitch32;
}

}  // namespace

RowLoopKind bestRowLoops()
{
    // Best first: the first kind supported wins.
    for (const RowLoopKind kind : {RowLoopKind::avx2, RowLoopKind::ssse3})
        if (supported(kind)) return kind;
    return RowLoopKind::scalar;
}

bool useRowLoops(RowLoopKind kind)
{
    if (!supported(kind)) return false;
    rowLoops() = rowLoopsOf(kind);
    return true;
}

// Works on copies and writes *rect only on success, so a false result leaves the caller's
// rectangle as it was. Source and destination corners move together, which keeps each remaining
// pixel paired with the same source pixel.
bool clipBlit(int destWidth, int destHeight, int sourceWidth, int sourceHeight, BlitRect* rect)
{
    // 64-bit, so that no sum of coordinates and sizes can overflow.
    std::int64_t x = rect->x, y = rect->y, sx = rect->sourceX, sy = rect->sourceY;
    std::int64_t w = rect->width, h = rect->height;
    if (w <= 0 || h <= 0) return false;
    // The larger of the two overhangs covers both. With x = -10, sourceX = -4 and width 100, the
    // cut is 10: x becomes 0, sourceX 6 and the width 90.
    const std::int64_t cutLeft = std::max<std::int64_t>({0, -x, -sx});
    x += cutLeft;
    sx += cutLeft;
    w -= cutLeft;
    const std::int64_t cutTop = std::max<std::int64_t>({0, -y, -sy});
    y += cutTop;
    sy += cutTop;
    h -= cutTop;
    // The room left may be negative when a corner lies beyond the right edge; the test below
    // catches that.
    w = std::min({w, destWidth - x, sourceWidth - sx});
    h = std::min({h, destHeight - y, sourceHeight - sy});
    if (w <= 0 || h <= 0) return false;
    *rect = {static_cast<int>(x),  static_cast<int>(y), static_cast<int>(sx),
             static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
    return true;
}

void copyRect(const Framebuffer& dest, const BlitSource& source, const BlitRect& rect)
{
    // A null pixels32 marks a DIB source, whose rows are converted while they are copied.
    if (source.pixels32 == nullptr) {
        const auto copy24 = rowLoops().copy24;
        for (int row = 0; row < rect.height; ++row)
            copy24(destRow(dest, rect.y + row) + rect.x, dibRow(source, rect.sourceY + row) + 3 * rect.sourceX,
                   rect.width);
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(rect.width) * 4;
    // Within one picture a copy downwards must start at the bottom row; memmove handles the rest.
    const bool upwards = source.pixels32 == dest.pixels && rect.y > rect.sourceY;
    // Example: four rows from y = 3 to y = 5. Going down from the top, the first step would
    // overwrite row 5 before the third step reads it; starting at the bottom, 6 goes to 8, then 5
    // to 7, and each row is read first.
    for (int i = 0; i < rect.height; ++i) {
        const int row = upwards ? rect.height - 1 - i : i;
        std::memmove(destRow(dest, rect.y + row) + rect.x, sourceRow(source, rect.sourceY + row) + rect.sourceX, bytes);
    }
}

// Takes the row range from `first` alone; of `second` only x, sourceX and width are used. The
// source must be a DIB, as rows24 is read without a test. Where the two overlap in the
// destination, the second copy's pixels remain.
void copyRectPair(const Framebuffer& dest, const BlitSource& source, const BlitRect& first, const BlitRect& second)
{
    const auto copy24 = rowLoops().copy24;
    for (int row = 0; row < first.height; ++row) {
        std::uint32_t* to = destRow(dest, first.y + row);
        const std::uint8_t* from = dibRow(source, first.sourceY + row);
        copy24(to + first.x, from + 3 * first.sourceX, first.width);
        copy24(to + second.x, from + 3 * second.sourceX, second.width);
    }
}

// Unlike copyRect it has no bottom-up order for a source that overlaps the destination, and the
// 32-bit loops declare their rows __restrict, so the caller must keep the two apart.
void copyRectKeyed(const Framebuffer& dest, const BlitSource& source, const BlitRect& rect, std::uint32_t keyPixel)
{
    if (source.pixels32 == nullptr) {
        const auto key24 = rowLoops().key24;
        for (int row = 0; row < rect.height; ++row)
            key24(destRow(dest, rect.y + row) + rect.x, dibRow(source, rect.sourceY + row) + 3 * rect.sourceX,
                  rect.width, keyPixel);
        return;
    }
    const auto key32 = rowLoops().key32;
    for (int row = 0; row < rect.height; ++row)
        key32(destRow(dest, rect.y + row) + rect.x, sourceRow(source, rect.sourceY + row) + rect.sourceX, rect.width,
              keyPixel);
}

}  // namespace w32
