// Packed pixels: the QuickLZ header and data of a purged image, and packing any bytes back and forth.
#include "media/QuickLz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sexy::QuickLzState state{};
    uint32_t packed = 0, unpacked = 0;
    if (Sexy::quicklz_sizes(data, size, packed, unpacked)) {
        // The capacity a purged image would have: at most what a picture of the largest side holds.
        const size_t capacity = unpacked < (1u << 20) ? unpacked : (1u << 20);
        std::vector<uint8_t> out(capacity + 1);
        Sexy::quicklz_unpack(data, size, out.data(), capacity, state);
    }
    if (size > 0) {
        std::vector<uint8_t> packedBytes(size + Sexy::QUICKLZ_OVERHEAD);
        const uint32_t n = Sexy::quicklz_pack(data, packedBytes.data(), size, state);
        if (n == 0 || n > packedBytes.size())
            std::abort();
        std::vector<uint8_t> back(size);
        if (Sexy::quicklz_unpack(packedBytes.data(), n, back.data(), back.size(), state) != size ||
            std::memcmp(back.data(), data, size) != 0)
            std::abort(); // packing must give the bytes back
    }
    return 0;
}
