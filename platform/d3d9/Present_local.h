#pragma once
// Private to platform/d3d9/: the linear stretch of a whole picture onto a 32-bit target, the
// present of the play screen onto the back buffer. The same bytes as the kernel table's
// stretch_linear (see RasterKernels.h): each source row mixed once, a band of rows at a time, and
// each destination row the lerp of two mixed rows, both as multiply-adds of byte pairs.
#include <cstdint>

#include "d3d9/Raster_local.h"
#include "d3d9/d3d9types.h"

namespace d3d9::detail {

// stretch_linear of the chosen kernels: through the present's AVX-512 or AVX2 kernel when the AVX2
// kernels are chosen and one of them takes the stretch, else through the table.
void present_linear(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                    int32_t w, int32_t h, uint32_t or_mask, int32_t du, int32_t dv);

// The AVX2 kernel: false (and nothing written) without AVX2 or for a source narrower than eight
// texels.
bool present_linear_avx2(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                         int32_t w, int32_t h, uint32_t or_mask, int32_t du, int32_t dv);

// The AVX-512 kernel (AVX-512BW and VBMI), the same bytes sixteen pixels at a time: false (and
// nothing written) for a source narrower than sixteen texels or a stretch whose blocks of sixteen
// columns spread over more than sixteen texels (a shrink). Call it only where the processor runs
// it (pixels::cpu_has_avx512()).
bool present_linear_avx512(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                           int32_t w, int32_t h, uint32_t or_mask, int32_t du, int32_t dv);

// The linear StretchRect of src_rect onto dst_rect of a 32-bit ARGB target through the AVX-512 or
// AVX2 kernel, with stretch's coordinates, when the AVX2 kernels are chosen; false (nothing written)
// where it leaves the stretch to stretch: other kernels, other target formats, sources narrower
// than eight or 16384 texels or more on a side.
bool stretch_linear_direct(const TexLevelView& src, const RECT& src_rect, const TargetView& dst, const RECT& dst_rect);

} // namespace d3d9::detail
