#pragma once
// The script object of the game ("GlobalScript"): a Lua class derived from it lives across the
// scenes, made and driven by the game's scripts registry. It listens to actions and custom actions
// while attached, keeps renderables above the scenes and can let some of them follow the pointer.
#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include "game/scripting/LuaGameScripts.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game {
class LuaControlWrapper;
class LuaProperties;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;

class LuaGameScriptWrapper : public LuaScriptWrapperBase, public GameScript {
public:
    using LuaScriptWrapperBase::LuaScriptWrapperBase;
    ~LuaGameScriptWrapper() override;

    void set_game(KestrelRoadGame* game) override { game_ = game; }
    KestrelRoadGame* game() const { return game_; }
    void set_name(const std::string& name) override { name_ = name; }
    const std::string& name() const { return name_; }
    // "remove": the registry drops the script at its next update; kept in saved games.
    void remove() { removed_ = true; }
    bool removed() const override { return removed_; }

    // A renderable of the game's resources, drawn above the interface (render set 1); without a
    // drawable while the game has no such picture.
    std::shared_ptr<LuaRenderableWrapperBase> add_renderable(const std::string& resource);
    // In design mode a missing picture is drawn as a placeholder into the data folder's "gui", the
    // game's resources walk it again, and the renderable is made anew.
    std::shared_ptr<LuaRenderableWrapperBase> add_renderable_create_default(const std::string& resource);
    // A snapshot of the control (shown for the moment when hidden) at the control's position; null
    // for an empty control.
    std::shared_ptr<LuaRenderableWrapperBase> add_control_renderable(const LuaControlWrapper& control);

    // Only while attached (listening starts anew after every attach): an action of the name reaches
    // "on_event" with the name; a custom action of the name reaches "on_custom_event" with a copy
    // of its parameters. A failing handler is logged; the action's other handlers still run.
    void listen_event(const std::string& name);
    void listen_custom_event(const std::string& name);

    // A controller over the object of the game's current scene (looked up by its name there),
    // kept under the scene's name: a second one for the same scene releases the first. Empty when
    // there is no current scene or it has no such object.
    std::shared_ptr<ObjectController> create_scene_controller(const std::shared_ptr<RenderableSceneObject>& object);
    const std::map<std::string, std::shared_ptr<ObjectController>>& scene_object_controllers() const
    {
        return scene_object_controllers_;
    }
    // The script's property sets: "root/scenes/common_scene/lua_scripts" (and "/<set>" for a named
    // set) in the manager "common_scene"; kept until the next detach.
    std::shared_ptr<LuaProperties> properties(const std::string& set = std::string());
    // A set of the path in the manager of the id when the property managers know it, else in the
    // common one; kept under the pair until the next detach.
    std::shared_ptr<LuaProperties> global_properties(const std::string& path, const std::string& manager_id);
    size_t property_sets_count() const { return property_sets_.size() + global_property_sets_.size(); }

    // A renderable of this script follows the pointer at its offset from it now (a second capture
    // takes the new offset); others and nil are ignored.
    void capture_object(const std::shared_ptr<LuaRenderableWrapperBase>& renderable);
    void release_capture(const std::shared_ptr<LuaRenderableWrapperBase>& renderable);
    size_t captured_count() const { return captured_.size(); }

    // The area captured renderables stay inside: the application's screen (offset and size).
    struct Area {
        math::Point2<int> offset;
        int width = 0;
        int height = 0;
    };
    using AreaSource = std::function<Area()>;
    // Tests give their own screen; an empty source restores the application's.
    static AreaSource set_capture_area_source(AreaSource source);

    // The registry keeps the script by a shared pointer; the wrapper learns it for its drawing.
    void set_self(const std::shared_ptr<LuaGameScriptWrapper>& self) { self_ = self; }
    // The registry let go: the script's parts and connections go now, its Lua side when collected.
    void on_dropped();

    void on_create() override { LuaScriptWrapperBase::on_create(); }
    // The renderables, then a fresh set of action connections, then the script's "on_attach".
    void on_attach() override;
    // The script's "on_detach", then the connections, the listened names and the property sets go.
    void on_detach() override;
    // The script's frame, then its renderables' controllers and the current scene's object
    // controller (those of other scenes wait); removed renderables are dropped.
    void on_update(float elapsed) override;
    void update(float elapsed) override { on_update(elapsed); }
    // The script's "on_mouse_move", then every captured renderable follows the pointer, kept
    // inside the screen.
    void on_mouse_move() override;
    void on_lb_down() override { LuaScriptWrapperBase::on_lb_down(); }
    void on_lb_up() override { LuaScriptWrapperBase::on_lb_up(); }
    void on_touch_down(int contact, const math::Point2<float>& position) override
    {
        LuaScriptWrapperBase::on_touch_down(contact, position);
    }
    void on_touch_move(int contact, const math::Point2<float>& position) override
    {
        LuaScriptWrapperBase::on_touch_move(contact, position);
    }
    void on_touch_up(int contact, const math::Point2<float>& position) override
    {
        LuaScriptWrapperBase::on_touch_up(contact, position);
    }
    void on_key_down(int key) override { LuaScriptWrapperBase::on_key_down(key); }
    void on_key_up(int key) override { LuaScriptWrapperBase::on_key_up(key); }
    bool on_bot_step() override { return LuaScriptWrapperBase::on_bot_step(); }
    bool on_hint_step() override { return LuaScriptWrapperBase::on_hint_step(); }

    // Version 0, the removed flag, then the script's own values; a script that cannot save them
    // fails the stream.
    void save_script(LuaIOStreamWrapper& stream) override;
    void load_script(LuaIOStreamWrapper& stream) override;

    // In design mode: a drawing of the script's "on_debug_draw" over the game (render set 2,
    // layer 3).
    std::shared_ptr<BaseRenderable> add_debug_drawing() override;
    void remove_debug_drawing(const std::shared_ptr<BaseRenderable>& drawing) override;

protected:
    logic::BaseGame* renderables_game() const override;

private:
    void handle(const logic::BaseAction& action);
    void release_property_sets();
    std::string current_scene_name() const;
    // The script's "on_event" or "on_custom_event"; a failure is logged and goes no further.
    template <class... Args>
    void send(const char* callback, Args&&... args);
    logic::ActionDispatcher* dispatcher() const;
    math::Point2<int> pointer() const;

    KestrelRoadGame* game_ = nullptr;
    std::string name_;
    bool removed_ = false;
    std::map<std::weak_ptr<LuaRenderableWrapperBase>, math::Point2<int>,
             std::owner_less<std::weak_ptr<LuaRenderableWrapperBase>>>
        captured_;
    std::map<std::string, std::shared_ptr<ObjectController>> scene_object_controllers_;
    std::map<std::string, std::shared_ptr<LuaProperties>> property_sets_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<LuaProperties>> global_property_sets_;
    std::shared_ptr<logic::PacketActionRegistrator> event_connections_;
    std::shared_ptr<logic::PacketActionRegistrator> custom_event_connections_;
    std::set<std::string> listened_events_;
    std::set<std::string> listened_custom_events_;
    std::weak_ptr<LuaGameScriptWrapper> self_;
};

// Installs the game scripts' adopter: the creator's instance of a Lua class derived from
// "GlobalScript", kept alive by the registry's entry.
void install_game_script_maker();

} // namespace tovak::popcap_game::kr_engine
