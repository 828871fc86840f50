// The engine scene's attach and detach: its parameters over the common ones and the defaults, its
// connections, its stored actions, and the hooks of joining and leaving a game and of starting.
#include "support/engine/life/LifeWorld.h"
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/Constants.h"
#include "game/logic/MiniGameStarter.h"
#include "game/logic/ReentryGuard.h"

#include "app/ConfigValue.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyWndStyleHolder.h"
#include "support/GlobalGuard.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace lifetest;
namespace ids = tovak::popcap_game::ids;

// Short name for the id of the manager with the common node, which serves as the fallback for
// scene parameters.
const char* common_id = tovak::popcap::common_property_manager_id;

// Records the names of the actions its handler receives.
class RecordingScene : public kr::KestrelRoadScene {
public:
    // Takes the name hall, the one under which these tests load their scene data.
    RecordingScene() : KestrelRoadScene("hall") {}
    // The base handler is not called, so the actions are recorded without being carried out, and
    // they need no valid contents.
    void handle_action(const logic::BaseAction& action) override { seen.push_back(action.id.value()); }
    std::vector<uint32_t> seen;
};

// Each parameter is looked up on its own: scene_top_offset is 7 from the scene although the common
// node says 12, scene_left_offset is 11 from the common node, and scene_right_offset is in neither
// and gets the default 95.
TEST(SceneAttach, ParametersComeFromTheSceneThenTheCommonNodeThenTheDefaults)
{
    LifeWorld world;
    world.load("hall",
               R"(<root><scenes><hall><params scene_top_offset="7" visit_once="true"/></hall></scenes></root>)");
    world.load(common_id, R"(<root><common><params scene_left_offset="11" scene_top_offset="12"/></common></root>)");
    world.enter();
    const kr::KestrelRoadScene& hall = *world.hall;
    EXPECT_EQ(hall.scene_left_offset(), 11);
    EXPECT_EQ(hall.scene_top_offset(), 7);
    EXPECT_EQ(hall.scene_right_offset(), 95);
    EXPECT_EQ(hall.scene_bottom_offset(), 160);
    EXPECT_TRUE(hall.visit_once());
    EXPECT_EQ(hall.active_zone_position(), tovak::math::Point2<int>(160, 64));
    EXPECT_EQ(hall.active_zone_dimensions(), tovak::math::Dimensions2<int>(960, 640));
    EXPECT_EQ(hall.zoom_min_deep_level(), INT32_MIN);
    EXPECT_EQ(hall.zoom_max_deep_level(), 900);
    EXPECT_EQ(hall.pan_zoom_disabled(), 0);
    EXPECT_FLOAT_EQ(hall.max_zoom_auto_scale(), 1.0f);
}

TEST(SceneAttach, NoParamsAnywhereGiveTheTableDefaultsAndNoManagerKeepsTheConstructorValues)
{
    {
        LifeWorld world;
        // An empty node is enough for the scene to have a manager, and with it the defaults are
        // applied.
        world.load("hall", "<root><scenes><hall/></scenes></root>");
        world.enter();
        EXPECT_EQ(world.hall->scene_left_offset(), 95);
        EXPECT_EQ(world.hall->scene_right_offset(), 95);
        EXPECT_EQ(world.hall->scene_top_offset(), 61);
        EXPECT_EQ(world.hall->scene_bottom_offset(), 160);
        EXPECT_EQ(world.hall->active_zone_position(), tovak::math::Point2<int>(160, 64));
        EXPECT_EQ(world.hall->active_zone_dimensions(), tovak::math::Dimensions2<int>(960, 640));
    }
    // Without a manager the parameters are not read at all, so even the defaults are left out: the
    // offsets stay 0 and the zone 50 x 50, where the scene above got 95 and 960 x 640.
    LifeWorld bare; // no manager under the scene's name
    bare.enter();
    EXPECT_EQ(bare.hall->scene_left_offset(), 0);
    EXPECT_EQ(bare.hall->scene_bottom_offset(), 0);
    EXPECT_EQ(bare.hall->active_zone_position(), tovak::math::Point2<int>(0, 0));
    EXPECT_EQ(bare.hall->active_zone_dimensions(), tovak::math::Dimensions2<int>(50, 50));
    EXPECT_EQ(bare.hall->pan_zoom_disabled(), 0) << "pan zoom on by default";
}

// The parameter is a yes or no, the field a count of disables: false becomes 1. A count set
// earlier wins, so attaching after a load doesn't undo the saved state.
TEST(SceneAttach, PanZoomIsTakenFromTheParameterOnlyWhileNeverSet)
{
    const std::string off = R"(<root><scenes><hall><params pan_zoom_enabled="false"/></hall></scenes></root>)";
    {
        LifeWorld world;
        world.load("hall", off);
        world.enter();
        EXPECT_EQ(world.hall->pan_zoom_disabled(), 1);
        EXPECT_FALSE(world.hall->pan_zoom_enabled());
    }
    LifeWorld loaded;
    loaded.load("hall", off);
    // Must come before enter(), where the parameter is read. Setting 0 is not the same as leaving
    // the count unset: it marks the value as given.
    loaded.hall->set_pan_zoom_disabled(0); // as a saved game left it
    loaded.enter();
    EXPECT_EQ(loaded.hall->pan_zoom_disabled(), 0);
}

TEST(SceneAttach, TheHandlerHearsItsActionsWhileAttachedAndNothingAfterDetach)
{
    auto scene = std::make_shared<RecordingScene>();
    LifeWorld world(scene);
    world.enter();
    // The order matters below, where the recorded ids are compared with this list one by one.
    const std::vector<logic::ActionId> heard = {ids::click_material_object,  ids::take_object,
                                                ids::draw_deep_level_map,    ids::draw_input_masks,
                                                ids::create_input_mask,      ids::make_psd_from_scene,
                                                ids::glue_scene_objects,     ids::make_scene_objects_name_html,
                                                ids::reread_layer_positions, ids::custom_action};
    ASSERT_TRUE(scene->action_registrations());
    // Comparing the counts also catches a connection to an action that this list doesn't name.
    EXPECT_EQ(scene->action_registrations()->connections().size(), heard.size());
    for (const logic::ActionId& id : heard)
        if (id == ids::custom_action)
            world.session.actions_dispatcher().dispatch(logic::CustomActionEvent(NamedProperties()));
        else
            world.session.actions_dispatcher().dispatch(logic::BaseAction(id));
    std::vector<uint32_t> expected;
    for (const logic::ActionId& id : heard)
        expected.push_back(id.value());
    world.session.actions_dispatcher().dispatch(logic::BaseAction(ids::user_defined));
    EXPECT_EQ(scene->seen, expected) << "user-defined actions only in design mode";

    world.leave();
    scene->seen.clear();
    world.session.actions_dispatcher().dispatch(logic::CustomActionEvent(NamedProperties()));
    EXPECT_TRUE(scene->seen.empty());
    // Leaving also drops the registrations and the parameters, so the next attach starts without
    // either.
    EXPECT_FALSE(scene->action_registrations());
    EXPECT_FALSE(scene->params());
}

TEST(SceneAttach, StoredActionsAreReadOnAttach)
{
    LifeWorld world;
    world.load("hall", R"(<root><scenes><hall><stored_actions>
        <on_hint actions="show_hint"><show_hint text="look"/></on_hint></stored_actions></hall></scenes></root>)");
    // User-defined actions come from a manager of their own. They are read here with design mode
    // off; the mode decides whether the scene listens for the action that runs them.
    world.load("user_defined", R"(<root><common><user_defined_actions actions="a;b"><a/><b/></user_defined_actions>
        </common></root>)");
    world.enter();
    ASSERT_EQ(world.hall->on_hint_actions().size(), 1u);
    EXPECT_EQ(world.hall->on_hint_actions()[0]->name.str(), "show_hint");
    ASSERT_EQ(world.hall->user_defined_actions().size(), 2u);
    EXPECT_EQ(world.hall->user_defined_actions()[1]->name.str(), "b");
    world.leave();
    EXPECT_EQ(world.hall->on_hint_actions().size(), 1u) << "kept until the next attach";
}

// The input handler belongs to one stay in a game. Leaving takes it out of the scene's objects and
// clears the pointer, so joining again must end with one handler and not two.
TEST(SceneAttach, JoiningAGameAgainMakesAFreshInputHandlerAndKeepsOne)
{
    LifeWorld world;
    // Counts the handlers among the scene's objects by their type. The comparison adds 1 for a
    // match and 0 otherwise.
    auto handlers = [&] {
        size_t n = 0;
        for (size_t i = 0; i < world.hall->BaseScene::objects_count(); ++i)
            n += std::dynamic_pointer_cast<logic::BaseInputHandler>(
                     world.hall->BaseScene::object_at(static_cast<unsigned>(i))) != nullptr;
        return n;
    };
    world.enter();
    // Holding the first handler keeps its address in use, so the comparison at the end can't be
    // fooled by a new handler at the same place.
    const auto first = world.hall->input_handler();
    world.leave();
    EXPECT_EQ(handlers(), 0u);
    EXPECT_FALSE(world.hall->input_handler());
    world.enter();
    EXPECT_EQ(handlers(), 1u);
    EXPECT_NE(world.hall->input_handler(), first);
}

TEST(SceneAttach, TheMiniGameStarterLivesWhileAttachedWithTheCheatPanelOn)
{
    // The starter reads and writes "xml/mini_game_starter.xml" below the current folder: a folder of
    // its own, so no other test's file is met half written.
    testsupport::TempDir folder;
    // Read before the change, so that the way back is known.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // Guards run in reverse order of declaration. This one comes after folder and before the
    // world, so the world is destroyed first, then the old folder becomes current, and last the
    // temporary one is removed.
    testsupport::OnScopeExit back([&] { std::filesystem::current_path(previous); });
    auto& cheat_panel = tovak::popcap::config::cheat_panel;
    LifeWorld world;
    world.enter();
    EXPECT_FALSE(world.hall->mini_game_starter()) << "the cheat panel is off";
    world.leave();

    // The switch is shared by the whole program; the guard turns it off even if an ASSERT below
    // leaves the test early.
    testsupport::OnScopeExit reset([&] {
        tovak::popcap::application_configuration().set_bool(cheat_panel.key(), false);
        cheat_panel.load();
    });
    // The store, not the default: an earlier test's load may have written the key already.
    tovak::popcap::application_configuration().set_bool(cheat_panel.key(), true);
    // Brings the stored value into the setting itself. It has to happen before enter(), since the
    // starter is made on attaching.
    cheat_panel.load();
    world.enter();
    ASSERT_TRUE(world.hall->mini_game_starter());
    NamedProperties command{tovak::BasicStrDup(std::string("enter_skipable_block"))};
    command.set_text(tovak::BasicStrDup(std::string("name")), "chess");
    world.session.actions_dispatcher().dispatch(logic::CustomActionEvent(command));
    EXPECT_TRUE(world.hall->mini_game_starter()->has_entry("chess")) << "it hears the scene's session";
    world.leave();
    EXPECT_FALSE(world.hall->mini_game_starter());
}

// The announcement comes from the update after the scene has entered, not from each update: the
// second one adds nothing, while leaving and entering again brings a new one.
TEST(SceneAttach, StartingTheObjectsAnnouncesTheSceneAlsoUnderTheAttachingGuard)
{
    LifeWorld world;
    std::vector<logic::BaseScene*> announced;
    const int connection =
        world.session.actions_dispatcher().connect(ids::init_scene, [&](const logic::BaseAction& action) {
            announced.push_back(static_cast<const kr::ScenePointerAction&>(action).scene);
        });
    world.enter();
    world.hall->update(0);
    world.hall->update(0);
    EXPECT_EQ(announced, std::vector<logic::BaseScene*>{world.hall.get()}) << "once per start";
    world.leave();
    {
        // Holds the guard of this name over both the entering and the update, to show that it
        // doesn't hold the announcement back.
        tovak::popcap_game::kr_engine::ReentryGuard guard("scene_attaching_actions");
        world.enter();
        world.hall->update(0);
    }
    EXPECT_EQ(announced.size(), 2u);
    world.session.actions_dispatcher().disconnect(connection);
}

TEST(SceneAttach, AMiniGameAndItsSuspendedEntryComeBackAsOneObject)
{
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    auto game = std::make_shared<scenetest::MiniGame>("lock");
    scene->add_object(game);
    // The same game is now reachable three ways: as an object of the scene, as the current
    // mini-game and as the suspended entry.
    scene->set_mini_game(game, "lock");
    scene->suspended_mini_games()["lock"] = game;
    std::stringbuf buf;
    {
        // The inner block ends the output stream before the buffer is read.
        tovak::io::OStream out(&buf);
        tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::io::Object>(scene));
    }
    tovak::io::IStream in(&buf);
    std::shared_ptr<kr::KestrelRoadScene> back;
    tovak::io::load_shared_ptr(in, back);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->mini_game());
    // Compares addresses, not contents. Two separate copies would look alike at first, but
    // progress made in one would be missing from the other.
    EXPECT_EQ(back->mini_game(), back->suspended_mini_games().at("lock"));
}

} // namespace

// In design mode the first attach shows each global item the scene uses below the scene's
// "inventory_items" as an alias of the item's common node, with that node's style marked as an
// alias's; a node the scene has already is left alone, and an item the scene does not use is absent.
TEST(SceneAttach, InDesignModeTheGlobalItemsOfTheSceneShowAsAliasesOfTheirCommonNodes)
{
    using tovak::properties::PropertyWndStyle;
    using tovak::properties::PropertyWndStyleHolder;
    LifeWorld world;
    world.load("hall", R"(<root><scenes><hall><inventory_items><rope note="own"/></inventory_items>
        </hall></scenes></root>)");
    // An item belongs to a scene when its inventory_actions name an object there. The hall has a
    // door and no well, so key and rope qualify and cup doesn't.
    world.load("common_scene", R"(<root><scenes><common_scene><objects>
        <key><inventory_actions objects="door"/></key>
        <rope><inventory_actions objects="door"/></rope>
        <cup><inventory_actions objects="well"/></cup>
        </objects></common_scene></scenes></root>)");
    // The door has to be there before enter(), which picks the items by the scene's objects.
    world.hall->add_object(std::make_shared<kr::MaterialSceneObject>("door", 1));
    PropertyWndStyleHolder::create();
    const std::string key_node = "root/scenes/common_scene/objects/key";
    PropertyWndStyleHolder::instance()->set_style(
        tovak::BasicStrDup(key_node),
        PropertyWndStyle(tovak::BasicStrDup(std::string("Key")), 0xff0000, false, false, false, true, 0));
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    // Undoes the design mode and the style holder, both global, even when an ASSERT ends the test
    // early.
    testsupport::OnScopeExit reset([] {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
        PropertyWndStyleHolder::destroy();
    });
    world.enter();
    EXPECT_FALSE(world.hall->inventory_styles_pending());
    auto* own = world.selecter->manager("hall");
    auto* common = world.selecter->manager("common_scene");
    const auto key = own->find("root/scenes/hall/inventory_items/key");
    ASSERT_TRUE(key);
    // The alias links to the common node itself and is no copy, so both paths lead to the same
    // item data.
    EXPECT_EQ(key->link(), common->find(key_node).get());
    // The style is found under the alias's own path, with the text and colour of the common node's
    // style.
    const PropertyWndStyle* style = PropertyWndStyleHolder::instance()->style(
        tovak::BasicStrDup(std::string("root/scenes/hall/inventory_items/key")));
    ASSERT_TRUE(style);
    EXPECT_STREQ(style->text().c_str(), "Key");
    EXPECT_EQ(style->color(), 0xff0000u);
    EXPECT_TRUE(style->alias());
    const auto rope = own->find("root/scenes/hall/inventory_items/rope");
    ASSERT_TRUE(rope);
    // The rope qualifies as well, but the scene's own node is neither replaced nor turned into a
    // link.
    EXPECT_FALSE(rope->is_link());
    EXPECT_FALSE(own->find("root/scenes/hall/inventory_items/cup"));
}
