// The renderables of the hand and of the lantern drawn through the renderer over the demo hall: the
// key in the hand with its outside contour over the chest it can open, a darkness lit at the pointer
// through the second texture, an ultra-violet sign lit where the lantern's ray falls on it, and a
// container frame with its close button. The pictures are the demo tool's.
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/ContainerFrameRenderable.h"
#include "game/engine/support/InventoryItemInHandRenderable.h"
#include "game/engine/support/LanternRenderables.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/GameObjects.h"
#include "game/render/RenderLayers.h"

#include "media/Graphics3D.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/ImageLib.h"
#include "support/TestSupport.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/Loaders.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;
using P = tovak::math::Point2<int>;

namespace {

constexpr int width = 320, height = 240;

std::shared_ptr<Sexy::Image> demo(const std::string& path)
{
    const std::string file = std::string(VELMORA_BUILD_DIR) + "/demo/packages/data/data/" + path + ".png";
    std::unique_ptr<ImageLib::Image> png = ImageLib::read_png(file);
    EXPECT_TRUE(png) << file;
    if (!png)
        return nullptr;
    const uint32_t* bits = png->mBits;
    const int w = png->mWidth;
    return rendertest::make_image(w, png->mHeight, [&](int x, int y) { return bits[y * w + x]; });
}

class Pointer : public logic::BaseInputHandler {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "Pointer"; }
    void mouse_move(bool) override {}
    void mouse_down(bool) override {}
    void mouse_up(bool) override {}
    void move(int x, int y) { set_cursor_position(P(x, y), false); }
};

struct DemoImages : tovak::popcap::ImageLoader {
    std::map<std::string, std::string> paths; // resource id -> demo picture
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        auto found = paths.find(id);
        return found == paths.end() ? nullptr : demo(found->second);
    }
};

class HandOfDemo : public InventoryItemInHandRenderable {
public:
    explicit HandOfDemo(std::shared_ptr<InventoryItemGameObject> item)
        : InventoryItemInHandRenderable(item, nullptr, true, false), item_(std::move(item))
    {
        images_->paths["inventory/key_in_hand"] = "objects/manor/lantern/key_in_hand";
    }
    std::shared_ptr<tovak::popcap::ImageLoader> image_loader() override { return images_; }
    std::shared_ptr<tovak::popcap::AnimationLoader> animation_loader() override { return nullptr; }

private:
    std::shared_ptr<InventoryItemGameObject> item_;
    std::shared_ptr<DemoImages> images_ = std::make_shared<DemoImages>();
};

std::shared_ptr<SceneObjectRenderable> placed(const std::string& path, float x, float y, float scale, int deep)
{
    auto r = std::make_shared<SceneObjectRenderable>(demo(path), deep);
    r->set_position(tovak::math::Point2<float>(x, y));
    r->set_scale(scale, scale);
    return r;
}

} // namespace

class ObjectRenderablesPicture : public rendertest::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        testsupport::write_file(dir.file("common.xml"),
                                "<root><common><container><close_button>"
                                "<corner hor_align=\"right\" ver_align=\"top\"/></close_button></container>"
                                "<tooltips><frame frame_image=\"frames/container\">"
                                "<border left=\"6\" top=\"6\" right=\"6\" bottom=\"6\"/></frame></tooltips>"
                                "</common></root>");
        selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml")));
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override
    {
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
        RendererTest::TearDown();
    }
    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter;
};

TEST_F(ObjectRenderablesPicture, HandLanternAndFrameOverTheHall)
{
    Sexy::D3DInterface& r = open(width, height);
    RenderLayers scene;
    // The hall at a quarter of its size, its chest at half.
    scene.add(placed("objects/manor/hall/hall_back", 0, 0, 0.25f, 0), 0);
    scene.add(placed("objects/manor/hall/chest", 24, 140, 0.5f, 1), 0);

    auto images = std::make_shared<DemoImages>();
    images->paths["buttons/container_close_normal"] = "gui/buttons/container_close_normal";
    images->paths["buttons/container_close_active"] = "gui/buttons/container_close_active";
    images->paths["frames/container"] = "gui/frames/container";
    auto frame =
        std::make_shared<ContainerFrameRenderable>("box", "frame", "corner", tovak::math::Point2<float>(16, 16),
                                                   tovak::math::Dimensions2<int>(120, 90), images, 2, [] {});
    scene.add(frame, 0);

    // The ultra-violet sign, lit over its left star and part of its right one.
    auto pointer = std::make_shared<Pointer>();
    pointer->move(226, 190);
    auto uv = std::make_shared<UltraVioletSceneObjectRenderable>(demo("objects/manor/lantern/uv_sign"), 3);
    uv->set_position(P(184, 160));
    uv->set_pointer_source(pointer);
    uv->set_ray_picture(demo("gui/lantern/lantern_ray"));
    uv->set_enabled(true);
    scene.add(uv, 0);
    scene.update(0);

    Sexy::Graphics3D g(r.screen_image());
    scene.draw(g);

    // The darkness over the top right corner, seen at the pointer through the lantern's light (clear
    // in its middle) at one and a half times its size, whose border continues beyond it; the quad
    // covers the darkness picture from the graphics' origin.
    auto darkness_pointer = std::make_shared<Pointer>();
    darkness_pointer->move(70, 56); // in the darkness's coordinates
    DarknessSceneObjectRenderable darkness(demo("objects/manor/lantern/darkness"), 4);
    darkness.set_light(demo("gui/lantern/lantern_light"), 1.5f);
    darkness.set_pointer_source(darkness_pointer);
    darkness.set_enabled(true);
    {
        Sexy::Graphics3D dark(g);
        dark.Translate(184, 8);
        darkness.draw(dark);
    }

    // The key in the hand over the chest that takes it: its outside contour shows.
    auto key = std::make_shared<InventoryItemGameObject>("key");
    HandOfDemo hand(key);
    hand.set_pointer(70, 176);
    hand.set_over_target(true);
    hand.update(0.25f);
    hand.draw(g);
    ASSERT_TRUE(hand.contour());

    int w = 0, h = 0;
    std::vector<uint32_t> pixels = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    rendertest::expect_matches_reference(pixels, width, height, "object_renderables_hand_lantern_frame");
}
