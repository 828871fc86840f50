#pragma once
// The script objects of scenes ("Script") and of the game ("GlobalScript"): a Lua class derived
// from one of them gets the frame, the life-cycle calls and the saved game's values, and makes
// controllers and renderables. A scene script reaches its scene ("scene") and the parameters its
// scene object was started with.
#include "game/engine/scripting/LuaGameScriptWrapper.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include <memory>
#include <string>

namespace tovak::popcap_game {
class LuaControlWrapper;
}

namespace tovak::popcap_game::logic {
class BaseGameSession;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;
class LuaSceneWrapper;

class LuaSceneScriptWrapper : public LuaScriptWrapperBase {
public:
    using LuaScriptWrapperBase::LuaScriptWrapperBase;

    void set_scene(KestrelRoadScene* scene) { scene_ = scene; }
    KestrelRoadScene* engine_scene() const { return scene_; }
    // The scene's script side; null outside a scene.
    LuaSceneWrapper* scene() const;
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

protected:
    // While listening it answers the scene's buttons (the name is kept, then "on_event" and
    // "on_button") and the uses of an inventory item ("on_event", then "on_use_inventory_item" with
    // the item's and the target's names, empty for none).
    void listen_own(logic::PacketActionRegistrator& registrator) override;
    bool answers_itself(const logic::ActionId& id) const override;

private:
    KestrelRoadScene* scene_ = nullptr;
    std::string params_[3];
    std::string last_button_;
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
