#pragma once
// Conversion of decoded 4:2:0 video pictures into 32-bit pixels whose bytes in memory are blue,
// green, red, alpha. Colour goes through libyuv where the processor has its SIMD paths and
// through integer tables otherwise; the alpha of alpha videos always through the tables.
#include <cstdint>

namespace Sexy {

// A decoded picture: the Y, U and V sample planes with their row strides in bytes. The chroma
// planes hold one sample per 2 by 2 block of pixels.
struct YuvPicture {
    const uint8_t* planes[3] = {};
    int32_t strides[3] = {};
    int32_t width = 0;
    int32_t height = 0;
};

// Builds the tables and picks the colour converter, once per process; later calls do nothing.
void init_yuv_tables();
// Whether colour pictures go through libyuv (which also sets every alpha byte to 255).
bool yuv_through_libyuv();
// Forces the table converter for colour whatever the processor offers (or lifts the force).
void set_yuv_tables_forced(bool on);

// Colour through the chosen converter, into width x height pixels at dst with rows pitch bytes apart.
void convert_yuv(const YuvPicture& picture, uint8_t* dst, int32_t pitch);
// The table converter: blue, green and red of each pixel; its alpha byte is left as it was.
void convert_yuv_to_bgr(const YuvPicture& picture, uint8_t* dst, int32_t pitch);
// The alpha byte of each pixel from the luma; its colour bytes are left as they were.
void convert_luma_to_alpha(const YuvPicture& picture, uint8_t* dst, int32_t pitch);

} // namespace Sexy
