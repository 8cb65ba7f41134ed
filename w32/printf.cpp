// wsprintfA: %s %c %d %i %u %x %X %%, the flags '-' and '0', a width, and the 'l' size (a LONG
// is 32 bits, like an int). At most 1024 bytes are written, the terminating zero included;
// a longer text is cut there.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdarg>
#include <cstring>

#include "w32.h"

namespace {

constexpr int WSPRINTF_LIMIT = 1024;

struct Output {
    char* buffer;
    int length;

    void put(char c)
    {
        if (length < WSPRINTF_LIMIT - 1) buffer[length++] = c;
    }
    // What lies past the bound is cut, so however wide a field is, the loops end there.
    void put(char c, int count)
    {
        for (int i = 0; i < count && length < WSPRINTF_LIMIT - 1; ++i) put(c);
    }
    void put(const char* text, int count)
    {
        for (int i = 0; i < count && length < WSPRINTF_LIMIT - 1; ++i) put(text[i]);
    }
};

struct Field {
    bool left;  // '-': pad on the right
    bool zero;  // '0': pad numbers with zeros after the sign
    int width;
};

void putField(Output& out, const Field& field, const char* sign, const char* body, int bodyLength)
{
    const int signLength = static_cast<int>(std::strlen(sign));
    const int padding = field.width - signLength - bodyLength;
    if (field.left) {
        out.put(sign, signLength);
        out.put(body, bodyLength);
        out.put(' ', padding);
    } else if (field.zero) {
        out.put(sign, signLength);
        out.put('0', padding);
        out.put(body, bodyLength);
    } else {
        out.put(' ', padding);
        out.put(sign, signLength);
        out.put(body, bodyLength);
    }
}

void putNumber(Output& out, const Field& field, unsigned value, unsigned base, bool upper, bool negative)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    int start = sizeof text;
    do {
        text[--start] = digits[value % base];
        value /= base;
    } while (value != 0);
    putField(out, field, negative ? "-" : "", text + start, static_cast<int>(sizeof text) - start);
}

// Reads the flags, the width and the size of a conversion at p (just past its '%'); where it ends.
const char* readField(const char* p, Field* field)
{
    *field = {false, false, 0};
    for (;; ++p) {
        if (*p == '-')
            field->left = true;
        else if (*p == '0')
            field->zero = true;
        else
            break;
    }
    // The whole width counts, even past the bound: the padding of a wide field pushes
    // its text out of the buffer. Only a width beyond an int's range stops growing.
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        field->width = field->width > (INT_MAX - digit) / 10 ? INT_MAX : field->width * 10 + digit;
    }
    if (*p == 'l') ++p;
    return p;
}

void putConversion(Output& out, char conversion, const Field& field, va_list* arguments)
{
    switch (conversion) {
    case '%':
        out.put('%');
        break;
    case 's': {
        const char* text = va_arg(*arguments, const char*);
        if (text == nullptr) text = "(null)";
        // No more is read from the string than fits, or than the field is wide: past
        // that its length no longer changes the padding.
        const std::size_t readable = std::max<std::size_t>(WSPRINTF_LIMIT, static_cast<std::size_t>(field.width));
        putField(out, {field.left, false, field.width}, "", text, static_cast<int>(strnlen(text, readable)));
        break;
    }
    case 'c': {
        const char c = static_cast<char>(va_arg(*arguments, int));
        putField(out, {field.left, false, field.width}, "", &c, 1);
        break;
    }
    case 'd':
    case 'i': {
        const int value = va_arg(*arguments, int);
        // Negated as unsigned, so that the most negative int keeps its digits.
        const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        putNumber(out, field, magnitude, 10, false, value < 0);
        break;
    }
    case 'u':
        putNumber(out, field, va_arg(*arguments, unsigned), 10, false, false);
        break;
    case 'x':
    case 'X':
        putNumber(out, field, va_arg(*arguments, unsigned), 16, conversion == 'X', false);
        break;
    default:
        assert(!"wsprintfA: unsupported conversion");
        out.put(conversion);
        break;
    }
}

int format(char* buffer, const char* pattern, va_list* arguments)
{
    Output out = {buffer, 0};
    const char* p = pattern;
    while (*p != 0) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        Field field;
        p = readField(p + 1, &field);
        const char conversion = *p;
        if (conversion == 0) break;
        ++p;
        putConversion(out, conversion, field, arguments);
    }
    buffer[out.length] = 0;
    return out.length;
}

}  // namespace

int wsprintfA(LPSTR buffer, LPCSTR pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    const int length = format(buffer, pattern, &arguments);
    va_end(arguments);
    return length;
}
