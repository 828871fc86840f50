/*
 * Checks queries that look at action lists and scene objects without running them: what can run,
 * what offers a hint, which items of common_scene a scene uses, where a door leads and which task
 * dependency is missing. The fixture loads two small XML scenes into a fresh world for each test,
 * and the tests then change marks, objects or run records and ask again. Search mode, offered
 * names and the scene builder are set through free or static functions outside that world, so they
 * are reset after each test.
 */
#include "game/engine/actions/ActionQueries.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/Lookups.h"

#include "support/GlobalGuard.h"
#include "support/engine/actions/LeastEngine.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;

namespace {

// The node paths matter as much as the content: read() finds lists by them, and the door test
// builds its target keys from them. In "marked" only play_sound has a marked_for_hint condition,
// and ring's task names box and chest as dependencies.
const char* const hall = R"(<root><scenes><hall>
  <once actions="play_sound; show_object">
    <play_sound execute_once="true"><conditions conditions="random_1"><random_1 percent="0.5"/></conditions></play_sound>
    <show_object execute_once="true"><conditions conditions="random_1"><random_1 percent="0.5"/></conditions></show_object>
  </once>
  <two actions="set_hint; play_sound"><set_hint name="h1"/><play_sound/></two>
  <hints actions="set_hint; set_hint_2; set_hint_3"><set_hint name="h1"/><set_hint_2 name="h2"/><set_hint_3 name="h3"/></hints>
  <marked actions="play_sound; show_object">
    <play_sound><marked_for_hint conditions="have_marks"><have_marks keys="m"/></marked_for_hint></play_sound>
    <show_object/>
  </marked>
  <door actions="change_scene"><change_scene>
    <conditions conditions="have_marks"><have_marks keys="key"/></conditions></change_scene></door>
  <objects><ring><task dependencies="box; chest"/></ring><box/><chest/></objects>
</hall></scenes></root>)";

// Each item lists target objects, and each target carries its own scene_name. Key therefore
// reaches door in hall but gate in attic, while coin has no target in hall at all.
const char* const common = R"(<root><scenes><common_scene><objects>
  <key><inventory_actions objects="door; gate"><door scene_name="hall"/><gate scene_name="attic"/></inventory_actions></key>
  <coin><inventory_actions objects="gate"><gate scene_name="attic"/></inventory_actions></coin>
  <rope><inventory_actions objects="box"><box scene_name="hall"/></inventory_actions></rope>
</objects></common_scene></scenes></root>)";

struct Queries : ::testing::Test {
    actiontest::ActionWorld world;
    int draws = 0;
    // The lambda writes to draws through this, so draws is declared first and outlives it. A draw
    // of 0 lets a random_1 condition with percent 0.5 pass, which keeps results fixed while the
    // counter shows how many conditions were evaluated.
    testsupport::Replaced<ConditionRandom> random{set_condition_random, [this] {
                                                      ++draws;
                                                      return 0;
                                                  }};
    void SetUp() override
    {
        world.load("hall", hall);
        world.load("common_scene", common);
    }
    void TearDown() override
    {
        set_hint_search_mode(0);
        // The pointer may refer to a set local to a test body, so it must not be carried into the
        // next test.
        set_hint_search_names(nullptr);
        ObjectsStaticData::set_scene_builder({});
    }
    ActionList read(const std::string& node) { return world.read("root/scenes/hall/" + node, "hall"); }
};

} // namespace

TEST_F(Queries, ActionsAlreadyRunAreNotRunnableAndDrawNothing)
{
    const ActionList once = read("once");
    ASSERT_EQ(once.size(), 2u);
    EXPECT_TRUE(has_runnable_action(once, world.hall.get()));
    // One draw for two actions: the first one passes, so the query stops before evaluating the
    // second one's condition.
    EXPECT_EQ(draws, 1);
    for (const auto& action : once)
        world.hall->record_executed_once(*action);
    draws = 0;
    EXPECT_FALSE(has_runnable_action(once, world.hall.get()));
    // The execute_once record is checked before the conditions, so an action that has already run
    // costs no draw.
    EXPECT_EQ(draws, 0);
    EXPECT_FALSE(actions_offer_hint(once, world.hall.get()));
    EXPECT_FALSE(has_runnable_action({}, world.hall.get()));
}

TEST_F(Queries, HintOffersByTheSearchMode)
{
    // Mode 0: the first action marked for hints that can run.
    ActionList marked = read("marked");
    // Keeps only play_sound, whose hint mark depends on "m". With show_object left in, the list
    // would offer a hint whatever the marks are.
    marked.resize(1);
    world.hall->marks = std::set<std::string>{};
    EXPECT_FALSE(actions_offer_hint(marked, world.hall.get()));
    EXPECT_TRUE(actions_offer_hint(read("marked"), world.hall.get())); // the next one is marked by default
    world.hall->marks = std::set<std::string>{"m"};
    EXPECT_TRUE(actions_offer_hint(marked, world.hall.get()));

    // Mode 1: only one runnable action, a new "set_hint".
    set_hint_search_mode(1);
    // The list does hold a set_hint, but play_sound can run too, so it is not the only runnable
    // action.
    EXPECT_FALSE(actions_offer_hint(read("two"), world.hall.get()));
    ActionList single = read("hints");
    single.resize(1);
    std::set<std::string> offered;
    set_hint_search_names(&offered);
    EXPECT_TRUE(actions_offer_hint(single, world.hall.get()));
    // A positive answer also records the name in the set, which is why the same call fails the
    // second time.
    EXPECT_EQ(offered, std::set<std::string>{"h1"});
    EXPECT_FALSE(actions_offer_hint(single, world.hall.get())); // offered before

    // Mode 2: a "set_hint" offered before is skipped, the next new one answers.
    set_hint_search_mode(2);
    const ActionList hints = read("hints");
    EXPECT_TRUE(actions_offer_hint(hints, world.hall.get()));
    EXPECT_EQ(offered, (std::set<std::string>{"h1", "h2"}));
    // The same query also takes a std::list. With h1 and h2 already recorded, it passes over both
    // and adds h3, leaving nothing new for the next call.
    EXPECT_TRUE(actions_offer_hint(std::list<QueryActionPtr>(hints.begin(), hints.end()), world.hall.get()));
    EXPECT_EQ(offered, (std::set<std::string>{"h1", "h2", "h3"}));
    EXPECT_FALSE(actions_offer_hint(hints, world.hall.get()));
    set_hint_search_mode(3);
    EXPECT_FALSE(actions_offer_hint(hints, world.hall.get()));
}

TEST_F(Queries, GlobalItemsAndTheirTargetsInAScene)
{
    std::set<std::string> targets;
    global_item_targets("key", "hall", targets);
    EXPECT_EQ(targets, std::set<std::string>{"door"});
    targets.clear();
    global_item_targets("coin", "hall", targets); // only for an object of another scene
    EXPECT_TRUE(targets.empty());
    global_item_targets("nothing", "hall", targets);
    EXPECT_TRUE(targets.empty());

    for (const char* name : {"door", "box"})
        world.hall->add_object(std::make_shared<MaterialSceneObject>(name));
    std::set<std::string> items;
    global_items_used_by_scene(*world.hall, items);
    // Door brings in key and box brings in rope. Coin stays out because its only target, gate,
    // belongs to attic.
    EXPECT_EQ(items, (std::set<std::string>{"key", "rope"}));
}

TEST_F(Queries, ChangeSceneTargetsFollowTheirConditionsAndElseSteps)
{
    const std::string key = "root/scenes/hall/door/change_scene";
    ObjectsStaticData::set_scene_builder(
        [key](const tovak::popcap_game::logic::BaseScene&, ObjectsStaticData::SceneStaticData& data) {
            // Targets are keyed by the action's node path, and the else step has its own longer
            // key. The builder must be set before build_from_scene, which fills these entries for
            // the queries below.
            data.change_scene_targets[key] = "garden";
            data.change_scene_targets[key + "/else_actions/change_scene"] = "cellar";
        });
    world.game->static_data.build_from_scene(*world.hall);
    const ActionList door = read("door");
    ASSERT_EQ(door.size(), 1u);

    std::string target;
    world.hall->marks = std::set<std::string>{"key"};
    EXPECT_TRUE(action_change_scene_target(*door[0], *world.hall, &target));
    EXPECT_EQ(target, "garden");
    world.hall->marks = std::set<std::string>{};
    EXPECT_TRUE(action_change_scene_target(*door[0], *world.hall, &target));
    // Without the "key" mark the condition fails, so the answer comes from the else entry: cellar
    // instead of garden.
    EXPECT_EQ(target, "cellar");

    auto object = std::make_shared<MaterialSceneObject>("door");
    object->set_state_actions(read("two"));
    EXPECT_FALSE(any_property_matches(*object, *world.hall));
    // The change_scene action sits second, so the search has to go past set_hint. Marks are still
    // empty here, hence cellar again, and target was cleared so that an old value cannot pass the
    // check.
    object->set_state_actions({read("two")[0], door[0]});
    target.clear();
    EXPECT_TRUE(any_property_matches(*object, *world.hall, &target));
    EXPECT_EQ(target, "cellar");
    // Has the right action name but was built by hand, not read from a scene, so it has no node
    // path to look a target up by.
    tovak::popcap_game::NamedProperties no_key{tovak::BasicStrDup(std::string("change_scene"))};
    EXPECT_FALSE(action_change_scene_target(no_key, *world.hall));
}

TEST_F(Queries, ADependencyOnAPlainMaterialObjectIsMissing)
{
    world.hall->add_object(std::make_shared<ItemByNameSceneObject>("ring", 0));
    world.hall->add_object(std::make_shared<TakeableSceneObject>("chest", 0));
    auto box = std::make_shared<TakeableSceneObject>("box", 0);
    world.hall->add_object(box);
    std::string object, dependency;
    // False means nothing is missing: box and chest are both present as takeable objects.
    EXPECT_FALSE(check_scene_dependencies(*world.hall, object, dependency));
    world.hall->remove_object(box.get());
    // Swaps box for a plain object of the same name. A matching name alone does not satisfy the
    // dependency, so ring is reported as the object and box as what it lacks.
    world.hall->add_object(std::make_shared<MaterialSceneObject>("box"));
    EXPECT_TRUE(check_scene_dependencies(*world.hall, object, dependency));
    EXPECT_EQ(object, "ring");
    EXPECT_EQ(dependency, "box");
}
