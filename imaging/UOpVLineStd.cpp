/*
 * Draws the vertical pattern line by the same two dispatches as the horizontal one: the public run
 * builds a copy typed to the pixel format, and the image's apply leads to that copy's run, which
 * calls axis_line.
 */
#include "imaging/UOpVLineStd.h"

#include "imaging/AxisLine_local.h"

namespace tovak::g {

namespace {

template <class T>
class UOpVLineStdImplementation final : public UOpVLineStd {
public:
    explicit UOpVLineStdImplementation(const UOpVLineStd& op) { static_cast<UOpVLineStd&>(*this) = op; }
    void run(T*) override
    {
        // The true selects the vertical direction; the horizontal operation passes false with the
        // same arguments in the same order.
        detail::axis_line<detail::Px<T>::bytes, true>(*image, *rect, start, length, pattern, colour);
    }
};

} // namespace

// These targets build no typed copy and never reach apply; the call goes straight to
// not_implemented.
void UOpVLineStd::run_palette() { detail::not_implemented(); }
void UOpVLineStd::run(Raw88*) { detail::not_implemented(); }
void UOpVLineStd::run(Index8*) { detail::not_implemented(); }
void UOpVLineStd::run(Raw16*) { detail::not_implemented(); }
void UOpVLineStd::run(Raw32*) { detail::not_implemented(); }

#define TOVAK_G_TARGET(T)                                                                                              \
    void UOpVLineStd::run(T*)                                                                                          \
    {                                                                                                                  \
        UOpVLineStdImplementation<T> impl(*this);                                                                      \
        image->apply(impl);                                                                                            \
    }
TOVAK_G_DIRECT_FORMATS(TOVAK_G_TARGET)
#undef TOVAK_G_TARGET

} // namespace tovak::g
