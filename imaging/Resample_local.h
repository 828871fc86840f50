#pragma once
// Private to imaging/: helpers of the copies that clone and resize make.
#include <cstdint>

#include "imaging/Image.h"

namespace tovak::g::detail {

// Writes a raw value into every pixel of the image, for any pixel size and any format (palette
// images included), through one lock.
void prefill(Image& image, uint32_t value);

} // namespace tovak::g::detail
