#pragma once
// A renderable the render layers can move and scale for the length of one draw, through its zoom
// blocks. One whose size does not follow the zoom keeps the base's scale: 1, and set_scale ignored.
#include "game/render/BaseRenderable.h"

namespace tovak::popcap_game {

class TransformationRenderable : public BaseRenderable {
public:
    TransformationRenderable() { transformation_ = this; }

    virtual void set_x(float x) = 0;
    virtual void set_y(float y) = 0;
    virtual void set_scale(float sx, float sy)
    {
        (void)sx;
        (void)sy;
    }
    virtual float x() const = 0;
    virtual float y() const = 0;
    virtual float scale_x() const { return 1.0f; }
    virtual float scale_y() const { return 1.0f; }
};

} // namespace tovak::popcap_game
