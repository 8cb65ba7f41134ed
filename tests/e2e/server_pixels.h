// A window's pixels as the X server holds them (XGetImage, decoded through the visual's masks),
// for screens deeper than 24 bits, which screenshot tools read a shade off (ImageMagick's import
// takes a 30-bit DirectColor window's colours from its colormap, rounded down).
#pragma once

#include "harness.h"

namespace e2e {

struct ServerPixels {
    Image picture;   // each channel's top 8 bits
    long unwidened;  // pixels with a channel wider than 8 bits that is not its top 8 repeated below
};
ServerPixels serverPixels(const XServer& x, unsigned long window);

}  // namespace e2e
