// The image renderable's ways of drawing through the renderer, side by side: plain, tinted, rotated
// about its middle and about a corner, scaled, scaled and rotated, on four free corners, additive.
#include "game/render/ImageRenderable.h"

#include "media/Graphics3D.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using tovak::math::Point2;
using tovak::popcap_game::ImageRenderable;

namespace {

// An arrow pointing right on a dark square, so that turns and mirrors show.
uint32_t arrow(int x, int y)
{
    const bool shaft = y >= 12 && y < 20 && x >= 4 && x < 20;
    const bool head = x >= 20 && x < 30 && std::abs(y - 16) <= (29 - x);
    if (shaft || head)
        return 0xFFF0C040u;
    return 0xFF303860u;
}

} // namespace

class ImageRenderablePicture : public rendertest::RendererTest {};

TEST_F(ImageRenderablePicture, EveryWayOfDrawing)
{
    Sexy::D3DInterface& r = open(320, 120);
    std::shared_ptr<Sexy::Image> image = rendertest::make_image(32, 32, arrow);
    Sexy::Graphics3D g(r.screen_image());
    g.SetColor(Sexy::Color(90, 90, 90));
    g.FillRect(0, 0, 320, 120);

    auto at = [&](float x, float y) {
        auto e = std::make_shared<ImageRenderable>(image);
        e->set_position(Point2<float>(x, y));
        return e;
    };
    std::vector<std::shared_ptr<ImageRenderable>> all;
    all.push_back(at(8, 8));  // plain
    all.push_back(at(48, 8)); // tinted, half transparent
    all.back()->set_color(Sexy::Color(120, 255, 120, 128));
    all.push_back(at(88, 8)); // a quarter turn about the middle
    all.back()->set_angle(1.5707964f, 16, 16);
    all.push_back(at(136, 8)); // an eighth about the top-left corner
    all.back()->set_angle(0.7853982f, 0, 0);
    all.push_back(at(176, 8)); // scaled
    all.back()->set_scale_x(2);
    all.back()->set_scale_y(0.5f);
    all.push_back(at(8, 60)); // scaled and a quarter turn
    all.back()->set_scale_x(1.5f);
    all.back()->set_scale_y(1.5f);
    all.back()->set_angle(1.5707964f, 16, 16);
    all.push_back(at(0, 0)); // on four free corners
    all.back()->set_corners({80, 60}, {130, 70}, {124, 110}, {74, 104});
    all.push_back(at(150, 60)); // additive over the plain one
    all.push_back(at(166, 68));
    all.back()->set_draw_mode(1);
    for (auto& e : all)
        e->draw(g);

    int w = 0, h = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 120);
    rendertest::expect_matches_reference(frame, w, h, "image_renderable_ways");
}
