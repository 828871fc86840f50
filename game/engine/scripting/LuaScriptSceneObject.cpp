/*
 * Runs one Lua class instance as a scene object. attach() or load() makes the instance through a
 * global creator function, on_start() sends the first callbacks, and update() and the input
 * handlers then pass frames and events on. The script's requests come back as entries in three
 * maps keyed by object pointer, which update() and on_mouse_move() apply. Removal is only a flag
 * until the next update(), so a script may ask for it from inside its own callback. save() and
 * load() must keep the same field order, with the script's own values last.
 */
#include "game/engine/scripting/LuaScriptSceneObject.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaDebugDrawRenderable.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"

#include "game/logic/Actions.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"
#include "game/scripting/ScriptNames.h"

#include "tovak/ErrorInfo.h"
#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Object.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tovak::popcap_game::kr_engine {

namespace {

// Inclusive upper bound of a wrapped angle: wrap_script_angle leaves this value as it is and does
// not turn it into 0.
constexpr float full_turn = 6.2831855f;

// The creator's body: looks the class up as a path of globals (its upvalue) and calls it. No C++
// object lives here, as a script error leaves the function by a long jump.
int create_from_class(lua_State* L)
{
    size_t length = 0;
    const char* name = lua_tolstring(L, lua_upvalueindex(1), &length);
    lua_pushglobaltable(L);
    size_t start = 0;
    // For "a.b" (length 3) the first pass looks up "a" and sets start to 2, the second looks up
    // "b" and sets start to 4, which ends the loop. The bound also keeps length - start from
    // wrapping below zero.
    while (start <= length) {
        const char* dot = static_cast<const char*>(std::memchr(name + start, '.', length - start));
        const size_t end = dot ? size_t(dot - name) : length;
        // Indexing nil would raise Lua's own error, so the walk stops with the nil on top and the
        // check below reports the whole class name.
        if (lua_isnil(L, -1))
            break;
        lua_pushlstring(L, name + start, end - start);
        lua_gettable(L, -2);
        // Drops the table just searched, so exactly one value, the latest found, stays on the
        // stack however long the path is.
        lua_remove(L, -2);
        start = end + 1;
    }
    if (lua_isnil(L, -1))
        return luaL_error(L, "script class \"%s\" is not defined", name);
    // An unprotected call: an error in the class constructor passes through to whoever called the
    // creator, which is the protected call in create_script.
    lua_call(L, 0, 1);
    return 1;
}

// Carries both names through lua_pcall as one light userdata. It holds pointers only, so the
// strings must outlive that call, as the caller's do.
struct CreatorNames {
    const std::string* creator;
    const std::string* class_name;
};

// Defines the global creator of the class unless the state holds one (protected: the state may be
// at its memory cap).
int define_creator(lua_State* L)
{
    const auto* names = static_cast<const CreatorNames*>(lua_touserdata(L, 1));
    lua_pushglobaltable(L);
    lua_pushlstring(L, names->creator->data(), names->creator->size());
    // Raw access here and in the rawset below keeps a metatable on the globals from answering for,
    // or intercepting, the creator's name.
    lua_rawget(L, -2);
    const bool defined = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!defined) {
        lua_pushlstring(L, names->creator->data(), names->creator->size());
        lua_pushlstring(L, names->class_name->data(), names->class_name->size());
        // The class name becomes upvalue 1, the one create_from_class reads. Each class thus gets
        // its own closure over the same C function.
        lua_pushcclosure(L, &create_from_class, 1);
        lua_rawset(L, -3);
    }
    return 0;
}

// A state made again holds no creator yet; one the state holds stays as it is.
void generate_creator(lua_State* L, const std::string& creator, const std::string& class_name)
{
    CreatorNames names{&creator, &class_name};
    lua_pushcfunction(L, &define_creator);
    lua_pushlightuserdata(L, &names);
    // A failure is not reported here, only its message popped to keep the stack level. The creator
    // is then absent, and create_script finds nil under its name and fails at the call.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

void warn(const std::string& text)
{
    if (auto s = logs::warning().stream())
        s << text << std::endl;
}

math::Point2<float> float_point(const math::Point2<int>& p) { return {float(p.x()), float(p.y())}; }

// The direction of q seen from the pivot, measured from the upward screen direction.
float direction(const math::Point2<float>& q, const math::Point2<float>& pivot)
{
    // Screen y grows downwards, hence the negated differences. A point straight above the pivot
    // gives 0, one to its left about 1.57 and one to its right about -1.57, so the value grows
    // anticlockwise on the screen.
    return std::atan2(-(q.x() - pivot.x()), -(q.y() - pivot.y()));
}

void write_object(io::OStream& out, const RenderableSceneObject* object) { out.save_object(object); }

// The next stored object; the stream keeps one it made itself (the scene's list takes it over when it
// is read later), and the entry is dropped when the object turns out to be no scene object of the
// object's scene.
RenderableSceneObject* read_object(io::IStream& in)
{
    io::Object* object = in.load_object();
    // Comes before the cast, so an object the stream has just made is handed over even when it
    // turns out to be of another class and null is returned.
    if (object && in.last_object_created())
        in.keep_orphan(object);
    return dynamic_cast<RenderableSceneObject*>(object);
}

// The keys are pointers, so the order of the entries can differ from run to run. read_map does not
// depend on it.
template <class Map, class WriteEntry>
void write_map(io::OStream& out, const Map& map, WriteEntry&& write_entry)
{
    out.write_u32_le(uint32_t(map.size()));
    for (const auto& [object, entry] : map) {
        write_object(out, object);
        out.write_i32_le(0);
        write_entry(entry);
    }
}

template <class Map, class ReadEntry>
void read_map(io::IStream& in, Map& map, ReadEntry&& read_entry)
{
    map.clear();
    uint32_t count = 0;
    in.read_u32_le(count);
    // The state of the stream is tested on each pass, so a damaged count, however large, ends the
    // loop as soon as a read fails.
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        RenderableSceneObject* object = read_object(in);
        int32_t entry_version = 0;
        in.read_i32_le(entry_version);
        typename Map::mapped_type entry;
        // The fields are read even when the object is null, as the next entry starts right after
        // them. Only the storing below depends on the object.
        read_entry(entry);
        if (object && in.good())
            map[object] = entry;
    }
}

void write_point(io::OStream& out, const math::Point2<float>& p)
{
    out.write_f32_le(p.x());
    out.write_f32_le(p.y());
}

void read_point(io::IStream& in, math::Point2<float>& p)
{
    float x = 0, y = 0;
    in.read_f32_le(x);
    in.read_f32_le(y);
    p = {x, y};
}

} // namespace

float wrap_script_angle(float angle)
{
    if (angle >= 0 && angle <= full_turn)
        return angle;
    // fmod keeps the sign of its argument, so negative angles need the turn added below: -1 stays
    // -1 and becomes about 5.283, while 7 becomes about 0.717.
    float wrapped = std::fmod(angle, full_turn);
    if (wrapped < 0)
        wrapped += full_turn;
    return wrapped;
}

// The script holds a pointer to operations_ and a handler that captures this object. Both are
// withdrawn here, while the members still exist.
LuaScriptSceneObject::~LuaScriptSceneObject() { drop_script(); }

// The wrapper comes by value, so it survives drop_script even when it is the one already held.
void LuaScriptSceneObject::set_script_wrapper(std::shared_ptr<LuaScriptWrapperBase> wrapper)
{
    drop_script();
    wrapper_ = std::move(wrapper);
    // Null for a wrapper that is no scene script. Frames and events still reach such a wrapper
    // through wrapper_, but it gets no owner, names or parameters.
    script_ = dynamic_cast<LuaSceneScriptWrapper*>(wrapper_.get());
    introduce_to_script();
}

void LuaScriptSceneObject::introduce_to_script()
{
    if (!script_)
        return;
    script_->set_params(params_[0], params_[1], params_[2]);
    script_->set_owner(this);
    script_->set_name(name());
    script_->set_class_name(class_name_);
    script_->set_owner_operations(&operations_);
    // Captures this object, so drop_script has to clear the handler before the object goes. The
    // call only sets a flag, which update() acts on.
    script_->set_remove_handler([this] { remove(); });
}

void LuaScriptSceneObject::drop_script()
{
    // The debug drawing was given a share of wrapper_, so it is ended first and does not keep the
    // script in use through this object.
    if (debug_renderable_) {
        debug_renderable_->kill();
        debug_renderable_.reset();
    }
    if (script_) {
        // A script that Lua still holds reaches nothing of this object from now on.
        script_->set_owner_operations(nullptr);
        script_->set_remove_handler(nullptr);
        script_->set_owner(nullptr);
        script_->set_scene(nullptr);
    }
    // script_ points into what wrapper_ holds, so it is cleared before the reset that may release
    // the script.
    script_ = nullptr;
    wrapper_.reset();
}

bool LuaScriptSceneObject::create_script()
{
    // False also means that a script is already there. load() therefore calls drop_script first
    // and can take false as a failure, while attach() ignores the result and keeps a script that
    // was read back.
    if (wrapper_ || remove_requested_)
        return false;
    lua_State* L = lua_state();
    if (!L)
        return false;
    if (!is_lua_name(class_name_)) {
        warn("script object \"" + name() + "\": the class \"" + class_name_ + "\" is no Lua name, so no script");
        return false;
    }
    // load() already holds this lock when it calls here, so the lock must allow nesting in one
    // thread.
    auto lock = lock_script_calls();
    const std::string creator = creator_prefix + class_name_;
    generate_creator(L, creator, class_name_);
    // Remembered so that the handler below can remove whatever a failed call leaves on the Lua
    // stack.
    const int top = lua_gettop(L);
    try {
        const luabind::object function = luabind::rawget(luabind::globals(L), creator);
        ScriptCallBudget budget(creator);
        luabind::object made = luabind::call_function<luabind::object>(function);
        // A class may return something else than a scene script. The cast then gives null instead
        // of throwing, and the object stays without a script.
        auto* script = luabind::object_cast_nothrow<LuaSceneScriptWrapper*>(made).get_value_or(nullptr);
        if (!script) {
            warn("script class \"" + class_name_ + "\" makes no script object");
            return false;
        }
        // The object holds the instance, which owns the script object, for as long as it holds the
        // script. Once the state is closed the instance and its script are gone with it.
        script->hold_script(made);
        // Kept behind a shared pointer because the lambda below holds its captures as const, yet
        // has to clear or move the Lua object.
        auto instance = std::make_shared<luabind::object>(std::move(made));
        // The deleter does not delete the script object, which belongs to the Lua instance. Every
        // copy of wrapper_, such as the one in the debug drawing, keeps the instance referenced,
        // and the deleter runs when the last copy goes.
        wrapper_ = std::shared_ptr<LuaScriptWrapperBase>(script, [instance](LuaScriptWrapperBase* w) {
            // The reference may be given back only to the state it came from. In that case the
            // script's parts are released first, since clearing the instance may let Lua collect
            // the script. Otherwise the Lua object is leaked on purpose, because its destructor
            // would reach into a closed state.
            if (instance->is_valid() && instance->interpreter() == lua_state()) {
                w->release_script_parts();
                *instance = luabind::object();
            } else {
                new luabind::object(std::move(*instance)); // left behind with the closed state
            }
        });
        script_ = script;
    } catch (...) { // a failing creator or constructor has been shown by the error handler too
        // The text is taken before the stack is cut back, as a Lua error may still have its
        // message there.
        warn("script class \"" + class_name_ + "\" failed to make its object: " + current_exception_text());
        lua_settop(L, top);
        return false;
    }
    // Input stays blocked for the new script until on_start has sent it on_attach.
    attached_ = false;
    introduce_to_script();
    return true;
}

// Failure is not passed on: the object then stays in the scene without a script, and the callbacks
// below skip the empty wrapper.
void LuaScriptSceneObject::attach()
{
    // The script finds its scene through its owner.
    create_script();
}

void LuaScriptSceneObject::on_start()
{
    if (!wrapper_)
        return;
    // Only a scene script knows a session. For any other wrapper it is null and no debug drawing
    // is made.
    logic::BaseGameSession* session = script_ ? script_->session() : nullptr;
    if (design_mode() && session) {
        debug_renderable_ = std::make_shared<LuaDebugDrawRenderable>(wrapper_);
        session->actions_dispatcher().dispatch(RenderableAction(debug_renderable_, 2, 3));
    }
    // The flag is saved with the object, so a script read from a saved game, or attached a second
    // time, gets on_attach without another on_create.
    if (!created_) {
        wrapper_->on_create();
        created_ = true;
    }
    // on_create may have asked for removal, or a script error may have dropped nothing: the wrapper
    // is still held here.
    if (wrapper_) {
        wrapper_->on_attach();
        attached_ = true;
    }
}

// The script itself is kept. When the object joins a scene again, create_script finds the wrapper
// and the same instance carries on.
void LuaScriptSceneObject::detach()
{
    if (debug_renderable_) {
        debug_renderable_->kill();
        debug_renderable_.reset();
    }
    if (wrapper_)
        wrapper_->on_detach();
    attached_ = false;
}

// The maps hold plain pointers that do not keep their objects alive, so an entry's object may be
// used only after this has found it. Without an owner the answer is false and the entry is
// dropped.
bool LuaScriptSceneObject::in_scene(const RenderableSceneObject* object) const
{
    return owner() && owner()->find_object(object);
}

void LuaScriptSceneObject::update(float elapsed)
{
    if (remove_requested_) {
        // The scene may hold the last reference: the object lives to the end of this update.
        const logic::SceneObjectPtr self = owner() ? owner()->remove_object(this) : nullptr;
        // Touches members after the scene has let go of the object, which is why self must be
        // declared before it and live to the return.
        drop_script();
        return;
    }
    for (auto it = angle_targets_.begin(); it != angle_targets_.end();) {
        RenderableSceneObject* object = it->first;
        const AngleTarget& entry = it->second;
        if (!in_scene(object)) {
            it = angle_targets_.erase(it);
            continue;
        }
        const float a = object->angle(), t = entry.target_angle;
        // The step is cut off at the target, so it is not overshot: from 1.0 to 1.5 at speed 2
        // with frames of 0.1 s the angle goes 1.2, 1.4, 1.5. The way is the plain numeric one, not
        // the shorter way round: from 0.1 to 6.2 it turns forward by 6.1.
        float next = a;
        if (t > a)
            next = std::min(a + elapsed * entry.speed, t);
        else if (t < a)
            next = std::max(a - elapsed * entry.speed, t);
        object->set_angle(next, entry.centre);
        if (entry.persist)
            object->set_angle_saveable(true);
        // Scales with the larger angle, because the spacing of floats grows with their size. Below
        // 1 it stays at the fixed value.
        const float tolerance = 1.1920929e-7f * std::max({1.0f, std::fabs(next), std::fabs(t)});
        // An entry that has arrived is erased, so have_angle_target becomes false and the script
        // can see that the turn is over.
        it = std::fabs(next - t) <= tolerance ? angle_targets_.erase(it) : std::next(it);
    }
    // Comes after the turning, so the script sees this frame's angles. Unlike the input callbacks,
    // it does not wait for attached_.
    if (wrapper_)
        wrapper_->update(elapsed);
}

void LuaScriptSceneObject::on_mouse_move(const Point& position)
{
    if (!attached_)
        return;
    const popcap::GuiHost& host = popcap::GuiHost::get();
    const math::Point2<int> origin = host.screen_offset();
    for (auto it = captured_objects_.begin(); it != captured_objects_.end();) {
        RenderableSceneObject* object = it->first;
        if (!in_scene(object)) {
            it = captured_objects_.erase(it);
            continue;
        }
        const math::Dimensions2<int>& size = object->dimensions();
        // The left and top edges are applied first and the right and bottom ones after, so the
        // latter win for an object larger than the screen. With a screen from 0 to 800 and an
        // object 100 wide, a wanted x of 730 becomes 700, and an object 1000 wide ends at -200.
        int x = std::max(position.x() + it->second.offset.x(), origin.x());
        int y = std::max(position.y() + it->second.offset.y(), origin.y());
        if (x + size.width() > origin.x() + host.width())
            x = origin.x() + host.width() - size.width();
        if (y + size.height() > origin.y() + host.height())
            y = origin.y() + host.height() - size.height();
        object->set_position(math::Point2<int>(x, y));
        if (it->second.persist)
            object->set_position_saveable(true);
        ++it;
    }
    const math::Point2<float> pointer = float_point(position);
    // Runs after the captured objects have moved, so an object in both maps turns about its new
    // pivot.
    for (auto it = rotating_objects_.begin(); it != rotating_objects_.end();) {
        RenderableSceneObject* object = it->first;
        if (!in_scene(object)) {
            it = rotating_objects_.erase(it);
            continue;
        }
        const RotateEntry& entry = it->second;
        const math::Point2<float> at = float_point(object->position());
        const math::Point2<float> pivot(at.x() + entry.centre.x(), at.y() + entry.centre.y());
        // Works from the start of the turn, not from the last move, so rounding errors do not add
        // up. With a start angle of 1, a start point above the pivot (0) and the pointer now to
        // its right (-1.57), the result is about 2.57. A direction can jump by a full turn below
        // the pivot, which the wrapping below takes out again.
        const float angle = entry.start_angle + direction(entry.start_point, pivot) - direction(pointer, pivot);
        object->set_angle(wrap_script_angle(angle), entry.centre);
        if (entry.persist)
            object->set_angle_saveable(true);
        ++it;
    }
    // The script is called once both loops are done, so it may capture or release objects without
    // upsetting their iterators, and it sees the new positions.
    if (wrapper_ && !remove_requested_)
        wrapper_->on_mouse_move();
}

// The script gets no position with button events, whereas the touch callbacks below pass theirs on
// as floats.
void LuaScriptSceneObject::on_lb_down(const Point&)
{
    if (wrapper_ && attached_ && !remove_requested_)
        wrapper_->on_lb_down();
}

void LuaScriptSceneObject::on_lb_up(const Point&)
{
    if (wrapper_ && attached_ && !remove_requested_)
        wrapper_->on_lb_up();
}

void LuaScriptSceneObject::on_touch_down(int contact, const Point& position)
{
    if (wrapper_ && attached_ && !remove_requested_)
        wrapper_->on_touch_down(contact, float_point(position));
}

void LuaScriptSceneObject::on_touch_move(int contact, const Point& position)
{
    if (wrapper_ && attached_ && !remove_requested_)
        wrapper_->on_touch_move(contact, float_point(position));
}

void LuaScriptSceneObject::on_touch_up(int contact, const Point& position)
{
    if (wrapper_ && attached_ && !remove_requested_)
        wrapper_->on_touch_up(contact, float_point(position));
}

void LuaScriptSceneObject::on_key_down(int key)
{
    if (wrapper_ && attached_ && !remove_requested_)
        wrapper_->on_key_down(key);
}

void LuaScriptSceneObject::on_key_up(int key)
{
    if (wrapper_ && attached_ && !remove_requested_)
        wrapper_->on_key_up(key);
}

math::Point2<int> LuaScriptSceneObject::pointer_position() const
{
    const auto* scene = dynamic_cast<const KestrelRoadScene*>(owner());
    const logic::BaseInputHandler* handler = scene ? scene->input_handler().get() : nullptr;
    // Without a road scene or an input handler the pointer counts as being at (0, 0), so a capture
    // made then stores the object's own position as its offset.
    return handler ? handler->current_position() : math::Point2<int>(0, 0);
}

void LuaScriptSceneObject::capture_object(RenderableSceneObject* object)
{
    if (!object)
        return;
    const math::Point2<int> at = object->position(), pointer = pointer_position();
    CaptureEntry entry;
    // For an object at (300, 400) and the pointer at (280, 390) the offset is (20, 10), in touch
    // mode (20, -90), which holds the object 100 units higher. Nothing moves until the next
    // on_mouse_move.
    entry.offset = math::Point2<int>(at.x() - pointer.x(), at.y() - pointer.y() - (touch_mode() ? 100 : 0));
    captured_objects_[object] = entry;
}

void LuaScriptSceneObject::release_capture(RenderableSceneObject* object) { captured_objects_.erase(object); }

void LuaScriptSceneObject::begin_rotate(RenderableSceneObject* object, const math::Point2<float>& centre)
{
    if (!object)
        return;
    RotateEntry entry;
    entry.centre = centre;
    // Pointer and angle are noted together, so a first move event at the same pointer position
    // gives back the start angle and the object does not jump.
    entry.start_point = float_point(pointer_position());
    entry.start_angle = object->angle();
    rotating_objects_[object] = entry;
}

void LuaScriptSceneObject::end_rotate(RenderableSceneObject* object) { rotating_objects_.erase(object); }

// A second call for the same object replaces its entry. The target is not wrapped, and with a
// speed of 0 the entry stays until it is reset or the object leaves the scene, unless the angle is
// already there.
void LuaScriptSceneObject::set_angle_target(RenderableSceneObject* object, float target,
                                            const math::Point2<float>& centre, float speed)
{
    if (!object)
        return;
    AngleTarget entry;
    entry.target_angle = target;
    entry.speed = speed;
    entry.centre = centre;
    angle_targets_[object] = entry;
}

void LuaScriptSceneObject::reset_angle_target(RenderableSceneObject* object) { angle_targets_.erase(object); }

bool LuaScriptSceneObject::have_angle_target(RenderableSceneObject* object) const
{
    return angle_targets_.count(object) != 0;
}

void LuaScriptSceneObject::save(io::OStream& out) const
{
    // Each write from here on has its counterpart in load() at the same place. A new or moved
    // field needs a higher version and a branch there.
    out.write_i32_le(version);
    ScriptSceneObject::save(out);
    out.write_string(name());
    out.write_string(class_name_);
    out.write_bool(created_);
    out.write_bool(remove_requested_);
    write_map(out, captured_objects_, [&](const CaptureEntry& e) {
        out.write_i32_le(e.offset.x());
        out.write_i32_le(e.offset.y());
        out.write_bool(e.persist);
    });
    write_map(out, rotating_objects_, [&](const RotateEntry& e) {
        write_point(out, e.centre);
        write_point(out, e.start_point);
        out.write_f32_le(e.start_angle);
        out.write_bool(e.persist);
    });
    write_map(out, angle_targets_, [&](const AngleTarget& e) {
        out.write_f32_le(e.target_angle);
        out.write_f32_le(e.speed);
        write_point(out, e.centre);
        out.write_bool(e.persist);
    });
    // No count is written, so the number of parameters is part of the stored form.
    for (const std::string& param : params_)
        out.write_string(param);
    // An object waiting for removal is stored without its script, which fits create_script: it
    // refuses to make one while that flag is set.
    const bool has_script = wrapper_ && !remove_requested_;
    out.write_bool(has_script);
    if (!has_script)
        return;
    auto lock = lock_script_calls();
    LuaIOStreamWrapper stream(out, lua_state());
    bool saved = false;
    std::string failure;
    try {
        // Failure comes in two ways, a false result or an exception. Both end in the check below,
        // and only the exception adds a text.
        saved = wrapper_->save(stream);
    } catch (...) { // a script error has gone through the host's box too
        failure = ": " + current_exception_text();
    }
    if (!saved) {
        // What the script wrote would be read back as its whole record and the next objects from
        // the wrong place: the stream fails, and with it the saved game.
        const std::string text =
            "the script \"" + class_name_ + "\" of \"" + name() + "\" could not save its values" + failure;
        const TextualErrorInfo info(text.c_str());
        out.setstate(io::Stream::fail, &info);
    }
}

void LuaScriptSceneObject::load(io::IStream& in)
{
    const int32_t stored = io::read_block_version(in, "LuaScriptSceneObject", version);
    ScriptSceneObject::load(in);
    std::string name;
    in.read_string(name);
    // Set before the script is made, as introduce_to_script hands over name(), the class name and
    // the parameters as they are at that moment.
    set_name(name);
    if (stored >= 3)
        in.read_string(class_name_);
    else
        class_name_ = name;
    // Stands for records too old to hold the flag: their script counts as created and on_create is
    // not sent again.
    created_ = true;
    if (stored >= 1)
        in.read_bool(created_);
    in.read_bool(remove_requested_);
    read_map(in, captured_objects_, [&](CaptureEntry& e) {
        int32_t x = 0, y = 0;
        in.read_i32_le(x);
        in.read_i32_le(y);
        e.offset = {x, y};
        in.read_bool(e.persist);
    });
    read_map(in, rotating_objects_, [&](RotateEntry& e) {
        read_point(in, e.centre);
        read_point(in, e.start_point);
        in.read_f32_le(e.start_angle);
        in.read_bool(e.persist);
    });
    read_map(in, angle_targets_, [&](AngleTarget& e) {
        in.read_f32_le(e.target_angle);
        in.read_f32_le(e.speed);
        read_point(in, e.centre);
        in.read_bool(e.persist);
    });
    // Cleared first, because records before version 2 hold no parameters and the object could
    // otherwise keep those it had before loading.
    for (std::string& param : params_)
        param.clear();
    if (stored >= 2)
        for (std::string& param : params_)
            in.read_string(param);
    // Has to come before create_script, which makes nothing while a wrapper is held.
    drop_script();
    bool has_script = false;
    in.read_bool(has_script);
    if (!in.good() || !has_script)
        return;
    auto lock = lock_script_calls();
    if (!create_script()) {
        // The script's values carry no length: nothing can be read past them.
        const std::string text = "the script class \"" + class_name_ + "\" of \"" + name + "\" cannot be made again";
        const TextualErrorInfo info(text.c_str());
        in.setstate(io::Stream::fail, &info);
        return;
    }
    LuaIOStreamWrapper stream(in, lua_state());
    try {
        // create_script has set wrapper_ when this is reached. The script reads its values here
        // before it gets any life-cycle callback, as on_attach only comes with on_start.
        wrapper_->load(stream);
    } catch (...) { // shown by the host too; what follows the script's values cannot be found
        const std::string text = "the script \"" + class_name_ + "\" of \"" + name +
                                 "\" could not read its values: " + current_exception_text();
        const TextualErrorInfo info(text.c_str());
        in.setstate(io::Stream::fail, &info);
    }
}

bool LuaScriptSceneObject::activate_mini_game()
{
    // The cast gives null for a null script_ as well, so an object without a script answers false.
    auto* mini_game = dynamic_cast<LuaSceneMiniGameWrapper*>(script_);
    if (!mini_game)
        return false;
    mini_game->activate(*this);
    return true;
}

} // namespace tovak::popcap_game::kr_engine
