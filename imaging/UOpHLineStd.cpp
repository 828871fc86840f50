/*
 * Draws the horizontal pattern line through two dispatches. For a direct format, run wraps the
 * operation in a copy typed to that format and gives it to the image's apply, and the copy's own
 * run passes the fields to axis_line.
 */
#include "imaging/UOpHLineStd.h"

#include "imaging/AxisLine_local.h"

namespace tovak::g {

namespace {

template <class T>
class UOpHLineStdImplementation final : public UOpHLineStd {
public:
    // Assigning through the base copies the operation's fields in one step, so a field added to
    // UOpHLineStd needs no change here.
    explicit UOpHLineStdImplementation(const UOpHLineStd& op) { static_cast<UOpHLineStd&>(*this) = op; }
    void run(T*) override
    {
        detail::axis_line<detail::Px<T>::bytes, false>(*image, *rect, start, length, pattern, colour);
    }
};

} // namespace

void UOpHLineStd::run_palette() { detail::not_implemented(); }
void UOpHLineStd::run(Raw88*) { detail::not_implemented(); }
void UOpHLineStd::run(Index8*) { detail::not_implemented(); }
void UOpHLineStd::run(Raw16*) { detail::not_implemented(); }
void UOpHLineStd::run(Raw32*) { detail::not_implemented(); }

// The copy overrides run for T alone; any other pixel type would land in the inherited run.
#define TOVAK_G_TARGET(T)                                                                                              \
    void UOpHLineStd::run(T*)                                                                                          \
    {                                                                                                                  \
        UOpHLineStdImplementation<T> impl(*this);                                                                      \
        image->apply(impl);                                                                                            \
    }
TOVAK_G_DIRECT_FORMATS(TOVAK_G_TARGET)
#undef TOVAK_G_TARGET

} // namespace tovak::g
