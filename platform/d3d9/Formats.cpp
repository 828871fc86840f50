#include "d3d9/Formats_local.h"

#include "d3d9/Control.h"

#include <array>
#include <cstring>

#include "pixels/ChannelScale.h"
#include "win32/LittleEndian.h"

namespace d3d9::detail {

namespace {

using pixels::scale_channel;
using pixels::scale_table;

template <int N>
constexpr std::array<uint8_t, 256> narrow_table()
{
    std::array<uint8_t, 256> t{};
    for (uint32_t v = 0; v < 256; ++v)
        t[v] = static_cast<uint8_t>(scale_channel<8, N>(v));
    return t;
}

constexpr auto to5 = narrow_table<5>();
constexpr auto to6 = narrow_table<6>();
constexpr auto to4 = narrow_table<4>();
constexpr auto to1 = narrow_table<1>();

constexpr auto from5 = scale_table<5, 8>;
constexpr auto from6 = scale_table<6, 8>;
constexpr auto from4 = scale_table<4, 8>;
constexpr auto from3 = scale_table<3, 8>;
constexpr auto from2 = scale_table<2, 8>;

inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Stored pixels are read and written with native loads: the formats' byte order is the host's.
static_assert(win32::host_is_little_endian, "surfaces hold little-endian pixels");

inline uint16_t load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void store16(uint8_t* p, uint32_t v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}

} // namespace

int32_t format_bytes(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_L16: return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4: return 1;
    default: return 0;
    }
}

bool is_depth_format(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D32:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D16:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8: return true;
    default: return false;
    }
}

bool is_writable_colour_format(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: return true;
    default: return false;
    }
}

bool is_sampled_format(D3DFORMAT f)
{
    if (is_writable_colour_format(f))
        return true;
    switch (f) {
    case D3DFMT_P8:
    case D3DFMT_A8P8:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_A4L4:
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2: return true;
    default: return false;
    }
}

bool is_direct_argb(D3DFORMAT f, uint32_t* or_mask)
{
    if (f == D3DFMT_A8R8G8B8) {
        *or_mask = 0;
        return true;
    }
    if (f == D3DFMT_X8R8G8B8) {
        *or_mask = 0xFF000000u;
        return true;
    }
    return false;
}

void decode_row(D3DFORMAT f, const uint8_t* s, uint32_t* d, int32_t n, const uint32_t* palette)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: std::memcpy(d, s, size_t(n) * 4); return;
    case D3DFMT_X8R8G8B8:
        for (int32_t i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, s + i * 4, 4);
            d[i] = v | 0xFF000000u;
        }
        return;
    case D3DFMT_R8G8B8:
        for (int32_t i = 0; i < n; ++i)
            d[i] = argb(255, s[i * 3 + 2], s[i * 3 + 1], s[i * 3]);
        return;
    case D3DFMT_R5G6B5:
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = load16(s + i * 2);
            d[i] = argb(255, from5[v >> 11], from6[(v >> 5) & 63], from5[v & 31]);
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = load16(s + i * 2);
            const uint32_t a = f == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 255 : 0;
            d[i] = argb(a, from5[(v >> 10) & 31], from5[(v >> 5) & 31], from5[v & 31]);
        }
        return;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = load16(s + i * 2);
            const uint32_t a = f == D3DFMT_X4R4G4B4 ? 255 : from4[v >> 12];
            d[i] = argb(a, from4[(v >> 8) & 15], from4[(v >> 4) & 15], from4[v & 15]);
        }
        return;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = f == D3DFMT_R3G3B2 ? s[i] : load16(s + i * 2);
            const uint32_t a = f == D3DFMT_R3G3B2 ? 255 : v >> 8;
            d[i] = argb(a, from3[(v >> 5) & 7], from3[(v >> 2) & 7], from2[v & 3]);
        }
        return;
    case D3DFMT_P8:
        for (int32_t i = 0; i < n; ++i)
            d[i] = palette ? palette[s[i]] : 0xFFFFFFFFu;
        return;
    case D3DFMT_A8P8:
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t c = palette ? palette[s[i * 2]] : 0xFFFFFFFFu;
            d[i] = (c & 0xFFFFFFu) | (uint32_t(s[i * 2 + 1]) << 24);
        }
        return;
    case D3DFMT_A8:
        for (int32_t i = 0; i < n; ++i)
            d[i] = uint32_t(s[i]) << 24;
        return;
    case D3DFMT_L8:
        for (int32_t i = 0; i < n; ++i)
            d[i] = argb(255, s[i], s[i], s[i]);
        return;
    case D3DFMT_A8L8:
        for (int32_t i = 0; i < n; ++i)
            d[i] = argb(s[i * 2 + 1], s[i * 2], s[i * 2], s[i * 2]);
        return;
    case D3DFMT_A4L4:
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t l = from4[s[i] & 15];
            d[i] = argb(from4[s[i] >> 4], l, l, l);
        }
        return;
    default: std::memset(d, 0, size_t(n) * 4); return;
    }
}

uint32_t encode_pixel(D3DFORMAT f, uint32_t c)
{
    const uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (f) {
    case D3DFMT_A8R8G8B8: return c;
    case D3DFMT_X8R8G8B8: return c | 0xFF000000u;
    case D3DFMT_R8G8B8: return c & 0xFFFFFFu;
    case D3DFMT_R5G6B5: return (uint32_t(to5[r]) << 11) | (uint32_t(to6[g]) << 5) | to5[b];
    case D3DFMT_X1R5G5B5: return (uint32_t(to5[r]) << 10) | (uint32_t(to5[g]) << 5) | to5[b];
    case D3DFMT_A1R5G5B5: return (uint32_t(to1[a]) << 15) | (uint32_t(to5[r]) << 10) | (uint32_t(to5[g]) << 5) | to5[b];
    case D3DFMT_A4R4G4B4: return (uint32_t(to4[a]) << 12) | (uint32_t(to4[r]) << 8) | (uint32_t(to4[g]) << 4) | to4[b];
    case D3DFMT_X4R4G4B4: return (uint32_t(to4[r]) << 8) | (uint32_t(to4[g]) << 4) | to4[b];
    default: return 0;
    }
}

void encode_row(D3DFORMAT f, const uint32_t* s, uint8_t* d, int32_t n)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: std::memcpy(d, s, size_t(n) * 4); return;
    case D3DFMT_X8R8G8B8:
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = s[i] | 0xFF000000u;
            std::memcpy(d + i * 4, &v, 4);
        }
        return;
    case D3DFMT_R8G8B8:
        for (int32_t i = 0; i < n; ++i)
            win32::write_uint_le(d + i * 3, s[i], 3);
        return;
    default:
        for (int32_t i = 0; i < n; ++i)
            store16(d + i * 2, encode_pixel(f, s[i]));
        return;
    }
}

} // namespace d3d9::detail

namespace d3d9 {

int32_t pixel_bytes(D3DFORMAT format) { return detail::format_bytes(format); }

} // namespace d3d9
