#pragma once
// The abstract software image: size, format, optional colour key and clip rectangle; the pixels are
// reached only through locks, which concrete images provide.
#include <cstdint>
#include <memory>

#include "imaging/PelFmt.h"
#include "imaging/Rect.h"

namespace tovak::g {

class BOp;
class ImageContext;
class Op;

// Lock modes.
inline constexpr int32_t lock_read_write = 0;
inline constexpr int32_t lock_read = 1;
inline constexpr int32_t lock_discard = 3;

// Resampling modes of resize.
inline constexpr int32_t resample_nearest = 0;
inline constexpr int32_t resample_clamp = 1;
inline constexpr int32_t resample_wrap_x = 2;
inline constexpr int32_t resample_wrap_y = 3;
inline constexpr int32_t resample_wrap_xy = 4;

class Image {
public:
    // A scoped lock of a rectangle; unlocks on destruction when the lock was granted.
    class Lock {
    public:
        Lock(Image& image, const Rect* rect, int32_t mode);
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        virtual ~Lock();

        Image* image;
        Rect rect;
        int32_t mode;
        uint8_t* bits = nullptr; // the rectangle's top-left pixel
        int32_t pitch = 0;       // bytes from one row to the next
    };

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // A new image of the same kind, size, format and pixels, without key or clip rectangle.
    virtual std::unique_ptr<Image> clone() = 0;
    virtual void alloc_pixels() = 0;
    virtual void free_pixels() = 0;
    // Fills lock's rect, bits and pitch for rect (null: the whole image).
    virtual void lock(Lock& lock, const Rect* rect, int32_t mode) = 0;
    virtual void unlock(Lock& lock) = 0;
    virtual void set_color_key(uint32_t value);
    virtual void clear_color_key();
    // The stored value at (x, y); 0 outside the image.
    virtual uint32_t get_pixel(int32_t x, int32_t y);
    virtual Rect rect() const;
    // The bounding rectangle of the pixels that differ from the key (Rgba8888: alpha not 0).
    virtual void opaque_bounds(Rect& out);
    virtual ImageContext& context() const;
    virtual void reserved_1(int32_t) {}
    virtual void reserved_2(int32_t) {}
    virtual void reserved_3(int32_t) {}
    virtual void reserved_4(int32_t) {}

    // New size and format with fresh pixel memory; sizes whose pixels need more than 2^31 - 1 bytes
    // (or negative ones) are refused with an exception and leave the image as it was.
    void reset(int32_t width, int32_t height, const PelFmt& format);
    // Clips op's rectangle to the clip rectangle and calls op's entry for this image's format.
    void apply(Op& op);
    // Runs a two-image op with this image as target; a null source_rect means the whole source.
    void apply(const Rect& dst_rect, Image& source, const Rect* source_rect, BOp& op);
    void apply_from(const Rect& dst_rect, Image& source, const Rect* source_rect, BOp& op)
    {
        apply(dst_rect, source, source_rect, op);
    }
    // Fills rect (null: the whole image) with a raw pixel value of this image's format.
    void fill(uint32_t value, const Rect* rect);
    // Copies source_rect of source (null: all of it) to (x, y), converting formats.
    void assign(int32_t x, int32_t y, Image& source, const Rect* source_rect);
    // Makes this image a copy of source at width x height, resampled by mode.
    void resize(Image& source, int32_t width, int32_t height, int32_t mode);
    // A colour key given as a 0xAARRGGBB colour.
    void set_color_key_rgba(uint32_t colour);
    void set_clip(const Rect& clip_rect);
    void clear_clip();

    int32_t width = 0;
    int32_t height = 0;
    PelFmt format;
    bool key_on = false;
    uint32_t key_rgb = 0; // the key as a Rgbx8888 colour
    uint32_t key = 0;     // the key as stored, a pixel value of this image's format
    bool clip_on = false;
    Rect clip;
};

} // namespace tovak::g
