#pragma once
// Format ids, the pixel record of every format and the bytes-per-pixel table.
#include <cstdint>

namespace pixels {

// Format ids; 1-8 are the direct-colour formats (3, 6 and 8 carry alpha).
namespace fmt {
inline constexpr int32_t none = 0;
inline constexpr int32_t rgb888 = 1;
inline constexpr int32_t rgbx8888 = 2;
inline constexpr int32_t rgba8888 = 3;
inline constexpr int32_t rgb565 = 4;
inline constexpr int32_t rgbx5551 = 5;
inline constexpr int32_t rgba5551 = 6;
inline constexpr int32_t rgbx4444 = 7;
inline constexpr int32_t rgba4444 = 8;
inline constexpr int32_t index8 = 9;
inline constexpr int32_t raw16 = 10;
inline constexpr int32_t raw32 = 11;
inline constexpr int32_t raw88 = 12;
inline constexpr int32_t count = 13;
} // namespace fmt

// Bytes of one pixel by format id (id 0 counts as 4).
inline constexpr int32_t bytes_per_pixel[fmt::count] = {4, 3, 4, 4, 2, 2, 2, 2, 2, 1, 2, 4, 2};

// Bytes of one pixel of any id; 0 for an id outside the table.
constexpr int32_t pixel_bytes(int32_t id) { return id >= 0 && id < fmt::count ? bytes_per_pixel[id] : 0; }

constexpr bool is_direct_format(int32_t id) { return id >= fmt::rgb888 && id <= fmt::rgba4444; }

// Pixel records: exactly as large as the pixel, channels from the least significant bits up.
// They also tag the per-format entries of the pixel operations.
struct Rgb888 {
    uint8_t blue, green, red;
};
struct Rgbx8888 {
    uint8_t blue, green, red, unused;
};
struct Rgba8888 {
    uint8_t blue, green, red, alpha;
};
struct Rgb565 {
    uint16_t blue : 5, green : 6, red : 5;
};
struct Rgbx5551 {
    uint16_t blue : 5, green : 5, red : 5, unused : 1;
};
struct Rgba5551 {
    uint16_t blue : 5, green : 5, red : 5, alpha : 1;
};
struct Rgbx4444 {
    uint16_t blue : 4, green : 4, red : 4, unused : 4;
};
struct Rgba4444 {
    uint16_t blue : 4, green : 4, red : 4, alpha : 4;
};
struct Index8 {
    uint8_t index;
};
struct Raw16 {
    uint16_t value;
};
struct Raw32 {
    uint32_t value;
};
struct Raw88 {
    uint8_t first, second;
};

static_assert(sizeof(Rgb888) == 3 && sizeof(Rgbx8888) == 4 && sizeof(Rgba8888) == 4);
static_assert(sizeof(Rgb565) == 2 && sizeof(Rgbx5551) == 2 && sizeof(Rgba5551) == 2);
static_assert(sizeof(Rgbx4444) == 2 && sizeof(Rgba4444) == 2 && sizeof(Index8) == 1);
static_assert(sizeof(Raw16) == 2 && sizeof(Raw32) == 4 && sizeof(Raw88) == 2);

} // namespace pixels
