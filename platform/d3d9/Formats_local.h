#pragma once
// Private to platform/d3d9/: what the stand-in knows of each format, and the row conversions
// between stored pixels and 0xAARRGGBB values.
#include <cstdint>

#include "d3d9/d3d9types.h"

namespace d3d9::detail {

// Bytes of one stored pixel; 0 for a format the stand-in cannot store (DXT, YUV, float formats).
int32_t format_bytes(D3DFORMAT format);
bool is_depth_format(D3DFORMAT format);
// Formats whose pixels the rasterizer and StretchRect can write (render targets).
bool is_writable_colour_format(D3DFORMAT format);
// Formats that can be sampled as textures (decoded to 0xAARRGGBB).
bool is_sampled_format(D3DFORMAT format);
// 32-bit formats sampled straight from storage: their alpha OR mask (0xFF000000 for X8R8G8B8).
bool is_direct_argb(D3DFORMAT format, uint32_t* or_mask);

// n stored pixels to 0xAARRGGBB; palette: 256 entries 0xAARRGGBB for P8 and A8P8 (may be null).
void decode_row(D3DFORMAT format, const uint8_t* src, uint32_t* dst, int32_t n, const uint32_t* palette);
// n 0xAARRGGBB values to stored pixels of a writable colour format.
void encode_row(D3DFORMAT format, const uint32_t* src, uint8_t* dst, int32_t n);
// One 0xAARRGGBB value as a stored pixel (little-endian in the low bytes).
uint32_t encode_pixel(D3DFORMAT format, uint32_t argb);

} // namespace d3d9::detail
