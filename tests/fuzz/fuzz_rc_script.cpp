// The resource-script reader of the build: any text gives either a list of resources that the
// assembler output can name safely, or an error with a line of the file it points at.
// The input is the script, then, after a zero byte, the contents of every file it names
// (an #include as well as the resources' files).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "emit.h"
#include "script.h"

namespace {

const std::string SCRIPT = "assets/resources.rc";

bool haveOther = false;
std::string other;

bool readOther(const std::string&, std::string* contents)
{
    if (!haveOther) return false;
    *contents = other;
    return true;
}

int lineCount(std::string_view text)
{
    int lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

int linesOf(const std::string& file, std::string_view script)
{
    return file == SCRIPT ? lineCount(script) : lineCount(other);
}

// Reads back an assembler string literal: plain characters and three-digit octal escapes.
bool readAssemblerString(std::string_view literal, std::string* text)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return false;
    text->clear();
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '"') return false;
        if (c != '\\') {
            *text += c;
            continue;
        }
        if (i + 4 >= literal.size()) return false;
        int value = 0;
        for (int k = 1; k <= 3; ++k) {
            const char digit = literal[i + k];
            if (digit < '0' || digit > '7') return false;
            value = value * 8 + (digit - '0');
        }
        if (value > 0xFF) return false;
        *text += static_cast<char>(value);
        i += 3;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view script = input.substr(0, split);
    haveOther = split != std::string_view::npos;
    other = haveOther ? std::string(input.substr(split + 1)) : std::string();

    std::vector<rc::Resource> resources;
    rc::Error error;
    if (!rc::parseScript(script, SCRIPT, readOther, &resources, &error)) {
        FUZZ_CHECK(!error.reason.empty() && !error.file.empty());
        FUZZ_CHECK(error.line >= 1 && error.line <= linesOf(error.file, script));
        FUZZ_CHECK(!rc::formatError(error).empty());
        return 0;
    }

    std::set<std::pair<rc::ResourceKind, std::uint16_t>> seen;
    for (const rc::Resource& resource : resources) {
        FUZZ_CHECK(resource.id >= 1);
        FUZZ_CHECK(seen.emplace(resource.kind, resource.id).second);
        FUZZ_CHECK(resource.offset == (resource.kind == rc::ResourceKind::Bitmap ? 14u : 0u));
        FUZZ_CHECK(resource.line >= 1 && resource.line <= linesOf(resource.script, script));
        // The path goes into a quoted assembler string unescaped.
        FUZZ_CHECK(!resource.path.empty());
        for (const char c : resource.path) {
            const auto byte = static_cast<unsigned char>(c);
            FUZZ_CHECK(c != '"' && c != '\\' && byte >= 0x20 && byte != 0x7F);
        }
        FUZZ_CHECK(resource.path.front() == '/' || resource.path.rfind("assets/", 0) == 0);
        std::string readBack;
        FUZZ_CHECK(readAssemblerString(rc::assemblerString(resource.path), &readBack) && readBack == resource.path);
    }
    FUZZ_CHECK(!rc::assemblyFile(resources, SCRIPT).empty() && !rc::tableFile(resources, SCRIPT).empty());

    if (!rc::checkResources(&resources, readOther, &error)) {
        FUZZ_CHECK(!error.reason.empty() && error.line >= 1);
        return 0;
    }
    for (const rc::Resource& resource : resources) {
        const bool bitmap = resource.kind == rc::ResourceKind::Bitmap;
        FUZZ_CHECK((bitmap ? rc::bitmapFault(other) : rc::waveFault(other)).empty());
        FUZZ_CHECK(resource.size == other.size() - resource.offset);
    }
    return 0;
}
