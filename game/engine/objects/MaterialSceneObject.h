#pragma once
// Least form of the scene objects the player can point at and click; the scene keeps them sorted by
// deep level. The pointer calls come from the scene's input handler; by default an object has no
// input area, does nothing on a press or a hover and shows the normal cursor.
#include "game/engine/objects/RenderableSceneObject.h"

#include "resources/NamedProperties.h"
#include "tovak/BasicStrDup.h"
#include "tovak/Point2.h"

#include <memory>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class MaterialSceneObject : public RenderableSceneObject {
public:
    using ActionList = std::vector<std::shared_ptr<NamedProperties>>;

    using RenderableSceneObject::RenderableSceneObject;

    virtual void on_mouse_over() {}
    virtual void on_mouse_leave() {}
    virtual void on_press(const math::Point2<int>& point) { (void)point; }
    virtual void on_click(const math::Point2<int>& point) { (void)point; }
    virtual void on_touch_begin(int32_t id, const math::Point2<int>& point) { (void)id, (void)point; }
    virtual void on_touch_end(int32_t id, const math::Point2<int>& point) { (void)id, (void)point; }
    virtual void on_touch_move(int32_t id, const math::Point2<int>& point) { (void)id, (void)point; }
    virtual const BasicStrDup& cursor_name() const { return cursor_; }
    virtual bool inside(const math::Point2<int>& screen_point) { return (void)screen_point, false; }

    void set_cursor(const std::string& name) { cursor_ = BasicStrDup(name); }
    const ActionList& state_actions() const { return state_actions_; }
    void set_state_actions(ActionList actions) { state_actions_ = std::move(actions); }
    // The actions the object runs for an item it has no use for (empty when none).
    const ActionList& state_any_inventory_item_actions() { return wrong_item_actions_; }
    void set_any_inventory_item_actions(ActionList actions) { wrong_item_actions_ = std::move(actions); }

private:
    BasicStrDup cursor_{std::string("normal")};
    ActionList state_actions_;
    ActionList wrong_item_actions_;
};

} // namespace tovak::popcap_game::kr_engine
