#include "game/render/RenderLayers.h"
#include "game/render/TransformationRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/GoldenPicture.h"
#include "tests/game/render/LoggingRenderables.h"
#include "tovak/Math.h"

#include <gtest/gtest.h>

#include <memory>

using tovak::math::Box2;
using tovak::popcap_game::RenderLayers;

namespace {

// A filled box that the zoom moves and scales.
class Box : public rendertest::Placed {
public:
    Box(float x, float y, float w, float h, Sexy::Color color, int deep_level)
        : Placed(x, y, deep_level), w_(w), h_(h), color_(color)
    {}
    void draw(Sexy::Graphics& g) override
    {
        using tovak::math::round_to_int;
        g.SetColor(color_);
        g.FillRect(round_to_int(x_), round_to_int(y_), round_to_int(w_ * sx_), round_to_int(h_ * sy_));
    }

private:
    float w_, h_;
    Sexy::Color color_;
};

} // namespace

// Layer 0: a grey ground, red (deep level 50) whole, green (150, from (40, 30) to (100, 90)) cut by the
// band's rectangle from (60, 20) to (150, 70) to a 40 x 40 square, blue (250) whole again and over it.
// Layer 1, drawn after: a yellow 60 x 60 box at (0, 0) drawn at half size at (110, 80) by a zoom block.
TEST(RenderLayersPicture, ClipBandAndZoom)
{
    Sexy::MemoryImage screen(160, 120);
    Sexy::Graphics g(&screen);
    RenderLayers layers;
    layers.add(std::make_shared<Box>(0, 0, 160, 120, Sexy::Color(48, 48, 48), 0), 0);
    layers.add(std::make_shared<Box>(10, 10, 40, 40, Sexy::Color(220, 40, 40), 50), 0);
    layers.add(std::make_shared<Box>(40, 30, 60, 60, Sexy::Color(40, 200, 60), 150), 0);
    layers.add(std::make_shared<Box>(90, 60, 40, 40, Sexy::Color(50, 80, 230), 250), 0);
    layers.push_clip_rect(0, Box2<int>::from_corners(60, 20, 150, 70), 100, 200, false);
    auto yellow = std::make_shared<Box>(0, 0, 60, 60, Sexy::Color(240, 220, 40), 5);
    layers.add(yellow, 1);
    layers.add_zoom_block("half", Box2<float>::from_corners(0, 0, 100, 100),
                          Box2<float>::from_corners(110, 80, 160, 130), 1, 0, 10);
    layers.update(0);
    layers.draw(g);
    EXPECT_EQ(yellow->x(), 0.0f);
    EXPECT_EQ(yellow->scale_x(), 1.0f);
    testsupport::expect_opaque_matches_reference(screen.GetBits(), 160, 120, "render_layers_clip_and_zoom");
}
