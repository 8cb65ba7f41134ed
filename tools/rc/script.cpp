/*
 * Turns a resource script into a list of resources, then checks the files they name. Text becomes
 * tokens, tokens are gathered into lines, and each line is either a directive or a statement that
 * adds one resource. An include is parsed on the spot with the same parser state, so its names and
 * used IDs stay known to the lines after it. Checking must follow parsing, since it opens the
 * listed files and fills in their sizes. The first fault ends the run, and its file and line go
 * into the error.
 */
#include "script.h"

#include <map>
#include <utility>

namespace rc {
namespace {

// The main script is depth 0, so a file that includes itself ends in an error instead of endless
// recursion.
constexpr int MAX_INCLUDE_DEPTH = 8;
// 256 shifted left by 20 is 268435456 bytes, which keeps an accepted size well within the 32 bits
// it is stored in.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{256} << 20;
constexpr std::uint32_t BITMAP_FILE_HEADER_BYTES = 14;

enum class Tok { Name, Number, String, Hash, Newline, End };

// The text is a view into the script's contents, so a token must not outlive the string it was
// read from.
struct Token {
    Tok kind;
    std::string_view text;  // a string without its quotes
    int line;
};

struct Lexer {
    std::string_view text;
    std::size_t pos = 0;
    int line = 1;
};

using Defines = std::map<std::string, std::uint32_t, std::less<>>;

struct Parser {
    ReadFile readFile;
    std::vector<Resource>* resources;
    Error* error;
    Defines defines;
    std::map<std::pair<ResourceKind, std::uint16_t>, std::size_t> seen;  // type and ID: index in resources
};

// The result is false in every case, so a caller can record the fault and leave in one return
// statement.
bool fail(Error* error, const std::string& file, int line, std::string reason)
{
    error->file = file;
    error->line = line;
    error->reason = std::move(reason);
    return false;
}

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

std::string describeByte(char c)
{
    static const char hex[] = "0123456789ABCDEF";
    // Without this cast a byte from 0x80 up could be negative and index the hex digits out of
    // bounds. A tab comes out as "byte 0x09".
    auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 15];
}

// Reads the next token, skipping blanks and comments. False with `error` set on a fault.
bool nextToken(Lexer& lex, const std::string& file, Token* token, Error* error)
{
    std::string_view s = lex.text;
    for (;;) {
        if (lex.pos >= s.size()) {
            *token = {Tok::End, {}, lex.line};
            // The position stays at the end, so another call would give End again.
            return true;
        }
        char c = s[lex.pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++lex.pos;
        } else if (c == '/' && lex.pos + 1 < s.size() && s[lex.pos + 1] == '/') {
            while (lex.pos < s.size() && s[lex.pos] != '\n') ++lex.pos;
        } else if (c == '/' && lex.pos + 1 < s.size() && s[lex.pos + 1] == '*') {
            int startLine = lex.line;
            std::size_t end = s.find("*/", lex.pos + 2);
            if (end == std::string_view::npos) return fail(error, file, startLine, "unterminated comment");
            // Newlines inside the comment are counted but give no Newline token, so a statement
            // can go on after a comment that spans lines.
            for (std::size_t i = lex.pos; i < end; ++i) {
                if (s[i] == '\n') ++lex.line;
            }
            lex.pos = end + 2;
        } else {
            break;
        }
    }

    char c = s[lex.pos];
    std::size_t start = lex.pos;
    // Line ends are tokens because they end a statement. The token takes the line number before it
    // is advanced.
    if (c == '\n') {
        *token = {Tok::Newline, s.substr(start, 1), lex.line};
        ++lex.pos;
        ++lex.line;
        return true;
    }
    if (c == '#') {
        *token = {Tok::Hash, s.substr(start, 1), lex.line};
        ++lex.pos;
        return true;
    }
    // There are no escapes: a backslash is an ordinary character here, and the string must close
    // on its own line.
    if (c == '"') {
        std::size_t end = start + 1;
        while (end < s.size() && s[end] != '"' && s[end] != '\n') ++end;
        if (end >= s.size() || s[end] != '"') return fail(error, file, lex.line, "unterminated string");
        *token = {Tok::String, s.substr(start + 1, end - start - 1), lex.line};
        lex.pos = end + 1;
        return true;
    }
    // Letters after digits stay in the same token, so 0x1F is one Number, and 12ab is one too,
    // which parseNumber then refuses.
    if (isNameStart(c) || isDigit(c)) {
        std::size_t end = start;
        while (end < s.size() && isNameChar(s[end])) ++end;
        *token = {isDigit(c) ? Tok::Number : Tok::Name, s.substr(start, end - start), lex.line};
        lex.pos = end;
        return true;
    }
    return fail(error, file, lex.line, "unexpected " + describeByte(c));
}

// Decimal, or hexadecimal after 0x; a leading 0 is refused, since C would read it as octal.
bool parseNumber(std::string_view text, std::uint32_t* value)
{
    std::uint64_t result = 0;
    std::size_t i = 0;
    unsigned base = 10;
    // A bare "0x" is too short for this branch and is refused below for its leading 0, while a
    // single "0" passes as decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (text.empty() || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    for (; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit;
        if (isDigit(c))
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        result = result * base + digit;
        // Testing after each digit keeps the running value below 2^32, so the next multiplication
        // by 10 or 16 cannot overflow 64 bits.
        if (result > 0xFFFFFFFFu) return false;
    }
    *value = static_cast<std::uint32_t>(result);
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a to z are folded, by subtracting 32, so the result does not depend on the locale.
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// The generated assembler names the file in a string, so quotes, backslashes and control
// characters are refused outright rather than escaped.
bool checkFileName(std::string_view name, const std::string& file, int line, Error* error)
{
    // The test for an empty name also protects joinPath, which looks at the first character. A
    // quote needs no test, since the lexer ends a string at the first one.
    if (name.empty()) return fail(error, file, line, "empty file name");
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || byte < 0x20 || byte == 0x7F) {
            return fail(error, file, line, "file name \"" + std::string(name) + "\" holds " + describeByte(c));
        }
    }
    return true;
}

// A name from a script is relative to that script's directory.
std::string joinPath(const std::string& script, std::string_view name)
{
    if (name.front() == '/') return std::string(name);
    // The directory keeps its slash: "res/game.rc" with "a.bmp" gives "res/a.bmp". A script path
    // without a slash leaves the name as it is.
    std::size_t slash = script.rfind('/');
    if (slash == std::string::npos) return std::string(name);
    return script.substr(0, slash + 1) + std::string(name);
}

const char* kindName(ResourceKind kind) { return kind == ResourceKind::Bitmap ? "BITMAP" : "WAVE"; }

// Declared early because an #include inside a directive leads back into parseText.
bool parseText(Parser& p, std::string_view text, const std::string& file, int depth);

bool parseDirective(Parser& p, const std::vector<Token>& tokens, const std::string& file, int depth)
{
    int line = tokens[0].line;
    if (tokens.size() < 2 || tokens[1].kind != Tok::Name)
        return fail(p.error, file, line, "expected a directive after #");
    std::string_view directive = tokens[1].text;

    // The rest of the line is ignored, but it has already been split into tokens, so it must still
    // be valid for the lexer.
    if (directive == "pragma") return true;

    if (directive == "include") {
        if (tokens.size() < 3 || tokens[2].kind != Tok::String) {
            return fail(p.error, file, line, "expected a quoted file name after #include");
        }
        if (tokens.size() > 3) return fail(p.error, file, line, "unexpected text after the #include file name");
        if (!checkFileName(tokens[2].text, file, line, p.error)) return false;
        if (depth >= MAX_INCLUDE_DEPTH) return fail(p.error, file, line, "#include nested too deeply");
        std::string path = joinPath(file, tokens[2].text);
        // This string must live until the nested parse returns, because the tokens point into it.
        // Names and paths that are kept longer are copied.
        std::string contents;
        if (!p.readFile(path, &contents)) return fail(p.error, file, line, "cannot read " + path);
        return parseText(p, contents, path, depth + 1);
    }

    if (directive == "define") {
        if (tokens.size() < 3 || tokens[2].kind != Tok::Name)
            return fail(p.error, file, line, "expected a name after #define");
        if (tokens.size() < 4 || tokens[3].kind != Tok::Number) {
            return fail(p.error, file, line, "expected a number after #define " + std::string(tokens[2].text));
        }
        if (tokens.size() > 4)
            return fail(p.error, file, line, "unexpected text after #define " + std::string(tokens[2].text));
        std::uint32_t value;
        if (!parseNumber(tokens[3].text, &value))
            return fail(p.error, file, line, "bad number " + std::string(tokens[3].text));
        // An existing entry is left untouched. Repeating a name with an equal value is accepted,
        // so a header of defines can be included twice, and 16 and 0x10 count as the same.
        auto [at, added] = p.defines.emplace(std::string(tokens[2].text), value);
        if (!added && at->second != value) {
            return fail(p.error, file, line, std::string(tokens[2].text) + " redefined with a different value");
        }
        return true;
    }

    return fail(p.error, file, line, "unknown directive #" + std::string(directive));
}

bool parseStatement(Parser& p, const std::vector<Token>& tokens, const std::string& file)
{
    int line = tokens[0].line;
    const Token& idToken = tokens[0];
    std::uint32_t id;
    if (idToken.kind == Tok::Number) {
        if (!parseNumber(idToken.text, &id))
            return fail(p.error, file, line, "bad number " + std::string(idToken.text));
    } else if (idToken.kind == Tok::Name) {
        // Only names defined earlier in reading order are found, so a #define or its #include must
        // come before the statement that uses it.
        auto at = p.defines.find(idToken.text);
        if (at == p.defines.end()) return fail(p.error, file, line, "unknown name " + std::string(idToken.text));
        id = at->second;
    } else {
        return fail(p.error, file, line, "expected a resource ID");
    }
    // This range makes the later casts to 16 bits lossless.
    if (id < 1 || id > 0xFFFF)
        return fail(p.error, file, line, "resource ID " + std::to_string(id) + " out of range 1 to 65535");

    if (tokens.size() < 2) return fail(p.error, file, line, "expected a resource type after the ID");
    ResourceKind kind;
    if (tokens[1].kind == Tok::Name && equalsIgnoringCase(tokens[1].text, "BITMAP"))
        kind = ResourceKind::Bitmap;
    else if (tokens[1].kind == Tok::Name && equalsIgnoringCase(tokens[1].text, "WAVE"))
        kind = ResourceKind::Wave;
    else if (tokens[1].kind == Tok::String)
        return fail(p.error, file, line, "expected a resource type after the ID");
    else
        return fail(p.error, file, line, "unknown resource type " + std::string(tokens[1].text));

    if (tokens.size() < 3 || tokens[2].kind != Tok::String)
        return fail(p.error, file, line, "expected a quoted file name");
    if (tokens.size() > 3) return fail(p.error, file, line, "unexpected text after the file name");
    if (!checkFileName(tokens[2].text, file, line, p.error)) return false;

    // The type is part of the key, so a bitmap and a wave may share an ID. The stored index is the
    // place the new resource takes when it is pushed below, so nothing may be added to the list in
    // between.
    auto [earlier, added] = p.seen.emplace(std::make_pair(kind, static_cast<std::uint16_t>(id)), p.resources->size());
    if (!added) {
        const Resource& first = (*p.resources)[earlier->second];
        return fail(p.error, file, line,
                    std::string("duplicate ") + kindName(kind) + " resource " + std::to_string(id) + " (first at " +
                        first.script + ":" + std::to_string(first.line) + ")");
    }
    Resource resource{kind, static_cast<std::uint16_t>(id), joinPath(file, tokens[2].text), file, line};
    // A bitmap is taken from byte 14 on, leaving out the file header.
    if (kind == ResourceKind::Bitmap) resource.offset = BITMAP_FILE_HEADER_BYTES;
    p.resources->push_back(std::move(resource));
    return true;
}

bool parseText(Parser& p, std::string_view text, const std::string& file, int depth)
{
    Lexer lex{text};
    std::vector<Token> tokens;
    for (;;) {
        tokens.clear();
        Token token;
        for (;;) {
            if (!nextToken(lex, file, &token, p.error)) return false;
            // End closes a line just as a newline does, so the last statement needs no line break
            // after it.
            if (token.kind == Tok::Newline || token.kind == Tok::End) break;
            tokens.push_back(token);
        }
        if (!tokens.empty()) {
            // A # may only open a line, so the scan starts at the second token.
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                if (tokens[i].kind == Tok::Hash) return fail(p.error, file, tokens[i].line, "unexpected '#'");
            }
            bool ok =
                tokens[0].kind == Tok::Hash ? parseDirective(p, tokens, file, depth) : parseStatement(p, tokens, file);
            if (!ok) return false;
        }
        if (token.kind == Tok::End) return true;
    }
}

std::uint32_t le32(std::string_view bytes, std::size_t at)
{
    // Going through unsigned char stops bytes from 0x80 up from being sign-extended. The bytes 10
    // 02 00 00 in hex give 0x210, or 528. The caller must have checked that all four lie within
    // the data.
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

std::uint32_t le16(std::string_view bytes, std::size_t at)
{
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | (b(1) << 8);
}

}  // namespace

std::string formatError(const Error& error)
{
    return error.file + ":" + std::to_string(error.line) + ": " + error.reason;
}

bool parseScript(std::string_view text, const std::string& file, ReadFile readFile, std::vector<Resource>* resources,
                 Error* error)
{
    // Resources are appended straight to the caller's list, so after a fault it still holds those
    // read before it.
    Parser parser{readFile, resources, error, {}, {}};
    return parseText(parser, text, file, 0);
}

std::string bitmapFault(std::string_view bytes)
{
    constexpr std::size_t INFO_HEADER_BYTES = 40;
    // The 54 bytes required here cover every fixed field read below, the last of which ends at
    // byte 50. An empty result means that no fault was found.
    if (bytes.size() < BITMAP_FILE_HEADER_BYTES + INFO_HEADER_BYTES) return "too short for a bitmap";
    if (bytes[0] != 'B' || bytes[1] != 'M') return "no 'BM' signature";
    std::uint32_t fileSize = le32(bytes, 2);
    if (fileSize != bytes.size()) {
        return "the file header gives " + std::to_string(fileSize) + " bytes, the file has " +
               std::to_string(bytes.size());
    }
    // Offsets and sizes are widened to 64 bits so that the sums below cannot wrap, even with a
    // header size close to 2^32.
    std::uint64_t pixelsAt = le32(bytes, 10);
    std::uint64_t infoSize = le32(bytes, 14);
    if (infoSize < INFO_HEADER_BYTES || BITMAP_FILE_HEADER_BYTES + infoSize > bytes.size()) {
        return "unsupported info header size " + std::to_string(infoSize);
    }
    // Both are signed in the format. A negative height means rows stored top to bottom and is
    // accepted, but a width must be positive.
    auto width = static_cast<std::int32_t>(le32(bytes, 18));
    auto height = static_cast<std::int32_t>(le32(bytes, 22));
    std::uint32_t planes = le16(bytes, 26);
    std::uint32_t bits = le16(bytes, 28);
    std::uint32_t compression = le32(bytes, 30);
    std::uint64_t coloursUsed = le32(bytes, 46);
    if (width <= 0 || height == 0) return "bad size " + std::to_string(width) + " x " + std::to_string(height);
    if (planes != 1) return "planes must be 1, not " + std::to_string(planes);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return "unsupported " + std::to_string(bits) + " bits per pixel";
    }
    constexpr std::uint32_t BI_RGB = 0;
    constexpr std::uint32_t BI_BITFIELDS = 3;
    if (compression != BI_RGB && compression != BI_BITFIELDS)
        return "unsupported compression " + std::to_string(compression);

    // Stored without the file header, the pixels are found right after the header and the
    // colour table, so they must sit there in the file as well.
    std::uint64_t colours = coloursUsed != 0 ? coloursUsed : (bits <= 8 ? std::uint64_t{1} << bits : 0);
    // A 40-byte header with BI_BITFIELDS is followed by three 4-byte masks, while a longer one has
    // room for them inside. A plain 24-bit file expects its pixels at 14 + 40 = 54, and an 8-bit
    // one with a full table at 54 + 4 * 256 = 1078.
    std::uint64_t masks = compression == BI_BITFIELDS && infoSize == INFO_HEADER_BYTES ? 12 : 0;
    std::uint64_t expectedAt = BITMAP_FILE_HEADER_BYTES + infoSize + masks + 4 * colours;
    if (pixelsAt != expectedAt) {
        return "pixels at offset " + std::to_string(pixelsAt) + ", expected right after the header at " +
               std::to_string(expectedAt);
    }
    // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4
    // words or 16 bytes.
    std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    // The height is widened before it is negated, since -2^31 has no positive counterpart in 32
    // bits.
    std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (pixelsAt + rowBytes * rows > bytes.size()) return "pixel rows run past the end of the file";
    return {};
}

std::string waveFault(std::string_view bytes)
{
    if (bytes.size() < 12) return "too short for a RIFF file";
    if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return "no RIFF WAVE signature";
    // The size field leaves out its own 4 bytes and the tag before it, so a 144-byte file stores
    // 136. Bytes beyond that size are tolerated, and the chunks inside are not examined.
    std::uint64_t riffBytes = std::uint64_t{le32(bytes, 4)} + 8;
    if (riffBytes > bytes.size()) {
        return "the RIFF header gives " + std::to_string(riffBytes) + " bytes, the file has " +
               std::to_string(bytes.size());
    }
    return {};
}

bool checkResources(std::vector<Resource>* resources, ReadFile readFile, Error* error)
{
    for (Resource& resource : *resources) {
        std::string bytes;
        if (!readFile(resource.path, &bytes))
            return fail(error, resource.script, resource.line, "cannot read " + resource.path);
        // This comes before the cast to 32 bits below, so a size cannot be cut short there.
        if (bytes.size() > MAX_FILE_BYTES)
            return fail(error, resource.script, resource.line, resource.path + " is too large");
        std::string fault = resource.kind == ResourceKind::Bitmap ? bitmapFault(bytes) : waveFault(bytes);
        if (!fault.empty()) {
            const char* what =
                resource.kind == ResourceKind::Bitmap ? " is not a usable bitmap: " : " is not a WAVE file: ";
            return fail(error, resource.script, resource.line, resource.path + what + fault);
        }
        // A bitmap has passed the 54-byte minimum by now, so taking off its 14 bytes cannot go
        // below zero: a 1078-byte file leaves 1064.
        resource.size = static_cast<std::uint32_t>(bytes.size() - resource.offset);
    }
    return true;
}

}  // namespace rc
