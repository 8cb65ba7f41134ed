// The contact sheet: every picture at twice its size on grey, the key shown as grey.
#pragma once
#include <vector>

#include "image.h"

namespace gen {

ImageRgba contactSheet(const std::vector<const Image*>& sprites, const std::vector<const Image*>& scenes);

}  // namespace gen
