/*
 * Converts single pixel values between the eight direct-colour formats and manages the palette a
 * format may carry. convert_pixel picks one instantiated function by source and then by target id;
 * PelFmt::convert feeds it the pixel itself or, with a palette, the entry at that index. The
 * presence of a palette, not the id, decides that route. owns_palette_ tells a private copy from a
 * borrowed palette, and release_palette relies on it.
 */
#include "imaging/PelFmt.h"

#include "imaging/PixelRules_local.h"

namespace tovak::g {

namespace {

using ConvertFn = uint32_t (*)(uint32_t);

template <class T, class S>
uint32_t convert_one(uint32_t v)
{
    return plain::convert_px<T, S>(v);
}

template <class S>
constexpr ConvertFn convert_from(int32_t target)
{
    switch (target) {
    case fmt::rgb888: return &convert_one<Rgb888, S>;
    case fmt::rgbx8888: return &convert_one<Rgbx8888, S>;
    case fmt::rgba8888: return &convert_one<Rgba8888, S>;
    case fmt::rgb565: return &convert_one<Rgb565, S>;
    case fmt::rgbx5551: return &convert_one<Rgbx5551, S>;
    case fmt::rgba5551: return &convert_one<Rgba5551, S>;
    case fmt::rgbx4444: return &convert_one<Rgbx4444, S>;
    case fmt::rgba4444: return &convert_one<Rgba4444, S>;
    default: return nullptr;
    }
}

ConvertFn convert_fn(int32_t source, int32_t target)
{
    switch (source) {
    case fmt::rgb888: return convert_from<Rgb888>(target);
    case fmt::rgbx8888: return convert_from<Rgbx8888>(target);
    case fmt::rgba8888: return convert_from<Rgba8888>(target);
    case fmt::rgb565: return convert_from<Rgb565>(target);
    case fmt::rgbx5551: return convert_from<Rgbx5551>(target);
    case fmt::rgba5551: return convert_from<Rgba5551>(target);
    case fmt::rgbx4444: return convert_from<Rgbx4444>(target);
    case fmt::rgba4444: return convert_from<Rgba4444>(target);
    default: return nullptr;
    }
}

} // namespace

uint32_t convert_pixel(uint32_t value, int32_t source_id, int32_t target_id)
{
    const ConvertFn f = convert_fn(source_id, target_id);
    // This check also guards the table lookup below: past it, source_id is one of the eight ids of
    // the switch.
    if (!f)
        return 0;
    // Only the source format's own bits take part.
    const int32_t bytes = bytes_per_pixel[source_id];
    // Four-byte formats skip the mask because shifting a 32-bit 1 by 32 is undefined. For two
    // bytes the mask is 0xFFFF, so 0x1234F800 enters as 0xF800.
    if (bytes < 4)
        value &= (1u << (bytes * 8)) - 1u;
    return f(value);
}

PelFmt::PelFmt(const PelFmt& other) : id_(other.id_)
{
    if (other.palette_) {
        palette_ = new Palette(*other.palette_);
        owns_palette_ = true;
    }
}

PelFmt& PelFmt::operator=(const PelFmt& other)
{
    if (this == &other)
        return *this;
    id_ = other.id_;
    // The copy is made before the release because other may merely borrow the palette this object
    // owns; releasing first would delete it before it was read.
    Palette* copy = other.palette_ ? new Palette(*other.palette_) : nullptr;
    release_palette();
    palette_ = copy;
    owns_palette_ = copy != nullptr;
    return *this;
}

PelFmt::~PelFmt() { release_palette(); }

void PelFmt::release_palette()
{
    if (owns_palette_)
        delete palette_;
    palette_ = nullptr;
    owns_palette_ = false;
}

uint32_t PelFmt::convert(uint32_t value, int32_t target_id) const
{
    if (palette_)
        return convert_pixel(palette_->entry(value), palette_->entry_format(), target_id);
    return convert_pixel(value, id_, target_id);
}

uint32_t PelFmt::from_rgba(uint32_t colour) const
{
    // nearest_index compares red, green and blue only, so the alpha of colour has no effect here.
    if (palette_)
        return palette_->nearest_index(colour);
    return convert_pixel(colour, fmt::rgba8888, id_);
}

} // namespace tovak::g
