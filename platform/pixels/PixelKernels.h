#pragma once
// The row kernels of the hot pixel loops as one table with two backends: the plain build and an
// AVX2 build of the same source. The backend is chosen once, on first use; the plain one is always
// present and is forced by VELMORA_SIMD=plain.
#include <cstdint>

namespace pixels {

struct PixelKernels {
    const char* name;
    // Rgba8888 drawn over a 32-bit target (Rgbx8888 or Rgba8888), plain and keyed.
    void (*blend_8888)(uint8_t* dst, const uint8_t* src, int32_t w, uint32_t key);
    void (*blend_8888_keyed)(uint8_t* dst, const uint8_t* src, int32_t w, uint32_t key);
    // Constant-alpha mix of Rgbx8888 onto Rgbx8888, any k from 0 to 255.
    void (*alpha_k_x8888)(uint8_t* dst, const uint8_t* src, int32_t w, uint32_t key, uint32_t k);
    // Copies: Rgba8888 to Rgb565, Rgb888 to Rgba8888, Rgb888 to Rgbx8888 (unused byte kept).
    void (*copy_8888_to_565)(uint8_t* dst, const uint8_t* src, int32_t w, uint32_t key);
    void (*copy_888_to_a8888)(uint8_t* dst, const uint8_t* src, int32_t w, uint32_t key);
    void (*copy_888_to_x8888)(uint8_t* dst, const uint8_t* src, int32_t w, uint32_t key);
    // Fill of 32-bit and 16-bit pixels.
    void (*fill_32)(uint8_t* dst, int32_t w, uint32_t value);
    void (*fill_16)(uint8_t* dst, int32_t w, uint32_t value);
};

// The backend in use.
const PixelKernels& pixel_kernels();
// The plain backend, and the AVX2 one (null when the processor lacks AVX2).
const PixelKernels& plain_pixel_kernels();
const PixelKernels* simd_pixel_kernels();
// true: the best backend the processor runs (the default); false: the plain one.
void set_simd_kernels_enabled(bool enabled);

} // namespace pixels
