#pragma once
// A renderable that draws nothing and only maps points through a zoom chain, the way the render
// layers move a renderable for a draw; and the scope that moves a transformation renderable
// through a zoom mapping for one draw.
#include "game/render/Renderer.h"
#include "game/render/TransformationRenderable.h"

#include "tovak/Math.h"
#include "tovak/Point2.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

// Moves a transformation renderable through a zoom mapping for one draw.
class MappingScope {
public:
    MappingScope(TransformationRenderable& r, const Renderer::ZoomMapping& mapping)
        : r_(r), x_(r.x()), y_(r.y()), sx_(r.scale_x()), sy_(r.scale_y())
    {
        const math::Point2<float> p = mapping.forward(math::Point2<float>(x_, y_));
        r_.set_x(p.x());
        r_.set_y(p.y());
        r_.set_scale(mapping.scale_x() * sx_, mapping.scale_y() * sy_);
    }
    ~MappingScope()
    {
        r_.set_x(x_);
        r_.set_y(y_);
        r_.set_scale(sx_, sy_);
    }
    MappingScope(const MappingScope&) = delete;
    MappingScope& operator=(const MappingScope&) = delete;

private:
    TransformationRenderable& r_;
    float x_, y_, sx_, sy_;
};

// Its scale follows only set_scale_x and set_scale_y.
class TransformationInfoRenderable : public TransformationRenderable {
public:
    void draw(Sexy::Graphics&) override {}
    void set_x(float x) override { x_ = x; }
    void set_y(float y) override { y_ = y; }
    void set_scale(float, float) override {}
    float x() const override { return x_; }
    float y() const override { return y_; }
    float scale_x() const override { return scale_x_; }
    float scale_y() const override { return scale_y_; }
    virtual void set_scale_x(float sx) { scale_x_ = sx; }
    virtual void set_scale_y(float sy) { scale_y_ = sy; }
    void set_zoom_chain(Renderer::ZoomChain chain) { chain_ = std::make_shared<Renderer::ZoomChain>(std::move(chain)); }

    // The point through the chain, rounded half away from zero; false, the point unchanged, without
    // a chain.
    bool map_point(int& x, int& y)
    {
        math::Point2<int> point(x, y);
        if (!map_point(point))
            return false;
        x = point.x();
        y = point.y();
        return true;
    }
    bool map_point(math::Point2<int>& point)
    {
        if (!chain_ || chain_->empty())
            return false;
        const float old_x = x_, old_y = y_;
        x_ = float(point.x());
        y_ = float(point.y());
        {
            const MappingScope scope(*this, Renderer::ZoomMapping(*chain_));
            point = {math::round_to_int(x_), math::round_to_int(y_)};
        }
        x_ = old_x;
        y_ = old_y;
        return true;
    }

private:
    float x_ = 0, y_ = 0, scale_x_ = 1, scale_y_ = 1;
    std::shared_ptr<Renderer::ZoomChain> chain_;
};

} // namespace tovak::popcap_game::kr_engine
