#pragma once
// The renderer's zoom data: a zoom block maps its source box onto its target box, and a chain of
// blocks applies them one after the other. A chain composes into one mapping x' = c * x + a,
// y' = d * y + b, found by running the chain on the point (0, 0) with the factors (1, 1).
#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <vector>

namespace tovak::popcap_game {

struct Renderer {
    struct ZoomData {
        math::Box2<float> source;
        math::Box2<float> target;
    };
    using ZoomChain = std::vector<ZoomData>;

    class ZoomMapping {
    public:
        ZoomMapping() = default; // the identity
        explicit ZoomMapping(const ZoomChain& chain);

        math::Point2<float> forward(const math::Point2<float>& p) const { return {c_ * p.x() + a_, d_ * p.y() + b_}; }
        math::Point2<float> inverse(const math::Point2<float>& p) const
        {
            return {(p.x() - a_) / c_, (p.y() - b_) / d_};
        }
        math::Dimensions2<float> forward(const math::Dimensions2<float>& size) const
        {
            return {c_ * size.width(), d_ * size.height()};
        }
        float offset_x() const { return a_; }
        float offset_y() const { return b_; }
        float scale_x() const { return c_; }
        float scale_y() const { return d_; }

    private:
        float a_ = 0, b_ = 0, c_ = 1, d_ = 1;
    };
};

} // namespace tovak::popcap_game
