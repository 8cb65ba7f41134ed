// The desktop's scale on X11, as GNOME and KDE tell it to programs: GDK_SCALE (a whole number)
// in the environment, or else the Xft.dpi resource of the screen (RESOURCE_MANAGER) over 96.
// At a scale above 1 a window is made that much bigger and shows the game's picture that much
// bigger, as logical pixels, as the platform the game was designed for does for a program that
// declares no DPI awareness.
#pragma once
#include <X11/Xlib.h>

namespace w32 {

// The largest scale taken; beyond it the value is held to be a mistake.
inline constexpr double MAX_DESKTOP_SCALE = 8.0;

// The scale GDK_SCALE's value says: a whole number from 1 to MAX_DESKTOP_SCALE, or 0 when it says
// none (unset, empty, not a whole number, out of range).
int gdkScaleOf(const char* value);
// The scale the Xft.dpi line of a resource database (the text of RESOURCE_MANAGER) says: dpi / 96,
// within a hundredth of a whole number taken as that number, held to 1 .. MAX_DESKTOP_SCALE; 0
// when it has no such line or no readable value.
double xftScaleOf(const char* resources);

// The scale of the desktop beneath the display: GDK_SCALE, else Xft.dpi, else 1.
double x11DesktopScale(Display* display);

}  // namespace w32
