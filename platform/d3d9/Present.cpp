// The linear present: the chosen kernels' stretch, or the present's AVX-512 or AVX2 kernel beside
// the AVX2 kernels.
#include "d3d9/Present_local.h"

#include <vector>

#include "d3d9/Formats_local.h"
#include "d3d9/RasterKernels.h"
#include "pixels/Simd.h"

namespace d3d9::detail {

namespace {

// The widest of the present's kernels the processor runs that takes the stretch.
bool present_simd(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                  int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv)
{
    // Both kernels refuse before writing a pixel (AVX-512 below 16 source columns or where a block
    // spans more than 16 texels, AVX2 below 8 columns), so the second starts on an untouched
    // destination and false means nothing was drawn.
    return (pixels::cpu_has_avx512() && present_linear_avx512(out, out_pitch, dw, dh, src, pitch, w, h, m, du, dv)) ||
           present_linear_avx2(out, out_pitch, dw, dh, src, pitch, w, h, m, du, dv);
}

} // namespace

void present_linear(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                    int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv)
{
    const RasterKernels& k = raster_kernels();
    // Compared by address, so that choosing another kernel set also keeps the present's own
    // kernels out.
    if (&k == avx2_raster_kernels() && present_simd(out, out_pitch, dw, dh, src, pitch, w, h, m, du, dv))
        return;
    // Kept per thread, so that later calls reuse its storage and threads never share it.
    thread_local std::vector<uint32_t> scratch;
    scratch.resize(size_t(stretch_scratch(dw)));
    k.stretch_linear(out, out_pitch, dw, dh, src, pitch, w, h, m, du, dv, scratch.data());
}

// False leaves the destination unwritten, and the stretch to the caller.
bool stretch_linear_direct(const TexLevelView& src, const RECT& sr, const TargetView& dst, const RECT& dr)
{
    uint32_t store_or = 0;
    const int32_t w = sr.right - sr.left, h = sr.bottom - sr.top;
    const int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    // Sizes below 16384 keep the 16.16 steps within int32_t even at a destination size of 1: 16383
    // << 16 is 1073676288. Narrow sources are refused by the kernels themselves.
    if (&raster_kernels() != avx2_raster_kernels() || !is_direct_argb(dst.format, &store_or) || w >= 16384 ||
        h >= 16384 || h < 1 || dw < 1 || dh < 1)
        return false;
    // The source pitch counts texels, the destination's counts bytes, hence the division by 4
    // below.
    const uint32_t* texels = src.texels + size_t(sr.top) * size_t(src.pitch) + size_t(sr.left);
    uint8_t* first = dst.bits + size_t(dr.top) * size_t(dst.pitch) + size_t(dr.left) * 4;
    // For example, 640 columns stretched to 1280 give a step of 32768, half a texel.
    return present_simd(reinterpret_cast<uint32_t*>(first), dst.pitch / 4, dw, dh, texels, src.pitch, w, h,
                        src.or_mask | store_or, int32_t((int64_t(w) << 16) / dw), int32_t((int64_t(h) << 16) / dh));
}

} // namespace d3d9::detail
