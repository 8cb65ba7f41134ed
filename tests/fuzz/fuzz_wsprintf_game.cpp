// wsprintfA with the game's three formats: the score line "%s : %10d", the boss label "%6d" and
// the victory text "%s". The input is one byte choosing the format, four bytes of the number
// and the bytes of the text (up to its first zero, ended by one in any case).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "wsprintf_oracle.h"

namespace {

const char* const FORMATS[] = {"%s : %10d", "%6d", "%s"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) return 0;
    const int choice = data[0] % 3;
    std::int32_t number;
    std::memcpy(&number, data + 1, sizeof number);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);  // c_str() ends it
    const char* format = FORMATS[choice];

    fuzz::Outputs out;
    for (char* buffer : {out.exact.get(), out.guarded.get()}) {
        int length = 0;
        switch (choice) {
        case 0:
            length = wsprintfA(buffer, format, text.c_str(), number);
            fuzz::checkSameAsC(buffer, length, format, text.c_str(), number);
            break;
        case 1:
            length = wsprintfA(buffer, format, number);
            fuzz::checkSameAsC(buffer, length, format, number);
            break;
        default:
            length = wsprintfA(buffer, format, text.c_str());
            fuzz::checkSameAsC(buffer, length, format, text.c_str());
            break;
        }
        fuzz::checkBounded(buffer, length);
    }
    out.checkCanary();
    return 0;
}
