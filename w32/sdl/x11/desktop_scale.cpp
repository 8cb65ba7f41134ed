// The desktop's scale, read once a window is made: no request goes to the server (Xlib took the
// resources with the connection).
#include "x11/desktop_scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace w32 {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int gdkScaleOf(const char* value)
{
    if (value == nullptr || value[0] == '\0') return 0;
    char* end = nullptr;
    const long scale = std::strtol(value, &end, 10);
    // Text without digits leaves `end` at `value`, and "1.5" or "2x" leaves it on the first
    // character not read. A number too big for a long comes back as LONG_MAX or LONG_MIN, which
    // the range refuses.
    if (end == value || *end != '\0' || scale < 1 || scale > static_cast<long>(MAX_DESKTOP_SCALE)) return 0;
    return static_cast<int>(scale);
}

double xftScaleOf(const char* resources)
{
    if (resources == nullptr) return 0;
    static constexpr char NAME[] = "Xft.dpi";
    for (const char* line = resources; *line != '\0';) {
        const char* next = std::strchr(line, '\n');
        const char* at = line;
        while (isBlank(*at)) ++at;
        // Only a prefix is matched here: a longer name such as "Xft.dpiX" passes, then fails at
        // the colon test, and the search goes on with the next line.
        if (std::strncmp(at, NAME, sizeof NAME - 1) == 0) {
            at += sizeof NAME - 1;
            while (isBlank(*at)) ++at;
            if (*at == ':') {
                ++at;
                char* end = nullptr;
                const double dpi = std::strtod(at, &end);
                // The value ends at the line's end, blanks aside.
                while (end != at && isBlank(*end)) ++end;
                if (end != at && (*end == '\0' || *end == '\n' || *end == '\r') && std::isfinite(dpi) && dpi > 0) {
                    double scale = dpi / 96.0;
                    // 191.5 dpi gives 1.995 and becomes 2, while 144 dpi stays 1.5.
                    if (std::fabs(scale - std::round(scale)) < 0.01) scale = std::round(scale);
                    // 72 dpi gives 0.75 and is raised to 1, so a value found is never mistaken for
                    // the 0 that means none.
                    if (scale < 1) scale = 1;
                    if (scale > MAX_DESKTOP_SCALE) scale = MAX_DESKTOP_SCALE;
                    return scale;
                }
            }
        }
        if (next == nullptr) break;
        line = next + 1;
    }
    return 0;
}

double x11DesktopScale(Display* display)
{
    // GDK_SCALE=1 is an answer too: Xft.dpi is then not looked at.
    if (const int scale = gdkScaleOf(std::getenv("GDK_SCALE")); scale != 0) return scale;
    if (const double scale = xftScaleOf(XResourceManagerString(display)); scale != 0) return scale;
    return 1;
}

}  // namespace w32
