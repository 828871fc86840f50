#pragma once
// Least form of the script objects whose behaviour a Lua class gives: the name, the class and three
// parameters the scene's "start_script" sets, and the renderables its script made (kept weakly); its
// record is version 0, then the five texts. The script itself and its wrapper come with the script
// objects' own class.
#include "game/engine/objects/ScriptSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <memory>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class LuaScriptWrapperBase;
class SceneObjectRenderableInterface;

class LuaScriptSceneObject : public ScriptSceneObject {
public:
    LuaScriptSceneObject() = default;
    explicit LuaScriptSceneObject(std::string name) : ScriptSceneObject(std::move(name)) {}
    LuaScriptSceneObject(std::string name, std::string script_class)
        : ScriptSceneObject(std::move(name)), script_class_(std::move(script_class))
    {}

    void save(io::OStream& out) const override
    {
        out.write_i32_le(0);
        for (const std::string* text : {&name(), &script_class_, &param_1_, &param_2_, &param_3_})
            out.write_string(*text);
    }
    void load(io::IStream& in) override
    {
        io::read_block_version(in, "LuaScriptSceneObject", 0);
        std::string read_name;
        in.read_string(read_name);
        set_name(read_name);
        for (std::string* text : {&script_class_, &param_1_, &param_2_, &param_3_})
            in.read_string(*text);
    }
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::LuaScriptSceneObject"; }

    const std::string& script_class() const { return script_class_; }
    void set_param_1(const std::string& value) { param_1_ = value; }
    void set_param_2(const std::string& value) { param_2_ = value; }
    void set_param_3(const std::string& value) { param_3_ = value; }
    const std::string& param_1() const { return param_1_; }
    const std::string& param_2() const { return param_2_; }
    const std::string& param_3() const { return param_3_; }

    // Activates the script's wrapper when it is a scene mini-game's; false when it is not.
    virtual bool activate_mini_game() { return false; }

    // The script wrapper of its script object, when one was made.
    const std::shared_ptr<LuaScriptWrapperBase>& script_wrapper() const { return wrapper_; }
    void set_script_wrapper(std::shared_ptr<LuaScriptWrapperBase> wrapper) { wrapper_ = std::move(wrapper); }

    using Renderables = std::vector<std::weak_ptr<SceneObjectRenderableInterface>>;
    const Renderables& created_renderables() const { return renderables_; }
    void add_created_renderable(std::weak_ptr<SceneObjectRenderableInterface> r)
    {
        renderables_.push_back(std::move(r));
    }

private:
    std::string script_class_;
    std::string param_1_, param_2_, param_3_;
    Renderables renderables_;
    std::shared_ptr<LuaScriptWrapperBase> wrapper_;
};

} // namespace tovak::popcap_game::kr_engine
