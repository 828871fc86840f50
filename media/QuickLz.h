#pragma once
// Packing of pixel arrays in the QuickLZ 1.5 level-1 framing: a 3-byte (input below 216 bytes) or
// 9-byte header, then the body. Header byte 0: bit 0 compressed (else stored), bit 1 long header,
// bits 2-3 the level (1), bit 6 always set: 0x45/0x47 compressed, 0x44/0x46 stored. The short
// header holds the total and the uncompressed size in one byte each, the long one in 32 bits
// little-endian each. The compressed body is a byte-oriented LZ of literal runs and back
// references; data that does not shrink is stored.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Sexy {

// Scratch memory of the packer (its hash table); reusable, not shared between threads.
struct QuickLzState {
    QuickLzState();
    std::unique_ptr<uint32_t[]> table;
};

// The room the destination of quicklz_pack needs beyond the input's length.
constexpr size_t QUICKLZ_OVERHEAD = 400;
// The largest input quicklz_pack accepts.
constexpr uint64_t QUICKLZ_MAX_INPUT = 0xFFFFFFFFull - QUICKLZ_OVERHEAD;

// Packs length bytes into destination (at least length + QUICKLZ_OVERHEAD bytes). Returns the
// packed size including the header; 0 for an input of 0 bytes or above QUICKLZ_MAX_INPUT.
uint32_t quicklz_pack(const void* source, void* destination, size_t length, QuickLzState& state);

// The header's sizes; false when fewer bytes than the header are given or byte 0 is not a header.
bool quicklz_sizes(const void* source, size_t available, uint32_t& packed, uint32_t& unpacked);

// Unpacks into destination (capacity bytes). Returns the uncompressed size; 0 when the data is
// damaged, truncated (beyond source_size) or larger than the capacity. Never reads or writes
// outside the given ranges.
uint32_t quicklz_unpack(const void* source, size_t source_size, void* destination, size_t capacity,
                        QuickLzState& state);

} // namespace Sexy
