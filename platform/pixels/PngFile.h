#pragma once
// PNG files of 0xAARRGGBB pixels, the one writer of the framework, the window layer and the
// Direct3D stand-in.
#include <cstdint>
#include <string>

namespace pixels {

struct PngOptions {
    bool alpha = true;    // RGBA; false writes RGB and drops the alpha byte
    int compression = -1; // zlib level 0 (stored) to 9; -1 the library's default
    bool filter = true;   // false: no row filters (frames written often)
};

// Writes `height` rows of `width` pixels, `pitch` pixels apart, as an 8-bit PNG through a
// temporary file renamed into place; false (and no file) on failure.
bool write_png_argb(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
                    const PngOptions& options = {});

} // namespace pixels
