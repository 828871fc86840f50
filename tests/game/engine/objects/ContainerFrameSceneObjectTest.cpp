/*
 * Checks the frame drawn around an opened container: its saved form, its mouse handling and the
 * pictures it needs. A frame belongs to its container by name alone and is called
 * "container/frame/" and that name. The container makes it while opening, and a click on the
 * frame's button closes the container again through that name. Position and size may be set before
 * the frame has a renderable, which then takes them over at the start.
 */
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/support/ContainerFrameRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace objectstest;

namespace {

// The second container node holds the scene data of the frame object, found by the path in its
// name. It asks for an arrow cursor, which the frame overrides with the hand.
const char* const box_scene = "<root><scenes><s1><objects>"
                              "<box><container items=\"a\" frame=\"f\" show_time=\"0\" hide_time=\"0\"/></box><a/>"
                              "<container><frame><box cursor=\"arrow\"/></frame></container>"
                              "</objects></s1></scenes></root>";

} // namespace

TEST(ContainerFrame, KeepsItsNameAndMembersThroughSavingAndVersionZeroHasNoStyle)
{
    ContainerFrameSceneObject frame("box", "tip", "round", {10, 20}, {300, 200});
    EXPECT_EQ(frame.name(), "container/frame/box");
    const std::string form = saved(frame);
    ContainerFrameSceneObject back;
    bool good = false;
    load_from(back, form, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(back.name(), "container/frame/box");
    EXPECT_EQ(back.container_name(), "box");
    EXPECT_EQ(back.close_button_tooltip(), "tip");
    EXPECT_EQ(back.close_button_style(), "round");
    EXPECT_EQ(back.frame_position(), (math::Point2<int>{10, 20}));
    EXPECT_EQ(back.frame_dimensions(), (math::Dimensions2<int>{300, 200}));
    // The object's own position is restored from the frame position as well.
    EXPECT_EQ(back.position(), (math::Point2<int>{10, 20}));

    // Version 0 ends before the style.
    std::string old = form.substr(0, form.size() - 4 - 5);
    // The version is stored low byte first, so changing the first byte is enough to turn 1 into 0,
    // or into 2 further down.
    old[0] = 0;
    ContainerFrameSceneObject zero;
    load_from(zero, old, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(zero.close_button_style(), "");
    EXPECT_EQ(zero.frame_dimensions(), (math::Dimensions2<int>{300, 200}));

    std::string newer = form;
    newer[0] = 2;
    EXPECT_THROW(load_from(zero, newer), tovak::io::IOVersionException);
    // The cuts fall inside the version, in the middle of the fields, and one byte before the end.
    for (size_t cut : {size_t(2), form.size() / 2, form.size() - 1}) {
        ContainerFrameSceneObject part;
        load_from(part, form.substr(0, cut), &good);
        EXPECT_FALSE(good) << cut;
    }
}

TEST(ContainerFrame, ShowsTheHandAndItsButtonClosesTheBox)
{
    Harness h(box_scene);
    // Pictures must be in place before the objects that use them start.
    h.scene->resources->images["box"] = opaque_image(40, 30);
    h.scene->resources->images["a"] = opaque_image(10, 10);
    h.scene->resources->images["buttons/container_close_normal"] = opaque_image(16, 16);
    auto a = std::make_shared<MaterialSceneObject>("a", 10);
    auto box = std::make_shared<ContainerSceneObject>("box", 5);
    h.add_and_start(a);
    h.add_and_start(box);
    box->open(true, true, true);
    h.scene->update(0.6f); // the opening's hold ends; the frame starts and makes its renderable
    ASSERT_TRUE(box->is_open());
    auto frame = find_scene_object_named<ContainerFrameSceneObject>(*h.scene, "container/frame/box");
    // The box made this object itself, so the test has to find it in the scene by name.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->cursor_name().str(), "hand");
    auto* drawn = dynamic_cast<ContainerFrameRenderable*>(frame->renderable().get());
    ASSERT_NE(drawn, nullptr);

    frame->on_mouse_over();
    // Hovering activates the button and pressing selects it; both are checked here so that their
    // reset after the close means something.
    EXPECT_TRUE(drawn->activated());
    frame->on_press({0, 0});
    EXPECT_TRUE(drawn->selected());
    // Leaves just the sounds of the click and the close for the exact comparison below.
    h.scene->sounds.clear();
    frame->on_click({0, 0});
    h.scene->update(0.6f);
    EXPECT_FALSE(box->is_open());
    EXPECT_EQ(h.scene->sounds, (std::vector<std::string>{"container_close_button_deselected", "container_close"}));
    EXPECT_FALSE(drawn->selected());
    EXPECT_FALSE(drawn->activated());
}

TEST(ContainerFrame, MovesBeforeItHasARenderableAndTheRenderableStartsThere)
{
    Harness h;
    // The point and size types are spelled out because make_shared cannot deduce bare braces.
    auto frame = std::make_shared<ContainerFrameSceneObject>("box", "", "", math::Point2<int>{0, 0},
                                                             math::Dimensions2<int>{50, 50});
    // Nothing is drawn yet, so the frame can only remember these values. The renderable must start
    // at (30, 40), not at the (0, 0) of the constructor.
    frame->set_frame_position({30, 40});
    frame->set_frame_dimensions({120, 80});
    h.add_and_start(frame);
    auto* drawn = dynamic_cast<ContainerFrameRenderable*>(frame->renderable().get());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->int_position(), (math::Point2<int>{30, 40}));
    frame->close_container(); // no such container: nothing happens
}

// The box makes its frame object only as it opens, after the scene's groups are made; the box
// itself lists the frame's and close button's pictures with the scene's visible objects.
TEST(ContainerFrame, TheClosedBoxListsItsFramesPicturesWithTheVisibleObjects)
{
    // The container names its frame "f", and the common data maps that style to the picture
    // "frames/chest_frame". The list must hold the resolved picture, not the style's name.
    Harness h(box_scene, "s1",
              "<root><common><tooltips><f frame_image=\"frames/chest_frame\"/></tooltips></common></root>");
    auto box = std::make_shared<ContainerSceneObject>("box", 5);
    h.add_and_start(box);
    ASSERT_FALSE(box->is_open());
    RenderableSceneObject::ResourceList list;
    box->collect_resources(list);
    // The frame's picture and the button's three looks; with any of them missing from the list,
    // the first opening would need a picture that was not listed with the scene.
    for (const char* id : {"frames/chest_frame", "buttons/container_close_normal", "buttons/container_close_active",
                           "buttons/container_close_selected"}) {
        const auto at =
            std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first.str() == id; });
        ASSERT_NE(at, list.end()) << id;
        EXPECT_EQ(at->second, int(visible_objects_resources)) << id;
    }
}
