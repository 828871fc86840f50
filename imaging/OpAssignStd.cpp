/*
 * Copies pixels between images by choosing the loop in two steps. The target's format selects an
 * entry of OpAssignStd, which builds an implementation for that target type and passes it to the
 * source's apply; the source's format then selects the loop. Targets that hold palette indexes
 * skip the second step and take bytes only from index8 sources.
 */
#include "imaging/OpAssignStd.h"

#include "imaging/CopyLoops_local.h"

namespace tovak::g {

namespace detail {

void copy_index_block(const BlitArgs& a)
{
    // Indexes are one byte, so only the low byte of the key can match. They are copied as they
    // are, without comparing the two palettes.
    const uint32_t key = a.source.key & 0xFF;
    const bool keyed = a.source.key_on;
    blit_rows(a.target, a.x, a.y, a.source, a.source_rect, [&](uint8_t* d, const uint8_t* s, int32_t w) {
        for (int32_t i = 0; i < w; ++i)
            if (!keyed || s[i] != key)
                d[i] = s[i];
    });
}

void copy_into_index(const BlitArgs& a)
{
    // A source of another format leaves the target unchanged and raises nothing.
    if (a.source.format.id() == fmt::index8)
        copy_index_block(a);
}

} // namespace detail

namespace {

// The copy for one target pixel type T, run by the source's apply, whose entry picks the loop.
template <class T>
class OpAssignStdImplementation final : public OpAssignStd {
public:
    // Copies only the BOp part, that is the rectangles and image pointers; the object keeps its
    // own type and so its own overrides.
    explicit OpAssignStdImplementation(const BOp& op) { static_cast<BOp&>(*this) = op; }

    void run_palette() override { detail::copy_palette_block<T>(detail::blit_args(*this)); }
    // A source of a raw type, or an index8 source without a palette, raises an exception, as there
    // is no conversion to T.
    void run(Raw88*) override { detail::not_implemented(); }
    void run(Index8*) override { detail::not_implemented(); }
    void run(Raw16*) override { detail::not_implemented(); }
    void run(Raw32*) override { detail::not_implemented(); }
#define TOVAK_G_SOURCE(S)                                                                                              \
    void run(S*) override { detail::copy_block<T, S>(detail::blit_args(*this)); }
    TOVAK_G_DIRECT_FORMATS(TOVAK_G_SOURCE)
#undef TOVAK_G_SOURCE
};

} // namespace

void OpAssignStd::run_palette() { detail::copy_into_index(detail::blit_args(*this)); }
void OpAssignStd::run(Index8*) { detail::copy_into_index(detail::blit_args(*this)); }

// impl lives on the stack for the length of the call and works on copies of the pointers, so this
// operation's own fields stay as they were.
#define TOVAK_G_TARGET(T)                                                                                              \
    void OpAssignStd::run(T*)                                                                                          \
    {                                                                                                                  \
        OpAssignStdImplementation<T> impl(*this);                                                                      \
        source->apply(impl);                                                                                           \
    }
TOVAK_G_DIRECT_FORMATS(TOVAK_G_TARGET)
#undef TOVAK_G_TARGET

} // namespace tovak::g
