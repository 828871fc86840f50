#pragma once
// The scene objects that take the scene's input: the scene keeps every one in its list of input
// objects while it holds it, and its input handler offers them the pointer, touch and key events
// after the game's scripts. Here the events do nothing; script-driven objects answer them.
//
// Stored form: an int32 version 0, then the engine object's block. The name is the object's name
// in its scene; the derived objects keep it in their own records.
#include "game/engine/objects/KRSceneObject.h"

#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class SceneObjectRenderableInterface;

class ScriptSceneObject : public KRSceneObject {
public:
    using Point = math::Point2<int>;
    static constexpr int32_t version = 0;

    ScriptSceneObject() = default;
    explicit ScriptSceneObject(std::string name) : name_(std::move(name)) {}

    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ScriptSceneObject"; }
    void save(io::OStream& out) const override;
    // Any version is read and passed over.
    void load(io::IStream& in) override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }

    virtual void on_mouse_move(const Point& position) { (void)position; }
    virtual void on_lb_down(const Point& position) { (void)position; }
    virtual void on_lb_up(const Point& position) { (void)position; }
    virtual void on_touch_down(int contact, const Point& position) { (void)contact, (void)position; }
    virtual void on_touch_move(int contact, const Point& position) { (void)contact, (void)position; }
    virtual void on_touch_up(int contact, const Point& position) { (void)contact, (void)position; }
    virtual void on_key_down(int key) { (void)key; }
    virtual void on_key_up(int key) { (void)key; }

    // The renderables the object's script made, kept weakly; none here.
    using Renderables = std::vector<std::weak_ptr<SceneObjectRenderableInterface>>;
    virtual const Renderables& created_renderables() const;

private:
    std::string name_;
};

} // namespace tovak::popcap_game::kr_engine
