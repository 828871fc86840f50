#include "game/render/Renderer.h"

namespace tovak::popcap_game {

Renderer::ZoomMapping::ZoomMapping(const ZoomChain& chain)
{
    for (const ZoomData& block : chain) {
        const math::Box2<float>& s = block.source;
        const math::Box2<float>& t = block.target;
        const float gx = t.width() / s.width();
        const float gy = t.height() / s.height();
        a_ = gx * (a_ - s.left()) + t.left();
        b_ = gy * (b_ - s.top()) + t.top();
        c_ *= gx;
        d_ *= gy;
    }
}

math::Point2<float> Renderer::ZoomMapping::forward(const math::Point2<float>& p) const
{
    return {c_ * p.x() + a_, d_ * p.y() + b_};
}

math::Point2<float> Renderer::ZoomMapping::inverse(const math::Point2<float>& p) const
{
    return {(p.x() - a_) / c_, (p.y() - b_) / d_};
}

math::Dimensions2<float> Renderer::ZoomMapping::forward(const math::Dimensions2<float>& size) const
{
    return {c_ * size.width(), d_ * size.height()};
}

} // namespace tovak::popcap_game
