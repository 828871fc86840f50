/*
 * Blends a source image into a target with one constant alpha, choosing the pixel loop by both
 * formats. The run overload for the target format makes an implementation typed on that format and
 * passes it to the source image's apply; the implementation's own overloads then stand for the
 * source format. From there direct sources go to alpha_k_block and palette sources to
 * alpha_k_palette_block, which pick the row loop by format pair, alpha and colour key.
 */
#include "imaging/BOpAlphaK.h"

#include "imaging/CopyLoops_local.h"

namespace tovak::g {

namespace {

using detail::BlitArgs;
using detail::Px;

// The kernel table serves only the unkeyed Rgbx8888 pair; a keyed source of that pair takes the
// plain loop, which is told of the key by its template argument.
template <class T, class S, bool Keyed>
void alpha_k_rows(const BlitArgs& a, uint32_t k)
{
    const uint32_t key = a.source.key;
    detail::blit_rows(a.target, a.x, a.y, a.source, a.source_rect, [&](uint8_t* d, const uint8_t* s, int32_t w) {
        if constexpr (!Keyed && std::is_same_v<T, Rgbx8888> && std::is_same_v<S, Rgbx8888>)
            pixel_kernels().alpha_k_x8888(d, s, w, key, k);
        else
            plain::alpha_k_row<T, S, Keyed>(d, s, w, key, k);
    });
}

template <class T, class S>
void alpha_k_block(const BlitArgs& a, uint32_t k)
{
    // Two pairs have their own arithmetic for every k; the others settle 0 and 255 first.
    constexpr bool own = (std::is_same_v<T, Rgbx8888> && std::is_same_v<S, Rgbx8888>) ||
                         (std::is_same_v<T, Rgb565> && std::is_same_v<S, Rgb565>);
    if (k == 0)
        return;
    // The copy tests the colour key itself, so keyed pixels need no handling here. The two pairs
    // with their own arithmetic go on to the blend even at 255.
    if (!own && k == 255) {
        detail::copy_block<T, S>(a);
        return;
    }
    if (a.source.key_on)
        alpha_k_rows<T, S, true>(a, k);
    else
        alpha_k_rows<T, S, false>(a, k);
}

// Mode and the key test are fixed as template arguments of the row function, so keyed is examined
// once per row, not per pixel.
template <class T, int Mode>
void palette_rows(const BlitArgs& a, uint32_t k, const uint8_t* entries)
{
    const uint32_t key = a.source.key;
    const bool keyed = a.source.key_on;
    detail::blit_rows(a.target, a.x, a.y, a.source, a.source_rect, [&](uint8_t* d, const uint8_t* s, int32_t w) {
        if (keyed)
            plain::palette_alpha_k_row<T, Mode, true>(d, s, w, key, entries, k);
        else
            plain::palette_alpha_k_row<T, Mode, false>(d, s, w, key, entries, k);
    });
}

template <class T>
void alpha_k_palette_block(const BlitArgs& a, uint32_t k)
{
    if (k == 0)
        return;
    alignas(16) uint8_t entries[256 * 4];
    // The palette is converted to the target's format once, before the rows, so each pixel needs
    // only a lookup by its index.
    detail::padded_palette(a.source, Px<T>::id, entries);
    // Rgbx8888 and Rgb565 targets keep their mode for every k that gets here; only the other
    // targets switch to a separate mode at 255.
    if constexpr (std::is_same_v<T, Rgbx8888>)
        palette_rows<T, 1>(a, k, entries);
    else if constexpr (std::is_same_v<T, Rgb565>)
        palette_rows<T, 2>(a, k, entries);
    else if (k == 255)
        palette_rows<T, 3>(a, k, entries);
    else
        palette_rows<T, 0>(a, k, entries);
}

template <class T>
class BOpAlphaKImplementation final : public BOpAlphaK {
public:
    // Assigning the whole base part carries over the images, rectangles and alpha, and any field
    // added to BOpAlphaK later.
    explicit BOpAlphaKImplementation(const BOpAlphaK& op) { static_cast<BOpAlphaK&>(*this) = op; }

    // k above 255 is not meaningful; it is held at 255 so that the weights stay in range.
    uint32_t k() const { return alpha > 255 ? 255 : alpha; }

    void run_palette() override { alpha_k_palette_block<T>(detail::blit_args(*this), k()); }
    void run(Raw88*) override { detail::not_implemented(); }
    void run(Index8*) override { detail::not_implemented(); }
    void run(Raw16*) override { detail::not_implemented(); }
    void run(Raw32*) override { detail::not_implemented(); }
#define TOVAK_G_SOURCE(S)                                                                                              \
    void run(S*) override { alpha_k_block<T, S>(detail::blit_args(*this), k()); }
    // This list must cover what the target list below covers. A format without an override here
    // would reach the base's run, which would take the source format for a target and call apply
    // again.
    TOVAK_G_DIRECT_FORMATS(TOVAK_G_SOURCE)
#undef TOVAK_G_SOURCE
};

} // namespace

void BOpAlphaK::run_palette() { detail::not_implemented(); }
void BOpAlphaK::run(Raw88*) { detail::not_implemented(); }
void BOpAlphaK::run(Index8*) { detail::not_implemented(); }
void BOpAlphaK::run(Raw16*) { detail::not_implemented(); }
void BOpAlphaK::run(Raw32*) { detail::not_implemented(); }

// The source must be set before the operation runs, as it is used without a null test. The
// implementation lives on the stack, only for the length of the apply call.
#define TOVAK_G_TARGET(T)                                                                                              \
    void BOpAlphaK::run(T*)                                                                                            \
    {                                                                                                                  \
        BOpAlphaKImplementation<T> impl(*this);                                                                        \
        source->apply(impl);                                                                                           \
    }
TOVAK_G_DIRECT_FORMATS(TOVAK_G_TARGET)
#undef TOVAK_G_TARGET

} // namespace tovak::g
