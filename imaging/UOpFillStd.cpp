/*
 * Fills a rectangle of an image with one raw pixel value. For a direct-colour format, run(T*)
 * wraps the operation in an implementation object for that pixel type and passes it to the image's
 * apply; the implementation's own run(T*) does the fill. Palette, index and raw types go to
 * not_implemented instead.
 */
#include "imaging/UOpFillStd.h"

#include "imaging/Dispatch_local.h"
#include "imaging/PixelKernels.h"

namespace tovak::g {

namespace {

template <int Bytes>
void fill_rect(Image& image, const Rect& requested, uint32_t colour)
{
    // Width and height come from the clipped rectangle, the same one that is locked, so the loop
    // stays inside the locked area.
    const Rect r = detail::clip_to_image(requested, image);
    Image::Lock lock(image, &r, lock_read_write);
    if (!lock.bits)
        return;
    const int32_t w = r.width(), h = r.height();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = lock.bits + intptr_t(y) * lock.pitch;
        // The kernel table has fills for 4 and 2 bytes only; other sizes use the plain loop.
        if constexpr (Bytes == 4)
            pixel_kernels().fill_32(row, w, colour);
        else if constexpr (Bytes == 2)
            pixel_kernels().fill_16(row, w, colour);
        else
            plain::fill_row<Bytes>(row, w, colour);
    }
}

template <class T>
class UOpFillStdImplementation final : public UOpFillStd {
public:
    // The cast selects the base class assignment, which copies the operation's settings into this
    // object.
    explicit UOpFillStdImplementation(const UOpFillStd& op) { static_cast<UOpFillStd&>(*this) = op; }
    // The pointer only selects the overload and is not read; image and rect are dereferenced, so
    // both must be set beforehand.
    void run(T*) override { fill_rect<detail::Px<T>::bytes>(*image, *rect, colour); }
};

} // namespace

void UOpFillStd::run_palette() { detail::not_implemented(); }
void UOpFillStd::run(Raw88*) { detail::not_implemented(); }
void UOpFillStd::run(Index8*) { detail::not_implemented(); }
void UOpFillStd::run(Raw16*) { detail::not_implemented(); }
void UOpFillStd::run(Raw32*) { detail::not_implemented(); }

#define TOVAK_G_TARGET(T)                                                                                              \
    void UOpFillStd::run(T*)                                                                                           \
    {                                                                                                                  \
        UOpFillStdImplementation<T> impl(*this);                                                                       \
        image->apply(impl);                                                                                            \
    }
TOVAK_G_DIRECT_FORMATS(TOVAK_G_TARGET)
#undef TOVAK_G_TARGET

} // namespace tovak::g
