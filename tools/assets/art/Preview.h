// Preview: lays the built pictures out the way the screens place them (design points, y up)
// so that sizes and fit can be judged before the screens themselves exist.
#pragma once

#include <functional>
#include <string>

#include "Canvas.h"

namespace art {

// Looks a picture up by frame or file name; nullptr when there is none.
using PictureLookup = std::function<const Canvas*(const std::string&)>;

bool writePreviews(const std::string& dir, const PictureLookup& lookup);

}  // namespace art
