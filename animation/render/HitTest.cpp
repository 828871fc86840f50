/*
 * Answers whether an animation covers a point, either by picking or by drawing it and reading a
 * pixel back. The drawn test keeps one small render target between calls, bound to the renderer
 * that made it.
 */
#include "animation/render/HitTest.h"

#include "animation/render/GraphicsSink.h"
#include "media/D3DInterface.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"

namespace tovak::popcap::a3d {

namespace {

Sexy::RTImage* g_target = nullptr;
Sexy::D3DInterface* g_target_renderer = nullptr;

} // namespace

void release_hit_test_target()
{
    delete g_target;
    g_target = nullptr;
    g_target_renderer = nullptr;
}

int hit_test(Animation& animation, float x, float y, float t, float scale, bool precise)
{
    if (precise)
        return animation.hit_test_precise(x, y, t);
    const Animation::Rect r = animation.bounds_at(t);
    // Right and bottom edges are outside; reversed bounds count as empty.
    if (r.left > r.right || r.top > r.bottom || x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return 0;
    Sexy::D3DInterface* renderer = Sexy::D3DInterface::current();
    if (!renderer)
        return 0;
    // A target belongs to its renderer, so a changed renderer needs a new one.
    if (g_target && g_target_renderer != renderer)
        release_hit_test_target();
    if (!g_target) {
        g_target = new Sexy::RTImage(renderer);
        g_target->set_size(2, 2);
        g_target_renderer = renderer;
    }
    // Cleared before every test, so that an earlier test's pixel never answers this one.
    g_target->clear();
    {
        Sexy::Graphics3D g(g_target);
        g_target->begin_draw(&g);
        GraphicsSink sink(g);
        // Shifting by -x, -y brings the tested point to pixel 0,0: the point 120,45 lands there.
        animation.draw(sink, -x, -y, t, scale, Sexy::Color(255, 255, 255, 255), -1);
        g_target->end_draw();
    }
    return static_cast<int>(g_target->get_pixel(0, 0).ToInt());
}

} // namespace tovak::popcap::a3d
