#pragma once
// The hidden-object engine's game: one play-through. It holds what outlives a single scene: the
// level set it plays and its scenario, the current scene and the one to switch to, the visited
// scenes, the global marks and counters, the actions that wait for a scene, the game scripts and
// the per-game objects; and it saves and restores all of it.
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/core/game/VoiceRegister.h"
#include "game/engine/effects/SceneChangeEffectSlot.h"
#include "game/engine/effects/SceneChangeGame.h"
#include "game/engine/hints/HintSceneSource.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/logic/Scenario.h"
#include "game/scripting/LuaGameScripts.h"

#include "resources/NamedProperties.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tovak::popcap_game::kr_engine {

// Made by the scene-change effects, the ambient sounds and the scene resources; the game only
// holds them.
class AmbientSoundsManager;
class SceneResourcesObject;
class DesignMarksRenderable;
class GameConditionsDialog;
struct SceneDependency;

// Finds the game's hint and information objects on first use and keeps weak references to them.
class GameObjectLookup {
public:
    explicit GameObjectLookup(const logic::BaseGame* game) : game_(game) {}
    std::shared_ptr<BaseHintGameObject> hint();
    std::shared_ptr<BaseInfoGameObject> info();

private:
    const logic::BaseGame* game_;
    std::weak_ptr<BaseHintGameObject> hint_;
    std::weak_ptr<BaseInfoGameObject> info_;
    bool hint_not_found_ = false;
    bool info_not_found_ = false;
};

class KestrelRoadGame : public logic::BaseGame,
                        public PlayTimeSource,
                        public SlotNamed,
                        public SceneChangeGame,
                        public ActionGame,
                        public HintSceneSource {
public:
    using ScenePtr = std::shared_ptr<logic::BaseScene>;
    using ActionPtr = std::shared_ptr<NamedProperties>;
    using ActionList = std::list<ActionPtr>;
    struct VisitedScene {
        ScenePtr scene;
        bool started = false; // entered as the current scene or shown as a zoom scene
    };

    KestrelRoadGame();
    ~KestrelRoadGame() override;

    // Object-stream record, version 14; load reads every version up to it.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::KestrelRoadGame"; }
    void on_update(float elapsed) override;
    void attach() override;
    void detach() override;

    virtual void create_game_objects();
    virtual void remove_game_objects();
    virtual logic::GameObjectPtr create_inventory();
    virtual logic::GameObjectPtr create_hint();
    virtual logic::GameObjectPtr create_tasks();
    virtual std::shared_ptr<KestrelRoadGameScenario> create_scenario();
    // The layers and orders come in as 2 and 0; an override may change them.
    virtual std::shared_ptr<BaseChangeSceneRenderable> create_change_effect(const ScenePtr& left,
                                                                            const ScenePtr& entered, int& layer_in,
                                                                            int& layer_out, int& order_in,
                                                                            int& order_out);
    virtual std::shared_ptr<BaseChangeSceneRenderable> create_show_scene_renderable(const ScenePtr& left,
                                                                                    const ScenePtr& entered);
    virtual bool prepare_scenes_in_background() { return true; }
    // The scenario's new scene of the name; empty without a scenario or when it makes none.
    virtual ScenePtr new_scene(const std::string& name);
    // Whether the scene's visible objects are loaded (the switch may then run on the worker).
    virtual bool visible_objects_ready(const std::string& scene) const;
    virtual float ambient_fade_out_time() { return 1.0f; }
    // The layered-picture exporter of the developer tools: a fixed file beside the program.
    virtual std::string psd_exporter_path() const;

    // Plays the level set: reads its scenario and, outside design mode, the objects' static data
    // and makes the per-game objects. False (the name emptied, no objects) when the scenario file
    // does not load or lacks the level set.
    bool init(const std::string& level_set_name);
    // Makes the scenario anew from the scenario file's part of the level set.
    bool load_scenario();
    // The scenario's new scene of that name becomes the next scene; false without a scenario or a
    // scene.
    bool select_start_scene(const std::string& scene);
    void set_autosave_on_scene_change(bool on) { autosave_on_scene_change_ = on; }
    bool autosave_on_scene_change() const { return autosave_on_scene_change_; }
    bool saved_on_leaving() const override { return autosave_on_scene_change_; }

    ScenePtr current_scene() const override { return current_scene_; }
    const ScenePtr& next_scene() const { return next_scene_; }
    LuaGameScripts& scripts() { return scripts_; }
    // The game as scripts see it ("Game").
    LuaGameWrapper& script_wrapper() { return script_wrapper_; }
    const std::shared_ptr<KestrelRoadGameScenario>& scenario() const { return scenario_; }
    ObjectsStaticData& static_data() { return static_data_; }
    const ObjectsStaticData* objects_static_data() const override { return &static_data_; }
    // The chapters of the global map of the game's level set.
    std::vector<std::string> map_chapters() const override;
    const SceneLinks& scene_links() const { return scene_links_; }
    void add_scene_link(const std::string& from, const std::string& to);
    float play_time() const override { return play_time_; }
    const std::string& change_effect_name() const { return change_effect_name_; }
    // Set by the scene-changing actions; the next scene change uses it.
    void set_change_effect_name(const std::string& name) { change_effect_name_ = name; }
    const std::string& level_set_name() const { return level_set_name_; }
    const std::string& slot_name() const override { return level_set_name_; }
    bool scenario_completed() const { return scenario_completed_; }
    bool survey_requested() const { return survey_requested_; }
    bool game_start_actions_pending() const { return game_start_actions_pending_; }
    const std::string* music_mode() const { return music_mode_.get(); }
    GameObjectLookup& object_lookup() { return object_lookup_; }
    VoiceRegister& voices() { return voices_; }

    // The application's touch flag as the update reads it (the application's own by default).
    static std::function<bool()> set_touch_input_source(std::function<bool()> source);

    // Scene switching. The switch itself: the scene left goes, the next scene becomes current.
    void switch_to_next_scene();
    // Starts preparing the scenes the current scene leads to.
    void preload_neighbours();
    // The object groups of the scene left and of the neighbours prepared for it are let go.
    void release_prepared_groups(const std::string& left, const std::string& entered);
    virtual void define_scene_resource_groups(const ScenePtr& scene);
    // Queues an action on the scene's own queue (it runs at the scene's next update).
    virtual void queue_scene_action(const ScenePtr& scene, const NamedProperties& action);
    // Waits until a switch running on the worker has ended (the game-logic lock is given up
    // meanwhile) and joins the thread; nothing when none runs.
    void join_worker();
    void show_zoom_scene(const std::string& name, const std::string& effect);
    void hide_zoom_scene(const std::string& name, const std::string& effect);
    void deliver_deferred_actions(const ScenePtr& scene);
    bool visited(const std::string& name) const { return visited_scenes_.count(name) != 0; }
    bool no_preload(const std::string& name) const { return no_preload_scenes_.count(name) != 0; }
    bool preparing(const std::string& name) const { return preparers_.count(name) != 0; }
    const std::set<std::string>& preloading_scenes() const { return preloading_scenes_; }
    const std::list<ScenePtr>& zoom_scenes_to_show() const { return zoom_scenes_to_show_; }
    const std::shared_ptr<BaseChangeSceneRenderable>& change_effect() const { return change_effect_.effect(); }
    const std::shared_ptr<BaseChangeSceneRenderable>& show_scene_renderable() const { return show_scene_renderable_; }
    // The background sounds of the scene left while they fade out, and that scene's resources.
    const std::shared_ptr<AmbientSoundsManager>& fading_ambients() const { return fading_ambients_; }
    const std::shared_ptr<SceneResourcesObject>& left_scene_resources() const { return left_scene_resources_; }
    const std::shared_ptr<DesignMarksRenderable>& design_marks() const { return design_marks_; }

    // What the scene-change effects ask.
    // Also while the switch waits for the next scene's pictures before it starts.
    bool is_preparing_scene() const override { return worker_running() || awaiting_pictures_; }
    void enable_update(bool enable) override { logic::BaseGame::enable_update(enable); }

    // What the action runtime asks.
    logic::ActionDispatcher* action_dispatcher() const override;
    std::shared_ptr<ActionScene> current_action_scene() const override;
    int counter(const std::string& name) const override;
    // Asked of the game's inventory: whether it holds an item of the name, and how many items the
    // first slot of the slot name holds; nothing without an inventory.
    std::optional<bool> inventory_holds(const std::string& item) const override;
    std::optional<uint32_t> inventory_slot_count(const std::string& slot_name) const override;

    bool has_global_mark(const std::string& name) const override { return global_marks_.count(name) != 0; }
    void remove_global_mark(const std::string& name) { global_marks_.erase(name); }
    const std::set<std::string>& global_marks() const { return global_marks_; }
    const std::map<std::string, int32_t>& counters() const { return counters_; }
    // Only a scene whose started flag is set.
    ScenePtr visited_scene(const std::string& name) const;
    void started_scenes(std::vector<ScenePtr>& scenes) const; // in name order
    bool deferred_actions_for(const std::string& scene, ActionList& actions) const;
    // What the hint search in other scenes asks: an entered engine scene of the name, and the
    // actions that wait for a scene (false when none do).
    std::shared_ptr<KestrelRoadScene> held_scene(const std::string& name) const override;
    bool prestart_actions(const std::string& scene, HintSceneSource::Actions& out) const override;
    // An action that names a scene in its "scene_name" waits for that scene.
    void defer_action(const ActionPtr& action) override;

    bool scene_change_active() const { return change_effect_.busy() || show_scene_renderable_ || awaiting_pictures_; }
    // The pending switch waits, with the old screen's picture up, until the loading threads have
    // loaded the next scene's visible objects.
    bool awaiting_next_scene_pictures() const { return awaiting_pictures_; }
    bool preparing_scenes() const { return !preparers_.empty(); } // a neighbour scene is being prepared
    // Whether a neighbour scene's preparation still runs on its thread; once none does, the next
    // update takes the prepared scenes in.
    bool preparation_running() const;
    bool worker_running() const { return worker_running_.load(); }
    bool zoom_scene_shown() const { return !shown_zoom_scenes_.empty(); }
    ScenePtr first_shown_zoom_scene() const;

    // The custom actions that change the game's own fields.
    void execute(const logic::BaseAction& action);

    // The conditions the current scene depends on, with their state now: its marks, the global
    // marks, the global inventory items (with an inventory) and its objects' visibility at start.
    void list_scene_dependencies(std::vector<SceneDependency>& out) const;
    // The dialog may change the listed conditions; unless it is cancelled, the values are applied to
    // the current scene and the game, the visibility through show and hide actions run at once.
    void edit_scene_dependencies(GameConditionsDialog& dialog);

private:
    void register_level_file(const std::string& scene) const;
    void touch_inventory_item_nodes() const;
    void start_pending_switch();
    // The switch once the next scene's pictures are in: on the worker, or on the main thread for a
    // game that prepares no scenes in the background.
    void start_background_switch();
    // Asks for the next scene's visible objects as a loading wait.
    void wait_for_next_scene_pictures();
    // True once they are loaded, or once the wait ended without them (a picture that failed).
    bool next_scene_pictures_in() const;
    // Ends the frame-gap measurement of a scene change once nothing of it is left to come.
    void end_frame_gap_watch();
    void worker_main();
    void harvest_preparations();
    void show_requested_zoom_scenes();
    void hide_requested_zoom_scenes();
    void end_game();
    void leave_current_scene();
    void update_touch_mode();
    void show_control_layers(bool show);
    void set_busy(bool busy);
    void kill_show_scene_renderable();
    void execute_custom(const NamedProperties& properties);
    void change_scene(const NamedProperties& properties);
    void remove_from_visited(const NamedProperties& properties);
    // With edit_conditions, in design mode and with a conditions dialog installed, the restarted
    // scene's conditions are edited.
    void restart_current_scene(bool edit_conditions);
    void switch_bot_mode(int32_t kind);
    void switch_design_marks();
    // In design mode: the exporter writes the current scene's pictures from its layered picture,
    // they replace the scene's object pictures, the scene starts again and takes the exported layer
    // positions (keep_layout keeps its objects' layout flags).
    void import_scene_from_psd(bool keep_layout);
    void erase_visited(const std::string& name, bool auto_load);
    void fire(const logic::BaseAction& action);
    void add_renderable(const std::shared_ptr<BaseChangeSceneRenderable>& renderable, int layer, int order);

    std::string level_set_name_;
    bool autosave_on_scene_change_ = true;
    float play_time_ = 0;
    bool scenario_completed_ = false;
    bool survey_requested_ = false;
    bool scene_entry_pending_ = true;
    bool game_start_actions_pending_ = true;
    std::unique_ptr<std::string> music_mode_;
    std::atomic<bool> worker_running_{false}; // set exactly while the preparation worker runs
    bool awaiting_pictures_ = false;          // main thread only
    std::thread worker_;
    GameObjectLookup object_lookup_;
    VoiceRegister voices_;
    LuaGameScripts scripts_;
    LuaGameWrapper script_wrapper_{this};
    std::map<std::string, ActionList> deferred_actions_;
    std::set<std::string> global_marks_;
    std::map<std::string, int32_t> counters_;
    ObjectsStaticData static_data_;
    std::map<std::string, std::shared_ptr<NextScenePreparer>> preparers_;
    std::map<std::string, VisitedScene> visited_scenes_;
    std::set<std::string> no_preload_scenes_;
    SceneLinks scene_links_;
    std::set<std::string> preloading_scenes_;
    SceneChangeEffectSlot change_effect_;
    std::shared_ptr<BaseChangeSceneRenderable> show_scene_renderable_;
    std::shared_ptr<AmbientSoundsManager> fading_ambients_;
    std::shared_ptr<SceneResourcesObject> left_scene_resources_;
    ScenePtr current_scene_;
    ScenePtr next_scene_;
    std::map<std::string, ScenePtr> shown_zoom_scenes_;
    std::list<ScenePtr> zoom_scenes_to_show_;
    std::set<std::string> zoom_scenes_to_hide_;
    std::string change_effect_name_;
    std::shared_ptr<DesignMarksRenderable> design_marks_;
    std::shared_ptr<KestrelRoadGameScenario> scenario_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::optional<bool> touch_mode_state_; // unknown until the first update
};

// Hands the resource groups the scene describes to the application's group manager (nothing
// without one, or for a scene that is not the engine's). Safe on the threads that prepare scenes.
void define_resource_groups(const logic::BaseScene& scene);

} // namespace tovak::popcap_game::kr_engine
