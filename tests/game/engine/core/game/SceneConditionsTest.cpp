// The developer's restart of the current scene with an edit of its start conditions: the installed
// dialog sees what the scene depends on and may change it; applied, the changes reach the scene's
// marks, the global marks, the inventory and the visibility of the scene's objects.
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/game/GameConditionsDialog.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneMarkObjects.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"

#include "app/ConfigValue.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "win32/Folders.h"
#include "win32/MessageBox.h"

#include "support/TestSupport.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;
using tovak::popcap::PropertyManagerSelecter;

namespace {

tovak::BasicStrDup key(const char* text) { return tovak::BasicStrDup(std::string(text)); }

// The hall with its marks holder and three objects; every new inventory holds a coin.
class ConditionsGame : public KestrelRoadGame {
public:
    // Builds the scene in code, so each new hall has the same known objects. None of them is
    // called ghost, though the level file names one.
    ScenePtr new_scene(const std::string& name) override
    {
        auto scene = std::make_shared<KestrelRoadScene>(name);
        scene->add_object(std::make_shared<KeyHolderSceneObject>());
        for (const char* object : {"lamp", "vase", "door"})
            scene->add_object(std::make_shared<MaterialSceneObject>(object, 1));
        return scene;
    }
    logic::GameObjectPtr create_inventory() override
    {
        // Starting with a coin and no key gives the dialog one item that is held and one that is
        // not.
        auto inventory = std::make_shared<InventoryGameObject>();
        inventory->add_item("coin", "coin");
        return inventory;
    }
};

// Records the list it is shown, then sets the values named in `changes` and gives `answer`.
struct TestDialog : GameConditionsDialog {
    // The loop variable is a reference, so a change lands in the caller's list. The text is
    // recorded before the change and so shows the state the dialog was given. Changes are made
    // even when the answer is false, so that a cancelled edit has something to drop.
    bool edit(SceneDependencies& dependencies) override
    {
        shown.clear();
        for (SceneDependency& d : dependencies) {
            shown.push_back(d.kind + ":" + d.name + "=" + std::to_string(d.value));
            if (auto change = changes.find(d.name); change != changes.end())
                d.value = change->second;
        }
        ++calls;
        return answer;
    }
    std::map<std::string, int> changes;
    bool answer = true;
    std::vector<std::string> shown;
    int calls = 0;
};

// In a work folder with the hall's and the common scene's level files, design mode on, the hall
// current; the actions run on a scene are recorded with their values.
struct Conditions {
    // The order of the members matters: dir comes before the session, which takes its profile
    // folder from it, and previous and saved_hooks are read before the constructor's body changes
    // the folder and the hooks.
    testsupport::TempDir dir;
    std::string previous = win32::current_folder();
    win32::MessageBoxHook previous_hook;
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    EngineRuntimeHooks::Actions no_actions;
    EngineRuntimeHooks saved_hooks = engine_runtime_hooks();
    std::vector<std::string> ran;
    std::shared_ptr<TestDialog> dialog = std::make_shared<TestDialog>();
    KestrelRoadGameSession session{dir.file("profiles")};
    std::shared_ptr<ConditionsGame> game = std::make_shared<ConditionsGame>();

    Conditions()
    {
        // The dialog's list comes from three places. The ctrl_r parameters give lamp_lit, met_owl
        // and ghost; the conditions under actions give door_open, rain, lamp and vase; the common
        // scene gives key and coin, whose inventory_actions name the hall's door and vase.
        testsupport::write_file(dir.file("xml/levels/hall.xml"), R"(<root><scenes><hall>
            <params><ctrl_r local_marks="lamp_lit" global_marks="met_owl" object_visibility="ghost"/></params>
            <objects><lamp visible="false"/><vase visible="true"/><door visible="true"/></objects>
            <actions><have_marks keys="door_open"/><have_global_marks keys="rain"/>
              <object_visible name="lamp; vase"/></actions>
            </hall></scenes></root>)");
        testsupport::write_file(dir.file("xml/levels/common_scene.xml"), R"(<root><scenes><common_scene><objects>
            <key><inventory_actions objects="door"/></key>
            <coin><inventory_actions objects="vase"/></coin>
            </objects></common_scene></scenes></root>)");
        win32::set_current_folder(dir.path());
        // Message boxes are answered with OK, so none can hold up the test.
        previous_hook = win32::set_message_box_hook([](const win32::MessageBoxRequest&) { return win32::IDOK; });
        PropertyManagerSelecter::set_instance(selecter);
        set_design_mode(true);
        EngineRuntimeHooks hooks = saved_hooks;
        // The values are asked for in a fixed order and missing ones left out, so the texts can be
        // compared as a whole. The lambda captures this, so the old hooks must be back before the
        // object goes.
        hooks.run_actions = [this](const EngineRuntimeHooks::Actions& actions, logic::BaseScene& scene) {
            for (const auto& action : actions) {
                std::string entry = scene.name() + " " + action->name.c_str();
                for (const char* value : {"name", "show_time", "hide_time", "scene_name", "action_delay"}) {
                    std::string text;
                    if (action->get_text(key(value), text))
                        entry += std::string(" ") + value + "=" + text;
                }
                ran.push_back(entry);
            }
        };
        set_engine_runtime_hooks(std::move(hooks));
        set_game_conditions_dialog(dialog);
        game->set_autosave_on_scene_change(false);
        session.attach_game(game, false);
        // Attaching in design mode makes no per-game objects, so they are made here by hand; the
        // inventory with its coin is one of them.
        game->create_game_objects();
        game->select_start_scene("hall");
        game->update(0);
        NamedProperties rain(key("set_global_mark"));
        rain.set_text(key("name"), "rain");
        // Sent over the dispatcher, so this works only once the game is attached.
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(rain));
    }
    ~Conditions()
    {
        // The session lets go of the game first, while the hooks, the selecter and the folder are
        // still in place. This body runs before the members are destroyed, so the current folder
        // is no longer dir when dir goes.
        session.detach_game();
        set_game_conditions_dialog(nullptr);
        set_engine_runtime_hooks(saved_hooks);
        set_design_mode(false);
        PropertyManagerSelecter::set_instance(nullptr);
        win32::set_message_box_hook(previous_hook);
        win32::set_current_folder(previous);
    }
    // Static and apart from the constructor, so a test can switch the mode off after the set-up
    // has run with it on.
    static void set_design_mode(bool on)
    {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
        tovak::popcap::application_configuration().load_values();
    }
    // The flag asks for the edit, but it counts only in design mode, as the cases of the second
    // test show.
    void restart(bool edit) { session.actions_dispatcher().dispatch(FlagAction(ids::restart_current_scene, edit)); }
    // Looked up at each call, so after a restart it reads the scene that is current then. With no
    // current scene, or one of another class, the cast gives null and so does this.
    std::shared_ptr<KeyHolderSceneObject> marks() const
    {
        auto* scene = dynamic_cast<KestrelRoadScene*>(game->current_scene().get());
        return scene ? scene->key_holder() : nullptr;
    }
    std::shared_ptr<InventoryGameObject> inventory() const { return find_game_object<InventoryGameObject>(*game); }
};

} // namespace

// Eight of the nine conditions shown are changed; door_open stays at 0. rain, coin and vase go
// from 1 to 0, the other five from 0 to 1.
TEST(SceneConditions, TheDialogsChangesReachTheRestartedScene)
{
    Conditions f;
    f.dialog->changes = {{"lamp_lit", 1}, {"met_owl", 1}, {"rain", 0}, {"key", 1},
                         {"coin", 0},     {"lamp", 1},    {"vase", 0}, {"ghost", 1}};
    f.restart(true);
    ASSERT_EQ(f.dialog->calls, 1);
    // The restarted scene's state before the edit, kind by kind, each in name order.
    EXPECT_EQ(f.dialog->shown,
              (std::vector<std::string>{"marks:door_open=0", "marks:lamp_lit=0", "global_marks:met_owl=0",
                                        "global_marks:rain=1", "global_inventory_items:coin=1",
                                        "global_inventory_items:key=0", "object_visibility:ghost=0",
                                        "object_visibility:lamp=0", "object_visibility:vase=1"}));
    ASSERT_TRUE(f.marks());
    // The whole set is compared, so this also shows that door_open was not added.
    EXPECT_EQ(f.marks()->marks(), (std::set<std::string>{"lamp_lit"}));
    EXPECT_TRUE(f.game->has_global_mark("met_owl"));
    EXPECT_FALSE(f.game->has_global_mark("rain"));
    const auto inventory = f.inventory();
    ASSERT_TRUE(inventory);
    EXPECT_FALSE(inventory->holds_item("coin"));
    ASSERT_TRUE(inventory->holds_item("key"));
    // The inventory made the item from a global scene item of that name.
    ASSERT_EQ(inventory->scene_items_added.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GlobalInventoryItemSceneObject>(inventory->scene_items_added[0]));
    EXPECT_EQ(inventory->scene_items_added[0]->name(), "key");
    // The scene item only serves to make the inventory item and must not stay in the hall.
    for (size_t i = 0; i < f.game->current_scene()->objects_count(); ++i) // the item's scene object went again
        EXPECT_FALSE(
            std::dynamic_pointer_cast<GlobalInventoryItemSceneObject>(f.game->current_scene()->object_at(unsigned(i))));
    // The objects' visibility changes at once on the scene; an object the scene lacks is skipped.
    EXPECT_EQ(f.ran, (std::vector<std::string>{
                         "hall show_object name=lamp show_time=0.00 scene_name=hall action_delay=-1.00",
                         "hall hide_object name=vase hide_time=0.00 scene_name=hall action_delay=-1.00"}));
    // The actions ran on the current scene, so none may be left waiting for the hall.
    EngineRuntimeHooks::Actions left;
    EXPECT_FALSE(f.game->deferred_actions_for("hall", left));
}

// Cancelled, the changes are dropped; without the flag, or outside design mode, no dialog is shown.
TEST(SceneConditions, ACancelledDialogOrAPlainRestartChangesNothing)
{
    // In turn: a dialog shown and cancelled, a restart without the flag, and the flag with design
    // mode off. In the last two the dialog would accept, so if it were shown after all, its
    // changes would come through and fail the checks below.
    struct Case {
        bool edit, design_mode, answer;
        int calls;
    } cases[] = {{true, true, false, 1}, {false, true, true, 0}, {true, false, true, 0}};
    for (const Case& c : cases) {
        Conditions f;
        f.dialog->answer = c.answer;
        f.dialog->changes = {{"lamp_lit", 1}, {"met_owl", 1}, {"rain", 0}, {"key", 1}, {"lamp", 1}};
        // This comes after the set-up, because the constructor switches design mode on.
        Conditions::set_design_mode(c.design_mode);
        f.restart(c.edit);
        EXPECT_EQ(f.dialog->calls, c.calls) << c.edit << c.design_mode;
        ASSERT_TRUE(f.marks());
        EXPECT_TRUE(f.marks()->marks().empty());
        EXPECT_FALSE(f.game->has_global_mark("met_owl"));
        // rain was set before the restart: a global mark belongs to the game and outlasts the
        // scene, while the scene's own marks are empty.
        EXPECT_TRUE(f.game->has_global_mark("rain"));
        EXPECT_FALSE(f.inventory()->holds_item("key"));
        EXPECT_TRUE(f.inventory()->holds_item("coin"));
        EXPECT_TRUE(f.ran.empty());
    }
}
