// The "fade" scene change from the demo hall to the demo attic drawn through the renderer: the
// hall's screenshot fades out above a black rectangle that fades out in its turn over the attic.
#include "game/engine/effects/ImageZoomInEffectRenderable.h"
#include "game/engine/effects/ShowSceneRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/render/RenderLayers.h"

#include "EffectHost.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "sexy/ImageLib.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using tovak::math::Point2;
using tovak::popcap_game::RenderLayers;
using tovak::popcap_game::kr_engine::SceneObjectRenderable;
using tovak::popcap_game::kr_engine::ShowSceneRenderable;

namespace {

// The title's screen, which the scenes' backgrounds fill.
constexpr int width = 1280, height = 768;

// The hall drawn into a render target of the screen's size, as the screen capture makes it.
std::shared_ptr<Sexy::RTImage> hall_screenshot(Sexy::D3DInterface& r);

std::shared_ptr<Sexy::Image> demo_picture(const std::string& scene, const std::string& name)
{
    const std::string path =
        std::string(VELMORA_BUILD_DIR) + "/demo/packages/data/data/objects/manor/" + scene + "/" + name + ".png";
    std::unique_ptr<ImageLib::Image> png = ImageLib::read_png(path);
    EXPECT_TRUE(png) << path;
    if (!png)
        return nullptr;
    const uint32_t* bits = png->mBits;
    const int w = png->mWidth;
    return rendertest::make_image(w, png->mHeight, [&](int x, int y) { return bits[y * w + x]; });
}

struct Placement {
    const char* name;
    float x, y, scale;
};

// The scenes' objects, as rendered from their drawings, drawn by their scene-object renderables
// where the level files place them.
void add_scene(RenderLayers& layers, const std::string& scene, const std::vector<Placement>& objects)
{
    int deep = 0;
    for (const Placement& p : objects) {
        auto r = std::make_shared<SceneObjectRenderable>(demo_picture(scene, p.name), deep++);
        r->set_position(Point2<float>(p.x, p.y));
        r->set_scale(p.scale, p.scale);
        layers.add(r, 0);
    }
}

const std::vector<Placement> hall = {{"hall_back", 0, 0, 1}, {"chest", 90, 560, 1}, {"door", 700, 232, 1}};
const std::vector<Placement> attic = {
    {"attic_back", 0, 0, 1}, {"trunk", 760, 416, 1}, {"vase", 1115, 300, 1}, {"lamp", 550, 340, 1}};

std::shared_ptr<Sexy::RTImage> hall_screenshot(Sexy::D3DInterface& r)
{
    auto screenshot = std::make_shared<Sexy::RTImage>(&r);
    screenshot->set_size(width, height);
    screenshot->clear();
    RenderLayers hall_layers;
    add_scene(hall_layers, "hall", hall);
    hall_layers.update(0);
    Sexy::Graphics3D g(screenshot.get());
    screenshot->begin_draw(&g);
    hall_layers.draw(g);
    screenshot->end_draw();
    return screenshot;
}

} // namespace

class FadePicture : public rendertest::RendererTest {};

TEST_F(FadePicture, HallToAttic)
{
    effecttest::Host host(width, height);
    effecttest::Game game; // nothing to prepare
    Sexy::D3DInterface& r = open(width, height);

    auto screenshot = hall_screenshot(r);

    auto frame = [&](RenderLayers& layers) {
        Sexy::Graphics3D g(r.screen_image());
        layers.draw(g);
        int w = 0, h = 0;
        std::vector<uint32_t> pixels = rendertest::back_buffer(r, w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        return pixels;
    };

    RenderLayers attic_alone;
    add_scene(attic_alone, "attic", attic);
    attic_alone.update(0);
    const std::vector<uint32_t> attic_frame = frame(attic_alone);

    RenderLayers layers;
    add_scene(layers, "attic", attic);
    auto show = std::make_shared<ShowSceneRenderable>(screenshot, &game, 0.75f, 0.5f);
    show->set_position(Point2<int>(0, 0));
    layers.add(show, 1);

    std::vector<uint32_t> pixels;
    for (int i = 0; i < 12; ++i) {
        layers.update(0.03125f);
        pixels = frame(layers);
    }
    EXPECT_EQ(show->fader().color().mAlpha, 128);
    EXPECT_EQ(show->black_alpha(), 64);
    EXPECT_FALSE(show->is_finished());
    rendertest::expect_matches_reference(pixels, width, height, "scene_change_fade_half");

    for (int i = 12; i < 24; ++i) {
        layers.update(0.03125f);
        pixels = frame(layers);
    }
    EXPECT_TRUE(show->is_finished());
    EXPECT_TRUE(pixels == attic_frame) << "the finished fade leaves the attic as it is drawn alone";
}

// The image zoom-in over the hall's screenshot three quarters of the way: the chest, its target
// moved in so that the half-screen rectangle stays on screen, magnified 1.75 times and half faded
// to black.
TEST_F(FadePicture, ImageZoomInTowardsTheChest)
{
    effecttest::Host host(width, height);
    Sexy::D3DInterface& r = open(width, height);
    auto screenshot = hall_screenshot(r);
    EXPECT_TRUE(screenshot->mRenderTargetDrawing); // set by every render target when it is made
    EXPECT_FALSE(Sexy::MemoryImage().mRenderTargetDrawing);

    tovak::popcap_game::kr_engine::ImageZoomInEffectRenderable zoom(screenshot, 1, 0.5f, 0.5f, {200, 635});
    EXPECT_EQ(zoom.target(), Point2<float>(320, 576));
    for (int i = 0; i < 24; ++i)
        zoom.update(0.03125f);
    EXPECT_FLOAT_EQ(zoom.remaining(), 0.25f);
    Sexy::Graphics3D g(r.screen_image());
    zoom.draw(g);
    EXPECT_FALSE(screenshot->mRenderTargetDrawing); // the drawing resets it
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = rendertest::back_buffer(r, w, h);
    rendertest::expect_matches_reference(pixels, w, h, "image_zoom_in_three_quarters");
}
