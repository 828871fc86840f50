#pragma once
// Private to platform/pixels/: builds the kernel table from the row loops of the includer's namespace.
#include "pixels/PixelKernels.h"
#include "pixels/PixelRules.h"

namespace pixels::PIXELS_KERNEL_NS {

inline void fill_32(uint8_t* d, int32_t w, uint32_t v) { fill_row<4>(d, w, v); }
inline void fill_16(uint8_t* d, int32_t w, uint32_t v) { fill_row<2>(d, w, v); }

inline constexpr PixelKernels make_kernel_table(const char* name)
{
    return PixelKernels{
        name,
        &blend_row<Rgbx8888, Rgba8888, false>,
        &blend_row<Rgbx8888, Rgba8888, true>,
        &alpha_k_row<Rgbx8888, Rgbx8888, false>,
        &copy_row<Rgb565, Rgba8888, false>,
        &copy_row<Rgba8888, Rgb888, false>,
        &copy_row<Rgbx8888, Rgb888, false>,
        &fill_32,
        &fill_16,
    };
}

} // namespace pixels::PIXELS_KERNEL_NS
