// Sound: the game's WAVE assets and the stream that SDL's disk driver writes as it mixes.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "little_endian.h"
#include "sound.h"

namespace e2e {
namespace {

using w32::le16;
using w32::le32;

// Puts each sample together from two little-endian bytes, so the host's byte order does not
// matter; an odd last byte is dropped by the division.
std::vector<std::int16_t> samplesOf(const unsigned char* p, std::size_t bytes)
{
    std::vector<std::int16_t> samples(bytes / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(le16(p + 2 * i));
    return samples;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Walks the RIFF chunks from byte 12, after the file header. Each has a 4-byte name and a 4-byte
// size before its body; chunks other than the format and the data are stepped over. Throws rather
// than return a wave without channels or samples.
Wave loadWave(const std::string& path)
{
    const std::string file = readAll(path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error(path + ": not a WAVE file");
    Wave wave;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint32_t size = le32(bytes + at + 4);
        const std::size_t body = at + 8;
        if (body + size > file.size()) throw std::runtime_error(path + ": truncated chunk");
        if (file.compare(at, 4, "fmt ") == 0 && size >= 16) {
            // The format tag is at offset 0 of the body and the bits per sample at 14, which is
            // why the chunk must have at least 16 bytes.
            if (le16(bytes + body) != 1 || le16(bytes + body + 14) != 16)
                throw std::runtime_error(path + ": not 16-bit PCM");
            wave.channels = le16(bytes + body + 2);
            wave.rate = static_cast<int>(le32(bytes + body + 4));
        } else if (file.compare(at, 4, "data") == 0) {
            wave.samples = samplesOf(bytes + body, size);
        }
        // Chunks are padded to an even length that their size leaves out: a 5-byte body at 20 ends
        // at 25, and the next header is at 26.
        at = body + size + (size & 1);
    }
    if (wave.channels == 0 || wave.samples.empty()) throw std::runtime_error(path + ": no format or no data");
    return wave;
}

}  // namespace

const Wave& sound(const std::string& name)
{
    // References into a std::map stay valid as more sounds are added, so callers may keep what
    // they get. A file that fails to load throws before anything is stored.
    static std::map<std::string, Wave> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, loadWave(std::string(E2E_ASSETS_DIR) + "/" + name)).first;
    return it->second;
}

AudioCapture::AudioCapture(const std::string& path)
{
    const std::string file = readAll(path);
    // Cuts the file to whole stereo frames of 4 bytes, as the game may still be writing: 10 bytes
    // give 8, which is 2 frames.
    samples_ = samplesOf(reinterpret_cast<const unsigned char*>(file.data()), file.size() & ~std::size_t{3});
}

bool AudioCapture::matches(const Wave& wave, std::size_t start, std::size_t count) const
{
    // Device frames per source frame: 2 for a sound at 22050. Only those frames are compared; the
    // ones between are not looked at.
    const std::size_t step = static_cast<std::size_t>(DEVICE_RATE / wave.rate);
    // The last frame to compare must lie within the capture, so a sound cut off by its end does
    // not match. The count must be at least 1, since count - 1 is unsigned.
    if (start + (count - 1) * step >= frames()) return false;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t out = (start + k * step) * 2;
        for (int channel = 0; channel < 2; ++channel) {
            // A mono sound is expected alike on both sides; a stereo one channel by channel.
            const std::int16_t expected = wave.samples[k * wave.channels + (wave.channels == 1 ? 0 : channel)];
            if (samples_[out + channel] != expected) return false;
        }
    }
    return true;
}

std::vector<std::size_t> AudioCapture::starts(const Wave& wave, std::size_t checkFrames) const
{
    const std::size_t count = checkFrames == 0 ? wave.frames() : std::min(checkFrames, wave.frames());
    const std::size_t step = static_cast<std::size_t>(DEVICE_RATE / wave.rate);
    // Anchored on the first frame that is not silent.
    std::size_t anchor = 0;
    while (anchor < count && wave.samples[anchor * wave.channels] == 0 &&
           wave.samples[anchor * wave.channels + wave.channels - 1] == 0)
        ++anchor;
    const std::int16_t left = wave.samples[anchor * wave.channels];
    const std::int16_t right = wave.samples[anchor * wave.channels + wave.channels - 1];
    std::vector<std::size_t> found;
    for (std::size_t start = 0; start + anchor * step < frames(); ++start) {
        // start is where the sound would begin, silence included; the anchor lies further on. With
        // an anchor of 3 and a step of 2, frame start + 6 is tested first, and the full comparison
        // runs only if it fits.
        const std::size_t out = (start + anchor * step) * 2;
        if (samples_[out] != left || samples_[out + 1] != right) continue;
        if (matches(wave, start, count)) {
            found.push_back(start);
            // Goes on behind the stretch just matched, the loop's own increment making up for the
            // 1: with 512 frames and a step of 2, a match at 1000 is followed by 2024.
            start += count * step - 1;
        }
    }
    return found;
}

bool AudioCapture::playedWhole(const Wave& wave, std::size_t start) const
{
    return matches(wave, start, wave.frames());
}

std::size_t AudioCapture::loudFrames(std::size_t from, std::size_t to) const
{
    std::size_t loud = 0;
    for (std::size_t f = from; f < std::min(to, frames()); ++f)
        loud += samples_[2 * f] != 0 || samples_[2 * f + 1] != 0;
    return loud;
}

}  // namespace e2e
