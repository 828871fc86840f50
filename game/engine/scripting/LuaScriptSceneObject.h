#pragma once
// A scene object whose behaviour a Lua class gives: made by the scene's "start_script" with its name,
// the class name and three parameters. Its script is an instance of the class that the global of
// that name holds (derived from "Script"), made when the object first joins an attached scene or
// when it is read back; the class name is only ever looked up, never run as text. The object passes
// the scene's life-cycle and frame to its script and keeps the script's values in the saved game.
//
// Stored form, version 0: name, class name, the three parameters, a byte telling whether a script
// runs, then the values its "save" wrote (read back by its "load").
#include "game/engine/objects/ScriptSceneObject.h"

#include <luabind/object.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class LuaSceneScriptWrapper;
class LuaScriptWrapperBase;
class SceneObjectRenderableInterface;

class LuaScriptSceneObject : public ScriptSceneObject {
public:
    static constexpr int32_t version = 0;

    LuaScriptSceneObject() = default;
    explicit LuaScriptSceneObject(std::string name) : LuaScriptSceneObject(name, name) {}
    LuaScriptSceneObject(std::string name, std::string class_name)
        : ScriptSceneObject(std::move(name)), class_name_(std::move(class_name))
    {}
    ~LuaScriptSceneObject() override;

    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::LuaScriptSceneObject"; }
    // A script whose "save" fails sets the stream's fail state (raising where the stream's mask
    // asks for it), so no saved game is made of a record cut short.
    void save(io::OStream& out) const override;
    // A newer version raises IOVersionException.
    void load(io::IStream& in) override;
    // Makes the script once (its "on_create"), then its "on_attach"; the script listens to the
    // session's actions from before its "on_create" until the detach.
    void attach() override;
    void detach() override; // its "on_detach"
    void update(float elapsed) override;
    // The scene's input reaches the script's callbacks of the same names.
    void mouse_move(const Point& position) override;
    void lb_down(const Point& position) override;
    void lb_up(const Point& position) override;
    void touch_down(int contact, const Point& position) override;
    void touch_move(int contact, const Point& position) override;
    void touch_up(int contact, const Point& position) override;
    void key_down(int key) override;
    void key_up(int key) override;

    void set_param_1(const std::string& value) { params_[0] = value; }
    void set_param_2(const std::string& value) { params_[1] = value; }
    void set_param_3(const std::string& value) { params_[2] = value; }
    const std::string& param(int index) const { return params_[index]; }
    const std::string& param_1() const { return params_[0]; }
    const std::string& param_2() const { return params_[1]; }
    const std::string& param_3() const { return params_[2]; }

    // Activates the script's wrapper when it is a scene mini-game's; false when it is not.
    virtual bool activate_mini_game();

    // The mini-game wrapper of its script object, when one was made.
    const std::shared_ptr<LuaScriptWrapperBase>& script_wrapper() const { return wrapper_; }
    void set_script_wrapper(std::shared_ptr<LuaScriptWrapperBase> wrapper) { wrapper_ = std::move(wrapper); }

    // The renderables its script made, kept weakly.
    using Renderables = std::vector<std::weak_ptr<SceneObjectRenderableInterface>>;
    const Renderables& created_renderables() const { return renderables_; }
    void add_created_renderable(std::weak_ptr<SceneObjectRenderableInterface> r)
    {
        renderables_.push_back(std::move(r));
    }
    const std::string& script_class() const { return class_name_; }
    LuaSceneScriptWrapper* script() const { return script_; }

private:
    bool make_script();

    std::string class_name_;
    std::string params_[3];
    luabind::object instance_;
    LuaSceneScriptWrapper* script_ = nullptr; // the C++ part of instance_
    std::shared_ptr<LuaScriptWrapperBase> wrapper_;
    Renderables renderables_;
};

} // namespace tovak::popcap_game::kr_engine
