#pragma once
// The script objects of scenes ("Script") and of the game ("GlobalScript"): a Lua class derived
// from one of them gets the frame, the life-cycle calls and the saved game's values, and makes
// controllers and renderables. A scene script reaches its scene ("scene") and the parameters its
// scene object was started with.
#include "game/engine/scripting/LuaGameScriptWrapper.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace tovak::popcap_game {
class LuaControlWrapper;
class LuaProperties;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::gui {
class DesignSubjectWaysControl;
class SubjectPointsHolder;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::logic {
class BaseGameSession;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;
class LuaSceneWrapper;
class LuaWayNodesMap;
class ScriptSceneObject;

// What a scene script's object does for it: objects that follow the pointer, turn with it or turn
// towards a target angle (radians; the speed in radians per unit of update time), and its removal.
class ScriptSceneOwner {
public:
    using ObjectPtr = std::shared_ptr<RenderableSceneObject>;
    virtual ~ScriptSceneOwner() = default;
    virtual void capture_object(const ObjectPtr& object) = 0;
    virtual void release_capture(const ObjectPtr& object) = 0;
    virtual void begin_rotate(const ObjectPtr& object, const math::Point2<float>& centre) = 0;
    virtual void end_rotate(const ObjectPtr& object) = 0;
    virtual void set_angle_target(const ObjectPtr& object, float angle, const math::Point2<float>& centre,
                                  float speed) = 0;
    virtual void reset_angle_target(const ObjectPtr& object) = 0;
    virtual bool have_angle_target(const ObjectPtr& object) const = 0;
    // Takes itself and the script out of its scene at its next update.
    virtual void request_remove() = 0;
};

// A scene's script ("Script"). Attached, it hears the scene's buttons ("game_button_open": the
// script's "on_event", then "on_button" with the last button's name at its next update) and the uses
// of inventory items ("on_event", then "on_use_inventory_item" at once), and the actions it listens
// to by name; it listens again after every attach. The custom actions it names reach it also while
// its scene is inactive. A failing "on_event" or "on_custom_event" is logged and passed over, so the
// action's other handlers still run.
//
// Stored form: a version word 0, the script's own values, a byte telling whether it hears events.
class LuaSceneScriptWrapper : public LuaScriptWrapperBase {
public:
    static constexpr int32_t version = 0;

    using LuaScriptWrapperBase::LuaScriptWrapperBase;
    ~LuaSceneScriptWrapper() override;

    void set_scene(KestrelRoadScene* scene) { scene_ = scene; }
    // The scene it is attached in: the one given, else its owner object's scene.
    KestrelRoadScene* engine_scene() const;
    // The scene's script side; null outside a scene.
    LuaSceneWrapper* scene() const;
    void set_owner(ScriptSceneObject* owner) { owner_ = owner; }
    ScriptSceneObject* owner() const { return owner_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& class_name() const { return class_name_; }
    void set_class_name(std::string name) { class_name_ = std::move(name); }
    // The owner's operations for the script; without them the forwarded calls do nothing (and
    // have_angle_target answers false).
    void set_owner_operations(ScriptSceneOwner* operations) { owner_operations_ = operations; }
    ScriptSceneOwner* owner_operations() const { return owner_operations_; }
    // The script's "remove": the owner takes itself and the script out of its scene at its next
    // update, through its operations or the handler it installs; without either the request is
    // only kept.
    void remove();
    // Forwarded to the owner; angles and speeds in degrees, as scripts give them.
    void capture_object(const std::shared_ptr<RenderableSceneObject>& object);
    void release_capture(const std::shared_ptr<RenderableSceneObject>& object);
    void begin_rotate(const std::shared_ptr<RenderableSceneObject>& object, const math::Point2<float>& centre);
    void end_rotate(const std::shared_ptr<RenderableSceneObject>& object);
    void set_angle_target(const std::shared_ptr<RenderableSceneObject>& object, float degrees,
                          const math::Point2<float>& centre, float degrees_per_time);
    void reset_angle_target(const std::shared_ptr<RenderableSceneObject>& object);
    bool have_angle_target(const std::shared_ptr<RenderableSceneObject>& object) const;
    bool removal_requested() const { return removal_requested_; }
    void set_remove_handler(std::function<void()> handler) { remove_handler_ = std::move(handler); }

    // A picture of the scene's resources shown over the scene (render set 0, layer 0); a wrapper
    // without a drawable when the scene has no such picture.
    std::shared_ptr<LuaRenderableWrapperBase> add_renderable(const std::string& resource);
    // In design mode a missing picture is drawn as a placeholder into the scene's objects folder,
    // the scene's resources walk it again, and the renderable is made anew.
    std::shared_ptr<LuaRenderableWrapperBase> add_renderable_create_default(const std::string& resource);
    // A picture of the game's resources, kept with the scene script's renderables.
    std::shared_ptr<LuaRenderableWrapperBase> add_game_renderable(const std::string& resource);
    // In design mode a missing one is drawn as a placeholder into the data folder's "gui", as the
    // game script's are.
    std::shared_ptr<LuaRenderableWrapperBase> add_game_renderable_create_default(const std::string& resource);
    // A controller over the scene's object of that name (the owner's scene), kept with the script's
    // object controllers; empty when the scene has no such object.
    std::shared_ptr<ObjectController> create_object_controller(const std::shared_ptr<RenderableSceneObject>& object);
    // A controller over one of the script's own renderables; empty for any other.
    std::shared_ptr<RenderableController>
    create_own_renderable_controller(const std::shared_ptr<LuaRenderableWrapperBase>& renderable);
    // The script's property sets: "root/scenes/<scene>/lua_scripts/<name>" (and "/<set>" for a
    // named set) in the scene's manager, falling back to "root/common/lua_scripts/<class>" in the
    // common manager; kept until the next detach.
    std::shared_ptr<LuaProperties> properties(const std::string& set = std::string());
    // A set of the path in the manager of the id (the common one for the empty id), kept under the
    // pair until the next detach.
    std::shared_ptr<LuaProperties> global_properties(const std::string& path, const std::string& manager_id);
    size_t property_sets_count() const { return property_sets_.size() + global_property_sets_.size(); }
    // The session of the scene's game; null outside one.
    logic::BaseGameSession* session() const;

    void set_params(std::string p1, std::string p2, std::string p3)
    {
        params_[0] = std::move(p1);
        params_[1] = std::move(p2);
        params_[2] = std::move(p3);
    }
    const std::string& param(int index) const { return params_[index]; }

    // The name of the last button of the scene that opened ("game_button_open"); empty before one.
    const std::string& last_button() const { return last_button_; }
    const std::string& pending_button() const { return pending_button_; }
    bool events_enabled() const { return events_enabled_; }
    void set_events_enabled(bool enabled) { events_enabled_ = enabled; }

    void on_create() override;
    void on_attach() override;
    void on_detach() override;
    // The script's "on_update", then the controllers, the removed renderables leave, then
    // "on_button" for a button clicked since the last update.
    void on_update(float elapsed) override;
    void update(float elapsed) override { on_update(elapsed); }
    void on_mouse_move() override;
    void on_lb_down() override;
    void on_lb_up() override;
    bool save(LuaIOStreamWrapper& stream) override;
    void load(LuaIOStreamWrapper& stream) override;
    void on_button(const std::string& button) override;
    void on_use_inventory_item(const std::string& item, const std::string& target) override;
    // Also its custom actions' connection, the way map's editing and its property sets.
    void release_script_parts() override;
    // The owner's listening of the base is not used: the scene script connects at its attach.
    void start_listening(logic::ActionDispatcher* dispatcher) override { (void)dispatcher; }
    void stop_listening() override {}

    // The script's "on_event" and "on_custom_event"; their failures raise.
    void on_event(const std::string& action);
    void on_custom_event(const NamedProperties& record);

    // Connected once per name, and only while attached with events on.
    void listen_event(const std::string& name);
    void listen_custom_event(const std::string& name);
    const std::set<std::string>& listened_events() const { return listened_events_; }
    const std::set<std::string>& listened_custom_events() const { return listened_custom_events_; }

    // A way map of the scene's design data ("root/scenes/<scene>/lua_scripts/<name>/way_maps/<map>"),
    // rebuilt from the points on every call; the same graph for one name.
    std::shared_ptr<LuaWayNodesMap> create_way_map(const std::string& map);
    // Shows the map's editing control through "attach_control" (host 2, order 1); ignored while one
    // map is edited. The end rebuilds the edited graph and drops the control.
    void begin_edit_way_map(const std::string& map);
    void end_edit_way_map();
    bool way_map_editing() const { return way_map_editor_ != nullptr; }
    const std::string& way_map_editing_name() const { return editing_way_map_name_; }
    const std::shared_ptr<gui::DesignSubjectWaysControl>& way_map_editor() const { return way_map_editor_; }

protected:
    // The frame's own parts after the script's: the renderables' fades, controllers, removed
    // renderables.
    void step_script_parts(float elapsed);
    logic::BaseGame* renderables_game() const override;
    std::optional<int> renderables_sub_layer() const override;
    std::string way_map_path(const std::string& map) const;
    // Stops hearing events (a completed mini-game): off, and the connections go.
    void stop_events();
    logic::ActionDispatcher* dispatcher() const;

private:
    void handle(const logic::BaseAction& action);
    void release_property_sets();
    void rebuild(LuaWayNodesMap& map, const gui::SubjectPointsHolder& points) const;

    std::string name_ = "unknown";
    std::string class_name_ = "unknown_class";
    ScriptSceneObject* owner_ = nullptr;
    ScriptSceneOwner* owner_operations_ = nullptr;
    KestrelRoadScene* scene_ = nullptr;
    std::string params_[3];
    std::string pending_button_;
    std::string last_button_;
    bool events_enabled_ = true;
    bool removal_requested_ = false;
    std::function<void()> remove_handler_;
    std::map<std::string, std::shared_ptr<LuaProperties>> property_sets_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<LuaProperties>> global_property_sets_;
    std::map<std::string, std::shared_ptr<LuaWayNodesMap>> way_maps_;
    std::string editing_way_map_name_;
    std::shared_ptr<LuaWayNodesMap> editing_way_map_;
    std::shared_ptr<gui::SubjectPointsHolder> editing_points_;
    std::shared_ptr<gui::DesignSubjectWaysControl> way_map_editor_;
    std::unique_ptr<logic::PacketActionRegistrator> event_connections_;
    std::unique_ptr<logic::PacketActionRegistrator> custom_event_connections_;
    std::set<std::string> listened_events_;
    std::set<std::string> listened_custom_events_;
};

// The design-mode placeholder of a missing picture: a (100, 100, 255) box at least 100 x 100 with
// the name in white, centred, written as a PNG at the path. Nothing is written for a name that is
// empty, absolute or has a ".." part (it would place the file outside its folder); false then.
bool write_placeholder_picture(const std::string& path, const std::string& name);
bool placeholder_name_is_safe(const std::string& name);
// Design mode for the placeholders: 0 off, 1 on, -1 as the configuration says ("debug/@design_mode").
void override_placeholder_design_mode(int value);

// Makes an instance of the Lua class that the global of that name holds (never compiling text):
// the instance of a class derived from "Script" (T = LuaSceneScriptWrapper) or "GlobalScript"
// (LuaGameScriptWrapper). Empty when there is no such global, its call fails (the error has been
// shown) or the result is no such script; the instance then is nil too.
template <class T>
T* create_script_instance(lua_State* L, const std::string& class_name, luabind::object& instance);

} // namespace tovak::popcap_game::kr_engine
