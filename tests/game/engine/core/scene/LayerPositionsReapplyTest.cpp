/*
 * Checks how a scene takes exported layer positions into the property tree of its level. The
 * fixture writes both XML files to a temporary folder, makes it the working directory, installs a
 * property selecter and builds a scene with matching objects. Each test then calls
 * reapply_layer_positions and reads the tree back through attribute(). The working directory and
 * the selecter instance belong to the whole process, so they must be set before the level is
 * loaded and put back afterwards.
 */
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

namespace {

// A hall whose level file and exported layer positions lie in a work folder.
struct ReapplyFolder : ::testing::Test {
    testsupport::TempDir dir;
    // Taken when the fixture is constructed, before SetUp changes the directory.
    std::filesystem::path previous = std::filesystem::current_path();
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    std::shared_ptr<KestrelRoadScene> scene = std::make_shared<KestrelRoadScene>("hall");

    void SetUp() override
    {
        // The starting values differ from the exported ones, so each test can tell a kept value
        // from a written one.
        testsupport::write_file(dir.file("xml/levels/hall.xml"), R"(<root><scenes><hall><objects>
            <lamp object_type="image" position="1; 1" visible="true" alpha="1"/>
            <door object_type="material" position="0; 0" visible="false" input_offset="0; 0" deep_level="3"/>
            <chest object_type="container" position="0; 0"><container items="a" initially_hidden="b"/></chest>
            <box object_type="material" position="0; 0"/>
            </objects></hall></scenes></root>)");
        testsupport::write_file(dir.file("data/objects/hall/layer_positions.xml"), R"(<root>
            <lamp position="40; 50" dimensions="10; 12" alpha="0.5" visible="false"/>
            <lamp_shadow position="44; 58"/>
            <door position="7; 8" deep_level="x9" visible="true" input_offset="3; 4" full_image_offset="1;"/>
            <chest object_type="container" position="5; 6"><container items="c; d"/></chest>
            <box object_type="container" position="9; 9"/>
            <ghost position="1; 2"/>
            </root>)");
        // The files are found by relative paths, so this has to come before the level is loaded.
        std::filesystem::current_path(dir.path());
        PropertyManagerSelecter::set_instance(selecter);
        level_files("hall");
        // The tests look up the chest as the third object and the box as the fourth, so the order
        // matters. The box starts as a material object in order to be replaced.
        scene->add_object(std::make_shared<RenderableSceneObject>("lamp", 0));
        scene->add_object(std::make_shared<MaterialSceneObject>("door", 0));
        scene->add_object(std::make_shared<ContainerSceneObject>("chest", 0));
        scene->add_object(std::make_shared<MaterialSceneObject>("box", 0));
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time that folder is deleted.
    void TearDown() override
    {
        scene.reset();
        PropertyManagerSelecter::set_instance(nullptr);
        std::filesystem::current_path(previous);
    }
    std::string attribute(const std::string& object, const std::string& name)
    {
        auto node = selecter->manager("hall")->find("root/scenes/hall/objects/" + object);
        auto property = node ? node->find_property(name) : nullptr;
        return property ? property->value().str() : "<none>";
    }
};

} // namespace

TEST_F(ReapplyFolder, TheExportedLayersGoIntoTheObjectsTrees)
{
    std::vector<std::shared_ptr<RenderableSceneObject>> objects;
    scene->collect_renderable_objects(objects);
    ASSERT_EQ(objects.size(), 4u);

    scene->reapply_layer_positions(false);
    EXPECT_EQ(attribute("lamp", "position"), "40; 50");
    EXPECT_EQ(attribute("lamp", "dimensions"), "<none>"); // missing in the node: not created
    EXPECT_EQ(attribute("lamp", "alpha"), "0.5");
    EXPECT_EQ(attribute("lamp", "visible"), "false");
    // Derived from the separate lamp_shadow layer: its position minus the lamp's, 44 - 40 and 58 -
    // 50.
    EXPECT_EQ(attribute("lamp", "shadow_offset"), "4; 8"); // missing: created
    EXPECT_EQ(attribute("door", "position"), "7; 8");
    EXPECT_EQ(attribute("door", "deep_level"), "3");             // does not read: skipped
    EXPECT_EQ(attribute("door", "full_image_offset"), "<none>"); // not a pair
    EXPECT_EQ(attribute("door", "visible"), "true");
    EXPECT_EQ(attribute("door", "input_offset"), "3; 4");
    EXPECT_EQ(attribute("chest/container", "items"), "c; d");
    // The exported container has no such attribute, so the old "b" is emptied and not kept.
    EXPECT_EQ(attribute("chest/container", "initially_hidden"), "");
    EXPECT_FALSE(selecter->manager("hall")->find("root/scenes/hall/objects/ghost")); // no such object: nothing

    // The chest's node said container already: the same object; the box became one.
    scene->collect_renderable_objects(objects);
    // The vector still held the first four, so the call replaces its contents and does not append
    // to them.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[2]->name(), "chest");
    EXPECT_TRUE(std::dynamic_pointer_cast<ContainerSceneObject>(objects[2]));
    EXPECT_EQ(attribute("box", "object_type"), "container");
    EXPECT_EQ(attribute("box", "position"), "9; 9");
    // The new container takes the box's place in the order, with its name and its owner.
    auto box = std::dynamic_pointer_cast<ContainerSceneObject>(objects[3]);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name(), "box");
    EXPECT_EQ(box->owner(), scene.get());
}

TEST_F(ReapplyFolder, KeepingTheLayoutFlagsLeavesVisibilityInputOffsetAndItems)
{
    // With true, positions are still written, but these flags and lists keep the level file's
    // values.
    scene->reapply_layer_positions(true);
    EXPECT_EQ(attribute("door", "position"), "7; 8");
    EXPECT_EQ(attribute("door", "visible"), "false");
    EXPECT_EQ(attribute("door", "input_offset"), "0; 0");
    EXPECT_EQ(attribute("lamp", "visible"), "true");
    EXPECT_EQ(attribute("chest/container", "items"), "a");
    EXPECT_EQ(attribute("chest/container", "initially_hidden"), "b");
}
