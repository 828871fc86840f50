// The engine game's scene switch (on the main thread and on the worker), its update and the
// game-level actions it answers.
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/core/game/DesignMarksRenderable.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/effects/ShowSceneRenderable.h"
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneAmbients.h"
#include "game/engine/objects/TakeableSceneObject.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameObjects.h"
#include "game/logic/Lock.h"
#include "game/logic/ReentryGuard.h"
#include "game/scripting/LuaScriptModules.h"

#include "app/ConfigValue.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/AmbientSoundsManager.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "win32/Folders.h"
#include "win32/MessageBox.h"

#include "ScriptTestState.h"
#include "support/GlobalGuard.h"
#include "support/HeldPictureLoader.h"
#include "support/TestSupport.h"
#include "support/engine/game/StandInScenes.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using enginetest::StandInScene;

namespace {

// The property and resource calls take the engine's own string type, so literals are wrapped here.
tovak::BasicStrDup key(const char* text) { return tovak::BasicStrDup(std::string(text)); }

// Scenes made by name, the actions queued on them recorded as "scene:action[:list]".
class SwitchGame : public KestrelRoadGame {
public:
    ScenePtr new_scene(const std::string& name) override
    {
        if (name == "unknown")
            return {};
        if (engine_scenes.count(name)) {
            auto scene = std::make_shared<KestrelRoadScene>(name);
            // The objects are added before the game gets the scene, so they are there at its first
            // entry, and again each time it is remade.
            if (fill_engine_scene)
                fill_engine_scene(*scene);
            return scene;
        }
        return std::make_shared<StandInScene>(name);
    }
    // Decides where a switch runs: a name in the set lets the switch to that scene go to the
    // worker. The set starts empty, so the tests switch on the main thread unless they fill it.
    bool visible_objects_ready(const std::string& scene) const override { return ready.count(scene) != 0; }
    std::shared_ptr<BaseChangeSceneRenderable> create_change_effect(const ScenePtr&, const ScenePtr&, int&, int&, int&,
                                                                    int&) override
    {
        // Null means no effect, so the switch can happen at the next update; with an effect it
        // waits until finished is set.
        return with_effect ? std::make_shared<Effect>() : nullptr;
    }
    // An effect that plays until the test ends it.
    struct Effect : BaseChangeSceneRenderable {
        bool finished = false;
        bool is_finished() const override { return finished; }
        void draw(Sexy::Graphics&) override {}
    };
    bool with_effect = false;
    std::shared_ptr<BaseChangeSceneRenderable> create_show_scene_renderable(const ScenePtr&, const ScenePtr&) override
    {
        // Null leaves the switch without a picture of the old screen, which is what the tests get
        // unless they ask for one.
        if (!with_picture)
            return nullptr;
        auto picture = std::make_shared<Sexy::MemoryImage>();
        picture->Create(8, 8);
        return std::make_shared<ShowSceneRenderable>(std::move(picture), this, 1.0f, 0.5f);
    }
    bool with_picture = false;
    // Records the action and does not pass it to the base class, so a queued action is not run by
    // the scene. A test that needs the effect of the last one, scene_initial_actions_complete, has
    // to send it itself.
    void queue_scene_action(const ScenePtr& scene, const NamedProperties& action) override
    {
        // Thrown before anything is recorded, so a failed switch leaves no entry for the action.
        if (throw_on_queue)
            throw std::runtime_error("queue failed");
        std::string entry = scene->name() + ":" + action.name.c_str();
        std::string list;
        // The third part appears just when the action has a name value: "B:execute:on_start"
        // against "B:scene_initial_actions_complete".
        if (action.get_text(key("name"), list))
            entry += ":" + list;
        queued.push_back(entry);
    }
    std::set<std::string> ready;
    std::set<std::string> engine_scenes; // made as the engine's scene, the others as stand-ins
    std::function<void(KestrelRoadScene&)> fill_engine_scene;
    std::vector<std::string> queued;
    bool throw_on_queue = false;
};

// A session with the game attached and the bus's scene and layer actions recorded in order.
struct Fixture {
    // Members are destroyed in reverse order, so the folder declared first outlasts the session
    // that was given its path.
    testsupport::TempDir dir;
    KestrelRoadGameSession session{dir.path()};
    std::shared_ptr<SwitchGame> game = std::make_shared<SwitchGame>();
    // Declared after the session because it is built on the session's dispatcher; it is therefore
    // destroyed before it.
    logic::PacketActionRegistrator listener{&session.actions_dispatcher()};
    std::vector<std::string> fired;

    Fixture()
    {
        game->set_autosave_on_scene_change(false);
        // Attached before the listeners below are added, so whatever attaching sends does not show
        // up in fired.
        session.attach_game(game, false);
        // The casts are unchecked, so this may be used just for actions that are game events
        // carrying a scene, as the attach and detach ones are.
        const auto scene_of = [](const logic::BaseAction& a) {
            return static_cast<const logic::GameEvent&>(a).as<logic::BaseScene>()->name();
        };
        listener.add(logic::actions::set_cursor(), [this](const logic::BaseAction& a) {
            fired.push_back("set_cursor " + static_cast<const SetCursorEvent&>(a).cursor);
        });
        // Both actions have the same type, so one handler writes both, for example
        // "show_control_layer 0 false".
        for (const auto& id : {ids::show_control_layer, ids::freeze_control_layer})
            listener.add(id, [this](const logic::BaseAction& a) {
                const auto& layer = static_cast<const ControlLayerAction&>(a);
                fired.push_back(std::string(a.id.name()) + " " + std::to_string(layer.control_layer) +
                                (layer.flag ? " true" : " false"));
            });
        listener.add(ids::detach_scene,
                     [this, scene_of](const logic::BaseAction& a) { fired.push_back("detach_scene " + scene_of(a)); });
        listener.add(ids::attach_scene,
                     [this, scene_of](const logic::BaseAction& a) { fired.push_back("attach_scene " + scene_of(a)); });
        // Written as render set, layer, priority: "set_sub_layer_min_priority 0 0 7" is priority 7
        // for layer 0 of set 0.
        listener.add(ids::set_sub_layer_min_priority, [this](const logic::BaseAction& a) {
            const auto& p = static_cast<const SubLayerMinPriorityAction&>(a);
            fired.push_back("set_sub_layer_min_priority " + std::to_string(p.render_set) + " " +
                            std::to_string(p.layer) + " " + std::to_string(p.priority));
        });
    }
    ~Fixture()
    {
        // The worker uses the game and the session, so it has to end before the game is detached.
        // Most tests get here with no worker started, so joining must also work then.
        game->join_worker();
        session.detach_game();
    }

    // Sends an action with text values, as a level's script would. It is handled before dispatch
    // returns: tests read next_scene() straight after this call.
    void custom(const char* name, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        NamedProperties properties(key(name));
        for (const auto& [k, v] : values)
            properties.set_text(key(k), v);
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(properties));
    }
    // Asks for the scene and gives the game the one update in which it switches. The new scene is
    // current on return just when the switch runs on the main thread and no effect holds it back.
    void change_to(const char* scene)
    {
        custom("change_scene", {{"name", scene}, {"start_new", "false"}});
        game->update(0);
    }
    // Drops what was recorded so far, so that the next comparison covers one step and can check
    // the whole list.
    void clear()
    {
        fired.clear();
        game->queued.clear();
    }
};

// The six entries sent when the control layers go or come back: show for layers 0 to 2, then
// freeze for the same three. Freeze is the opposite of show, so layers(true) starts with
// "show_control_layer 0 true" and ends with "freeze_control_layer 2 false".
std::vector<std::string> layers(bool shown)
{
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i)
        out.push_back("show_control_layer " + std::to_string(i) + (shown ? " true" : " false"));
    for (int i = 0; i < 3; ++i)
        out.push_back("freeze_control_layer " + std::to_string(i) + (shown ? " false" : " true"));
    return out;
}

} // namespace

TEST(SceneSwitch, OnTheMainThreadTheSceneLeftGoesAndTheFirstEntryStartsTheScene)
{
    Fixture f;
    ASSERT_TRUE(f.game->select_start_scene("A"));
    // Choosing the start scene does not enter it; this update does.
    f.game->update(0);
    ASSERT_EQ(f.game->current_scene()->name(), "A");
    f.clear();

    f.change_to("B");
    ASSERT_EQ(f.game->current_scene()->name(), "B");
    // The order matters: the layers are hidden and frozen before A is detached, and the minimum
    // priority of the scene layer is back at its lowest before B is attached, so B does not
    // inherit a limit.
    std::vector<std::string> expected{"set_cursor normal"};
    for (const std::string& s : layers(false))
        expected.push_back(s);
    expected.push_back("detach_scene A");
    expected.push_back("set_sub_layer_min_priority 0 0 " + std::to_string(INT_MIN));
    expected.push_back("attach_scene B");
    EXPECT_EQ(f.fired, expected);
    // on_start comes before on_visit, and the completing action is last, so it is reached after
    // everything the entry queued.
    EXPECT_EQ(f.game->queued, (std::vector<std::string>{"B:execute:on_start", "B:execute:on_visit",
                                                        "B:scene_initial_actions_complete"}));
    EXPECT_TRUE(f.game->is_update_enabled());

    // The scene hands its last action back: the layers come back.
    f.fired.clear();
    // The game on its own would leave the layers hidden here, because SwitchGame records the
    // queued action without running it.
    f.custom("scene_initial_actions_complete", {});
    EXPECT_EQ(f.fired, layers(true));

    // Holding the pointer keeps B alive, so the comparison below cannot be fooled by a new scene
    // at the same address.
    const auto b = f.game->current_scene();
    f.change_to("A");
    f.clear();
    f.change_to("B");
    EXPECT_EQ(f.game->current_scene(), b); // the visited scene, not a new one
    // No on_start this time: it belongs to the first entry, while on_visit comes with each.
    EXPECT_EQ(f.game->queued, (std::vector<std::string>{"B:execute:on_visit", "B:scene_initial_actions_complete"}));
}

TEST(SceneSwitch, WithTheAttachingGuardOnlyTheLastActionIsQueued)
{
    Fixture f;
    f.game->select_start_scene("A");
    f.game->update(0);
    f.clear();
    // Stays in force until the end of the test, so it covers the whole switch. Both execute
    // entries are dropped, but the completing action still has to come, since it is what brings
    // the control layers back.
    ReentryGuard guard("scene_attaching_actions");
    f.change_to("B");
    EXPECT_EQ(f.game->queued, (std::vector<std::string>{"B:scene_initial_actions_complete"}));
}

TEST(SceneSwitch, RestartingSwitchesAtOnceOnTheMainThread)
{
    Fixture f;
    f.game->ready.insert("A"); // same name: never on the worker
    f.game->select_start_scene("A");
    f.game->update(0);
    // Kept alive on purpose, so that the scene made by the restart must have another address.
    const auto first = f.game->current_scene();
    f.clear();
    // No update follows: the restart has to be complete when dispatch returns.
    f.session.actions_dispatcher().dispatch(FlagAction(ids::restart_current_scene, false));
    EXPECT_FALSE(f.game->worker_running());
    ASSERT_TRUE(f.game->current_scene());
    EXPECT_NE(f.game->current_scene(), first);
    EXPECT_EQ(f.game->queued.front(), "A:execute:on_start"); // forgotten, so started again
}

// A restart reads the game's scripts again: the first script runs once more.
TEST(SceneSwitch, RestartingReadsTheScriptsAgain)
{
    testsupport::TempDir dir;
    // Each run of the script adds one to a global, so its value is the number of times the file
    // was read.
    testsupport::write_file(dir.file("lua/main.lua"), "main_runs = (main_runs or 0) + 1\n");
    const std::string previous = win32::current_folder();
    win32::set_current_folder(dir.path());
    testsupport::OnScopeExit restore([&] { win32::set_current_folder(previous); });
    ASSERT_TRUE(scripttest::state());
    // Clears the counter, so the first load gives 1 whatever ran in this Lua state before.
    ASSERT_TRUE(scripttest::run("main_runs = nil"));
    // The start-up's modules; a restart requires the same list again.
    ASSERT_TRUE(LuaScriptModules::instance().load_all("lua", "main.lua"));
    EXPECT_EQ(scripttest::eval("main_runs"), "1");
    Fixture f;
    f.game->select_start_scene("A");
    f.game->update(0);
    // The second run is due to the restart alone: entering the scene above did not read the
    // scripts, or the count would now be past 2.
    f.session.actions_dispatcher().dispatch(FlagAction(ids::restart_current_scene, false));
    EXPECT_EQ(scripttest::eval("main_runs"), "2");
    f.session.actions_dispatcher().dispatch(FlagAction(ids::restart_current_scene, false));
    EXPECT_EQ(scripttest::eval("main_runs"), "3");
}

// The worker needs the game-logic lock: while the test holds it, the switch cannot run, and what
// the main thread sees meanwhile can be checked without sleeping.
TEST(SceneSwitch, OnTheWorkerUpdatesAreOffUntilItEndsAndTheThreadIsJoined)
{
    Fixture f;
    f.game->select_start_scene("A");
    f.game->update(0);
    f.clear();
    // Marked ready after A was entered, so the switch to B is the one that goes to the worker.
    f.game->ready.insert("B");
    f.custom("change_scene", {{"name", "B"}, {"start_new", "true"}});
    {
        // Taken before the update that starts the worker, so the worker cannot get ahead of the
        // checks. The lock goes at the end of this block; joining inside it would wait for a
        // thread that waits for the lock.
        logic::GameLogicLock hold(logic::game_logic_mutex());
        f.game->update(0);
        EXPECT_TRUE(f.game->worker_running());
        EXPECT_TRUE(f.game->is_preparing_scene());
        EXPECT_FALSE(f.game->is_update_enabled());
        // The old scene stays current until the worker gets the lock.
        EXPECT_EQ(f.game->current_scene()->name(), "A");
        std::vector<std::string> expected{"set_cursor normal"};
        for (const std::string& s : layers(false))
            expected.push_back(s);
        // Just the cursor and the layers have been sent so far: these are done on the main thread
        // before the worker starts, while detaching and attaching are left to the switch itself.
        EXPECT_EQ(f.fired, expected);
        f.game->update(0); // disabled: nothing happens
        EXPECT_EQ(f.fired, expected);
    }
    f.game->join_worker();
    EXPECT_FALSE(f.game->worker_running());
    EXPECT_TRUE(f.game->is_update_enabled());
    EXPECT_EQ(f.game->current_scene()->name(), "B");
    // Compares the last six entries, the size of one layers() list, since the detach and attach
    // entries of the switch come before them. The layers come back here without the completing
    // action, which the test does not send.
    const std::vector<std::string> tail(f.fired.end() - 6, f.fired.end());
    EXPECT_EQ(tail, layers(true));
}

TEST(SceneSwitch, AFailureOnTheWorkerIsLoggedAndTheGameGoesOn)
{
    Fixture f;
    f.game->select_start_scene("A");
    f.game->update(0);
    f.clear();
    f.game->ready.insert("B");
    // The exception leaves queue_scene_action on the worker's thread, where one that is not caught
    // would end the program.
    f.game->throw_on_queue = true;
    f.custom("change_scene", {{"name", "B"}, {"start_new", "true"}});
    f.game->update(0);
    f.game->join_worker();
    EXPECT_TRUE(f.game->is_update_enabled());
    EXPECT_FALSE(f.game->worker_running());
    const std::vector<std::string> tail(f.fired.end() - 6, f.fired.end());
    // Even after the failure the control layers are shown and unfrozen, so the player is not left
    // with a locked screen.
    EXPECT_EQ(tail, layers(true));
    f.game->throw_on_queue = false;
    f.game->update(0); // updates run again
}

TEST(GameActions, ChangeSceneIsRefusedWithoutStartNewOrAName)
{
    Fixture f;
    // The change is refused when start_new is missing altogether; the value "false", as change_to
    // sends it, is accepted.
    f.custom("change_scene", {{"name", "B"}});
    EXPECT_FALSE(f.game->next_scene());
    f.custom("change_scene", {{"name", ""}, {"start_new", "true"}});
    EXPECT_FALSE(f.game->next_scene());
    // Here the request is complete, but new_scene returns null, so there is no next scene to set.
    f.custom("change_scene", {{"name", "unknown"}, {"start_new", "true"}});
    EXPECT_FALSE(f.game->next_scene());
    // Accepted at once, with no update needed. The effect's name is kept even though this game
    // makes no effect object for it.
    f.custom("change_scene", {{"name", "B"}, {"start_new", "true"}, {"effect", "fade"}});
    ASSERT_TRUE(f.game->next_scene());
    EXPECT_EQ(f.game->change_effect_name(), "fade");
}

TEST(GameActions, RemoveFromVisitedAllKeepsScenesNotStarted)
{
    Fixture f;
    f.game->select_start_scene("A");
    f.game->update(0);
    f.change_to("B");
    f.custom("show_zoom_scene", {{"name", "Z"}, {"effect", "fade"}});
    // The same zoom scene asked for twice before an update is held once.
    f.custom("show_zoom_scene", {{"name", "Z"}, {"effect", "fade"}});
    EXPECT_EQ(f.game->zoom_scenes_to_show().size(), 1u);
    // "all" covers the current scene B as well as A, and next_time_auto_load="false" marks both as
    // not to be loaded ahead.
    f.custom("remove_from_visited", {{"name", "all"}, {"next_time_auto_load", "false"}});
    EXPECT_FALSE(f.game->visited("A"));
    EXPECT_FALSE(f.game->visited("B"));
    EXPECT_TRUE(f.game->no_preload("A") && f.game->no_preload("B"));

    f.change_to("A");
    // With no name the action means the current scene. A had the no-preload mark from the removal
    // above and no longer has it after this one.
    f.custom("remove_from_visited", {});
    EXPECT_FALSE(f.game->visited("A"));    // the current one
    EXPECT_FALSE(f.game->no_preload("A")); // loaded again next time by default
}

TEST(GameActions, ZoomScenesAreShownAndHiddenByTheUpdate)
{
    Fixture f;
    f.game->select_start_scene("A");
    f.game->update(0);
    // The request waits for an update, so clearing the records below loses nothing of the showing
    // itself.
    f.custom("show_zoom_scene", {{"name", "Z"}, {"effect", "fade"}});
    f.clear();
    f.game->update(0);
    ASSERT_TRUE(f.game->zoom_scene_shown());
    const auto zoom = f.game->first_shown_zoom_scene();
    EXPECT_EQ(zoom->name(), "Z");
    EXPECT_TRUE(f.game->visited_scene("Z"));
    // The fader is one of the zoom scene's objects, so it is looked for by type among all of them,
    // wherever it stands in the list.
    bool has_fader = false;
    for (size_t i = 0; i < zoom->objects_count(); ++i)
        has_fader |= bool(std::dynamic_pointer_cast<ZoomSceneFaderSceneObject>(zoom->object_at(unsigned(i))));
    EXPECT_TRUE(has_fader);
    // A zoom scene gets on_visit alone: neither on_start nor the completing action is queued for
    // it.
    EXPECT_EQ(f.game->queued, (std::vector<std::string>{"Z:execute:on_visit"}));
    f.custom("hide_zoom_scene", {{"name", "Z"}, {"effect", "fade"}});
    f.game->update(0);
    EXPECT_FALSE(f.game->zoom_scene_shown());
}

TEST(GameActions, DeferredActionsReachTheSceneEnteredWithAnImmediateDelay)
{
    std::vector<std::string> delays;
    // Starts from the hooks in force and changes one of them, so the rest of the engine's hooks go
    // on working.
    EngineRuntimeHooks hooks = engine_runtime_hooks();
    hooks.run_actions = [&](const EngineRuntimeHooks::Actions& actions, logic::BaseScene& scene) {
        for (const auto& action : actions) {
            std::string delay;
            action->get_text(key("action_delay"), delay);
            delays.push_back(scene.name() + " " + action->name.c_str() + " " + delay);
        }
    };
    // Installed before the fixture is made and so removed after it is gone; the hook writes to the
    // local list of delays, which lives longer than both.
    testsupport::Replaced<EngineRuntimeHooks> installed(set_engine_runtime_hooks, hooks);
    Fixture f;
    // Three deferred actions: one without a delay, one with "0", one with "2.50".
    for (const char* delay : {"", "0", "2.50"}) {
        auto action = std::make_shared<NamedProperties>(key("show_object"));
        action->set_text(key("scene_name"), "B");
        if (*delay)
            action->set_text(key("action_delay"), delay);
        // B does not exist yet. The action is kept under its scene_name until that scene is
        // entered.
        f.game->defer_action(action);
    }
    f.game->select_start_scene("B");
    f.game->update(0);
    // A missing or zero delay arrives as "-1.00", while 2.50 is passed on unchanged. The three
    // keep the order in which they were deferred.
    EXPECT_EQ(delays, (std::vector<std::string>{"B show_object -1.00", "B show_object -1.00", "B show_object 2.50"}));
    EngineRuntimeHooks::Actions left;
    // Handing the actions over also removes them, so a later entry of B would not run them twice.
    EXPECT_FALSE(f.game->deferred_actions_for("B", left));
}

TEST(GameActions, MinimumDepthAndMusicMode)
{
    Fixture f;
    f.custom("set_objects_min_deep_level", {{"deep_level", "7"}});
    f.custom("reset_objects_min_deep_level", {});
    // Setting passes the given depth on as the priority; resetting sends the lowest int, below
    // which no depth can fall.
    EXPECT_EQ(f.fired, (std::vector<std::string>{"set_sub_layer_min_priority 0 0 7",
                                                 "set_sub_layer_min_priority 0 0 " + std::to_string(INT_MIN)}));
    f.custom("enter_music_mode", {{"mode", "night"}});
    ASSERT_TRUE(f.game->music_mode());
    EXPECT_EQ(*f.game->music_mode(), "night");
    // "game" is not kept as a mode of its own: it ends the current one and leaves no value.
    f.custom("enter_music_mode", {{"mode", "game"}});
    EXPECT_FALSE(f.game->music_mode());
}

TEST(GameUpdate, TheFirstUpdateWithoutTouchRemovesATouchObject)
{
    Fixture f;
    // Put in by hand with no touch input present, so the update has something to take away.
    f.game->add_game_object(std::make_shared<BaseTouchModeGameObject>());
    f.game->update(0);
    EXPECT_FALSE(find_game_object<BaseTouchModeGameObject>(*f.game));
    bool touch = true;
    // The source refers to a local variable. The guard on the next line is declared after that
    // variable and so clears the source before it goes out of scope.
    KestrelRoadGame::set_touch_input_source([&] { return touch; });
    testsupport::OnScopeExit restore([] { KestrelRoadGame::set_touch_input_source({}); });
    f.game->update(0);
    EXPECT_TRUE(find_game_object<BaseTouchModeGameObject>(*f.game));
    touch = false;
    f.game->update(0);
    EXPECT_FALSE(find_game_object<BaseTouchModeGameObject>(*f.game));
}

// Without a source of its own the update follows the application's touch mode.
TEST(GameUpdate, TheApplicationsTouchModeBringsTheTouchObject)
{
    Fixture f;
    // The touch mode is global; the guard turns it off even when a check ends the test early.
    testsupport::OnScopeExit restore([] { set_touch_mode(false); });
    set_touch_mode(true);
    f.game->update(0);
    EXPECT_TRUE(find_game_object<BaseTouchModeGameObject>(*f.game));
    set_touch_mode(false);
    f.game->update(0);
    EXPECT_FALSE(find_game_object<BaseTouchModeGameObject>(*f.game));
}

// Each time touch input comes on, the touch object's pan and zoom follow the current scene's.
TEST(GameUpdate, TouchInputTakesThePanAndZoomOfTheCurrentScene)
{
    Fixture f;
    f.game->engine_scenes = {"A"};
    f.game->select_start_scene("A");
    f.game->update(0);
    auto* scene = dynamic_cast<KestrelRoadScene*>(f.game->current_scene().get());
    ASSERT_TRUE(scene);
    bool touch = true;
    KestrelRoadGame::set_touch_input_source([&] { return touch; });
    testsupport::OnScopeExit restore([] { KestrelRoadGame::set_touch_input_source({}); });
    // Each round ends with touch off, which removes the object, so the next round makes a new one
    // that has to read the scene's flag again. With disabled 1 the object's pan and zoom is off,
    // with 0 it is on.
    for (const int32_t disabled : {1, 0}) {
        scene->set_pan_zoom_disabled(disabled);
        touch = true;
        f.game->update(0);
        const auto object = find_game_object<BaseTouchModeGameObject>(*f.game);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->pan_zoom().enabled, disabled == 0);
        touch = false;
        f.game->update(0);
    }
}

TEST(GameUpdate, SurveyGoesBeforeTheScenarioEnd)
{
    Fixture f;
    std::vector<std::string> ends;
    f.listener.add(ids::survey, [&](const logic::BaseAction&) { ends.push_back("survey"); });
    f.listener.add(ids::scenario_complete, [&](const logic::BaseAction&) { ends.push_back("scenario_complete"); });
    f.game->select_start_scene("A");
    f.game->update(0);
    // Sent before the survey on purpose: the result shows that the game's own order counts and not
    // the order of arrival.
    f.custom("scenario_complete", {});
    f.custom("survey", {});
    const auto keep = f.game;
    keep->update(0);
    // The survey ends the game in this update, so scenario_complete is not sent as well. The scene
    // is dropped and the session lets go of the game, but the scenario still counts as completed.
    EXPECT_EQ(ends, (std::vector<std::string>{"survey"}));
    EXPECT_FALSE(keep->current_scene());
    EXPECT_FALSE(f.session.game());
    EXPECT_TRUE(keep->scenario_completed());
}

TEST(GameUpdate, TheScenarioEndDeletesTheSavedGameAndHandsOnTheGame)
{
    logictest::DemoPackages demo;
    // Mounted before the game is initialised by package name further down, which has to succeed
    // for the test to mean anything.
    ASSERT_TRUE(demo.mounted());
    Fixture f;
    auto user = std::make_shared<logic::User>(u"Tester", "1");
    f.session.set_user(user);
    const std::string path = f.session.checked_save_path(*user, 0, "kr_engine", false);
    ASSERT_FALSE(path.empty());
    // A fresh profile need not have its save folder yet, and opening the file for writing would
    // not create it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the update that is to delete it.
    std::ofstream(path) << "saved";
    std::shared_ptr<logic::BaseGame> ended;
    // Keeps the game carried by the action, to check that listeners are handed the very game that
    // ended.
    f.listener.add(ids::scenario_complete,
                   [&](const logic::BaseAction& a) { ended = static_cast<const ScenarioCompleteAction&>(a).game; });
    ASSERT_TRUE(f.game->init("kr_engine"));
    f.game->select_start_scene("A");
    f.game->update(0);
    f.custom("scenario_complete", {});
    const auto keep = f.game;
    keep->update(0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ended, keep);
    EXPECT_FALSE(f.session.game());
}

// With the application's group manager: the scene entered is the current group, the groups of the
// scene left are let go, and a new game's first update clears its start flag.
TEST(SceneSwitch, TheSceneLeftLetsGoOfItsObjectGroups)
{
    tovak::resources::GroupResourceManager manager;
    // The manager is reached through a global pointer, so it must be cleared before the local
    // manager is destroyed; the guard below does so, after the fixture's block has ended.
    tovak::popcap::set_group_resource_manager(&manager);
    testsupport::OnScopeExit forget([] { tovak::popcap::set_group_resource_manager(nullptr); });
    {
        Fixture f;
        EXPECT_TRUE(f.game->game_start_actions_pending());
        f.game->select_start_scene("A");
        f.game->update(0);
        // The flag needs an update that begins with a scene already current, so the update that
        // brings the scene in leaves it set and the second one clears it.
        EXPECT_TRUE(f.game->game_start_actions_pending()); // the scene came with this update's switch
        f.game->update(0);
        EXPECT_FALSE(f.game->game_start_actions_pending());
        ASSERT_TRUE(manager.current_group());
        EXPECT_EQ(std::string(manager.current_group()->name().c_str()), "A_common");
        f.change_to("B");
        EXPECT_EQ(std::string(manager.current_group()->name().c_str()), "B_common");
        // Both groups of the scene left still have a request, but its first number is 0.
        for (const char* group : {"A_visible_objects", "A_invisible_objects"}) {
            const auto order = manager.request_of(tovak::BasicStrDup(std::string(group)));
            ASSERT_TRUE(order) << group;
            EXPECT_EQ(order->first, 0) << group;
        }
        const auto invisible = manager.request_of(tovak::BasicStrDup(std::string("B_invisible_objects")));
        ASSERT_TRUE(invisible);
        EXPECT_EQ(invisible->first, 1); // the entered scene's hidden objects come next
    }
}

// The entered scene's common group is described anew at every entry: the state file keeps only its
// name and flag, while the lists of the other groups are saved and read back as before.
TEST(SceneSwitch, TheEnteredScenesCommonGroupKeepsItsListsOutOfTheStateFile)
{
    using tovak::resources::GroupResourceManager;
    testsupport::TempDir dir;
    const std::string path = dir.file("grm.dat");
    const auto group = [](GroupResourceManager& manager, const char* name) {
        return manager.get_group(tovak::BasicStrDup(std::string(name)));
    };
    const auto add_picture = [&](GroupResourceManager& manager, const char* name) {
        group(manager, name)->add_resource(key("img"), key("data/a.png"), key(""));
    };
    {
        GroupResourceManager manager;
        // No loading threads: the test is about lists of names, and the picture it adds is not a
        // file in its folder.
        manager.set_thread_count(0);
        manager.start(path, "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        testsupport::OnScopeExit forget([] { tovak::popcap::set_group_resource_manager(nullptr); });
        Fixture f;
        f.game->select_start_scene("A");
        f.game->update(0);
        ASSERT_TRUE(manager.current_group());
        EXPECT_TRUE(manager.current_group()->is_manual());
        // The same picture goes into a manual group and an ordinary one, so the group's flag is
        // the one thing that can make the saved lists differ.
        add_picture(manager, "A_common");
        add_picture(manager, "menu");
        // Saved while A is still the entered scene and its common group is in use.
        manager.save_state();
    }
    GroupResourceManager reread;
    reread.set_thread_count(0);
    reread.start(path, "", 2);
    EXPECT_TRUE(group(reread, "A_common")->is_manual());
    // The flag came back but not the picture: 0 resources here against 1 in menu, although both
    // had one when the state was saved.
    EXPECT_EQ(group(reread, "A_common")->resource_count(), 0u);
    EXPECT_EQ(group(reread, "menu")->resource_count(), 1u);
}

TEST(GameActions, TheBotAndTheMarksOverlaySwitchOnAndOff)
{
    Fixture f;
    std::vector<std::pair<std::shared_ptr<BaseRenderable>, std::string>> added;
    f.listener.add(ids::add_renderable, [&](const logic::BaseAction& a) {
        const auto& r = static_cast<const RenderableAction&>(a);
        added.emplace_back(r.renderable, std::to_string(r.render_set) + " " + std::to_string(r.layer));
    });
    // The developer tools' maker stands in: a bot that keeps its kind under the bot's class name.
    struct Bot : LeastGameObject {
        explicit Bot(int32_t k) : kind(k) {}
        const char* class_name() const override { return bot_player_class_name; }
        int32_t kind;
    };
    auto& bus = f.session.actions_dispatcher();
    bus.dispatch(IntAction(ids::switch_bot_mode, 2));
    EXPECT_FALSE(find_game_object_of_class(*f.game, bot_player_class_name)) << "no maker: no bot";
    set_bot_player_maker([](int32_t kind) { return std::make_shared<Bot>(kind); });
    bus.dispatch(IntAction(ids::switch_bot_mode, 2));
    auto bot = std::dynamic_pointer_cast<Bot>(find_game_object_of_class(*f.game, bot_player_class_name));
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->kind, 2);
    // The action is a toggle: kind 3 does not replace the bot of kind 2, it just removes it.
    bus.dispatch(IntAction(ids::switch_bot_mode, 3)); // a bot present: it goes, whatever the kind
    EXPECT_FALSE(find_game_object_of_class(*f.game, bot_player_class_name));
    // The maker is global and makes a type local to this test, so it is taken out again.
    set_bot_player_maker({});

    bus.dispatch(logic::BaseAction(ids::draw_marks));
    ASSERT_EQ(added.size(), 1u);
    // Held to the end, so that the overlay made by the third action cannot reuse its address.
    const auto first = f.game->design_marks();
    EXPECT_EQ(added[0].first.get(), first.get());
    // The overlay is added to render set 2, layer 0.
    EXPECT_EQ(added[0].second, "2 0");
    bus.dispatch(logic::BaseAction(ids::draw_marks));
    // Switching off marks the overlay dead and drops it from the game without sending another
    // renderable.
    EXPECT_TRUE(first->is_dead());
    EXPECT_FALSE(f.game->design_marks());
    bus.dispatch(logic::BaseAction(ids::draw_marks));
    // Three actions, on, off and on, give two additions.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_NE(f.game->design_marks(), first);
}

namespace {

// A scene object whose background sounds the game fades when the scene is left.
struct SoundsStandIn : logic::BaseSceneObject, SceneAmbients {
    std::shared_ptr<AmbientSoundsManager> sounds = std::make_shared<AmbientSoundsManager>();
    std::shared_ptr<AmbientSoundsManager> ambient_sounds() const override { return sounds; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class SoundsStandIn"; }
};

// Answers for any sound name with the one file in path, so the name "wind" used by the test needs
// no entry anywhere.
struct WindSounds : AmbientSource {
    std::string path;
    int32_t resource_type(const std::string&) const override { return 5; }
    std::shared_ptr<tovak::popcap::Sound> sound(const std::string&) override
    {
        auto s = std::make_shared<tovak::popcap::Sound>();
        s->id = tovak::popcap::acquire_sound(path, true);
        return s;
    }
    int32_t music_id(const std::string&) override { return -1; }
};

// Builds a 16-bit mono WAV in memory at 44100 frames a second. Each frame takes 2 bytes, so 44100
// frames give 88200 bytes, one second of silence.
std::string silent_wav(uint32_t frames)
{
    const uint32_t bytes = frames * 2;
    std::string s = "RIFF";
    // Writes the lowest byte first, as the format asks, whatever the machine's own order: 88200
    // becomes 88 58 01 00 in hex.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus the samples, so 88236 for one second.
    u32(36 + bytes);
    s += "WAVEfmt ";
    u32(16);
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one and the header would be too short.
    s += std::string("\x01\x00\x01\x00", 4);
    u32(44100);
    // The byte rate: 44100 frames of 2 bytes.
    u32(88200);
    s += std::string("\x02\x00\x10\x00", 4);
    s += "data";
    u32(bytes);
    return s + std::string(bytes, '\0');
}

} // namespace

// The scene left keeps sounding while the next one comes in: its background sounds fade over the
// fade-out time (one second) on the game's updates, and the game lets them go once all are silent.
TEST(SceneSwitch, TheBackgroundSoundsOfTheSceneLeftFadeOutAndAreLetGo)
{
    // The null backend needs no sound device, and with no update thread the sound system is not
    // advanced behind the test's back.
    Sexy::DSoundManager::Options options;
    options.backend = "null";
    options.update_thread = false;
    Sexy::DSoundManager sound(options);
    Sexy::DMusicInterface music(sound);
    tovak::popcap::set_sound_system(&sound, &music);
    // Runs after the fixture is gone but before the two sound objects are, so playback is reset
    // while they still exist.
    testsupport::OnScopeExit forget([] {
        tovak::popcap::reset_sound_playback();
        tovak::popcap::set_sound_system(nullptr, nullptr);
    });
    Fixture f;
    WindSounds source;
    source.path = f.dir.file("wind.wav");
    testsupport::write_file(source.path, silent_wav(44100));
    f.game->select_start_scene("A");
    f.game->update(0);
    auto sounds = std::make_shared<SoundsStandIn>();
    // Added to A after its entry, so the sounds are there when A is left.
    f.game->current_scene()->add_object(sounds);
    const int32_t wind = sounds->sounds->play("wind", source, true);
    ASSERT_GE(wind, 0);

    // The update inside has a time step of 0, so the switch begins the fade without using up any
    // of it.
    f.change_to("B");
    ASSERT_EQ(f.game->fading_ambients(), sounds->sounds);
    f.game->update(0.5f);
    EXPECT_TRUE(sounds->sounds->is_playing(wind)); // half way down
    // 0.5 and 0.6 add up to 1.1 seconds, past the one-second fade. This update stops the sound;
    // the game lets go of the manager at the next one.
    f.game->update(0.6f);                          // silent: stopped
    EXPECT_FALSE(sounds->sounds->is_playing(wind));
    f.game->update(0);
    EXPECT_FALSE(f.game->fading_ambients());
    // What was kept of the scene left is held for as long as its sounds fade, and goes with them.
    EXPECT_FALSE(f.game->left_scene_resources());

    // A scene without background sounds leaves nothing to fade.
    f.change_to("A");
    // The scene left this time is B. A still has its sounds object, but being entered does not
    // start a fade.
    EXPECT_FALSE(f.game->fading_ambients());
}

namespace {

// The work folder of a test for as long as it lives: a temporary folder holding one level file
// "xml/levels/<scene>.xml", read through a selector of property managers of its own.
struct LevelsFolder {
    // The folder is made current before the selecter is installed, since levels are found relative
    // to it.
    LevelsFolder(const std::string& scene, const std::string& xml)
    {
        testsupport::write_file(dir.file("xml/levels/" + scene + ".xml"), xml);
        win32::set_current_folder(dir.path());
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    // The order matters: the selecter goes while the temporary folder is still current, and that
    // folder is left before the dir member removes it.
    ~LevelsFolder()
    {
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
        selecter.reset(); // its changed levels are written into the test's folder
        win32::set_current_folder(previous);
    }
    testsupport::TempDir dir;
    // Read while the members are set up, before the constructor's body changes the current folder.
    const std::string previous = win32::current_folder();
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
};

} // namespace

// A visit-once scene (its level's parameter) is never kept among the visited scenes after its
// entry, so the next entry makes it anew, and it is never prepared in the background again.
TEST(SceneSwitch, AVisitOnceSceneIsNeverKeptAndNeverPreparedAgain)
{
    LevelsFolder levels("once", R"(<root><scenes><once><params visit_once="true"/></once></scenes></root>)");
    Fixture f;
    f.game->engine_scenes.insert("once");
    f.game->select_start_scene("A");
    f.game->update(0);
    f.change_to("once");
    // Held so that the scene made at the second entry cannot have the same address.
    const auto first = std::dynamic_pointer_cast<KestrelRoadScene>(f.game->current_scene());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->visit_once());
    // Already true while the scene is still current: it is dropped from the visited ones at its
    // entry and not when it is left.
    EXPECT_FALSE(f.game->visited("once"));
    EXPECT_TRUE(f.game->no_preload("once"));
    f.change_to("A");
    EXPECT_TRUE(f.game->no_preload("once"));
    f.change_to("once");
    EXPECT_NE(f.game->current_scene(), first);
}

// A scene with dynamic covers records its uncovered objects when it is left; the covers of every
// scene stay those its start gave (a switch does not compute them again).
TEST(SceneSwitch, TheSceneLeftRecordsItsUncoveredObjectsAndKeepsItsCovers)
{
    LevelsFolder levels("dyn", R"(<root><scenes><dyn><params dynamic_covers="true"/></dyn></scenes></root>)");
    Fixture f;
    f.game->engine_scenes = {"dyn", "plain"};
    // Both scenes get the same two objects, high being at the greater deep level and so above low.
    f.game->fill_engine_scene = [](KestrelRoadScene& scene) {
        scene.add_object(std::make_shared<MaterialSceneObject>("low", 1));
        scene.add_object(std::make_shared<MaterialSceneObject>("high", 2));
    };
    f.game->select_start_scene("plain");
    f.game->update(0);
    f.game->update(0); // the scene starts its objects
    ASSERT_TRUE(f.game->static_data().find("plain"));
    // The lookup gives read-only data. The test writes a made-up cover into it, which a new
    // computation at the switch would replace.
    auto& kept = const_cast<ObjectsStaticData::SceneStaticData&>(*f.game->static_data().find("plain"));
    kept.covers = {{"kept", {"as read"}}};
    f.change_to("dyn");
    ASSERT_TRUE(std::dynamic_pointer_cast<KestrelRoadScene>(f.game->current_scene())->dynamic_covers());
    EXPECT_EQ(f.game->static_data().find("plain")->covers, kept.covers);
    // Counted first because the [] on the next line would itself create a missing entry. The
    // record is there on entry but stays empty until the scene is left.
    ASSERT_EQ(f.game->static_data().uncovered().count("dyn"), 1u);
    EXPECT_TRUE(f.game->static_data().uncovered()["dyn"].empty());
    f.change_to("plain");
    EXPECT_EQ(f.game->static_data().uncovered()["dyn"], ObjectsStaticData::Names{"high"}); // over low
    // plain has the same objects but no dynamic_covers parameter, so leaving it recorded nothing.
    EXPECT_EQ(f.game->static_data().uncovered().count("plain"), 0u);
}

// While a scene-change effect plays, another "change_scene" is refused; the switch waits for the
// effect to finish.
TEST(GameActions, ChangeSceneIsRefusedWhileAnEffectPlays)
{
    Fixture f;
    f.game->select_start_scene("A");
    f.game->update(0);
    // Turned on once A is current, so the effect belongs to the change to B and not to the first
    // entry.
    f.game->with_effect = true;
    f.custom("change_scene", {{"name", "B"}, {"start_new", "false"}});
    // The effect is made as soon as the change is asked for, before any update.
    ASSERT_TRUE(f.game->change_effect());
    f.custom("change_scene", {{"name", "C"}, {"start_new", "true"}});
    // The refused request leaves the earlier one in place: B is still next.
    EXPECT_EQ(f.game->next_scene()->name(), "B");
    f.game->update(0);
    EXPECT_EQ(f.game->current_scene()->name(), "A"); // the effect still plays
    // The cast is sound because create_change_effect in SwitchGame makes no other type.
    static_cast<SwitchGame::Effect&>(*f.game->change_effect()).finished = true;
    f.game->update(0);
    // One update both notices the end of the effect and makes the switch, then drops the effect.
    EXPECT_EQ(f.game->current_scene()->name(), "B");
    EXPECT_FALSE(f.game->change_effect());
}

// The end of the scenario and the survey are told to the usage statistics.
TEST(GameActions, TheScenarioEndAndTheSurveyAreCounted)
{
    std::vector<std::string> events;
    set_statistics_poster([&](const std::string& event) { events.push_back(event); });
    testsupport::OnScopeExit restore([] { set_statistics_poster(nullptr); });
    Fixture f;
    // Counting happens when the action arrives: no scene is entered and no update runs in this
    // test.
    f.custom("survey", {});
    f.custom("scenario_complete", {});
    EXPECT_EQ(events, (std::vector<std::string>{"survey_complete", "scenario_complete"}));
}

namespace {

// Installs itself as the host for its lifetime and adds up the requested sleeps without waiting,
// so the test stays fast and can check how long the drawing meant to wait. The sum is atomic, so
// it may be added to on one thread and read on another.
struct NoSleepHost : tovak::popcap::GuiHost {
    NoSleepHost() { install(this); }
    ~NoSleepHost() override { install(nullptr); }
    void sleep_ms(int ms) override { slept_ms += ms; }
    std::atomic<int> slept_ms{0};
};

} // namespace

// The main thread goes on drawing the old screen's picture and calling the (disabled) update while
// the worker switches: the picture stays opaque while the worker runs, and fades once it has ended.
// Run under the data-race checker, this is the switch beside a drawing main thread.
TEST(SceneSwitch, TheMainThreadDrawsThePictureWhileTheWorkerSwitches)
{
    // Made before the fixture and so removed after it, by which time the worker has been joined.
    NoSleepHost host;
    Fixture f;
    f.game->with_picture = true;
    f.game->select_start_scene("A");
    f.game->update(0);
    f.game->ready.insert("B");
    f.custom("change_scene", {{"name", "B"}, {"start_new", "true"}});
    auto screen = std::make_shared<Sexy::MemoryImage>();
    screen->Create(8, 8);
    Sexy::Graphics g(screen.get());
    // Starts the worker and puts up the picture; from here on both threads run.
    f.game->update(0);
    const auto picture = f.game->show_scene_renderable();
    ASSERT_TRUE(picture);
    int frames = 0;
    // How many frames fit in depends on the worker's speed and may be none. The cap bounds the
    // loop, as the sleeps do not slow it down.
    while (f.game->worker_running() && frames < 100000) {
        picture->update(0.016f);
        picture->draw(g);
        f.game->update(0.016f);
        ++frames;
    }
    f.game->join_worker();
    EXPECT_EQ(f.game->current_scene()->name(), "B");
    EXPECT_TRUE(f.game->is_update_enabled());
    // Each draw while the worker ran slept (the last one may have come after its end).
    EXPECT_LE(host.slept_ms.load(), 15 * frames);
    // A draw asks for 15 ms while the worker runs. With 10 frames the sum is 150, or 135 if the
    // worker ended just before the last draw.
    EXPECT_GE(host.slept_ms.load(), 15 * (frames - 1));
    // Up to 200 frames of 0.016 seconds, 3.2 seconds of the picture's time, is the limit for the
    // fade to end.
    for (int i = 0; i < 200 && !picture->is_finished(); ++i) {
        picture->update(0.016f);
        picture->draw(g);
    }
    EXPECT_TRUE(picture->is_finished());
    f.game->update(0); // a finished picture is taken down
    EXPECT_FALSE(f.game->show_scene_renderable());
}

// In design mode the first entry of a scene tells the first object that depends on an object the
// scene lacks; the switch goes on.
TEST(SceneSwitch, InDesignModeTheFirstEntryTellsAMissingDependency)
{
    testsupport::TempDir dir;
    // coin depends on vase, which the scene has, and on ghost, which it lacks, so the message
    // should name ghost alone.
    testsupport::write_file(dir.file("xml/levels/deps.xml"), R"(<root><scenes><deps><objects>
        <coin><task dependencies="vase; ghost"/></coin><vase/></objects></deps></scenes></root>)");
    const std::string previous = win32::current_folder();
    win32::set_current_folder(dir.path());
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    std::vector<std::string> boxes;
    // Answers at once in place of a real box, which would wait for a click, and notes whether the
    // information icon was asked for.
    const win32::MessageBoxHook previous_hook = win32::set_message_box_hook([&](const win32::MessageBoxRequest& r) {
        boxes.push_back(r.caption + ": " + r.text + (r.flags & win32::MB_ICONINFORMATION ? " (i)" : ""));
        return win32::IDOK;
    });
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    // Declared before the fixture, so it runs after the fixture is gone: the hook and the level
    // folder stay in force until the game has been detached.
    testsupport::OnScopeExit restore([&] {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
        win32::set_message_box_hook(previous_hook);
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
        win32::set_current_folder(previous);
    });
    Fixture f;
    f.game->engine_scenes.insert("deps");
    f.game->fill_engine_scene = [](KestrelRoadScene& scene) {
        scene.add_object(std::make_shared<ItemByNameSceneObject>("coin", 3));
        scene.add_object(std::make_shared<RenderableSceneObject>("vase", 2));
    };
    f.game->select_start_scene("A");
    f.game->update(0);
    f.change_to("deps");
    EXPECT_EQ(f.game->current_scene()->name(), "deps");
    EXPECT_EQ(boxes, std::vector<std::string>{"Warning: Dependencies not found: coin -> ghost (i)"});
    f.change_to("A");
    f.change_to("deps"); // started already: no second look
    EXPECT_EQ(boxes.size(), 1u);
}

namespace {

// A scene that takes its pictures from the resource manager as it is attached, as the engine's
// picture objects do.
class PictureScene : public StandInScene {
public:
    PictureScene(std::string name, std::vector<std::string> pictures)
        : StandInScene(std::move(name)), pictures_(std::move(pictures))
    {}
    // Loads through the shared manager on whichever thread attaches the scene. That is what the
    // test measures: a picture not loaded beforehand would be loaded by the switch itself. With no
    // manager set it loads nothing.
    void attach() override
    {
        StandInScene::attach();
        if (auto* manager = tovak::popcap::group_resource_manager())
            for (const std::string& picture : pictures_)
                manager->load(key("img"), picture, "");
    }

private:
    std::vector<std::string> pictures_;
};

// Does not override visible_objects_ready, unlike SwitchGame, so the engine's own test of whether
// the pictures are loaded decides when the switch may go on.
class PictureGame : public KestrelRoadGame {
public:
    ScenePtr new_scene(const std::string& name) override
    {
        if (name == "B")
            return std::make_shared<PictureScene>(name, std::vector<std::string>{"b1.png", "b2.png", "b3.png"});
        return std::make_shared<StandInScene>(name);
    }
    std::shared_ptr<BaseChangeSceneRenderable> create_show_scene_renderable(const ScenePtr&, const ScenePtr&) override
    {
        auto picture = std::make_shared<Sexy::MemoryImage>();
        picture->Create(8, 8);
        return std::make_shared<ShowSceneRenderable>(std::move(picture), this, 1.0f, 0.5f);
    }
};

} // namespace

// The next scene's pictures are not loaded yet when the player leaves: they load on the loading
// threads, held there for as long as the test likes, while the old screen's picture stays up and
// the frames go on; the switch, which takes them, then runs on the worker, so no picture is loaded
// on the main thread. A frame that loaded a picture itself would not return while they are held.
TEST(SceneSwitch, FramesGoOnWhileTheNextScenesPicturesLoadSlowly)
{
    NoSleepHost host;
    testsupport::HeldPictureResources held;
    auto& grm = held.grm;
    const auto& loader = held.loader;
    // Named as the game names the visible objects of B, so that its request for them finds these
    // three pictures. They are the same three that PictureScene takes when it is attached.
    tovak::resources::Group pictures{key("B_visible_objects")};
    for (const char* path : {"b1.png", "b2.png", "b3.png"})
        pictures.add_resource(key("img"), key(path), key(""));
    grm.publish_group(pictures);

    testsupport::TempDir dir;
    KestrelRoadGameSession session{dir.path()};
    auto game = std::make_shared<PictureGame>();
    game->set_autosave_on_scene_change(false);
    session.attach_game(game, false);
    // Also runs when a check ends the test early. The loader is released first, since the worker
    // could otherwise wait for a held picture and the join would not return; the game is detached
    // last.
    testsupport::OnScopeExit detach([&] {
        loader->release();
        game->join_worker();
        session.detach_game();
    });
    ASSERT_TRUE(game->select_start_scene("A"));
    game->update(0);
    ASSERT_EQ(game->current_scene()->name(), "A");

    // The frames of the program's loop: the game updated, the old screen's picture drawn.
    auto screen = std::make_shared<Sexy::MemoryImage>();
    screen->Create(8, 8);
    Sexy::Graphics g(screen.get());
    NamedProperties change(key("change_scene"));
    change.set_text(key("name"), "B");
    change.set_text(key("start_new"), "false");
    session.actions_dispatcher().dispatch(logic::CustomActionEvent(change));
    // Handles the change: the pictures of B are not loaded, so the game puts up the old screen's
    // picture and waits instead of switching.
    game->update(0);
    const auto picture = game->show_scene_renderable();
    EXPECT_TRUE(picture);
    // One turn of the loop. The picture is tested for null because the check above goes on after a
    // failure.
    const auto frame = [&] {
        if (picture) {
            picture->update(0.016f);
            picture->draw(g);
        }
        game->update(0.016f);
    };

    EXPECT_TRUE(testsupport::frames_go_on_while_held(*loader, 3, frame))
        << "the loading threads take the next scene's pictures, and no frame waits for one";
    // All three pictures are being held on the loading threads, none was loaded by a frame, and
    // the worker has not been started: it waits for the pictures, and A stays current.
    EXPECT_EQ(loader->held(), 3);
    EXPECT_EQ(loader->main_thread_loads(), 0);
    EXPECT_TRUE(game->awaiting_next_scene_pictures());
    EXPECT_FALSE(game->worker_running());
    EXPECT_EQ(game->current_scene()->name(), "A");

    loader->release();
    // The frames have to go on inside the wait, because it is the update that notices the loaded
    // pictures and starts the worker. The scene's name is read last, once no worker runs that
    // could be changing the current scene.
    ASSERT_TRUE(testsupport::eventually([&] {
        frame();
        return !game->awaiting_next_scene_pictures() && !game->worker_running() && game->current_scene()->name() == "B";
    }));
    game->join_worker();
    EXPECT_EQ(loader->main_thread_loads(), 0);
    // Three loads for three pictures: attaching B took the loaded ones and did not load any of
    // them again.
    EXPECT_EQ(loader->loaded(), 3);
    EXPECT_FALSE(loader->overran());
    EXPECT_TRUE(grm.is_group_loaded(key("B_visible_objects")));
}
