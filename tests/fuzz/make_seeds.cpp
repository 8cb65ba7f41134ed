// make_seeds ASSETS OUT: the starting corpora of the fuzz targets, made from the game's own
// files. Pictures larger than a few kilobytes are cut to a corner and sounds to their first
// samples, with their headers rewritten to match, so that every seed is small and valid.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

constexpr std::size_t FILE_HEADER = 14;
constexpr std::size_t INFO_HEADER = 40;
constexpr std::size_t WHOLE_DIB_LIMIT = 12000;  // larger pictures are cut
constexpr int CUT_WIDTH = 21;                   // odd, so rows are padded
constexpr int CUT_HEIGHT = 13;
constexpr std::size_t SOUND_BYTES = 1024;  // sample bytes kept of each sound

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_seeds: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::uint32_t le32(const Bytes& b, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

void put32(Bytes& b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
}

Bytes le32Bytes(std::uint32_t value)
{
    Bytes b(4, '\0');
    put32(b, 0, value);
    return b;
}

// The DIB of a .bmp file (without its file header), cut to the picture's top-left corner
// when it is large.
Bytes dibOf(const Bytes& file)
{
    Bytes dib = file.substr(FILE_HEADER);
    if (dib.size() <= WHOLE_DIB_LIMIT) return dib;
    const int width = static_cast<int>(le32(dib, 4));
    const int height = static_cast<int>(le32(dib, 8));
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t cutStride = (static_cast<std::size_t>(CUT_WIDTH) * 3 + 3) & ~std::size_t{3};
    Bytes cut = dib.substr(0, INFO_HEADER);
    put32(cut, 4, CUT_WIDTH);
    put32(cut, 8, CUT_HEIGHT);
    put32(cut, 20, static_cast<std::uint32_t>(cutStride * CUT_HEIGHT));
    // Stored bottom row first: the picture's top rows are the last ones.
    for (int row = height - CUT_HEIGHT; row < height; ++row) {
        Bytes line = dib.substr(INFO_HEADER + row * stride, static_cast<std::size_t>(CUT_WIDTH) * 3);
        line.resize(cutStride, '\0');
        cut += line;
    }
    return cut;
}

Bytes bitmapFileOf(const Bytes& dib)
{
    Bytes file = "BM" + le32Bytes(static_cast<std::uint32_t>(FILE_HEADER + dib.size())) + Bytes(4, '\0') +
                 le32Bytes(static_cast<std::uint32_t>(FILE_HEADER + INFO_HEADER));
    return file + dib;
}

// A .wav file with its data chunk cut to its first samples, every other chunk kept.
Bytes shortSound(const Bytes& file)
{
    Bytes body = "WAVE";
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const Bytes id = file.substr(at, 4);
        std::size_t size = le32(file, at + 4);
        Bytes chunk = file.substr(at + 8, size);
        if (id == "data" && chunk.size() > SOUND_BYTES) chunk.resize(SOUND_BYTES);
        body += id + le32Bytes(static_cast<std::uint32_t>(chunk.size())) + chunk;
        if (chunk.size() % 2 != 0) body += '\0';
        at += 8 + size + (size & 1);
    }
    return "RIFF" + le32Bytes(static_cast<std::uint32_t>(body.size())) + body;
}

Bytes number(std::int32_t value) { return le32Bytes(static_cast<std::uint32_t>(value)); }

Bytes text(const Bytes& value) { return Bytes(1, static_cast<char>(value.size())) + value; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds ASSETS OUT\n");
        return 2;
    }
    const fs::path assets = argv[1];
    const fs::path out = argv[2];
    for (const auto& entry : fs::directory_iterator(assets)) {
        const fs::path& path = entry.path();
        const std::string name = path.stem().string();
        if (path.extension() == ".bmp") {
            const Bytes dib = dibOf(readFile(path));
            writeFile(out / "dib" / name, dib);
            writeFile(out / "rc_files" / (name + ".bmp"), bitmapFileOf(dib));
        } else if (path.extension() == ".wav") {
            const Bytes sound = shortSound(readFile(path));
            writeFile(out / "wave" / name, sound);
            writeFile(out / "rc_files" / (name + ".wav"), sound);
        }
    }

    const Bytes script = readFile(assets / "resources.rc");
    const Bytes header = readFile(assets / "resource.h");
    writeFile(out / "rc_script" / "resources", script + '\0' + header);
    writeFile(out / "rc_script" / "resources_alone", script);
    writeFile(out / "rc_script" / "header", header + '\0');

    // The format, the number, then the text, as the game formats them.
    writeFile(out / "wsprintf_game" / "score_start", Bytes(1, '\0') + number(0) + "Your Point ");
    writeFile(out / "wsprintf_game" / "score_boss", Bytes(1, '\0') + number(1010) + "Your Point ");
    writeFile(out / "wsprintf_game" / "boss_label", Bytes(1, '\1') + number(999999));
    writeFile(out / "wsprintf_game" / "victory", Bytes(1, '\2') + number(0) + "Victory! Well flown!");

    // A format, a zero, then its arguments.
    writeFile(out / "wsprintf_formats" / "score_line", Bytes("%s : %10d") + '\0' + text("Your Point ") + number(1230));
    writeFile(out / "wsprintf_formats" / "boss_label", Bytes("%6d") + '\0' + number(999999));
    writeFile(out / "wsprintf_formats" / "victory", Bytes("%s") + '\0' + text("Victory! Well flown!"));
    writeFile(out / "wsprintf_formats" / "everything",
              Bytes("[%-6c|%05X|%lu|%i|%%|%-12s|%08x|%3d]") + '\0' + number('A') + number(0xBEEF) + number(-1) +
                  number(-2147483647 - 1) + text("left") + number(0x1234) + number(7));
    // x (two bytes), y, the alignment, then the text: the HUD's lines as the game draws them.
    writeFile(out / "text" / "score_line", Bytes("\x88\x01\x04\x01") + "Your Point  :       1230");
    writeFile(out / "text" / "boss_label", Bytes("\x50\x00\x10\x00") + "999999");
    writeFile(out / "text" / "edges", Bytes("\xF0\xFF\xF8\x01") + Bytes("\x01\x7F\x80\xFF ~"));
    writeFile(out / "wsprintf_formats" / "wide", Bytes("%1100d%s") + '\0' + number(5) + Bytes(1, '\xF3') + "x");
    return 0;
}
