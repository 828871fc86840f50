// TGA: true-colour pictures of 24 or 32 bits, uncompressed (type 2) or run-length (type 10), in
// either row order and either column order. A colour map, when present, is skipped; the footer is
// not needed.
#include "sexy/ImageLib.h"
#include "sexy/ImageLib_local.h"
#include "win32/LittleEndian.h"

#include <utility>

namespace ImageLib {

namespace {

inline uint32_t pixel_at(const uint8_t* p, int bytes)
{
    // Stored B, G, R (and A): the little-endian form of 0xAARRGGBB.
    return bytes == 4 ? win32::read_u32_le(p) : 0xFF000000u | win32::read_uint_le(p, 3);
}

} // namespace

std::unique_ptr<Image> decode_tga(const uint8_t* data, size_t size)
{
    if (!data)
        return nullptr;
    ByteReader in(data, size);
    uint8_t idLength = 0, mapType = 0, type = 0, mapEntryBits = 0, bits = 0, descriptor = 0;
    uint16_t mapFirst = 0, mapLength = 0, originX = 0, originY = 0, width = 0, height = 0;
    if (!in.read_u8(idLength) || !in.read_u8(mapType) || !in.read_u8(type) || !in.read_u16_le(mapFirst) ||
        !in.read_u16_le(mapLength) || !in.read_u8(mapEntryBits) || !in.read_u16_le(originX) ||
        !in.read_u16_le(originY) || !in.read_u16_le(width) || !in.read_u16_le(height) || !in.read_u8(bits) ||
        !in.read_u8(descriptor))
        return nullptr;
    if ((type != 2 && type != 10) || mapType > 1 || (bits != 24 && bits != 32) || !SizeAllowed(width, height))
        return nullptr;
    size_t mapBytes = mapType ? static_cast<size_t>(mapLength) * ((mapEntryBits + 7u) / 8u) : 0;
    if (!in.Skip(idLength) || !in.Skip(mapBytes))
        return nullptr;
    const int bytes = bits / 8;
    const size_t count = static_cast<size_t>(width) * height;
    // The least data the pixels can take: all of them, or one packet per 128 for run-length.
    size_t least = type == 2 ? count * bytes : (count + 127) / 128 * (1 + bytes);
    if (in.Remaining() < least)
        return nullptr;
    auto image = NewImage(width, height);
    if (!image)
        return nullptr;
    // Decode in file order, then place the rows and columns.
    uint32_t* out = image->mBits;
    if (type == 2) {
        const uint8_t* p = in.Here();
        for (size_t i = 0; i < count; ++i, p += bytes)
            out[i] = pixel_at(p, bytes);
    } else {
        size_t i = 0;
        while (i < count) {
            uint8_t header = 0;
            if (!in.read_u8(header))
                return nullptr;
            size_t n = (header & 0x7Fu) + 1u;
            if (n > count - i)
                return nullptr; // a packet past the last pixel
            if (header & 0x80) {
                if (in.Remaining() < static_cast<size_t>(bytes))
                    return nullptr;
                uint32_t v = pixel_at(in.Here(), bytes);
                in.Skip(static_cast<size_t>(bytes));
                for (size_t k = 0; k < n; ++k)
                    out[i++] = v;
            } else {
                if (in.Remaining() < n * bytes)
                    return nullptr;
                for (size_t k = 0; k < n; ++k, in.Skip(static_cast<size_t>(bytes)))
                    out[i++] = pixel_at(in.Here(), bytes);
            }
        }
    }
    if (!(descriptor & 0x20)) { // bottom row first
        for (int y = 0; y < height / 2; ++y) {
            uint32_t* a = out + static_cast<size_t>(y) * width;
            uint32_t* b = out + static_cast<size_t>(height - 1 - y) * width;
            for (int x = 0; x < width; ++x)
                std::swap(a[x], b[x]);
        }
    }
    if (descriptor & 0x10) { // right column first
        for (int y = 0; y < height; ++y) {
            uint32_t* row = out + static_cast<size_t>(y) * width;
            for (int x = 0; x < width / 2; ++x)
                std::swap(row[x], row[width - 1 - x]);
        }
    }
    return image;
}

} // namespace ImageLib
