#pragma once
// Private to imaging/: builds the kernel table from the row loops of the includer's namespace.
#include "imaging/PixelKernels.h"
#include "imaging/PixelRules_local.h"

namespace tovak::g::TOVAK_G_KERNEL_NS {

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

} // namespace tovak::g::TOVAK_G_KERNEL_NS
