/*
 * Draws one image onto another, mixing by alpha where the source format has it and copying
 * otherwise. As in OpAssignStd, the target's format picks an entry that builds an implementation
 * for that type, and the source's format then picks the loop. Targets that hold palette indexes
 * are not mixed: they share copy_into_index with the plain copy.
 */
#include "imaging/OpDrawStd.h"

#include "imaging/CopyLoops_local.h"

namespace tovak::g {

namespace detail {

template <class T, class S, bool Keyed>
RowFn blend_row_fn()
{
    // A 4-byte target with an Rgba8888 source takes its row function from the pixel_kernels table
    // at run time; other pairs use the template loop. Both have the same signature, so blend_block
    // need not know which it got.
    if constexpr (Px<T>::bytes == 4 && std::is_same_v<S, Rgba8888>)
        return Keyed ? pixel_kernels().blend_8888_keyed : pixel_kernels().blend_8888;
    else
        return &plain::blend_row<T, S, Keyed>;
}

// T <- S for a source with alpha: every pixel mixed by its own alpha.
template <class T, class S>
void blend_block(const BlitArgs& a)
{
    const uint32_t key = a.source.key;
    // The key test is settled once for the whole block, so the unkeyed row function is a separate
    // one. The key is passed in both cases to keep a single call form.
    const RowFn row = a.source.key_on ? blend_row_fn<T, S, true>() : blend_row_fn<T, S, false>();
    blit_rows(a.target, a.x, a.y, a.source, a.source_rect,
              [&](uint8_t* d, const uint8_t* s, int32_t w) { row(d, s, w, key); });
}

} // namespace detail

namespace {

template <class T>
class OpDrawStdImplementation final : public OpDrawStd {
public:
    // Takes over the rectangles and image pointers of the outer operation, while the entries stay
    // those of this class.
    explicit OpDrawStdImplementation(const BOp& op) { static_cast<BOp&>(*this) = op; }

    // Palette sources are copied, not mixed, with the same loop as in OpAssignStd.
    void run_palette() override { detail::copy_palette_block<T>(detail::blit_args(*this)); }
    void run(Raw88*) override { detail::not_implemented(); }
    void run(Index8*) override { detail::not_implemented(); }
    void run(Raw16*) override { detail::not_implemented(); }
    void run(Raw32*) override { detail::not_implemented(); }
// The branch is decided at compile time for each pair: a source type with ab of 0 gets the plain
// copy, and blend_block is not instantiated for it.
#define TOVAK_G_SOURCE(S)                                                                                              \
    void run(S*) override                                                                                              \
    {                                                                                                                  \
        if constexpr (plain::Px<S>::ab != 0)                                                                           \
            detail::blend_block<T, S>(detail::blit_args(*this));                                                       \
        else                                                                                                           \
            detail::copy_block<T, S>(detail::blit_args(*this));                                                        \
    }
    TOVAK_G_DIRECT_FORMATS(TOVAK_G_SOURCE)
#undef TOVAK_G_SOURCE
};

} // namespace

void OpDrawStd::run_palette() { detail::copy_into_index(detail::blit_args(*this)); }
void OpDrawStd::run(Index8*) { detail::copy_into_index(detail::blit_args(*this)); }

// The raw types have no entry here, so a raw target falls to the empty ones in Op and nothing is
// drawn, while a raw source reaches not_implemented through impl.
#define TOVAK_G_TARGET(T)                                                                                              \
    void OpDrawStd::run(T*)                                                                                            \
    {                                                                                                                  \
        OpDrawStdImplementation<T> impl(*this);                                                                        \
        detail::dispatch(*source, impl);                                                                               \
    }
// The source's clip rectangle plays no part in the draw: its entry is picked directly.
TOVAK_G_DIRECT_FORMATS(TOVAK_G_TARGET)
#undef TOVAK_G_TARGET

} // namespace tovak::g
