/*
 * Folds zoom blocks, in chain order, into one scale and offset per axis.
 */
#include "game/render/Renderer.h"

namespace tovak::popcap_game {

Renderer::ZoomMapping::ZoomMapping(const ZoomChain& chain)
{
    for (const ZoomData& block : chain) {
        const math::Box2<float>& s = block.source;
        const math::Box2<float>& t = block.target;
        const float gx = t.width() / s.width();
        const float gy = t.height() / s.height();
        // Source 0 to 100 onto target 50 to 250: gx is 2, and a_ goes from 0 to 50.
        a_ = gx * (a_ - s.left()) + t.left();
        b_ = gy * (b_ - s.top()) + t.top();
        c_ *= gx;
        d_ *= gy;
    }
}

} // namespace tovak::popcap_game
