#pragma once
// A format id with an optional palette.
#include <cstdint>

#include "imaging/Palette.h"

namespace tovak::g {

// A pixel value converted between two direct-colour formats; 0 when either id is outside 1-8.
// Unused bits of the result are 0; a 16-bit format converted to itself is returned unchanged.
uint32_t convert_pixel(uint32_t value, int32_t source_id, int32_t target_id);

class PelFmt {
public:
    PelFmt() = default;
    explicit PelFmt(int32_t id) : id_(id) {}
    // Refers to the palette without owning it; the caller keeps it alive.
    PelFmt(int32_t id, Palette* palette) : id_(id), palette_(palette) {}
    // Copies make their own copy of the palette.
    PelFmt(const PelFmt& other);
    PelFmt& operator=(const PelFmt& other);
    virtual ~PelFmt();

    int32_t id() const { return id_; }
    Palette* palette() const { return palette_; }
    bool owns_palette() const { return owns_palette_; }

    // value (a pixel of this format, or a palette index) in the target format.
    uint32_t convert(uint32_t value, int32_t target_id) const;
    // The pixel value of a 0xAARRGGBB colour: a conversion, or the nearest palette entry.
    uint32_t from_rgba(uint32_t colour) const;

private:
    void release_palette();

    int32_t id_ = 0;
    Palette* palette_ = nullptr;
    bool owns_palette_ = false;
};

} // namespace tovak::g
