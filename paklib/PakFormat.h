#pragma once
// The stored format of .pak archives, shared by the reader and the packer. All integers are
// little-endian:
//   u32 magic, u32 version (0 scrambled, 1 plain),
//   directory records { u8 flags (0x80 ends the directory), u8 name length n, n name bytes,
//                       i32 size, u64 file time },
//   the entries' data back to back in directory order.
// In a scrambled archive every byte from offset 8 on is XORed with scramble_byte; the magic and
// version may be stored either way. The scramble only keeps the contents from casual view.
#include <cstddef>
#include <cstdint>

#include "win32/LittleEndian.h"

namespace paklib::format {

constexpr uint32_t magic = 0xBAC04AC0;
constexpr uint8_t scramble_byte = 0xF7;
constexpr uint32_t version_scrambled = 0;
constexpr uint32_t version_plain = 1;
constexpr uint8_t end_of_directory = 0x80;
constexpr size_t header_size = 8;
constexpr size_t max_name_length = 255;
constexpr size_t record_fixed_size = 2 + 4 + 8;  // flags, length, size, file time
constexpr int64_t max_archive_size = 0x7FFFFFFF; // entry offsets are signed 32-bit

// The word with each of its four bytes scrambled.
constexpr uint32_t scrambled_word(uint32_t w) { return w ^ (uint32_t(scramble_byte) * 0x01010101u); }

using win32::read_u32_le;
using win32::read_u64_le;
using win32::write_u32_le;
using win32::write_u64_le;

// FILETIME (100 ns since 1601-01-01 UTC) from nanoseconds since 1970-01-01 UTC.
constexpr uint64_t file_time_from_unix_ns(int64_t ns)
{
    constexpr int64_t epoch_offset = 116444736000000000LL;
    const int64_t t = ns / 100 + epoch_offset;
    return t < 0 ? 0 : uint64_t(t);
}

} // namespace paklib::format
