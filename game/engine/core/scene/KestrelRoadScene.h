#pragma once
// The hidden-object engine's scene: the objects of one room or close-up view, typed indexes into
// them, the sub-managers that stage them, the attached mini-game, the scene parameters, the queues
// of delayed and postponed actions, and its stored form in every version.
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/dialogs/KRDialogManager.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/engine/support/ObjectMotionManagers.h"
#include "game/engine/support/SceneExitRectsHolder.h"
#include "game/engine/support/ShowHideObjectManager.h"
#include "game/engine/support/ZoomObjectsManager.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/SkipableBlocks.h"

#include "media/SubSceneVisibility.h"
#include "resources/NamedProperties.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include "tovak/Box2.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}
namespace tovak::resources {
class Group;
}

namespace tovak::popcap_game::logic {
class BaseAction;
class BaseInputHandler;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class BaseMiniGameSceneObject;
class BlinksSceneObject;
class ContainerFrameSceneObject;
class ContainerSceneObject;
class DeepLevelMapControl;
class EventConnections;
class ItemsByNameGroupManagerSceneObject;
class KeyHolderSceneObject;
class LuaScriptSceneObject;
class MaterialSceneObject;
class MiniGameStarter;
class RenderableSceneObject;
class SceneResourcesObject;
class ScriptSceneObject;
class TriggerSceneObject;

// "mini_game_" + the mini-game's name: the skipable block it runs in.
std::string mini_game_block_name(const std::string& name);
// The mini-game objects "start_mini_game" and a completed mini-game's follow-up make: by type, the
// installed maker, else a plain mini-game object; nothing for an empty name.
using MiniGameMaker = std::function<logic::SceneObjectPtr(const std::string& type, const std::string& name)>;
logic::SceneObjectPtr create_mini_game(const std::string& type, const std::string& name);
MiniGameMaker set_mini_game_maker(MiniGameMaker maker);
// The two integers of a text "12; 34" (the property system's pair form); false with fewer.
bool parse_pair(const std::string& text, int32_t& first, int32_t& second);
// The smallest box holding both.
math::Box2<float> box_union(const math::Box2<float>& a, const math::Box2<float>& b);

class KestrelRoadScene : public logic::BaseScene, public ActionScene, public ObjectScene, public MiniGameHost {
public:
    static constexpr int32_t version = 19;

    // Pushes a delegate scene on a scene's stack for as long as the record lives.
    class AutoPopDelegate {
    public:
        AutoPopDelegate(KestrelRoadScene* scene, KestrelRoadScene* delegate);
        ~AutoPopDelegate();
        AutoPopDelegate(const AutoPopDelegate&) = delete;
        AutoPopDelegate& operator=(const AutoPopDelegate&) = delete;

    private:
        KestrelRoadScene* scene_;
        KestrelRoadScene* delegate_;
    };

    struct DelayedAction {
        float delay = 0; // seconds left
        NamedProperties params;
    };

    // The touch-mode view to return to, as the touch-mode object reports it.
    struct TouchView {
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    KestrelRoadScene();
    explicit KestrelRoadScene(std::string name);
    ~KestrelRoadScene() override;

    // Version 19: the base part, then every saved member in a fixed order.
    void save(io::OStream& out) const override;
    // Every older version; a newer one raises IOVersionException. A scene name that may not become a
    // level file's name fails the stream before anything else is read.
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::KestrelRoadScene"; }
    void update(float elapsed) override;
    void added() override;   // makes the input handler and adds it as an object
    void removed() override; // takes the input handler out and releases it
    // Connects the scene's action handler, binds the scene parameters of the level data (the
    // scene's "params" node over "root/common/params"), loads the exits, binds the skipable blocks
    // and the stored actions, and makes the developer tools the configuration asks for.
    void attach() override;
    // Undoes what attach built that is not saved.
    void detach() override;
    void start_objects() override;
    void object_inserted(const logic::SceneObjectPtr& object) override;
    void object_removing(const logic::SceneObjectPtr& object) override;
    void object_attached(const logic::SceneObjectPtr& object) override;
    void object_detached(const logic::SceneObjectPtr& object) override;
    virtual std::shared_ptr<logic::BaseInputHandler> create_input_handler();
    // The scene's action handler, connected on attach to the scene's actions, "custom_action" and
    // "user_defined"; it executes only the names it knows.
    virtual void handle_action(const logic::BaseAction& action);
    // "start_script": puts a stopped script of the name back, else starts a new script scene object of
    // the class ("class_name", the name when empty) with its three parameters; nothing for a script
    // that runs or an action meant for another scene.
    void start_script(const NamedProperties& params);

    // What the action runtime asks of the scene.
    const std::string& scene_name() const override { return name(); }
    ActionGame* owner_game() const override;
    DelegateGuard push_action_delegate(ActionScene& delegate) override;
    std::optional<int32_t> scene_sound_id(const std::string& resource_id) const override;
    // What the conditions ask: the marks holder's marks, the circles objects' items, the lists of
    // objects to find, the groups manager's groups, the objects' visibility, states, boxes,
    // containers and blinks, inventory items' takes, the object in hand and the skipable blocks.
    std::optional<bool> has_mark(const std::string& mark) const override;
    bool circle_taken(const std::string& circle) const override;
    bool circles_object_taken(const std::string& name) const override;
    bool item_in_task(const std::string& name) const override;
    bool shown_by_container(const std::string& name) const override;
    bool objects_crossing(const std::string& first, const std::string& second) const override;
    bool skipable_block_entered(const std::string& block) const override;
    std::optional<bool> group_complete(const std::string& group) const override;
    std::optional<bool> group_enabled(const std::string& group) const override;
    std::optional<int> group_collected_count(const std::string& group) const override;
    std::optional<bool> object_visible(const std::string& name) const override;
    std::optional<std::string> object_state(const std::string& name) const override;
    std::optional<bool> container_enabled(const std::string& name) const override;
    std::optional<bool> object_blinks(const std::string& blink) const override;
    std::optional<bool> inventory_item_can_take(const std::string& name) const override;
    std::optional<std::string> object_in_hand() const override;
    bool set_cursor(const std::string& cursor) override;
    void show_normal_cursor() override;
    // What the property editor's lists ask: the names of its material, circles and findable objects,
    // and its takeable objects' task contexts.
    std::vector<std::string> object_names(ObjectList list) const override;
    std::vector<std::string> task_contexts() const override;

    // What the scene's objects ask of it: its resources object, its render order as their sub-layer,
    // the deep-level order, the input handler's locks and item in hand, the runtime's action runner
    // and reader, removals after the update, the container fader, the owning game's zoom scenes and
    // voice, the show/hide manager, the conditions hook, its sounds and the pan-zoom lock count.
    std::shared_ptr<ObjectResources> scene_resources() const override;
    int layer_index() const override { return render_order_; }
    void resort_object(RenderableSceneObject& object) override;
    bool lock_input(bool release, bool second) override;
    bool execute_action_options(const ActionList& actions, logic::BaseSceneObject* object) override;
    void read_actions(const std::string& names, const std::string& node_path, const std::string& manager_id,
                      ActionList& out) override;
    void remove_later(logic::BaseSceneObject& object) override;
    void refresh_container_fader(int deep_level) override { on_container_fader_object_changed(deep_level); }
    void hide_zoom_scene(const std::string& scene_name, const std::string& effect) override;
    // The objects' marks are the scene's saved busy events.
    bool has_marker(const std::string& name) const override { return has_busy_event(name); }
    void add_marker(const std::string& name) override { add_busy_event(name); }
    void remove_marker(const std::string& name) override { remove_busy_event(name); }
    ShowHideObjectManager* show_hide_manager() override { return &show_hide_; }
    bool test_conditions(const NamedProperties& record) override;
    std::shared_ptr<logic::BaseInputHandler> scene_input_handler() const override { return input_handler_; }
    void play_sound(const std::string& name, bool common) override { play_dialog_sound(name, common); }
    void change_pan_zoom_lock(int step) override;
    void reset_item_in_hand() override;
    void suspend_sounds(bool suspend) override;
    void stop_voice_sound() override;

    // The live editor's callbacks: the action lists read again from the holder's node.
    void reload_user_defined_actions(popcap::PopCapPropertyHolder& holder);
    void reload_on_hint_actions(popcap::PopCapPropertyHolder& holder);
    // In the editor, each global inventory item the scene uses shows below the scene's
    // "inventory_items" as an alias of the item's node in the common scene.
    void link_inventory_item_nodes();

    // Appends the scene's resource groups, one per loading kind of its objects' pictures, opacity
    // maps and animations, the scene's sounds joining the visible objects' group; in ascending kind.
    // Reads the objects and resources only: safe on a preloading thread while the list is unchanged.
    void collect_resource_groups(std::vector<std::shared_ptr<resources::Group>>& out) const;

    // --- update, delayed and postponed actions ---------------------------------------------------
    // True when the scene took the action to run once the touch-mode zoom-out has ended (or started
    // the zoom-out for it); the runner then skips it.
    bool postpone_for_zoom_out(const ActionPtr& action) override;
    // Starts a zoom-out towards the object the action names when it lies off the screen.
    bool zoom_out_for(const NamedProperties& action);
    // Whether the named object's box on the screen, through the zoom blocks that apply to it,
    // reaches outside the screen; the box is given out then. False for an object without renderable,
    // outside render layers or under no zoom block.
    virtual bool is_object_off_screen(const std::string& name, math::Box2<float>* box) const;
    void flush_removals();

    // --- zoom blocks -------------------------------------------------------------------------------
    // The deep level below the scene's containers with their own zoom views (2147483646 without).
    int32_t lowest_zoom_level();
    // Raises the static zoom and wide-screen offset blocks again (every update).
    void refresh_static_zoom();
    // The touch-mode object's view changed: the pan-zoom block follows it, and the touch mode keeps
    // an open close-up's rectangle covered (or, without one, the whole screen).
    void set_touch_view(const math::Box2<float>& view);
    // The target that fits the active zone with its margins into the window; the source box
    // (0, 0, W0, H0) when the zone or the window has no area (logged once).
    math::Box2<float> static_zoom_box() const;

    // --- voices and mini-games ----------------------------------------------------------------------
    // The dialog manager's page sounds: common ones from the common sounds, a "voice_" one becomes
    // the game's current voice.
    // "play_sound": extra sounds only with the option on; a single-instance sound plays while its
    // last play has ended; a "voice_" sound becomes the game's current voice.
    void play_sound_command(const std::string& name, bool extra, bool single_instance);
    // "start_mini_game": only while no mini-game is attached; a left one of that name resumes.
    void start_mini_game(const std::string& type, const std::string& name);
    // After the skipable blocks skipped a block: the attached mini-game's block completes it.
    void on_block_skipped(const std::string& block);
    // Plays a named sound of the scene (the engine's named-sound player unless a test set another).
    // and tells whether a play handle still plays (the sound layer unless a test set another).
    using SoundPlayer = std::function<uint32_t(const std::string& name, const ActionScene& scene, bool looped)>;
    using SoundPlaying = std::function<bool(uint32_t handle)>;
    struct SoundHooks {
        SoundPlayer player;
        SoundPlaying playing;
    };
    static SoundHooks set_sound_hooks(SoundHooks hooks); // empty: the engine's again

    // Takes the scene's static zoom block down ("remove_zoom_block" "static_zoom_" + name).
    void remove_static_zoom();

    // --- layered-image import ----------------------------------------------------------------------
    // Clears the list and appends the scene's renderable objects, in the scene's order.
    void collect_renderable_objects(std::vector<std::shared_ptr<RenderableSceneObject>>& out) const;
    // Writes the layer positions of the scene's objects folder (for the current sub-scene) into the
    // property trees of the objects they name; a layer exported as a container rebuilds its object
    // as one. With keep_layout_flags, "visible", "input_offset" and the container lists stay.
    void reapply_layer_positions(bool keep_layout_flags);
    // --- the action handler's operations -----------------------------------------------------------
    // The touch-mode view kept once ("store_zoom") and moved back to over 0.5 seconds ("restore_zoom").
    void store_zoom();
    void restore_zoom();
    // Counts pan-zoom locks (enable takes one off); in touch mode the pan-zoom control follows.
    void enable_pan_zoom(bool enable);
    // Rebuilds the input-mask overlay while it is on; released when no object has a mask.
    void refresh_input_masks();
    const std::shared_ptr<DeepLevelMapControl>& deep_level_map() const { return deep_level_map_; }
    const std::shared_ptr<EventConnections>& input_mask_connections() const { return input_mask_connections_; }
    // What the handler reaches outside the engine; unset members use the program's own: the usage
    // statistics, the global script call, the yes/no question and the warning of the developer
    // tools, the layered-image export (none: nothing is exported), opening a file, the trim step (the
    // objects' trimming to the screen when unset) and the glue step (none: nothing changes).
    struct Hooks {
        std::function<void(const std::string&)> statistics;
        std::function<void(const std::string& function, LuaSceneWrapper&)> call_script;
        std::function<bool(const std::string& text, const std::string& caption)> ask;
        std::function<void(const std::string& text, const std::string& caption)> warn;
        std::function<std::string(const std::string& scene, bool option, const std::string& folder)> export_scene;
        std::function<void(const std::string& path)> open_file;
        std::function<bool(KestrelRoadScene&)> trim;
        std::function<bool(KestrelRoadScene&)> glue;
    };
    static void set_hooks(Hooks hooks);
    static Hooks installed_hooks(); // a copy, for installers that change one member

    // Moves a material object whose deep level changed to its place in the deep-level order.
    void resort_material_object(const MaterialSceneObject* object);

    // The material objects in deep-level order (these hide the base's list of all objects).
    size_t objects_count() const { return material_objects_.size(); }
    std::shared_ptr<MaterialSceneObject> object_at(unsigned index) const { return material_objects_[index].lock(); }
    // The script objects, which the input handler offers events to; an index out of range raises
    // std::out_of_range("invalid vector<T> subscript").
    size_t input_objects_count() const { return script_objects_.size(); }
    std::shared_ptr<ScriptSceneObject> input_object_at(unsigned index) const;

    bool game_updating() const; // an owning game whose updates are enabled

    bool has_busy_event(const std::string& name) const { return busy_events_.count(name) != 0; }
    void add_busy_event(const std::string& name) { busy_events_.insert(name); }
    void remove_busy_event(const std::string& name) { busy_events_.erase(name); }

    // Notes the parameters' "prop_base": true the first time in this scene, false again and without one.
    bool record_executed_once(const NamedProperties& params) override;
    bool was_executed_once(const NamedProperties& params) const;
    bool already_executed(const NamedProperties& params) const override { return was_executed_once(params); }

    // Appends an entry and keeps the list ordered by delay, equal delays in the order added.
    void add_delayed_action(const NamedProperties& params, float delay) override;
    void queue_removal(const std::shared_ptr<RenderableSceneObject>& object) { pending_removals_.push_back(object); }
    std::shared_ptr<ScriptSceneObject> find_named_script(const std::string& name) const;
    std::shared_ptr<AutoPopDelegate> push_action_delegate(KestrelRoadScene* delegate);
    // Refreshes the container fader's picture when the deep level lies below the fader's.
    void on_container_fader_object_changed(int32_t deep_level);
    void on_dialog_control_shown();
    int32_t play_dialog_sound(const std::string& id, bool common);

    std::shared_ptr<LuaScriptSceneObject> find_script_object(const std::string& name) const;
    std::shared_ptr<TriggerSceneObject> find_trigger(const std::string& name) const;
    std::shared_ptr<ContainerFrameSceneObject> find_container_frame(const std::string& name) const;
    // Whether a container of the list that is not open holds the item.
    static bool closed_container_holds(const std::vector<std::shared_ptr<ContainerSceneObject>>& containers,
                                       const std::string& item);

    KRDialogManager& dialogs() { return dialogs_; }
    DropObjectsManager& drops() { return drops_; }
    RotateObjectsManager& rotations() { return rotations_; }
    SkipableBlocksManager& skipable_blocks() { return skipable_blocks_; }
    SceneExitRectsHolder& exit_rects() { return exit_rects_; }
    const SceneExitRectsHolder& exit_rects() const { return exit_rects_; }
    ShowHideObjectManager& show_hide() { return show_hide_; }
    ZoomObjectsManager& zoom_objects() { return zoom_objects_; }
    SubSceneVisibility& sub_scenes() { return sub_scenes_; }
    LuaSceneWrapper& script_wrapper() { return script_wrapper_; }
    std::shared_ptr<KeyHolderSceneObject> key_holder() const { return key_holder_.lock(); }
    const std::shared_ptr<logic::BaseInputHandler>& input_handler() const { return input_handler_; }
    const std::shared_ptr<ItemsByNameGroupManagerSceneObject>& items_by_name_groups() const
    {
        return items_by_name_groups_;
    }
    const std::shared_ptr<SceneResourcesObject>& resources() const { return resources_; }
    // A new resources object in place of the old one, first of the scene's objects, so that files
    // added to the scene's folders are found (nothing without one).
    void renew_resources();
    const std::shared_ptr<BlinksSceneObject>& blinks() const { return blinks_; }
    const std::vector<std::shared_ptr<NamedProperties>>& on_hint_actions() const { return on_hint_actions_; }
    const std::vector<std::shared_ptr<NamedProperties>>& user_defined_actions() const { return user_defined_actions_; }
    const std::shared_ptr<popcap::PopCapPropertyHolder>& params() const { return params_; }
    const std::shared_ptr<logic::PacketActionRegistrator>& action_registrations() const
    {
        return action_registrations_;
    }
    const std::shared_ptr<MiniGameStarter>& mini_game_starter() const { return mini_game_starter_; }
    const std::shared_ptr<BaseMiniGameSceneObject>& mini_game() const { return mini_game_; }
    bool is_current_mini_game(const logic::BaseSceneObject& object) const override;
    bool plays_mini_game() const override { return mini_game_ != nullptr; }
    bool visit_once() const { return visit_once_; }
    bool local_hint() const { return local_hint_; }
    bool dynamic_covers() const { return dynamic_covers_; }
    bool pan_zoom_enabled() const { return pan_zoom_disabled_ <= 0; }
    int32_t render_order() const { return render_order_; }
    void set_render_order(int32_t order) { render_order_ = order; }
    const std::string& sub_scene_name() const { return sub_scenes_.active(); }
    const math::Point2<int>& active_zone_position() const { return active_zone_position_; }
    const math::Dimensions2<int>& active_zone_dimensions() const { return active_zone_dimensions_; }
    float max_zoom_auto_scale() const { return max_zoom_auto_scale_; }
    int32_t scene_left_offset() const { return scene_left_offset_; }
    int32_t scene_right_offset() const { return scene_right_offset_; }
    int32_t scene_top_offset() const { return scene_top_offset_; }
    int32_t scene_bottom_offset() const { return scene_bottom_offset_; }

    // Reads of the remaining members, for the scene's own parts and for tests.
    const std::vector<std::weak_ptr<MaterialSceneObject>>& material_objects() const { return material_objects_; }
    // Changes whenever an object joins, leaves or moves in the material objects' list.
    uint64_t material_revision() const { return material_revision_; }
    // The containers among the material objects, in their order (found again when the list changed).
    const std::vector<std::weak_ptr<ContainerSceneObject>>& material_containers() const;
    const std::list<std::shared_ptr<RenderableSceneObject>>& pending_removals() const { return pending_removals_; }
    const std::vector<std::weak_ptr<ScriptSceneObject>>& script_objects() const { return script_objects_; }
    const std::map<std::string, std::shared_ptr<ScriptSceneObject>>& named_scripts() const { return named_scripts_; }
    std::map<std::string, std::shared_ptr<ScriptSceneObject>>& named_scripts() { return named_scripts_; }
    const std::set<std::string>& busy_events() const { return busy_events_; }
    const std::shared_ptr<BaseMiniGameSceneObject>& next_mini_game() const { return next_mini_game_; }
    const std::string& mini_game_name() const { return mini_game_name_; }
    using MiniGames = std::map<std::string, std::shared_ptr<BaseMiniGameSceneObject>>;
    const MiniGames& suspended_mini_games() const { return suspended_mini_games_; }
    MiniGames& suspended_mini_games() { return suspended_mini_games_; }
    void set_mini_game(const std::shared_ptr<BaseMiniGameSceneObject>& game, const std::string& name)
    {
        mini_game_ = game;
        mini_game_name_ = name;
    }
    void set_next_mini_game(const std::shared_ptr<BaseMiniGameSceneObject>& game) { next_mini_game_ = game; }
    const std::vector<DelayedAction>& delayed_actions() const { return delayed_actions_; }
    const std::list<std::shared_ptr<NamedProperties>>& postponed_actions() const { return postponed_actions_; }
    const std::set<std::string>& executed_once() const { return executed_once_; }
    const std::vector<KestrelRoadScene*>& delegate_stack() const { return delegate_stack_; }
    int32_t pan_zoom_disabled() const { return pan_zoom_disabled_; }
    void set_pan_zoom_disabled(int32_t count) { pan_zoom_disabled_ = count; }
    void set_local_hint(bool local) { local_hint_ = local; }
    bool zoomed_touch() const { return zoomed_touch_; }
    bool inventory_styles_pending() const { return inventory_styles_pending_; }
    int32_t zoom_min_deep_level() const { return zoom_min_deep_level_; }
    int32_t zoom_max_deep_level() const { return zoom_max_deep_level_; }
    int32_t cached_lowest_zoom_level() const { return lowest_zoom_level_; }
    bool touch_view_saved() const { return touch_view_saved_; }
    const TouchView& touch_view() const { return touch_view_; }
    const std::map<std::string, int32_t>& single_instance_sounds() const { return single_instance_sounds_; }

private:
    friend struct SceneCommands;
    void handle_custom_action(const NamedProperties& command);
    void insert_material_object(const std::shared_ptr<MaterialSceneObject>& object);
    void read_body(io::IStream& in, int32_t stored_version);

    int32_t render_order_ = 0;
    LuaSceneWrapper script_wrapper_;
    std::vector<std::weak_ptr<MaterialSceneObject>> material_objects_;
    uint64_t material_revision_ = 0;
    mutable std::vector<std::weak_ptr<ContainerSceneObject>> material_containers_;
    mutable uint64_t containers_revision_ = UINT64_MAX;
    std::list<std::shared_ptr<RenderableSceneObject>> pending_removals_;
    std::vector<std::weak_ptr<ScriptSceneObject>> script_objects_;
    std::map<std::string, std::shared_ptr<ScriptSceneObject>> named_scripts_;
    std::set<std::string> busy_events_;
    std::shared_ptr<BlinksSceneObject> blinks_;
    ZoomObjectsManager zoom_objects_;
    KRDialogManager dialogs_;
    ShowHideObjectManager show_hide_;
    DropObjectsManager drops_;
    RotateObjectsManager rotations_;
    SkipableBlocksManager skipable_blocks_;
    SubSceneVisibility sub_scenes_;
    std::shared_ptr<BaseMiniGameSceneObject> mini_game_;
    std::shared_ptr<BaseMiniGameSceneObject> next_mini_game_;
    std::string mini_game_name_;
    MiniGames suspended_mini_games_;
    std::vector<DelayedAction> delayed_actions_; // contiguous: every update walks all of them
    std::list<std::shared_ptr<NamedProperties>> postponed_actions_;
    std::set<std::string> executed_once_;
    std::weak_ptr<KeyHolderSceneObject> key_holder_;
    std::shared_ptr<ItemsByNameGroupManagerSceneObject> items_by_name_groups_;
    std::shared_ptr<SceneResourcesObject> resources_;
    std::shared_ptr<logic::BaseInputHandler> input_handler_;
    std::shared_ptr<logic::PacketActionRegistrator> action_registrations_;
    std::shared_ptr<DeepLevelMapControl> deep_level_map_;
    std::shared_ptr<EventConnections> input_mask_connections_;
    bool visit_once_ = false;
    bool local_hint_ = false;
    bool dynamic_covers_ = false;
    math::Point2<int> active_zone_position_{0, 0};
    math::Dimensions2<int> active_zone_dimensions_{50, 50};
    int32_t zoom_min_deep_level_ = INT32_MIN;
    int32_t zoom_max_deep_level_ = 900;
    int32_t pan_zoom_disabled_ = -1; // not yet set from the scene parameters
    std::shared_ptr<popcap::PopCapPropertyHolder> params_;
    SceneExitRectsHolder exit_rects_;
    std::vector<std::shared_ptr<NamedProperties>> on_hint_actions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> on_hint_holder_;
    std::vector<std::shared_ptr<NamedProperties>> user_defined_actions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> user_defined_holder_;
    std::map<std::string, int32_t> single_instance_sounds_;
    std::shared_ptr<MiniGameStarter> mini_game_starter_;
    std::vector<KestrelRoadScene*> delegate_stack_;
    bool zoomed_touch_ = false;
    bool inventory_styles_pending_ = true;
    float max_zoom_auto_scale_ = 1.0f;
    int32_t scene_left_offset_ = 0;
    int32_t scene_right_offset_ = 0;
    int32_t scene_top_offset_ = 0;
    int32_t scene_bottom_offset_ = 0;
    int32_t lowest_zoom_level_ = INT32_MAX; // not yet computed
    bool touch_view_saved_ = false;
    TouchView touch_view_;
};

} // namespace tovak::popcap_game::kr_engine
