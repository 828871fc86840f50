#pragma once
// A renderable the render layers can move and scale for the length of one draw, through its zoom
// blocks. One whose size does not follow the zoom keeps the base's scale: 1, and set_scale ignored.
#include "game/render/BaseRenderable.h"
#include "game/render/Renderer.h"

#include <optional>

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

// Moves and scales a transformation renderable through a zoom mapping for one draw, and puts its
// position and scale back when it ends.
class TransformationScope {
public:
    TransformationScope(TransformationRenderable& renderable, const Renderer::ZoomMapping& mapping)
        : renderable_(renderable), x_(renderable.x()), y_(renderable.y()), scale_x_(renderable.scale_x()),
          scale_y_(renderable.scale_y())
    {
        const math::Point2<float> p = mapping.forward(math::Point2<float>(x_, y_));
        renderable_.set_x(p.x());
        renderable_.set_y(p.y());
        renderable_.set_scale(mapping.scale_x() * scale_x_, mapping.scale_y() * scale_y_);
    }
    TransformationScope(const TransformationScope&) = delete;
    TransformationScope& operator=(const TransformationScope&) = delete;
    ~TransformationScope()
    {
        renderable_.set_x(x_);
        renderable_.set_y(y_);
        renderable_.set_scale(scale_x_, scale_y_);
    }

private:
    TransformationRenderable& renderable_;
    float x_, y_, scale_x_, scale_y_;
};

// The zoom blocks of the renderable's layer that cover its deep level, composed; none without an
// owner or such blocks.
std::optional<Renderer::ZoomMapping> layer_transformation(const BaseRenderable& renderable);

} // namespace tovak::popcap_game
