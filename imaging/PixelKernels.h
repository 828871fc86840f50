#pragma once
// The row kernels of the hot pixel loops (plain and AVX2), in the imaging library's namespace.
#include "pixels/PixelKernels.h"

namespace tovak::g {

using pixels::pixel_kernels;
using pixels::PixelKernels;
using pixels::plain_pixel_kernels;
using pixels::set_simd_kernels_enabled;
using pixels::simd_pixel_kernels;

} // namespace tovak::g
