#pragma once
// Something the property editor window can show a preview of: it is drawn at its position, in a
// box of its size.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

namespace Sexy {
class Graphics;
}

namespace tovak::popcap {

class PropertyWndInfoContext {
public:
    virtual math::Point2<int> position() const = 0;
    virtual math::Dimensions2<int> size() const = 0;
    // Draws at (0, 0); the caller has translated the graphics by the position.
    virtual void draw(Sexy::Graphics& graphics) = 0;
    virtual ~PropertyWndInfoContext() = default;
};

} // namespace tovak::popcap
