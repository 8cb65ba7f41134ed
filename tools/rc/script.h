// The resource script: the part of the resource-script language that resources.rc uses.
//   #include "file"        another script, relative to the one that names it
//   #define NAME NUMBER    a name for a number
//   #pragma ...            ignored (resource.h says "#pragma once")
//   ID BITMAP "file"       a .bmp file, stored without its 14-byte file header
//   ID WAVE "file"         a .wav file, stored whole under the named type "WAVE"
// ID is a number (decimal or 0x hex) or a #defined name; // and /* */ comments anywhere.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class ResourceKind { Bitmap, Wave };

struct Resource {
    ResourceKind kind;
    std::uint16_t id;
    std::string path;    // the file, joined to the directory of the script naming it
    std::string script;  // the script and line that name it, for error messages
    int line;
    std::uint32_t offset = 0;  // bytes left out at the start: a bitmap's file header
    std::uint32_t size = 0;    // bytes embedded, set by checkResources
};

struct Error {
    std::string file;
    int line = 0;
    std::string reason;
};

// "FILE:LINE: reason".
std::string formatError(const Error& error);

// Reads a whole file into `contents`; false when it cannot be read.
using ReadFile = bool (*)(const std::string& path, std::string* contents);

// Parses the script `text`, named `file`, appending its resources to `resources` in script
// order; an #include reads the named script through `readFile`. False with `error` set at
// the first fault.
bool parseScript(std::string_view text, const std::string& file, ReadFile readFile, std::vector<Resource>* resources,
                 Error* error);

// Reads every resource's file, checks it is what its type says and notes the bytes to embed.
bool checkResources(std::vector<Resource>* resources, ReadFile readFile, Error* error);

// Why `bytes` is no bitmap file we can embed, or empty when it is one.
std::string bitmapFault(std::string_view bytes);
// Why `bytes` is no RIFF WAVE file, or empty when it is one.
std::string waveFault(std::string_view bytes);

}  // namespace rc
