#pragma once
// The colour table of an index image: entries of one direct-colour format, with a cache of the
// entries converted to one other format.
#include <cstdint>
#include <memory>

namespace tovak::g {

class Palette {
public:
    Palette() = default;
    // count entries of entry_format, copied from entries (zeros when entries is null).
    Palette(int32_t entry_format, uint32_t count, const void* entries = nullptr);
    Palette(const Palette& other);
    Palette& operator=(const Palette& other);
    ~Palette();

    int32_t entry_format() const { return entry_format_; }
    uint32_t count() const { return count_; }
    const uint8_t* entries() const { return entries_.get(); }
    uint8_t* entries() { return entries_.get(); }

    // The raw entry value at index in the entry format; 0 for an index at or past the count.
    uint32_t entry(uint32_t index) const;
    // All entries in the target format, count x bytes-per-pixel bytes, little-endian; cached for the
    // last target asked, valid until the next call with another target or the palette's end.
    const uint8_t* entries_in(int32_t target);
    const uint8_t* converted(int32_t target) { return entries_in(target); }
    // The first nearest entry to a 0x??RRGGBB colour; 0 when none is nearer than 10000.
    uint32_t nearest_index(uint32_t colour) const;
    // The entry as the bytes red, green, blue, flags of a device palette entry.
    void to_palette_entry(uint8_t out[4], uint32_t index) const;

private:
    int32_t entry_format_ = 0;
    uint32_t count_ = 0;
    std::unique_ptr<uint8_t[]> entries_;
    std::unique_ptr<uint8_t[]> cache_;
    int32_t cache_format_ = 0;
};

} // namespace tovak::g
