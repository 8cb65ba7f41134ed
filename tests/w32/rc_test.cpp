// The resource compiler: the script subset, its error messages, the checks of the embedded
// files, and the real tool run on files in a directory with an awkward name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "emit.h"
#include "processes.h"
#include "script.h"

namespace {

// --- An in-memory file system for the parser ---

std::map<std::string, std::string> files;

// Looks a path up by its exact spelling, with no normalising, so a test must key its files by the
// very path the parser builds, such as dir/a.bmp. An absent path returns false and leaves
// *contents alone; that is how the "cannot read" cases come about.
bool readFromMap(const std::string& path, std::string* contents)
{
    auto at = files.find(path);
    if (at == files.end()) return false;
    *contents = at->second;
    return true;
}

// Shifting makes the byte order little-endian on any host. The braces build the string from a list
// of characters, so zero bytes stay in it: le32(40) is 0x28 followed by three zeros.
std::string le32(std::uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
// Keeps the low 16 bits and drops the rest.
std::string le16(std::uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// The defaults describe a valid 3 by 2 bitmap of 78 bytes: 14 of file header, 40 of info header,
// 24 of pixels. A test spoils one property by naming its field; named fields must follow the order
// of declaration here.
struct BitmapFields {
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint32_t planes = 1;
    std::uint32_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t infoSize = 40;
    std::int64_t pixelsAt = -1;    // -1: right after the header and colour table
    std::int64_t fileSize = -1;    // -1: the real size
    std::int64_t rowBytesCut = 0;  // pixel bytes left out at the end
};

// A .bmp file with its 14-byte file header.
std::string bitmapFile(const BitmapFields& f = {})
{
    // A count of 0 means a full palette for depths up to 8 bits, so 8 bits give 256 entries, while
    // 24 bits have none.
    std::uint32_t colours = f.coloursUsed != 0 ? f.coloursUsed : (f.bits <= 8 ? 1u << f.bits : 0);
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // is 3, times 4 makes 12 bytes.
    std::uint32_t rowBytes = (static_cast<std::uint32_t>(f.width) * f.bits + 31) / 32 * 4;
    // A negative height marks a top-down bitmap. The header keeps the sign, but the row count
    // needs the magnitude.
    std::uint32_t rows = static_cast<std::uint32_t>(f.height < 0 ? -f.height : f.height);
    // These fields add up to the 40 bytes of the plain info header. The image size written here
    // ignores rowBytesCut, so it still tells of the full rows.
    std::string info = le32(f.infoSize) + le32(static_cast<std::uint32_t>(f.width)) +
                       le32(static_cast<std::uint32_t>(f.height)) + le16(f.planes) + le16(f.bits) +
                       le32(f.compression) + le32(rowBytes * rows) + le32(2835) + le32(2835) + le32(f.coloursUsed) +
                       le32(0);
    // Stretches the header with zeros to a longer one (124 bytes) or cuts it off (12 bytes), so
    // its real length agrees with the size it declares.
    info.resize(f.infoSize, '\0');
    std::string palette(4 * colours, '\x11');
    // The cut shortens the data itself, and the total below is taken from the shortened string.
    // With one byte cut, 23 pixel bytes remain and the file size field still agrees, so the
    // missing pixels are the fault under test.
    std::string pixels(rowBytes * rows - static_cast<std::uint32_t>(f.rowBytesCut), '\x22');
    // By default 14 + 40 + 0 = 54. Any value from 0 up is written as given, without moving the
    // pixels, so 58 claims a gap that the bytes do not have.
    auto pixelsAt = static_cast<std::uint32_t>(f.pixelsAt >= 0 ? f.pixelsAt : 14 + info.size() + palette.size());
    auto size = static_cast<std::uint32_t>(14 + info.size() + palette.size() + pixels.size());
    auto fileSize = static_cast<std::uint32_t>(f.fileSize >= 0 ? f.fileSize : size);
    return "BM" + le32(fileSize) + le32(0) + le32(pixelsAt) + info + palette + pixels;
}

// Makes a 48-byte file with four bytes of samples. riffSizeChange alters the declared RIFF size
// and never the bytes that follow.
std::string waveFile(std::int64_t riffSizeChange = 0)
{
    // The format fields agree with each other: one channel of 16 bits is 2 bytes a sample, and
    // 22050 samples a second make 44100 bytes.
    std::string body = "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16) +
                       "data" + le32(4) + std::string(4, '\x33');
    // The RIFF size leaves out the 8 bytes of tag and size, so it is 40 here. A negative change
    // wraps in the unsigned sum and comes out right after the cast: -2 gives 38.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size() + riffSizeChange)) + body;
}

// Parses and checks the script "dir/main.rc" with the given files beside it.
std::string compileError(const std::string& script, const std::map<std::string, std::string>& others = {})
{
    // Replaces whatever an earlier case left. The map stays filled after the return, and
    // EmbedsBitmapsWithoutTheirFileHeader reads the script back from it.
    files = others;
    // The script is in the map as well, so that a script can include itself.
    files["dir/main.rc"] = script;
    std::vector<rc::Resource> resources;
    rc::Error error;
    // The embedded files are checked only once the whole script has parsed. That is why cases with
    // a script error can leave out the files they name.
    if (rc::parseScript(script, "dir/main.rc", readFromMap, &resources, &error) &&
        rc::checkResources(&resources, readFromMap, &error)) {
        return "no error";
    }
    return rc::formatError(error);
}

// The keys of others are full paths, with the dir/ in front, while the script names its files
// relative to its own directory.
struct ErrorCase {
    const char* script;
    std::map<std::string, std::string> others;
    const char* message;
};

TEST(ResourceScript, MalformedLinesFailWithFileAndLine)
{
    // With both bitmaps present, a missing file cannot be what stops the duplicate case or the
    // open comment.
    const std::map<std::string, std::string> bmp = {{"dir/a.bmp", bitmapFile()}, {"dir/b.bmp", bitmapFile()}};
    const ErrorCase cases[] = {
        {"1 ICON \"a.ico\"", {}, "dir/main.rc:1: unknown resource type ICON"},
        {"1 2 \"a.bmp\"", {}, "dir/main.rc:1: unknown resource type 2"},
        {"\n\nIDB_X BITMAP \"a.bmp\"", {}, "dir/main.rc:3: unknown name IDB_X"},
        {"12x BITMAP \"a.bmp\"", {}, "dir/main.rc:1: bad number 12x"},
        {"010 BITMAP \"a.bmp\"", {}, "dir/main.rc:1: bad number 010"},
        {"0xG BITMAP \"a.bmp\"", {}, "dir/main.rc:1: bad number 0xG"},
        {"4294967296 BITMAP \"a.bmp\"", {}, "dir/main.rc:1: bad number 4294967296"},
        {"#define A 0x\nA BITMAP \"a.bmp\"", {}, "dir/main.rc:1: bad number 0x"},
        {"65536 BITMAP \"a.bmp\"", {}, "dir/main.rc:1: resource ID 65536 out of range 1 to 65535"},
        {"0 BITMAP \"a.bmp\"", {}, "dir/main.rc:1: resource ID 0 out of range 1 to 65535"},
        {"#define A 5\nA BITMAP \"a.bmp\"\n5 bitmap \"b.bmp\"", bmp,
         "dir/main.rc:3: duplicate BITMAP resource 5 (first at dir/main.rc:2)"},
        {"1 WAVE \"a.wav\"\n0x1 WAVE \"a.wav\"",
         {},
         "dir/main.rc:2: duplicate WAVE resource 1 (first at dir/main.rc:1)"},
        {"1 BITMAP \"a.bmp\n2 BITMAP \"b.bmp\"", {}, "dir/main.rc:1: unterminated string"},
        {"1 BITMAP \"a.bmp", {}, "dir/main.rc:1: unterminated string"},
        {"1 BITMAP \"a.bmp\"\n/* open\n\n", bmp, "dir/main.rc:2: unterminated comment"},
        {"/* a\n\n*/ 1 ICON \"x\"", {}, "dir/main.rc:3: unknown resource type ICON"},
        {"// 1 BITMAP \"a.bmp\"\n1 BITMAP // \"a.bmp\"", {}, "dir/main.rc:2: expected a quoted file name"},
        {"1 BITMAP", {}, "dir/main.rc:1: expected a quoted file name"},
        {"1 BITMAP \"a.bmp\" 2", {}, "dir/main.rc:1: unexpected text after the file name"},
        {"1", {}, "dir/main.rc:1: expected a resource type after the ID"},
        {"1 \"a.bmp\"", {}, "dir/main.rc:1: expected a resource type after the ID"},
        {"\"a.bmp\" BITMAP 1", {}, "dir/main.rc:1: expected a resource ID"},
        {"1 BITMAP, \"a.bmp\"", {}, "dir/main.rc:1: unexpected ','"},
        {"1 BITMAP \"a.bmp\" # x", {}, "dir/main.rc:1: unexpected '#'"},
        {"\x01", {}, "dir/main.rc:1: unexpected byte 0x01"},
        {"1 BITMAP \"\"", {}, "dir/main.rc:1: empty file name"},
        {"1 BITMAP \"a\\b.bmp\"", {}, "dir/main.rc:1: file name \"a\\b.bmp\" holds '\\'"},
        {"1 BITMAP \"a\tb.bmp\"", {}, "dir/main.rc:1: file name \"a\tb.bmp\" holds byte 0x09"},
        {"#ifdef X", {}, "dir/main.rc:1: unknown directive #ifdef"},
        {"#", {}, "dir/main.rc:1: expected a directive after #"},
        {"#define", {}, "dir/main.rc:1: expected a name after #define"},
        {"#define A", {}, "dir/main.rc:1: expected a number after #define A"},
        {"#define A B", {}, "dir/main.rc:1: expected a number after #define A"},
        {"#define A 1 2", {}, "dir/main.rc:1: unexpected text after #define A"},
        {"#define A 1\n#define A 2", {}, "dir/main.rc:2: A redefined with a different value"},
        {"#include <ids.h>", {}, "dir/main.rc:1: unexpected '<'"},
        {"#include ids", {}, "dir/main.rc:1: expected a quoted file name after #include"},
        {"#include \"ids.h\" x", {}, "dir/main.rc:1: unexpected text after the #include file name"},
        {"\n#include \"nope.h\"", {}, "dir/main.rc:2: cannot read dir/nope.h"},
        {"#include \"ids.h\"",
         {{"dir/ids.h", "#define A 1\n#define B\n"}},
         "dir/ids.h:2: expected a number after #define B"},
        {"#include \"sub/ids.h\"",
         {{"dir/sub/ids.h", "#include \"more.h\""}, {"dir/sub/more.h", "\n\n/*"}},
         "dir/sub/more.h:3: unterminated comment"},
        {"#include \"main.rc\"", {}, "dir/main.rc:1: #include nested too deeply"},
        {"1 BITMAP \"missing.bmp\"", {}, "dir/main.rc:1: cannot read dir/missing.bmp"},
        {"\n1 BITMAP \"a.bmp\"",
         {{"dir/a.bmp", "BX"}},
         "dir/main.rc:2: dir/a.bmp is not a usable bitmap: too short for a bitmap"},
        {"1 WAVE \"a.wav\"",
         {{"dir/a.wav", "RIFF"}},
         "dir/main.rc:1: dir/a.wav is not a WAVE file: too short for a RIFF file"},
    };
    for (const ErrorCase& c : cases) {
        // All cases fail at the same source line, so the trace with the script tells which one it
        // was.
        SCOPED_TRACE(c.script);
        EXPECT_EQ(compileError(c.script, c.others), c.message);
    }
}

TEST(ResourceScript, ReadsTheSubsetWeUse)
{
    files = {
        {"assets/ids.h",
         "// The IDs.\r\n#pragma once\r\n#define IDB_SKY 104 /* the sky */\r\n#define IDW_HIT 0x72\r\n"},
        {"assets/main.rc",
         "/* Every resource,\n   in order. */\n"
         "#include \"ids.h\"\n"
         "#include \"ids.h\"   // defining the same value again is fine\n"
         "\n"
         "IDB_SKY   BITMAP \"sky//night.bmp\"\n"
         "IDW_HIT   wave   \"/abs/hit.wav\" // absolute\n"
         "104 WAVE \"same-id-other-type.wav\"\n"
         "\t7\tBitmap\t\"seven.bmp\"\n"},
    };
    std::vector<rc::Resource> resources;
    rc::Error error;
    ASSERT_TRUE(rc::parseScript(files["assets/main.rc"], "assets/main.rc", readFromMap, &resources, &error))
        << rc::formatError(error);
    // The loop below indexes expected by position, so a different count must stop the test here.
    ASSERT_EQ(resources.size(), 4u);
    struct Expected {
        rc::ResourceKind kind;
        std::uint16_t id;
        const char* path;
        int line;
        std::uint32_t offset;
    };
    // Paths are joined as plain text: the double slash stays and an absolute path gets no prefix.
    // ID 104 appears twice because duplicates are judged within one type. The offset is 14 for
    // bitmaps, to skip the file header, and is set by parsing alone.
    const Expected expected[] = {
        {rc::ResourceKind::Bitmap, 104, "assets/sky//night.bmp", 6, 14},
        {rc::ResourceKind::Wave, 0x72, "/abs/hit.wav", 7, 0},
        {rc::ResourceKind::Wave, 104, "assets/same-id-other-type.wav", 8, 0},
        {rc::ResourceKind::Bitmap, 7, "assets/seven.bmp", 9, 14},
    };
    for (std::size_t i = 0; i < resources.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(resources[i].kind, expected[i].kind);
        EXPECT_EQ(resources[i].id, expected[i].id);
        EXPECT_EQ(resources[i].path, expected[i].path);
        EXPECT_EQ(resources[i].script, "assets/main.rc");
        EXPECT_EQ(resources[i].line, expected[i].line);
        EXPECT_EQ(resources[i].offset, expected[i].offset);
    }
}

TEST(ResourceScript, EmbedsBitmapsWithoutTheirFileHeader)
{
    std::string bmp = bitmapFile();
    std::string wav = waveFile();
    // compileError throws its resources away, so the steps are run again below to look at them.
    // This call must come first, as it fills the map they read.
    EXPECT_EQ(compileError("1 BITMAP \"a.bmp\"\n1 WAVE \"a.wav\"", {{"dir/a.bmp", bmp}, {"dir/a.wav", wav}}),
              "no error");

    std::vector<rc::Resource> resources;
    rc::Error error;
    ASSERT_TRUE(rc::parseScript(files["dir/main.rc"], "dir/main.rc", readFromMap, &resources, &error));
    ASSERT_TRUE(rc::checkResources(&resources, readFromMap, &error));
    // 78 - 14 = 64 bytes for the bitmap; the wave goes in whole, all 48 bytes.
    EXPECT_EQ(resources[0].size, bmp.size() - 14);
    EXPECT_EQ(resources[1].size, wav.size());
}

// usable means that the checker returns an empty fault text for these bytes.
struct FaultCase {
    const char* name;
    std::string bytes;
    bool usable;
};

TEST(ResourceScript, ChecksBitmapHeadersAndSizes)
{
    std::string notBm = bitmapFile();
    notBm[1] = 'A';

    // Most cases change one thing in a good file. With 8 bits the full palette takes 1024 bytes,
    // with 2 colours used just 8, so the expected start of the pixels must follow the colour
    // count.
    const FaultCase cases[] = {
        {"24-bit bottom-up", bitmapFile(), true},
        {"top-down", bitmapFile({.height = -2}), true},
        {"8-bit with a palette", bitmapFile({.bits = 8}), true},
        {"8-bit with 2 colours used", bitmapFile({.bits = 8, .coloursUsed = 2}), true},
        {"version 5 header", bitmapFile({.infoSize = 124}), true},
        {"no BM", notBm, false},
        {"file size field wrong", bitmapFile({.fileSize = 10}), false},
        {"gap before the pixels", bitmapFile({.pixelsAt = 58}), false},
        {"rows cut short", bitmapFile({.rowBytesCut = 1}), false},
        {"no width", bitmapFile({.width = 0}), false},
        {"two planes", bitmapFile({.planes = 2}), false},
        {"7 bits", bitmapFile({.bits = 7}), false},
        {"run-length coded", bitmapFile({.bits = 8, .compression = 1}), false},
        {"core header", bitmapFile({.infoSize = 12}), false},
        {"file header only", bitmapFile().substr(0, 14), false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The streamed text shows the reason when a good file is refused.
        EXPECT_EQ(rc::bitmapFault(c.bytes).empty(), c.usable) << rc::bitmapFault(c.bytes);
    }
}

TEST(ResourceScript, ChecksWaveHeaders)
{
    std::string notWave = waveFile();
    // Byte 8 is the first letter of WAVE, after the RIFF tag and its size.
    notWave[8] = 'X';
    // Bytes after the declared end are tolerated: 38 declared with 40 present passes. A size of 42
    // promises data that is not there and fails. The cut at 11 bytes is one short of the 12 that
    // hold RIFF, the size and WAVE.
    const FaultCase cases[] = {
        {"whole", waveFile(), true},
        {"RIFF size short of the file", waveFile(-2), true},
        {"RIFF size past the file", waveFile(2), false},
        {"not WAVE", notWave, false},
        {"cut short", waveFile().substr(0, 11), false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rc::waveFault(c.bytes).empty(), c.usable) << rc::waveFault(c.bytes);
    }
}

// Odd bytes become a backslash and three octal digits: the quote is 042, the backslash 134, the
// newline 012 and byte 0xE9 is 351. Left plain, the backslash before the n would turn into a line
// break in the assembler.
TEST(ResourceScript, AssemblerStringsEscapeEverythingOdd)
{
    EXPECT_EQ(rc::assemblerString("/a b/c.bmp"), "\"/a b/c.bmp\"");
    EXPECT_EQ(rc::assemblerString("q\"b\\n\nx\xE9"), "\"q\\042b\\134n\\012x\\351\"");
}

// --- The tool itself ---

using testkit::readFile;

// Runs a program with no shell between, so awkward paths reach it as they are.
testkit::Outcome runProgram(const std::vector<std::string>& args)
{
    return testkit::run(args, {}, testkit::seconds(60));
}

// Binary mode writes the bytes unchanged, and an existing file is replaced. The stream closes on
// return, so a program started next sees the whole file.
void writeWhole(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

class ResourceCompiler : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(dir); }

    // Files that the script names must be written before this call, since the tool reads them
    // during the run. The arguments are the script, the assembler output and the table output, in
    // that order.
    testkit::Outcome rc(const std::string& script)
    {
        writeWhole(dir + "/main.rc", script);
        return runProgram({VORLAPINE_RC, dir + "/main.rc", dir + "/out.S", dir + "/table.cpp"});
    }

    // Must stay declared before dir, whose initialiser uses it.
    testkit::WorkDir root;
    // The assembler must find the files however their directory is named.
    std::string dir = root.file("odd \"name\\with\nall");
};

TEST_F(ResourceCompiler, ABadScriptFailsTheBuild)
{
    testkit::Outcome run = rc("1 BITMAP \"a.bmp\"\n2 ICON \"b.ico\"\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, dir + "/main.rc:2: unknown resource type ICON\n");
    // A failed run leaves neither output behind for a later build step to pick up.
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.S"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/table.cpp"));
}

TEST_F(ResourceCompiler, WrongUsageFails)
{
    EXPECT_EQ(runProgram({VORLAPINE_RC, dir + "/main.rc"}).status, 1);
    EXPECT_EQ(runProgram({VORLAPINE_RC, dir + "/none.rc", dir + "/out.S", dir + "/table.cpp"}).status, 1);
}

TEST_F(ResourceCompiler, WritesAnAssemblerFileThatAssemblesAndATable)
{
    std::string bmp = bitmapFile();
    std::string wav = waveFile();
    writeWhole(dir + "/a.bmp", bmp);
    writeWhole(dir + "/a.wav", wav);
    writeWhole(dir + "/ids.h", "#define IDB_A 104\n#define IDW_A 114\n");
    testkit::Outcome run = rc("#include \"ids.h\"\nIDB_A BITMAP \"a.bmp\"\nIDW_A WAVE \"a.wav\"\n");
    // Everything below reads the tool's output, so a failed run stops the test here.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    std::string table = readFile(dir + "/table.cpp");
    // A bitmap has the numeric type 2 and no type name, a wave the name WAVE and the number 0. The
    // symbols are numbered from 0 in script order, and the bitmap's size is 64, without its file
    // header.
    EXPECT_NE(table.find("{nullptr, 2, 104, w32Resource0, " + std::to_string(bmp.size() - 14) + "u}"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("{\"WAVE\", 0, 114, w32Resource1, " + std::to_string(wav.size()) + "u}"), std::string::npos)
        << table;
    EXPECT_NE(table.find("w32ResourceCount = 2;"), std::string::npos) << table;

    // Assembling proves that the escaped paths in out.S lead back to the real files, despite the
    // quote, backslash and newline in the directory name.
    testkit::Outcome assemble = runProgram({ASSEMBLER, "-c", dir + "/out.S", "-o", dir + "/out.o"});
    EXPECT_EQ(assemble.status, 0) << assemble.err;

    // A file that changed after the tool read it no longer matches the table: the assembly fails.
    writeWhole(dir + "/a.wav", wav + "xx");
    // out.S is the same as before; just the wave has grown, from 48 to 50 bytes. The failure must
    // therefore come from a check written into out.S.
    testkit::Outcome stale = runProgram({ASSEMBLER, "-c", dir + "/out.S", "-o", dir + "/out.o"});
    EXPECT_NE(stale.status, 0);
}

}  // namespace
