#pragma once
// A scene object whose behaviour a Lua class gives: made by the scene's "start_script" with its name,
// the class name and three parameters, or by the class factory when a saved game is read. Its script
// is an instance of the class, made through a global creator function of its own
// ("self_generated_function_create_script_" and the class name) when the object joins an active
// scene or is read back. Only a Lua name (letters, digits and "_", parts joined by inner dots) gets
// a creator; the name is looked up as a path of globals, never compiled as text.
//
// The object passes the scene's life-cycle, frame and input to its script, and moves and turns
// renderable objects of its scene for it: objects that follow the pointer, objects that turn with
// the pointer and objects that turn towards a target angle. The objects are the scene's; an entry
// whose object has left the scene is dropped when it would be used.
//
// Stored form, version 3: the script object's block, name, class name, created, removal asked, the
// three entry maps (each a count, then per entry the object as a stream object, an int32 entry
// version 0 and the entry's fields), the three parameters, a byte telling whether a script follows,
// then what the script saved. Versions 0 to 2 lack the class name (the name stands for it), 0 lacks
// created (true) and 0 and 1 the parameters. A record with a script whose class cannot be made again
// fails the stream: the script's values carry no length to pass over.
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"

#include <luabind/object.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class LuaDebugDrawRenderable;
class SceneObjectRenderableInterface;

class LuaScriptSceneObject : public ScriptSceneObject {
public:
    static constexpr int32_t version = 3;
    // The prefix of the global creator functions, followed by the class name.
    static constexpr const char* creator_prefix = "self_generated_function_create_script_";

    struct CaptureEntry {
        math::Point2<int> offset; // the object's position minus the pointer's
        bool persist = false;
    };
    struct RotateEntry {
        math::Point2<float> centre; // the pivot, from the object's position
        math::Point2<float> start_point;
        float start_angle = 0; // radians
        bool persist = false;
    };
    struct AngleTarget {
        float target_angle = 0; // radians
        float speed = 0;        // radians per second
        math::Point2<float> centre;
        bool persist = false;
    };
    using Captures = std::map<RenderableSceneObject*, CaptureEntry>;
    using Rotations = std::map<RenderableSceneObject*, RotateEntry>;
    using AngleTargets = std::map<RenderableSceneObject*, AngleTarget>;

    LuaScriptSceneObject() = default;
    explicit LuaScriptSceneObject(std::string name) : LuaScriptSceneObject(name, name) {}
    LuaScriptSceneObject(std::string name, std::string class_name)
        : ScriptSceneObject(std::move(name)), class_name_(std::move(class_name))
    {}
    ~LuaScriptSceneObject() override;
    LuaScriptSceneObject(const LuaScriptSceneObject&) = delete;
    LuaScriptSceneObject& operator=(const LuaScriptSceneObject&) = delete;

    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::LuaScriptSceneObject"; }
    // A script whose "save" fails fails the stream, so no saved game is made of a record cut short.
    void save(io::OStream& out) const override;
    // A newer version raises IOVersionException.
    void load(io::IStream& in) override;
    // Makes the script when there is none.
    void attach() override;
    // The debug drawing goes, then the script's "on_detach".
    void detach() override;
    // The start hook: in design mode the debug drawing, then "on_create" (once in the object's
    // life, saved games included) and "on_attach".
    void on_start() override;
    // Asked to be removed: leaves the scene and drops its script, nothing else. Otherwise the
    // angle targets turn, then the script's frame.
    void update(float elapsed) override;
    // Moves the captured and turns the rotating objects (while attached), then the script's
    // "on_mouse_move"; the other events reach the script's callbacks of the same names while
    // attached and not asked to be removed.
    void on_mouse_move(const Point& position) override;
    void on_lb_down(const Point& position) override;
    void on_lb_up(const Point& position) override;
    void on_touch_down(int contact, const Point& position) override;
    void on_touch_move(int contact, const Point& position) override;
    void on_touch_up(int contact, const Point& position) override;
    void on_key_down(int key) override;
    void on_key_up(int key) override;

    // What the script asks of its object; a null object is passed over, releasing an object
    // without an entry does nothing. Angles are in radians, speeds in radians per second.
    void capture_object(RenderableSceneObject* object);
    void release_capture(RenderableSceneObject* object);
    void begin_rotate(RenderableSceneObject* object, const math::Point2<float>& centre);
    void end_rotate(RenderableSceneObject* object);
    void set_angle_target(RenderableSceneObject* object, float target, const math::Point2<float>& centre, float speed);
    void reset_angle_target(RenderableSceneObject* object);
    bool have_angle_target(RenderableSceneObject* object) const;
    void remove() { remove_requested_ = true; }
    // The same operations as its script reaches them (the script's owner operations).
    ScriptSceneOwner& operations() { return operations_; }

    void set_param_1(const std::string& value) { params_[0] = value; }
    void set_param_2(const std::string& value) { params_[1] = value; }
    void set_param_3(const std::string& value) { params_[2] = value; }
    const std::string& param(int index) const { return params_[index]; }
    const std::string& param_1() const { return params_[0]; }
    const std::string& param_2() const { return params_[1]; }
    const std::string& param_3() const { return params_[2]; }

    const std::string& script_class() const { return class_name_; }
    bool created() const { return created_; }
    bool attached() const { return attached_; }
    bool remove_requested() const { return remove_requested_; }
    const Captures& captured_objects() const { return captured_objects_; }
    const Rotations& rotating_objects() const { return rotating_objects_; }
    const AngleTargets& angle_targets() const { return angle_targets_; }

    // Activates the script when it is a scene mini-game's; false when it is not.
    virtual bool activate_mini_game();

    // The script's wrapper; empty while there is no script.
    const std::shared_ptr<LuaScriptWrapperBase>& script_wrapper() const { return wrapper_; }
    // Takes a wrapper made elsewhere (a plain table's) as the script.
    void set_script_wrapper(std::shared_ptr<LuaScriptWrapperBase> wrapper);
    // The scene script behind the wrapper; null while there is none or it is no scene script.
    LuaSceneScriptWrapper* script() const { return script_; }

    // The renderables its script made, kept weakly.
    const Renderables& created_renderables() const override { return renderables_; }
    void add_created_renderable(std::weak_ptr<SceneObjectRenderableInterface> r)
    {
        renderables_.push_back(std::move(r));
    }

private:
    // What the script asks of its object, passed on to the object's own operations.
    class Operations : public ScriptSceneOwner {
    public:
        explicit Operations(LuaScriptSceneObject& object) : object_(object) {}
        void capture_object(const ObjectPtr& object) override { object_.capture_object(object.get()); }
        void release_capture(const ObjectPtr& object) override { object_.release_capture(object.get()); }
        void begin_rotate(const ObjectPtr& object, const math::Point2<float>& centre) override
        {
            object_.begin_rotate(object.get(), centre);
        }
        void end_rotate(const ObjectPtr& object) override { object_.end_rotate(object.get()); }
        void set_angle_target(const ObjectPtr& object, float angle, const math::Point2<float>& centre,
                              float speed) override
        {
            object_.set_angle_target(object.get(), angle, centre, speed);
        }
        void reset_angle_target(const ObjectPtr& object) override { object_.reset_angle_target(object.get()); }
        bool have_angle_target(const ObjectPtr& object) const override
        {
            return object_.have_angle_target(object.get());
        }
        void request_remove() override { object_.remove(); }

    private:
        LuaScriptSceneObject& object_;
    };

    // Introduces the object to its scene script: owner, name, class name, parameters, operations.
    void introduce_to_script();
    // Makes the script unless there is one or removal was asked; false when none could be made.
    bool create_script();
    void drop_script();
    // Whether the object is still one of the scene's (its entry is dropped otherwise).
    bool in_scene(const RenderableSceneObject* object) const;
    math::Point2<int> pointer_position() const;

    std::string class_name_;
    bool created_ = false;
    bool attached_ = false;
    bool remove_requested_ = false;
    std::string params_[3];
    std::shared_ptr<LuaScriptWrapperBase> wrapper_;
    LuaSceneScriptWrapper* script_ = nullptr; // the scene script of wrapper_
    std::shared_ptr<LuaDebugDrawRenderable> debug_renderable_;
    Captures captured_objects_;
    Rotations rotating_objects_;
    AngleTargets angle_targets_;
    Renderables renderables_;
    Operations operations_{*this};
};

// Wraps an angle into 0 to 6.2831855 (which itself stays), for angles of any size.
float wrap_script_angle(float angle);

} // namespace tovak::popcap_game::kr_engine
