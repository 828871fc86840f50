#pragma once
// The one choice between the SIMD and the plain builds of the pixel and span kernels: what the
// processor runs and the one setting that forces the plain kernels (VELMORA_SIMD=plain).
namespace pixels {

bool cpu_has_avx2();
// AVX-512 with its byte and word instructions and its byte permutes (BW and VBMI), which the
// present's widest kernel needs.
bool cpu_has_avx512();
// false when the environment says VELMORA_SIMD=plain (read once, on first use).
bool simd_allowed();

} // namespace pixels
