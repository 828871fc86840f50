// The sibling title's scene snapshot drawn through the renderer: the scene's visible objects by
// deep level, one of them moved and doubled by its layer's zoom block, a hidden one left out.
#include "game/engine/core/game/Ferrowick3Game.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/render/RenderLayers.h"

#include "media/RTImage.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

constexpr int width = 160, height = 120;

// An object drawn as a square of one colour (a soft edge of alpha on the left column), at a place.
class Square : public RenderableSceneObject {
public:
    Square(const std::string& name, int deep_level, uint32_t argb, int size, tovak::math::Point2<int> at)
        : RenderableSceneObject(name, deep_level), argb_(argb), size_(size), at_(at)
    {}
    const char* class_name() const override { return "class enginetest::Square"; }
    Renderable create_renderable(const std::shared_ptr<ObjectResources>&) override
    {
        std::shared_ptr<Sexy::Image> image = rendertest::make_image(
            size_, size_, [this](int x, int) { return x == 0 ? (argb_ & 0xFFFFFF) | 0x80000000u : argb_; });
        auto r = std::make_shared<SceneObjectRenderable>(image, deep_level());
        r->set_position(tovak::math::Point2<float>(float(at_.x()), float(at_.y())));
        return r;
    }

private:
    uint32_t argb_;
    int size_;
    tovak::math::Point2<int> at_;
};

} // namespace

class SceneSnapshot : public rendertest::RendererTest {};

TEST_F(SceneSnapshot, DrawsTheVisibleObjectsByDeepLevelThroughTheirLayersZoom)
{
    open(width, height);
    auto scene = std::make_shared<KestrelRoadScene>("hall");
    auto add = [&](std::shared_ptr<Square> object) {
        scene->add_object(object);
        object->on_start();
        return object;
    };
    add(std::make_shared<Square>("red", 5, 0xFFE03030u, 40, tovak::math::Point2<int>{30, 30}));
    add(std::make_shared<Square>("back", 0, 0xFF203050u, 160, tovak::math::Point2<int>{0, 0}));
    add(std::make_shared<Square>("green", 3, 0xFF30C040u, 40, tovak::math::Point2<int>{50, 50}));
    add(std::make_shared<Square>("hidden", 9, 0xFFFFFF00u, 30, tovak::math::Point2<int>{10, 10}))->set_visible(false);
    auto zoomed = add(std::make_shared<Square>("zoomed", 7, 0xFF4080F0u, 20, tovak::math::Point2<int>{100, 10}));

    // The zoomed square's layer doubles the band of deep levels 6 to 8 about (100, 10).
    RenderLayers layers;
    layers.add(zoomed->renderable(), 0);
    layers.add_zoom_block("double", tovak::math::Box2<float>(100, 10, 20, 20),
                          tovak::math::Box2<float>(100, 10, 40, 40), 0, 6, 8);
    layers.update(0);

    std::shared_ptr<Sexy::RTImage> snapshot = scene_snapshot(*scene, width, height);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->GetWidth(), width);
    const uint32_t* bits = snapshot->get_bits();
    std::vector<uint32_t> pixels(bits, bits + width * height);
    // The zoom lasts for the draw alone.
    EXPECT_EQ(zoomed->renderable()->x(), 100.0f);
    EXPECT_EQ(zoomed->renderable()->scale_x(), 1.0f);
    EXPECT_EQ(pixels[5 * width + 5] >> 24, 0xFFu); // the background covers the cleared target
    for (uint32_t& pixel : pixels)
        pixel |= 0xFF000000u; // the colours are compared
    rendertest::expect_matches_reference(pixels, width, height, "scene_snapshot");
}
