/*
 * Stores a colour table as packed little-endian bytes and answers lookups by index, by nearest
 * colour and in other formats. The methods that need a single entry read it through entry(), which
 * turns an index out of range or an empty table into 0, and convert_pixel then changes the format.
 * entries_in() converts the whole table into one cache buffer, reused until another target is
 * asked for or a new table is assigned.
 */
#include "imaging/Palette.h"

#include <cstring>

#include "imaging/PelFmt.h"
#include "imaging/PixelFormat.h"
#include "win32/LittleEndian.h"

namespace tovak::g {

namespace {

size_t entry_bytes(int32_t format) { return size_t(pixel_bytes(format)); }

} // namespace

Palette::Palette(int32_t entry_format, uint32_t count, const void* entries) : entry_format_(entry_format), count_(count)
{
    const size_t size = size_t(count) * entry_bytes(entry_format);
    if (size > 0) {
        entries_.reset(new uint8_t[size]());
        if (entries)
            std::memcpy(entries_.get(), entries, size);
    }
}

Palette::Palette(const Palette& other) { *this = other; }

Palette& Palette::operator=(const Palette& other)
{
    if (this == &other)
        return *this;
    entries_.reset();
    entry_format_ = other.entry_format_;
    count_ = other.count_;
    // Format 0 marks the cache as empty, so the buffer built from the former entries is not handed
    // out for the new ones.
    cache_format_ = 0;
    const size_t size = size_t(count_) * entry_bytes(entry_format_);
    if (count_ > 0 && size > 0) {
        entries_.reset(new uint8_t[size]);
        std::memcpy(entries_.get(), other.entries_.get(), size);
    }
    return *this;
}

Palette::~Palette() = default;

uint32_t Palette::entry(uint32_t index) const
{
    const size_t bytes = entry_bytes(entry_format_);
    if (index >= count_ || !entries_ || bytes == 0)
        return 0;
    return win32::read_uint_le(entries_.get() + size_t(index) * bytes, bytes);
}

const uint8_t* Palette::entries_in(int32_t target)
{
    if (target < 0 || target >= fmt::count)
        return nullptr;
    if (cache_format_ != 0 && target == cache_format_ && cache_)
        return cache_.get();
    const size_t bytes = entry_bytes(target);
    const size_t size = size_t(count_) * bytes;
    // At least one byte is allocated, so an empty palette still yields a non-null pointer; null is
    // left to mean a target out of range.
    cache_.reset(new uint8_t[size > 0 ? size : 1]());
    for (uint32_t i = 0; i < count_; ++i) {
        const uint32_t v = convert_pixel(entry(i), entry_format_, target);
        for (size_t b = 0; b < bytes; ++b)
            cache_[size_t(i) * bytes + b] = uint8_t(v >> (8 * b));
    }
    cache_format_ = target;
    return cache_.get();
}

uint32_t Palette::nearest_index(uint32_t colour) const
{
    const int32_t r = int32_t((colour >> 16) & 0xFF), g = int32_t((colour >> 8) & 0xFF), b = int32_t(colour & 0xFF);
    uint32_t best = 0;
    // An entry must beat this squared distance: one channel off by 99 gives 9801 and qualifies,
    // off by 100 gives 10000 and does not. The strict comparison below keeps the lowest index on a
    // tie.
    int32_t best_distance = 10000;
    for (uint32_t i = 0; i < count_; ++i) {
        const uint32_t e = convert_pixel(entry(i), entry_format_, fmt::rgbx8888);
        const int32_t dr = int32_t((e >> 16) & 0xFF) - r, dg = int32_t((e >> 8) & 0xFF) - g, db = int32_t(e & 0xFF) - b;
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return i;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

void Palette::to_palette_entry(uint8_t out[4], uint32_t index) const
{
    const uint32_t e = entry(index);
    // Both formats hold red, green and blue in the same bits, so they share the shifts; other
    // entry formats are not converted here and give four zero bytes.
    if (entry_format_ == fmt::rgba8888 || entry_format_ == fmt::rgbx8888) {
        out[0] = uint8_t(e >> 16);
        out[1] = uint8_t(e >> 8);
        out[2] = uint8_t(e);
        if (entry_format_ == fmt::rgba8888)
            out[3] = uint8_t(e >> 24);
    } else {
        std::memset(out, 0, 4);
    }
}

} // namespace tovak::g
