#pragma once
// Format ids, pixel records and bytes per pixel: the shared pixel vocabulary, in the imaging
// library's namespace.
#include "pixels/PixelFormat.h"

namespace tovak::g {

namespace fmt = pixels::fmt;
using pixels::bytes_per_pixel;
using pixels::Index8;
using pixels::is_direct_format;
using pixels::pixel_bytes;
using pixels::Raw16;
using pixels::Raw32;
using pixels::Raw88;
using pixels::Rgb565;
using pixels::Rgb888;
using pixels::Rgba4444;
using pixels::Rgba5551;
using pixels::Rgba8888;
using pixels::Rgbx4444;
using pixels::Rgbx5551;
using pixels::Rgbx8888;

} // namespace tovak::g
