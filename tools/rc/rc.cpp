// vorlapine-rc SCRIPT OUT.S OUT_TABLE.cpp
// Compiles a resource script into an assembler file that embeds the resources and a C++ file
// that lists them. Any fault in the script or its files: "FILE:LINE: reason" and exit code 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "emit.h"
#include "script.h"

namespace {

bool readWholeFile(const std::string& path, std::string* contents)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames, so a failed run never leaves half a file behind.
bool writeWholeFile(const std::string& path, const std::string& contents)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.close();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vorlapine-rc SCRIPT OUT.S OUT_TABLE.cpp\n");
        return 1;
    }
    // Absolute, so that the assembler finds every file wherever it runs.
    std::error_code pathError;
    std::filesystem::path scriptPath = std::filesystem::absolute(argv[1], pathError).lexically_normal();
    std::string script = pathError ? std::string(argv[1]) : scriptPath.string();

    std::string text;
    if (!readWholeFile(script, &text)) {
        std::fprintf(stderr, "%s:0: cannot read the script\n", script.c_str());
        return 1;
    }
    std::vector<rc::Resource> resources;
    rc::Error error;
    if (!rc::parseScript(text, script, readWholeFile, &resources, &error) ||
        !rc::checkResources(&resources, readWholeFile, &error)) {
        std::fprintf(stderr, "%s\n", rc::formatError(error).c_str());
        return 1;
    }
    std::string source = scriptPath.filename().string();
    if (!writeWholeFile(argv[2], rc::assemblyFile(resources, source))) {
        std::fprintf(stderr, "vorlapine-rc: cannot write %s\n", argv[2]);
        return 1;
    }
    if (!writeWholeFile(argv[3], rc::tableFile(resources, source))) {
        std::fprintf(stderr, "vorlapine-rc: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
