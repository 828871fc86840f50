#pragma once
// A holder that gives its object a position and a size the on-screen editor can move.
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

namespace tovak::popcap {

class RectanglePropertyHolderBase : public PopCapPropertyHolder {
public:
    using PopCapPropertyHolder::PopCapPropertyHolder;
    ~RectanglePropertyHolderBase() override;

    virtual math::Point2<int> position() const = 0;        // the stored position
    virtual math::Dimensions2<int> dimensions() const = 0; // the stored size
    virtual void set_position(const math::Point2<int>& position) = 0;
    virtual void set_dimensions(const math::Dimensions2<int>& dimensions) = 0;
    virtual math::Point2<int> screen_position() const = 0; // where the editor draws the handle
    virtual bool is_editable_on_screen() const = 0;
};

} // namespace tovak::popcap
