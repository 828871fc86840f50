#pragma once
// Least form of the scene objects driven by scripts: the scene offers them its input events (empty
// here; script-driven objects answer them).
#include "game/logic/ObjectTree.h"

#include "tovak/Point2.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class ScriptSceneObject : public logic::BaseSceneObject {
public:
    using Point = math::Point2<int>;

    ScriptSceneObject() = default;
    explicit ScriptSceneObject(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }

    virtual void mouse_move(const Point& position) { (void)position; }
    virtual void lb_down(const Point& position) { (void)position; }
    virtual void lb_up(const Point& position) { (void)position; }
    virtual void touch_down(int contact, const Point& position) { (void)contact, (void)position; }
    virtual void touch_move(int contact, const Point& position) { (void)contact, (void)position; }
    virtual void touch_up(int contact, const Point& position) { (void)contact, (void)position; }
    virtual void key_down(int key) { (void)key; }
    virtual void key_up(int key) { (void)key; }

private:
    std::string name_;
};

} // namespace tovak::popcap_game::kr_engine
