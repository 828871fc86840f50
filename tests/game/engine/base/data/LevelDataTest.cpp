/*
 * Runs the level data functions against small XML trees, each test in a fresh temporary folder
 * that is also the process's work folder. Most tests write a file under xml/levels, register it
 * with level_files and then query it by scene name, because the queries read the registered tree
 * and find nothing before that. One test parses a tree directly and another reads
 * xml/scenario.xml. The registered trees belong to a selecter that the fixture installs for the
 * whole process and takes out again at the end.
 */
#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/data/LevelFiles.h"

#include "game/logic/Scenario.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/xml/Document.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

namespace {

struct LevelDataFolder : ::testing::Test {
    testsupport::TempDir dir;
    // Read while the fixture is constructed, before SetUp moves the process, so it still names the
    // folder to go back to.
    std::filesystem::path previous = std::filesystem::current_path();
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    void SetUp() override
    {
        std::filesystem::current_path(dir.path());
        PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override
    {
        PropertyManagerSelecter::set_instance(nullptr);
        // The process leaves the temporary folder here, before dir is destroyed with the fixture;
        // Windows does not remove a folder that a process is working in.
        std::filesystem::current_path(previous);
    }
};

// Writes the text to tree.xml, loads it and returns the node at the given path. The result is null
// when the text does not load, so callers assert it before use. The document is local, so the node
// is used after this function has dropped its own reference to the document.
tovak::popcap::xml::Node::Ptr parsed(const testsupport::TempDir& dir, const std::string& xml, const std::string& path)
{
    testsupport::write_file(dir.file("tree.xml"), xml);
    auto document = std::make_shared<tovak::popcap::xml::Document>();
    if (!document->load(dir.file("tree.xml")))
        return nullptr;
    return document->find(path);
}

} // namespace

TEST_F(LevelDataFolder, ConditionNamesFromEveryDepth)
{
    auto scene = parsed(dir,
                        "<root><scenes><hall>"
                        "<objects><door><actions><if><have_marks keys=\"a; b;c\"/></if>"
                        "<have_not_marks keys=\"c;d\"/><object_visible name=\"vase\"/></actions></door></objects>"
                        "<have_global_marks keys=\"g1\"/><x><have_not_global_marks keys=\"g2; g1\"/></x>"
                        "<have_marks other=\"no keys\"/>"
                        "</hall></scenes></root>",
                        "root/scenes/hall");
    ASSERT_TRUE(scene);
    std::set<std::string> marks{"a"}; // as from the control list's "local_marks"
    // Both kinds of condition node count, at any depth: "a; b;c" gives a, b and c without the
    // blank, "c;d" adds only d, and the node without keys adds nothing.
    collect_marks_keys(*scene, marks);
    EXPECT_EQ(marks, (std::set<std::string>{"a", "b", "c", "d"}));
    std::set<std::string> global;
    collect_global_marks_keys(*scene, global);
    EXPECT_EQ(global, (std::set<std::string>{"g1", "g2"}));
    std::set<std::string> visible;
    collect_visible_names(*scene, visible);
    EXPECT_EQ(visible, std::set<std::string>{"vase"});
}

// Without the scenario file, or without the level set's part in it, there is no scenario to play.
TEST_F(LevelDataFolder, TheScenarioOfALevelSet)
{
    // Registers one builder, a null one, so that the number of builders tells whether
    // register_builders was called.
    struct Scenario : KestrelRoadGameScenario {
        void register_builders(SceneBuilders& builders) override { builders["hidden_objects"] = nullptr; }
    } scenario;
    // There is no scenario file yet, so the load fails, but the builder is registered all the
    // same.
    EXPECT_FALSE(load_scenario_scenes(scenario, "kr_engine"));
    EXPECT_TRUE(scenario.scene_order().empty());
    EXPECT_EQ(scenario.builders().size(), 1u);
    // The scenario of "bonus" stands first in the file, so taking the first one found would give
    // workshop instead of hall and attic.
    testsupport::write_file(dir.file("xml/scenario.xml"),
                            "<root><bonus><scenario><scenes><workshop/></scenes></scenario></bonus>"
                            "<kr_engine><scenario><scenes><hall/><attic/></scenes></scenario></kr_engine></root>");
    EXPECT_TRUE(load_scenario_scenes(scenario, "kr_engine"));
    EXPECT_EQ(scenario.scene_order(), (std::vector<std::string>{"hall", "attic"}));
    // A failed load also empties the order: hall and attic from the load before must not remain.
    EXPECT_FALSE(load_scenario_scenes(scenario, "other"));
    EXPECT_TRUE(scenario.scene_order().empty());
}

TEST_F(LevelDataFolder, NeighboursAreTheScenesTheLevelChangesTo)
{
    testsupport::write_file(dir.file("xml/levels/hall.xml"),
                            "<root><scenes><hall><objects><door><actions><change_scene name=\"attic\"/>"
                            "</actions></door><stairs><on_click><change_scene name=\"cellar\"/></on_click></stairs>"
                            "</objects></hall></scenes></root>");
    // The stale name shows that the set is cleared even when there is no tree to read.
    std::set<std::string> names{"stale"};
    change_scene_names("hall", names);
    EXPECT_TRUE(names.empty()); // its level file is not registered yet
    level_files("hall");
    change_scene_names("hall", names);
    EXPECT_EQ(names, (std::set<std::string>{"attic", "cellar"}));
}

// The marks a scene depends on: those of its condition nodes and of its control list, once each,
// in name order, each with its state now.
TEST_F(LevelDataFolder, MarksDependenciesFromTheLevelFileAndTheControlList)
{
    testsupport::write_file(dir.file("xml/levels/hall.xml"),
                            "<root><scenes><hall><params><ctrl_r local_marks=\"a\"/></params>"
                            "<objects><door><have_marks keys=\"a; b;c\"/></door></objects></hall></scenes></root>");
    level_files("hall");
    std::set<std::string> names;
    level_condition_names("hall", "marks", names);
    // Adds to the set instead of replacing it: the condition nodes gave a, b and c, and the
    // control list's a is already there, so three names remain.
    control_list_names("hall", "local_marks", names);
    SceneDependencies list;
    append_dependencies(
        "marks", names, [](const std::string& name) { return name == "b"; }, list);
    // Stops the test on a wrong size, since the checks below index up to 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "a");
    EXPECT_EQ(list[1].name, "b");
    EXPECT_EQ(list[2].name, "c");
    EXPECT_EQ(list[1].value, 1);
    EXPECT_EQ(list[0].value, 0);
    EXPECT_EQ(list[2].kind, "marks");
    names.clear();
    level_condition_names("../hall", "marks", names); // never a path out of the levels folder
    level_condition_names("attic", "marks", names);   // no level file
    EXPECT_TRUE(names.empty());
}

TEST_F(LevelDataFolder, ObjectsShownByAContainerCountAsVisible)
{
    testsupport::write_file(dir.file("xml/levels/hall.xml"),
                            "<root><scenes><hall><objects>"
                            "<lamp visible=\"true\"/><key visible=\"false\"/><coin visible=\"false\"/>"
                            "<ring/><note visible=\"yes\"/>"
                            "<box><container items=\"key; coin;ring\" initially_hidden=\"coin\"/></box>"
                            "<chest><container items=\"coin\" initially_hidden=\"coin\"/></chest>"
                            "</objects></hall></scenes></root>");
    level_files("hall");
    const std::vector<std::string> containers{"shelf", "box", "chest"}; // the shelf has no container node
    EXPECT_TRUE(object_visible_at_start("hall", "lamp", containers));
    // Its own attribute says false, but the box lists the key among its items and not among the
    // hidden ones.
    EXPECT_TRUE(object_visible_at_start("hall", "key", containers));
    // Two containers list the coin, and both hide it at the start.
    EXPECT_FALSE(object_visible_at_start("hall", "coin", containers));
    EXPECT_FALSE(object_visible_at_start("hall", "ring", containers)); // no "visible" at all
    EXPECT_FALSE(object_visible_at_start("hall", "note", containers)); // not exactly "true"
    EXPECT_FALSE(object_visible_at_start("hall", "missing", containers));
    EXPECT_FALSE(object_visible_at_start("attic", "lamp", containers)); // no tree registered
}
