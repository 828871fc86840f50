#pragma once
// Stored formats are little-endian: every reader and writer of stored bytes goes through these
// calls, which name the width and the byte order and work on any host and any alignment.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace win32 {

inline uint8_t read_u8(const uint8_t* p) { return p[0]; }
inline uint16_t read_u16_le(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t read_u32_le(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t read_u64_le(const uint8_t* p) { return uint64_t(read_u32_le(p)) | uint64_t(read_u32_le(p + 4)) << 32; }
inline int32_t read_i32_le(const uint8_t* p) { return static_cast<int32_t>(read_u32_le(p)); }
inline float read_f32_le(const uint8_t* p) { return std::bit_cast<float>(read_u32_le(p)); }
// The first `bytes` (0 to 4) bytes as an unsigned number, the first byte lowest.
inline uint32_t read_uint_le(const uint8_t* p, size_t bytes)
{
    uint32_t v = 0;
    for (size_t i = bytes; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

inline void write_u8(uint8_t* p, uint8_t v) { p[0] = v; }
inline void write_u16_le(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void write_u32_le(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void write_u64_le(uint8_t* p, uint64_t v)
{
    write_u32_le(p, uint32_t(v));
    write_u32_le(p + 4, uint32_t(v >> 32));
}
inline void write_i32_le(uint8_t* p, int32_t v) { write_u32_le(p, static_cast<uint32_t>(v)); }
inline void write_f32_le(uint8_t* p, float v) { write_u32_le(p, std::bit_cast<uint32_t>(v)); }
// The low `bytes` (0 to 4) bytes of v, the lowest first.
inline void write_uint_le(uint8_t* p, uint32_t v, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i, v >>= 8)
        p[i] = uint8_t(v);
}

// Pixel code that views 32-bit pixels as their bytes B, G, R, A (or stores a pixel with one
// native load) states its reliance on the host with this constant.
inline constexpr bool host_is_little_endian = std::endian::native == std::endian::little;

} // namespace win32
