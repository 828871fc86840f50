// The demo's hall as the engine builds it from its level data and its object folder: the door
// with its input mask, actions and contour style, the looping lamp, and a picture of it drawn
// through the renderer with the pointer on the door's handle (the door takes a click all over); the hook carried to the chest, the
// circles over the coin and the feather, a picture of the input masks with the hook held over the
// interface panel, and the chest opened into its frame over the blurred hall.
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialObjectInputMaskRenderable.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/logic/ObjectsStaticData.h"

#include "support/TestSupport.h"
#include "support/engine/objects/DemoHallFolder.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tests/media/RendererFixture.h"

#include "animation/render/AnimationLoader.h"
#include "media/Graphics3D.h"
#include "sexy/ImageLib.h"

#include "tovak/popcap/gui/GuiHost.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace objectstest;

namespace {

// The level data is read from the sources, the pictures (rendered from their drawings) and
// animations from the packages' folders in the build.
const std::string demo = std::string(VELMORA_TEST_DATA) + "/../../demo";

class DemoHall : public rendertest::RendererTest {};

// The hall is drawn at the title's screen size.
constexpr int hall_w = 1280, hall_h = 768;

// The frame drawn by the screen's layers.
std::vector<uint32_t> draw_hall(Sexy::D3DInterface& r, Harness& h, std::initializer_list<int> layers)
{
    Sexy::Graphics3D g(r.screen_image());
    g.SetColor(Sexy::Color(20, 20, 24));
    g.FillRect(0, 0, hall_w, hall_h);
    for (int layer : layers)
        h.screen->layers[layer].draw(g);
    int w = 0, ht = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, ht);
    EXPECT_EQ(w, hall_w);
    EXPECT_EQ(ht, hall_h);
    return frame;
}

// The hall's objects built from the demo's level data and pictures, added to the harness scene.
std::map<std::string, std::shared_ptr<RenderableSceneObject>> build_hall(Harness& h)
{
    h.screen->keep = true;
    EXPECT_TRUE(objectstest::load_demo_hall_folder(*h.scene->resources));
    SceneObjects objects;
    build_scene_objects("hall", *h.scene->resources, objects);
    std::map<std::string, std::shared_ptr<RenderableSceneObject>> by_name;
    for (const auto& o : objects) {
        by_name[o->name()] = o;
        h.scene->add_object(o);
    }
    h.scene->update(0);
    return by_name;
}

// The play area is the hall's own picture.
class HallScreen : public tovak::popcap::GuiHost {
public:
    HallScreen() { install(this); }
    ~HallScreen() override { install(nullptr); }
    int width() const override { return hall_w; }
    int height() const override { return hall_h; }
};

} // namespace

TEST_F(DemoHall, TheDoorIsMaskedAndHighlightedAndTheLampLoops)
{
    Sexy::D3DInterface& r = open(hall_w, hall_h);
    Harness h(testsupport::read_file(demo + "/packages/xml/xml/levels/hall.xml"), "hall",
              testsupport::read_file(demo + "/packages/xml/xml/properties.xml"));
    std::map<std::string, std::shared_ptr<RenderableSceneObject>> by_name = build_hall(h);
    ASSERT_TRUE(h.scene->resources->animations["lamp"]);
    EXPECT_TRUE(h.scene->resources->animations["lamp"]->is_looped());
    EXPECT_EQ(by_name.count("lamp/glow"), 0u); // the lamp's texture is no object
    EXPECT_EQ(by_name.count("lamp/lamp"), 0u);
    auto door = std::dynamic_pointer_cast<MaterialSceneObject>(by_name["door"]);
    ASSERT_TRUE(door);
    ASSERT_TRUE(door->input_mask());
    EXPECT_EQ(door->input_offset(), math::Vector2<int>(0, 0)); // its mask is the whole door
    EXPECT_EQ(door->cursor_name().str(), "hand");
    EXPECT_EQ(door->contour().str(), "door_glow");
    ASSERT_EQ(door->state_actions().size(), 1u);
    EXPECT_EQ(door->state_actions()[0]->name.str(), "change_scene");

    auto* lamp = dynamic_cast<Animation3dSceneObjectRenderable*>(by_name["lamp"]->renderable().get());
    ASSERT_TRUE(lamp);
    // The pointer on the handle hovers the door; the lamp rests at a fixed time.
    const math::Point2<int> handle(door->position().x() + 140, door->position().y() + 176);
    EXPECT_TRUE(door->inside(handle));
    EXPECT_FALSE(door->inside({door->position().x() + 1, door->position().y() + 1}));
    EXPECT_TRUE(door->inside({door->position().x() + 85, door->position().y() + 250})); // its panel, as its handle
    door->on_mouse_over();
    h.screen->layers[0].update(0.3f);
    lamp->set_time(1.0f);

    std::vector<uint32_t> hall = draw_hall(r, h, {0});
    rendertest::expect_matches_reference(hall, hall_w, hall_h, "scene_objects_demo_hall");
}

TEST_F(DemoHall, TheHookOpensTheChestAndTheCirclesCollectTwoObjects)
{
    register_scene_object_factories();
    Sexy::D3DInterface& r = open(hall_w, hall_h);
    Harness h(testsupport::read_file(demo + "/packages/xml/xml/levels/hall.xml"), "hall",
              testsupport::read_file(demo + "/packages/xml/xml/properties.xml"));
    std::map<std::string, std::shared_ptr<RenderableSceneObject>> by_name = build_hall(h);
    auto hook = std::dynamic_pointer_cast<ObjectInHandSceneObject>(by_name["hook"]);
    auto door = std::dynamic_pointer_cast<MaterialSceneObject>(by_name["door"]);
    auto circles = std::dynamic_pointer_cast<CirclesSceneObject>(by_name["ring"]);
    ASSERT_TRUE(hook);
    ASSERT_TRUE(door);
    ASSERT_TRUE(circles);
    ASSERT_TRUE(hook->input_mask());
    ASSERT_EQ(circles->item_count(), 2u);
    EXPECT_EQ(circles->item_name(0), "coin");
    EXPECT_EQ(circles->item_name(1), "feather");

    // The input masks shown, the hook taken into the hand and held over the interface panel (its
    // mask's overlay in the hand's layer, as the scene moves it there).
    h.screen->layers[0].add(std::make_shared<MaterialObjectInputMaskRenderable>(door), 0);
    auto panel = std::make_shared<tovak::popcap_game::ImageRenderable>(
        rendertest::make_image(hall_w, 64, [](int, int y) { return y < 4 ? 0xFFB09060u : 0xFF503828u; }));
    panel->set_position(math::Point2<float>(0, hall_h - 64));
    h.screen->layers[1].add(panel, 0);
    hook->take_into_hand();
    EXPECT_EQ(hook->render_layer(), 1);
    h.screen->layers[1].add(std::make_shared<MaterialObjectInputMaskRenderable>(hook), 0);
    hook->set_position(math::Point2<int>(600, hall_h - 80));
    for (int pass = 0; pass < 2; ++pass) // the overlays take their deep levels, then the layers sort
        for (RenderLayers& layers : h.screen->layers)
            layers.update(0);
    std::vector<uint32_t> hall = draw_hall(r, h, {0, 1});
    rendertest::expect_matches_reference(hall, hall_w, hall_h, "demo_hall_hook_over_panel");

    // Released on the chest, the hook opens it (its items and the backdrop's floor shown) and is
    // used up.
    h.scene->events.clear();
    auto chest = by_name["chest"];
    ASSERT_TRUE(chest);
    hook->set_position(math::Point2<int>(chest->position().x() + 110, chest->position().y() + 60));
    EXPECT_TRUE(hook->use_on_objects());
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"custom_action open_container", "custom_action show_object",
                                                         "custom_action set_objects_min_deep_level",
                                                         "custom_action hide_object", "custom_action set_mark"}));

    // A click on the coin sends it towards the circles.
    auto coin = std::dynamic_pointer_cast<MaterialSceneObject>(by_name["coin"]);
    ASSERT_TRUE(coin);
    coin->on_click({0, 0});
    EXPECT_FALSE(coin->is_visible());
    EXPECT_EQ(circles->flying_items().size(), 1u);

    // Both in, the circles are done for good and a press opens them no more: the ring leaves the
    // hall, so that nothing stays that looks as if a click would open it.
    auto feather = std::dynamic_pointer_cast<MaterialSceneObject>(by_name["feather"]);
    ASSERT_TRUE(feather);
    circles->take(coin, true);
    circles->take(feather, true);
    h.scene->ran.clear();
    circles->update(0.0f);
    EXPECT_TRUE(circles->is_completed());
    ASSERT_EQ(h.scene->ran.size(), 1u);
    EXPECT_EQ(h.scene->ran[0].name.str(), "hide_object");
    std::string hidden;
    EXPECT_TRUE(h.scene->ran[0].get_text(tovak::BasicStrDup(std::string("name")), hidden));
    EXPECT_EQ(hidden, "ring");
    circles->on_press({circles->position().x() + 48, circles->position().y() + 48});
    EXPECT_FALSE(circles->is_open());
}

// The switch runs its actions; the open chest shows its items on its inside in its frame over the
// blurred and darkened hall, every other object of the hall (the switch, the coin, the ring, the hook) under it.
TEST_F(DemoHall, TheOpenChestShowsItsItemsInItsFrameOverTheBlurredDarkenedHall)
{
    Sexy::D3DInterface& r = open(hall_w, hall_h);
    HallScreen screen;
    Harness h(testsupport::read_file(demo + "/packages/xml/xml/levels/hall.xml"), "hall",
              testsupport::read_file(demo + "/packages/xml/xml/properties.xml"));
    std::map<std::string, std::shared_ptr<RenderableSceneObject>> by_name = build_hall(h);
    auto chest = std::dynamic_pointer_cast<ContainerSceneObject>(by_name["chest"]);
    auto lamp_switch = std::dynamic_pointer_cast<ButtonSceneObject>(by_name["lamp_switch"]);
    ASSERT_TRUE(chest && lamp_switch);
    EXPECT_EQ(chest->items(), (std::set<std::string>{"chest_inside", "key", "medal"}));

    // A click on the switch runs its actions: its sound, the lamp shown and the mark that it is lit.
    h.scene->ran.clear();
    const math::Point2<int> on_switch(lamp_switch->position().x() + 12, lamp_switch->position().y() + 14);
    ASSERT_TRUE(lamp_switch->inside(on_switch));
    lamp_switch->on_press(on_switch);
    lamp_switch->on_click(on_switch);
    ASSERT_EQ(h.scene->ran.size(), 3u);
    EXPECT_EQ(h.scene->ran[0].name.str(), "play_sound");
    EXPECT_EQ(h.scene->ran[1].name.str(), "show_object");
    EXPECT_EQ(h.scene->ran[2].name.str(), "set_global_mark");

    chest->on_click({chest->position().x() + 110, chest->position().y() + 100});
    ASSERT_TRUE(chest->fader());
    EXPECT_TRUE(chest->fader()->need_blur());
    // The scene's "show_object" shows the items and the frame; this stand-in scene runs no actions.
    for (const char* name : {"chest_inside", "key", "medal"})
        by_name[name]->set_visible(true);
    auto frame = find_scene_object_named<ContainerFrameSceneObject>(*h.scene, "container/frame/chest");
    ASSERT_TRUE(frame);
    frame->set_visible(true);
    auto fader = chest->fader()->fader_renderable();
    ASSERT_TRUE(fader);
    for (int i = 0; i < 30; ++i) {
        h.scene->update(0.03f);
        h.screen->layers[0].update(0.03f);
    }
    EXPECT_TRUE(chest->is_open());
    EXPECT_EQ(fader->level(), 1.0f);

    Sexy::Graphics3D g(r.screen_image());
    g.SetColor(Sexy::Color(20, 20, 24));
    g.FillRect(0, 0, hall_w, hall_h);
    h.screen->layers[0].draw(g);
    EXPECT_TRUE(fader->snapshot());
    EXPECT_TRUE(fader->blurred());
    int w = 0, ht = 0;
    std::vector<uint32_t> hall = rendertest::back_buffer(r, w, ht);
    ASSERT_EQ(w, hall_w);
    rendertest::expect_matches_reference(hall, hall_w, hall_h, "scene_objects_demo_hall_chest_open");
}

// The covers the static data learns from the hall's shapes (masks, pictures, the lamp's frame and
// the bare boxes), with the chest's items apart from the objects outside it, and the uncovered set.
TEST_F(DemoHall, TheStaticDataLearnsTheHallsCovers)
{
    open(hall_w, hall_h);
    Harness h(testsupport::read_file(demo + "/packages/xml/xml/levels/hall.xml"), "hall",
              testsupport::read_file(demo + "/packages/xml/xml/properties.xml"));
    build_hall(h);
    install_scene_cover_tests();
    ObjectsStaticData data;
    data.build_from_scene(*h.scene);
    ASSERT_TRUE(data.find("hall"));
    std::string text;
    for (const auto& [covered, by] : data.find("hall")->covers) {
        text += covered + ":";
        for (const std::string& name : by)
            text += " " + name;
        text += "\n";
    }
    EXPECT_EQ(text, ""); // no shape of the hall lies wholly under a later one

    data.add_uncovered_entry("hall");
    data.record_uncovered(*h.scene);
    std::string uncovered;
    for (const std::string& name : data.uncovered()["hall"])
        uncovered += name + " ";
    EXPECT_EQ(
        uncovered,
        "chest chest_inside coin door feather hall_back hook housekeeper key lamp_switch medal ring "); // not the lamp
}
