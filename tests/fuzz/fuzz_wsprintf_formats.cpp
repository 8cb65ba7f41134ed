// wsprintfA with any format made of the conversions it supports (%s %c %d %i %u %x %X %%, the
// flags '-' and '0', a width, the 'l' size), always given an argument of the right type for
// each. Whatever the format, at most 1024 bytes are written; where the C library's printf means
// the same, the text is the same as snprintf's.
//
// The input is the format up to its first zero byte, then the arguments' bytes. Whatever
// follows a '%' is read as a conversion: flags, up to four width digits, an 'l', and a
// conversion letter, any other byte standing for one of the eight. After MAX_ARGUMENTS
// conversions with an argument, further ones become "%%".
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "wsprintf_oracle.h"

namespace {

constexpr int MAX_ARGUMENTS = 8;
constexpr char CONVERSIONS[] = "scdiuxX%";

struct Arguments {
    const char* texts[MAX_ARGUMENTS];
    std::int32_t numbers[MAX_ARGUMENTS];
    std::string storage[MAX_ARGUMENTS];
};

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// Argument i is a text when bit i of Mask is set, else a number.
template <unsigned Mask, int I>
auto argument(const Arguments& a)
{
    if constexpr (((Mask >> I) & 1u) != 0)
        return a.texts[I];
    else
        return a.numbers[I];
}

template <unsigned Mask, int... I>
int callWith(char* buffer, const char* format, const Arguments& a, std::integer_sequence<int, I...>)
{
    return wsprintfA(buffer, format, argument<Mask, I>(a)...);
}

template <unsigned Mask, int... I>
void compareWith(const char* got, int length, const char* format, const Arguments& a, std::integer_sequence<int, I...>)
{
    fuzz::checkSameAsC(got, length, format, argument<Mask, I>(a)...);
}

using Call = int (*)(char*, const char*, const Arguments&);
using Compare = void (*)(const char*, int, const char*, const Arguments&);

template <unsigned Mask>
int call(char* buffer, const char* format, const Arguments& a)
{
    return callWith<Mask>(buffer, format, a, std::make_integer_sequence<int, MAX_ARGUMENTS>{});
}

template <unsigned Mask>
void compare(const char* got, int length, const char* format, const Arguments& a)
{
    compareWith<Mask>(got, length, format, a, std::make_integer_sequence<int, MAX_ARGUMENTS>{});
}

template <unsigned... Masks>
constexpr auto callTable(std::integer_sequence<unsigned, Masks...>)
{
    return std::pair<std::array<Call, sizeof...(Masks)>, std::array<Compare, sizeof...(Masks)>>{{call<Masks>...},
                                                                                                {compare<Masks>...}};
}

const auto TABLE = callTable(std::make_integer_sequence<unsigned, 1u << MAX_ARGUMENTS>{});

// A text argument: a length byte, then that many bytes; 0xF0 and above stand for a long run
// of one byte, past the bound.
std::string textArgument(Input& input)
{
    const std::uint8_t length = input.next();
    if (length >= 0xF0)
        return std::string(static_cast<std::size_t>(length - 0xEF) * 300, static_cast<char>(input.next() | 1));
    std::string text;
    for (int i = 0; i < length && input.more(); ++i) text += static_cast<char>(input.next());
    return text.substr(0, text.find('\0'));
}

std::int32_t numberArgument(Input& input)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{input.next()} << (8 * i);
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t end = [&] {
        const void* zero = std::memchr(data, 0, size);
        return zero == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data);
    }();
    Input pattern{data, end};
    Input values{data, size, end < size ? end + 1 : size};

    std::string format;
    std::string formatForC;  // the same without 'l': a LONG is an int here, a long is not
    Arguments arguments{};
    unsigned mask = 0;
    int count = 0;
    bool likeC = true;  // whether snprintf means the same by this format
    while (pattern.more()) {
        const char c = static_cast<char>(pattern.next());
        if (c != '%') {
            format += c;
            formatForC += c;
            continue;
        }
        std::string conversion = "%";
        bool flagged = false;
        bool zero = false;
        while (pattern.more() && (pattern.data[pattern.at] == '-' || pattern.data[pattern.at] == '0')) {
            zero = zero || pattern.data[pattern.at] == '0';
            conversion += static_cast<char>(pattern.next());
            flagged = true;
        }
        for (int digits = 0;
             digits < 4 && pattern.more() && pattern.data[pattern.at] >= '0' && pattern.data[pattern.at] <= '9';
             ++digits) {
            conversion += static_cast<char>(pattern.next());
            flagged = true;
        }
        const bool longSize = pattern.more() && pattern.data[pattern.at] == 'l';
        if (longSize) conversion += static_cast<char>(pattern.next());
        char letter = 'd';
        if (pattern.more()) {
            const char given = static_cast<char>(pattern.next());
            letter = std::strchr(CONVERSIONS, given) != nullptr && given != 0
                         ? given
                         : CONVERSIONS[static_cast<std::uint8_t>(given) % 8];
        }
        if (letter != '%' && count == MAX_ARGUMENTS) {
            format += "%%";
            formatForC += "%%";
            continue;
        }
        conversion += letter;
        format += conversion;
        formatForC += longSize ? conversion.substr(0, conversion.size() - 2) + letter : conversion;
        // C reads 'l' on s and c as wide, leaves '0' on them undefined, and a width on "%%" is
        // its own affair: the two need not agree there.
        if ((letter == 's' || letter == 'c') && (longSize || zero)) likeC = false;
        if (letter == '%' && (flagged || longSize)) likeC = false;
        if (letter == '%') continue;
        if (letter == 's') {
            arguments.storage[count] = textArgument(values);
            arguments.texts[count] = arguments.storage[count].c_str();
            mask |= 1u << count;
        } else {
            arguments.numbers[count] = numberArgument(values);
        }
        ++count;
    }
    for (int i = 0; i < MAX_ARGUMENTS; ++i) {
        if ((mask & (1u << i)) == 0) arguments.texts[i] = "";
    }

    fuzz::Outputs out;
    for (char* buffer : {out.exact.get(), out.guarded.get()}) {
        const int length = TABLE.first[mask](buffer, format.c_str(), arguments);
        fuzz::checkBounded(buffer, length);
        if (likeC) TABLE.second[mask](buffer, length, formatForC.c_str(), arguments);
    }
    out.checkCanary();
    return 0;
}
