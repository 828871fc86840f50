#pragma once
// The framed control shown under a resting cursor. The toolkit's tooltip builds on this base;
// the screen system needs only its placement offset and its closing hook.
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap {

class Tooltip : public Control {
public:
    using Control::Control;
    virtual math::Point2<int> offset() const { return {0, 0}; }
    virtual void on_closed() {}
};

} // namespace tovak::popcap
