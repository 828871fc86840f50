#pragma once
// The base of every pixel operation. An image's apply calls exactly one entry: the palette entry for
// an image whose format carries a palette, otherwise the entry of its pixel type (a tag, always null).
#include <cstddef>

#include "imaging/PixelFormat.h"
#include "imaging/Rect.h"

namespace tovak::g {

class Image;

class Op {
public:
    Op() = default;
    Op(const Op&) = default;
    Op& operator=(const Op&) = default;
    virtual ~Op();

    virtual void run_palette() {}
    virtual void run(Raw88*) {}
    virtual void run(Index8*) {}
    virtual void run(Raw16*) {}
    virtual void run(Raw32*) {}
    virtual void run(Rgbx4444*) {}
    virtual void run(Rgba4444*) {}
    virtual void run(Rgbx5551*) {}
    virtual void run(Rgba5551*) {}
    virtual void run(Rgb565*) {}
    virtual void run(Rgb888*) {}
    virtual void run(Rgba8888*) {}
    virtual void run(Rgbx8888*) {}

    // Operations come from the global heap through these.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    Rect* rect = nullptr;   // null: the whole image; for two images, the destination rectangle
    Image* image = nullptr; // the target
};

} // namespace tovak::g

// Declares the overrides of an operation that handles the palette and every pixel type.
#define TOVAK_G_OP_ALL_FORMATS                                                                                         \
    void run_palette() override;                                                                                       \
    void run(Raw88*) override;                                                                                         \
    void run(Index8*) override;                                                                                        \
    void run(Raw16*) override;                                                                                         \
    void run(Raw32*) override;                                                                                         \
    void run(Rgbx4444*) override;                                                                                      \
    void run(Rgba4444*) override;                                                                                      \
    void run(Rgbx5551*) override;                                                                                      \
    void run(Rgba5551*) override;                                                                                      \
    void run(Rgb565*) override;                                                                                        \
    void run(Rgb888*) override;                                                                                        \
    void run(Rgba8888*) override;                                                                                      \
    void run(Rgbx8888*) override;
