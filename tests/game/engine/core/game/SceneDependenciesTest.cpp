/*
 * Builds small level files in a temporary work folder, has the engine read them, and compares the
 * dependency lists it derives with lists written out by hand. The first test covers marks, global
 * marks and object visibility; the second covers global inventory items and neighbouring scenes.
 * Both depend on process-wide state, namely the current folder and the property manager selecter,
 * so each sets these up before the first level is read and puts them back at its end. The listing
 * calls add to the list they are given, so the order of calls decides the order of kinds.
 */
#include "game/engine/core/game/SceneDependencies.h"

#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/GameObjects.h"

#include "properties/ValueSelecter.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;
using tovak::popcap::PropertyManagerSelecter;

namespace {

// Holds one mark, so door_open lists as 1 and lamp as 0: both values are seen in one run.
struct Marks : MarksHolder {
    bool has_mark(const std::string& mark) const override { return mark == "door_open"; }
};

// Flattens each entry to "kind:name=value", for example "marks:lamp=0", so that one vector
// comparison checks names, values and order together.
std::vector<std::string> listed(const SceneDependencies& list)
{
    std::vector<std::string> out;
    for (const SceneDependency& d : list)
        out.push_back(d.kind + ":" + d.name + "=" + std::to_string(d.value));
    return out;
}

} // namespace

// The names come from the condition nodes and the control list, once each, in name order; their
// values from the marks holder, the game's global marks and the objects' start visibility.
TEST(SceneDependencies, ConditionsAndControlListWithTheirStateNow)
{
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    testsupport::write_file(dir.file("xml/levels/hall.xml"), R"(<root><scenes><hall>
        <params><ctrl_r local_marks="lamp" global_marks="met_owl" object_visibility="vase"/></params>
        <objects>
          <key visible="false"/><vase visible="true"/><cup/>
          <chest><container items="key" initially_hidden=""/></chest>
        </objects>
        <actions><have_marks keys="door_open; lamp"/><have_not_global_marks keys="rain"/>
          <object_visible name="key;cup"/></actions>
        </hall></scenes></root>)");
    // The level is asked for by its bare name, so the folder that holds xml/levels has to be
    // current before level_files runs.
    std::filesystem::current_path(dir.path());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    level_files("hall");

    KestrelRoadGame game;
    // Sets met_owl through the same action a level would use; rain is left unset, which gives the
    // 0 in the expected list.
    tovak::popcap_game::NamedProperties set_mark(tovak::BasicStrDup(std::string("set_global_mark")));
    set_mark.set_text(tovak::BasicStrDup(std::string("name")), "met_owl");
    game.execute(tovak::popcap_game::logic::CustomActionEvent(set_mark));
    SceneDependencies list;
    list_marks_dependencies(Marks(), "hall", list);
    list_global_marks_dependencies(game, "hall", list);
    // key comes out as 1 although its node says visible="false": it is an item of the container of
    // chest, the name passed here. vase is 1 from its own attribute, and cup, which has none, is
    // 0.
    list_object_visibility_dependencies("hall", {"chest"}, list);
    EXPECT_EQ(listed(list), (std::vector<std::string>{"marks:door_open=1", "marks:lamp=0", "global_marks:met_owl=1",
                                                      "global_marks:rain=0", "object_visibility:cup=0",
                                                      "object_visibility:key=1", "object_visibility:vase=1"}));
    SceneDependencies none;
    list_global_marks_dependencies(game, "../hall", none); // not a file name: nothing read
    EXPECT_TRUE(none.empty());
    PropertyManagerSelecter::set_instance(nullptr);
    std::filesystem::current_path(previous);
}

// The global items a scene uses are those whose inventory actions in the common scene name one of
// its material objects, with those of the control list; each is 1 while the inventory holds it.
// The scenes a scene leads to add the targets of its exits to its "change_scene" nodes, but only
// while its tree is registered.
TEST(SceneDependencies, GlobalItemsAndNeighbourScenesOfAScene)
{
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    testsupport::write_file(dir.file("xml/levels/common_scene.xml"), R"(<root><scenes><common_scene><objects>
        <key><inventory_actions objects="vase; door"/></key>
        <rope><inventory_actions objects="well"/></rope>
        <cup><inventory_actions/></cup>
        <lamp><deep><inventory_actions objects="door"/></deep></lamp>
        </objects></common_scene></scenes></root>)");
    // Written now but read only by the later level_files("hall"), so the first half of the test
    // sees the scene without its tree.
    testsupport::write_file(dir.file("xml/levels/hall.xml"), R"(<root><scenes><hall>
        <params><ctrl_r global_inv_items="coin"/></params>
        <objects><door><actions><change_scene name="attic"/></actions></door></objects>
        </hall></scenes></root>)");
    std::filesystem::current_path(dir.path());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    tovak::properties::create_selecter_registry();
    level_files("common_scene");

    auto scene = std::make_shared<KestrelRoadScene>("hall");
    // door is the scene's one material object, so the common scene's nodes are matched against it
    // alone.
    scene->add_object(std::make_shared<MaterialSceneObject>("door", 1));
    auto exit = std::make_shared<SceneExitRectsHolder::ExitRectData>();
    exit->name = "down";
    exit->target_scene = "cellar";
    scene->exit_rects().exits()["down"] = exit;

    std::set<std::string> used;
    global_items_used_by_scene(*scene, used);
    // key matches through the second name of its list. The nested node gives "deep", the direct
    // parent of inventory_actions, and not "lamp". rope names only well, and cup names nothing.
    EXPECT_EQ(used, (std::set<std::string>{"deep", "key"}));
    InventoryGameObject inventory;
    // coin is held from the start, yet it is missing from the first list because nothing but
    // hall's control list names it.
    inventory.add_item("coin", "");
    SceneDependencies list;
    list_global_item_dependencies(*scene, &inventory, list); // the control list is not registered yet
    EXPECT_EQ(listed(list),
              (std::vector<std::string>{"global_inventory_items:deep=0", "global_inventory_items:key=0"}));

    // The stale entry shows that the set is emptied first, unlike the dependency lists, which
    // grow.
    std::set<std::string> names{"stale"};
    neighbour_scene_names(*scene, names);
    EXPECT_TRUE(names.empty()); // no tree: even the exit counts for nothing
    level_files("hall");
    // Without this the second listing would be added after the entries of the first.
    list.clear();
    list_global_item_dependencies(*scene, &inventory, list);
    EXPECT_EQ(listed(list), (std::vector<std::string>{"global_inventory_items:coin=1", "global_inventory_items:deep=0",
                                                      "global_inventory_items:key=0"}));
    EXPECT_TRUE(tovak::properties::find_value_selecter(*tovak::properties::selecter_registry(),
                                                       "root/scenes/hall/params/ctrl_r", "global_inv_items"));
    neighbour_scene_names(*scene, names);
    // attic comes from the change_scene node and cellar from the exit's target_scene; the exit's
    // own name, down, does not count.
    EXPECT_EQ(names, (std::set<std::string>{"attic", "cellar"}));

    tovak::properties::destroy_selecter_registry();
    PropertyManagerSelecter::set_instance(nullptr);
    std::filesystem::current_path(previous);
}
