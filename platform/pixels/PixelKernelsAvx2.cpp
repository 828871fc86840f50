// The AVX2 build of the kernel table (this file is compiled with -mavx2).
#define PIXELS_KERNEL_NS avx2
#include "pixels/PixelKernelsTable_local.h"

namespace pixels {

extern const PixelKernels avx2_pixel_kernels;
const PixelKernels avx2_pixel_kernels = avx2::make_kernel_table("avx2");

} // namespace pixels
