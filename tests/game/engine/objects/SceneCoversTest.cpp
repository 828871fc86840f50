/*
 * Checks the record that ObjectsStaticData builds from a live scene: which objects others cover,
 * which lie uncovered, and where the change-scene actions lead. Both tests install the cover
 * hooks, make a Harness from inline scene XML, call build_from_scene and look up the entry of
 * "s1". The first then hides and shows an object between queries, so its steps depend on their
 * order.
 */
#include "game/engine/objects/SceneCovers.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

using namespace objectstest;

TEST(SceneCovers, LaterOverlappingObjectsCoverAndTheRecordsFollowWhatIsShown)
{
    install_scene_cover_hooks();
    // With 10 x 10 images and positions 5 apart on both axes, a and b share a 5 x 5 corner. c at
    // 50 and far at 80 reach nothing, so one pair is left.
    Harness h("<root><scenes><s1><objects><a position=\"0; 0\"/><b position=\"5; 5\"/><c position=\"50; 50\"/>"
              "<far position=\"80; 0\"/></objects></s1></scenes></root>");
    for (const char* name : {"a", "b", "c", "far"})
        h.scene->resources->images[name] = opaque_image(10, 10);
    auto a = std::make_shared<MaterialSceneObject>("a", 1);
    auto b = std::make_shared<MaterialSceneObject>("b", 2);
    auto c = std::make_shared<RenderableSceneObject>("c", 3);
    auto far = std::make_shared<MaterialSceneObject>("far", 4);
    // b goes in before a and is still expected as its cover, so the order of adding does not
    // decide which lies on top.
    for (auto o : std::vector<std::shared_ptr<RenderableSceneObject>>{c, b, a, far})
        h.add_and_start(o);

    ObjectsStaticData data;
    data.build_from_scene(*h.scene);
    const ObjectsStaticData::SceneStaticData* entry = data.find("s1");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->covers.size(), 1u);
    EXPECT_EQ(entry->covers.at("a"), ObjectsStaticData::Names{"b"});
    EXPECT_TRUE(data.is_covered("a", *h.scene));
    EXPECT_FALSE(data.is_covered("b", *h.scene));
    b->hide();
    EXPECT_FALSE(data.is_covered("a", *h.scene)); // its cover is hidden and in no container
    b->set_visible(true);

    // With a record of uncovered objects the live scene answers.
    data.add_uncovered_entry("s1");
    data.record_uncovered(*h.scene);
    EXPECT_EQ(data.uncovered().at("s1"), (ObjectsStaticData::Names{"b", "c", "far"}));
    EXPECT_TRUE(data.is_covered("a", *h.scene));
    EXPECT_TRUE(data.is_covered("nothing", *h.scene)); // an object the scene lacks
    // No new record_uncovered call follows this hide, yet the answer for a must change: the
    // recorded names alone, which lack a, could not give it.
    b->hide();
    EXPECT_FALSE(data.is_covered("a", *h.scene));
}

TEST(SceneCovers, TheChangeSceneActionsTheirListsRunGiveTheTargets)
{
    install_scene_cover_hooks();
    // Only door yields targets. Its list leaves out change_scene_3, gate's listed node is
    // inactive, lever's list names no scene change, and bare has no actions node around its
    // change_scene.
    Harness h("<root><scenes><s1><objects>"
              "<door><actions actions=\"play_sound; change_scene; change_scene_2\"><change_scene name=\"attic\"/>"
              "<change_scene_2 name=\"cellar\"/><change_scene_3 name=\"unlisted\"/></actions></door>"
              "<gate><actions actions=\"change_scene\"><change_scene name=\"yard\" active=\"false\"/></actions></gate>"
              "<lever><actions actions=\"play_sound\"><change_scene name=\"x\"/></actions></lever>"
              "<bare><change_scene name=\"y\"/></bare>"
              "</objects></s1></scenes></root>");
    ObjectsStaticData data;
    data.build_from_scene(*h.scene);
    const ObjectsStaticData::SceneStaticData* entry = data.find("s1");
    ASSERT_TRUE(entry);
    const std::map<std::string, std::string> want = {
        {"root/scenes/s1/objects/door/actions/change_scene", "attic"},
        {"root/scenes/s1/objects/door/actions/change_scene_2", "cellar"},
    };
    EXPECT_EQ(entry->change_scene_targets, want);
    std::string target;
    EXPECT_TRUE(data.change_scene_target("root/scenes/s1/objects/door/actions/change_scene", "s1", &target));
    EXPECT_EQ(target, "attic");
}
