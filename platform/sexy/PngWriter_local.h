#pragma once
// Writes 32-bit A8R8G8B8 pixels (pitch in pixels) to a PNG file with alpha; false on failure.
#include <cstdint>
#include <string>

namespace Sexy {

bool WritePngArgb(const std::string& path, const uint32_t* pixels, int width, int height, int pitch);

} // namespace Sexy
