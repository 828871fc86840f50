#include "game/engine/scripting/LuaScriptSceneObject.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"

#include "game/logic/GameSession.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"

#include "tovak/ErrorInfo.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

LuaScriptSceneObject::~LuaScriptSceneObject()
{
    if (script_)
        script_->release_script_parts();
    script_ = nullptr;
    // The instance belongs to the script state; once the state is gone nothing may touch it.
    if (instance_.is_valid() && instance_.interpreter() != lua_state())
        new luabind::object(std::move(instance_)); // left behind with the closed state
}

bool LuaScriptSceneObject::make_script()
{
    if (script_)
        return false;
    script_ = create_script_instance<LuaSceneScriptWrapper>(lua_state(), class_name_, instance_);
    if (script_) {
        script_->set_params(params_[0], params_[1], params_[2]);
        script_->set_owner(this);
        script_->set_name(name());
        script_->set_class_name(class_name_);
    }
    return script_ != nullptr;
}

void LuaScriptSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(version);
    out.write_string(name());
    out.write_string(class_name_);
    for (const std::string& param : params_)
        out.write_string(param);
    out.write_bool(script_ != nullptr);
    if (script_) {
        LuaIOStreamWrapper stream(out, instance_.interpreter());
        bool saved = false;
        try {
            saved = script_->save(stream);
        } catch (...) {
            // The error went through the host's box.
        }
        if (!saved) {
            // What the script wrote would be read back as its whole record and the next objects
            // from the wrong place: the stream fails, and with it the saved game.
            const std::string text =
                "the script \"" + class_name_ + "\" of \"" + name() + "\" could not save its values";
            const TextualErrorInfo info(text.c_str());
            out.setstate(io::Stream::fail, &info);
        }
    }
}

void LuaScriptSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "LuaScriptSceneObject", version);
    std::string name;
    in.read_string(name);
    set_name(name);
    in.read_string(class_name_);
    for (std::string& param : params_)
        in.read_string(param);
    bool has_script = false;
    in.read_bool(has_script);
    if (!in.good() || !has_script)
        return;
    make_script();
    if (script_) {
        LuaIOStreamWrapper stream(in, instance_.interpreter());
        script_->load(stream);
    }
}

void LuaScriptSceneObject::attach()
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(owner());
    const bool made = scene && !script_ && make_script();
    if (!script_)
        return;
    script_->set_scene(scene);
    logic::BaseGameSession* session = script_->session();
    script_->start_listening(session ? &session->actions_dispatcher() : nullptr);
    if (made)
        script_->on_create();
    script_->on_attach();
}

void LuaScriptSceneObject::detach()
{
    if (!script_)
        return;
    script_->on_detach();
    script_->stop_listening();
}

namespace {

math::Point2<float> float_point(const ScriptSceneObject::Point& p) { return {float(p.x()), float(p.y())}; }

} // namespace

void LuaScriptSceneObject::mouse_move(const Point&)
{
    if (script_)
        script_->on_mouse_move();
}

void LuaScriptSceneObject::lb_down(const Point&)
{
    if (script_)
        script_->on_lb_down();
}

void LuaScriptSceneObject::lb_up(const Point&)
{
    if (script_)
        script_->on_lb_up();
}

void LuaScriptSceneObject::touch_down(int contact, const Point& position)
{
    if (script_)
        script_->on_touch_down(contact, float_point(position));
}

void LuaScriptSceneObject::touch_move(int contact, const Point& position)
{
    if (script_)
        script_->on_touch_move(contact, float_point(position));
}

void LuaScriptSceneObject::touch_up(int contact, const Point& position)
{
    if (script_)
        script_->on_touch_up(contact, float_point(position));
}

void LuaScriptSceneObject::key_down(int key)
{
    if (script_)
        script_->on_key_down(key);
}

void LuaScriptSceneObject::key_up(int key)
{
    if (script_)
        script_->on_key_up(key);
}

void LuaScriptSceneObject::update(float elapsed)
{
    if (script_)
        script_->update(elapsed);
}

bool LuaScriptSceneObject::activate_mini_game()
{
    auto* mini_game = dynamic_cast<LuaSceneMiniGameWrapper*>(wrapper_ ? wrapper_.get() : script_);
    if (!mini_game)
        return false;
    mini_game->activate(*this);
    return true;
}

} // namespace tovak::popcap_game::kr_engine
