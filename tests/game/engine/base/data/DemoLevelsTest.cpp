/*
 * Loads the sample game's scenes and follows the connections between them. Stub builders stand in
 * for real scene building, each built scene gives the names of its neighbours, and those names
 * become the links that the route search walks. The property selecter is a shared instance, set
 * before the scenes are loaded and cleared at the end.
 */
#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/game/SceneDependencies.h"

#include "game/logic/Scenario.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

namespace {

// Accepts whatever node it is given and adds nothing to the scene, so only the scenario's own data
// is under test.
struct AnyScene : tovak::popcap_game::logic::BaseSceneBuilderT<tovak::popcap::xml::Node> {
    bool build(const tovak::popcap::xml::Node&, tovak::popcap_game::logic::BaseScene*) override { return true; }
};

// Registers a builder for the one scene type the test needs.
struct DemoScenario : KestrelRoadGameScenario {
    void register_builders(SceneBuilders& builders) override
    {
        builders["hidden_objects"] = std::make_shared<AnyScene>();
    }
};

} // namespace

// The sample game's level set: its scenes are made from the packages, their level files lead from
// hall to attic to cellar, and the links found there route the whole way.
TEST(DemoLevels, TheLevelSetRoutesFromHallToCellar)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    DemoScenario scenario;
    ASSERT_TRUE(load_scenario_scenes(scenario, "kr_engine"));
    EXPECT_EQ(scenario.scene_order(), (std::vector<std::string>{"hall", "attic", "cellar"}));
    SceneLinks links;
    for (const std::string& scene : scenario.scene_order()) {
        auto built = scenario.build_scene(scene);
        ASSERT_TRUE(built) << scene;
        level_files(scene);
        std::set<std::string> neighbours;
        neighbour_scene_names(*built, neighbours);
        for (const std::string& next : neighbours)
            KestrelRoadGameScenario::add_scene_link(links, scene, next);
    }
    // The links run one way, and cellar has no entry because it leads nowhere.
    EXPECT_EQ(links, (SceneLinks{{"hall", {"attic"}}, {"attic", {"cellar"}}}));
    std::list<std::string> route;
    ASSERT_TRUE(KestrelRoadGameScenario::find_scene_route("hall", "cellar", links, route));
    EXPECT_EQ(route, (std::list<std::string>{"hall", "attic", "cellar"}));

    std::set<std::string> marks;
    level_condition_names("hall", "marks", marks);
    // Adds to the same set, so the names checked next are the union of both sources.
    control_list_names("hall", "local_marks", marks);
    EXPECT_EQ(marks, (std::set<std::string>{"chest_opened", "door_unlocked", "key_taken", "medal_taken"}));
    EXPECT_TRUE(object_visible_at_start("hall", "key", {"chest"}));
    PropertyManagerSelecter::set_instance(nullptr);
}
