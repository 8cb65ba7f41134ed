/*
 * Writes a whole buffer in binary mode; a failed open, short write or failed close returns false.
 */
#include <cstdio>

#include "writers.h"

namespace gen {

bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace gen
