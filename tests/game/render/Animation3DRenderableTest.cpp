// The 3-D animation renderable: its end, its zoom with a fixed scale and its position.
#include "game/render/Animation3DRenderable.h"
#include "game/render/RenderLayers.h"

#include "animation/Model.h"
#include "animation/TextureControllers.h"
#include "animation/render/AnimationRender.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>

using tovak::math::Box2;
using tovak::math::Point2;
using tovak::popcap_game::Animation3DRenderable;
using namespace tovak::popcap::a3d;

namespace {

// Builds the smallest model with a known length: one object whose alpha controller runs from 0 to
// the given length. A test then picks its own end time, such as 2, without loading a model.
std::shared_ptr<Animation> lasting(float length)
{
    auto a = std::make_shared<Animation>();
    auto o = std::make_shared<Object>();
    auto c = std::make_shared<MaterialAlphaController>();
    c->start = 0;
    c->end = length;
    o->material.add_controller(c);
    // The object's own transformation spans no time, so the length of 2 expected from length()
    // below can come only from the controller's end.
    o->transformation.start = o->transformation.end = 0;
    a->objects.push_back(o);
    return a;
}

// Remembers where the layers put it for its draw.
class Watched : public Animation3DRenderable {
public:
    // The values are read inside the draw because the zoom holds only there; after layers.draw(),
    // x() gives the unzoomed position again.
    void draw(Sexy::Graphics&) override
    {
        drawn_x = x();
        drawn_scale = scale_x();
    }
    float drawn_x = 0, drawn_scale = 0;
};

} // namespace

TEST(Animation3DRenderable, KillsItselfAtTheEnd)
{
    Animation3DRenderable r;
    r.set_animation(lasting(2));
    EXPECT_FLOAT_EQ(r.length(), 2);
    r.set_kill_at_end();
    // Halves add up exactly in a float: three updates reach 1.5 and leave it alive, the fourth
    // lands on 2.0. Reaching the length therefore already counts as the end, without having to
    // pass it.
    for (int i = 0; i < 3; ++i) {
        r.update(0.5f);
        EXPECT_FALSE(r.is_dead()) << i;
    }
    r.update(0.5f);
    EXPECT_TRUE(r.is_dead());

    // With no animation set there is nothing to wait for, so even a step of 0.01 ends it.
    Animation3DRenderable empty;
    empty.set_kill_at_end();
    empty.update(0.01f);
    EXPECT_TRUE(empty.is_dead());

    // Running past the end kills nothing unless set_kill_at_end() was called: 5 is well beyond the
    // length of 1.
    Animation3DRenderable keeps;
    keeps.set_animation(lasting(1));
    keeps.update(5);
    EXPECT_FALSE(keeps.is_dead());
}

TEST(Animation3DRenderable, FixedScaleMovesButKeepsSize)
{
    Sexy::MemoryImage screen(64, 64);
    Sexy::Graphics g(&screen);
    for (bool fixed : {false, true}) {
        tovak::popcap_game::RenderLayers layers;
        auto r = std::make_shared<Watched>();
        r->fixed_scale = fixed;
        r->set_position(Point2<float>(10, 10));
        layers.add(r, 0);
        // The block maps 0..10 onto 0..20, so x = 10 is drawn at 20 either way, while the scale
        // becomes 2 only without fixed_scale.
        layers.add_zoom_block("x2", Box2<float>::from_corners(0, 0, 10, 10), Box2<float>::from_corners(0, 0, 20, 20), 0,
                              -100, 100);
        layers.update(0);
        layers.draw(g);
        EXPECT_FLOAT_EQ(r->drawn_x, 20) << fixed;
        EXPECT_FLOAT_EQ(r->drawn_scale, fixed ? 1 : 2) << fixed;
        EXPECT_FLOAT_EQ(r->x(), 10);
    }
}

TEST(Animation3DRenderable, Position)
{
    Animation3DRenderable r;
    r.set_position(Point2<float>(1.5f, -1.5f));
    // Halves round away from zero: -1.5 gives -2, where truncation or adding a half and flooring
    // would give -1.
    EXPECT_EQ(r.position(), Point2<int>(2, -2));
    r.set_x(7);
    EXPECT_FLOAT_EQ(r.y(), -1.5f);
    r.set_y(3);
    EXPECT_FLOAT_EQ(r.x(), 7);
    r.set_position(Point2<int>(4, 5));
    EXPECT_FLOAT_EQ(r.x(), 4);
    EXPECT_FLOAT_EQ(r.y(), 5);
}
