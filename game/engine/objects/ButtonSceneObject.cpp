/*
 * Keeps a button's look and its click behaviour in step with pointer events, live properties and
 * saved state. attach reads the offsets and actions, on_start settles whether the button is
 * enabled, and after that the event handlers change the look through show_state and fire through
 * run_click. Mouse and touch follow separate paths: the mouse handlers return early in touch mode
 * and track pressed_, while touches are tracked by touch_id_. Property updaters reach the button
 * through the button_self_ cell, not through a bare pointer.
 */
#include "game/engine/objects/ButtonSceneObject.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/LuaGameWrapper.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

ButtonSceneObject::ButtonSceneObject() : button_self_(std::make_shared<ButtonSceneObject*>(this)) {}

ButtonSceneObject::ButtonSceneObject(const std::string& name, int deep_level)
    : MaterialSceneObject(name, deep_level), button_self_(std::make_shared<ButtonSceneObject*>(this))
{}

// An updater can outlive the button, so the cell is nulled before the members go; updaters check
// both the weak lock and the pointer inside it.
ButtonSceneObject::~ButtonSceneObject() { *button_self_ = nullptr; }

void ButtonSceneObject::save(io::OStream& out) const
{
    // The version comes before the base class data, and load must read in this same order.
    // enabled_ is written only when it was set explicitly, so otherwise the property still decides
    // after a load.
    out.write_i32_le(1);
    MaterialSceneObject::save(out);
    out.write_bool(enabled_set_);
    if (enabled_set_)
        out.write_bool(enabled_);
}

void ButtonSceneObject::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    MaterialSceneObject::load(in);
    // version starts at 0, so data of version 0 ends after the base part and leaves both flags as
    // they were.
    if (version > 0) {
        in.read_bool(enabled_set_);
        if (enabled_set_)
            in.read_bool(enabled_);
    }
}

void ButtonSceneObject::attach()
{
    MaterialSceneObject::attach();
    const std::string path = node_path() + "/button";
    button_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path, scene_name());
    std::weak_ptr<ButtonSceneObject*> self = button_self_;
    for (const char* state : {"active", "selected", "disabled"}) {
        const std::string key = std::string("state_offset_") + state;
        // The value read now and later changes end up in the same map entry. Capturing state by
        // pointer works because it points at a string literal, which outlives the loop.
        const math::Point2<int> v = button_holder_->position_value(
            key, math::Point2<int>(0, 0), properties::make_point_updater([self, state](const math::Point2<int>& p) {
                if (auto cell = self.lock(); cell && *cell)
                    (*cell)->state_offsets_[state] = {p.x(), p.y()};
            }));
        state_offsets_[state] = {v.x(), v.y()};
    }
    state_offsets_[""] = {0, 0};
    const std::string actions_path = path + "/actions";
    const std::string manager = scene_name();
    actions_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(actions_path, manager);
    actions_holder_->value(
        "actions", "", properties::make_property_value_updater([self, actions_path, manager](const std::string& text) {
            auto cell = self.lock();
            if (!cell || !*cell)
                return;
            (*cell)->click_actions_.clear();
            // The list was cleared first, so a changed text replaces the old actions instead of
            // adding to them; without a scene it stays empty.
            if (ObjectScene* scene = object_scene(**cell))
                scene->read_actions(text, actions_path, manager, (*cell)->click_actions_);
        }));
}

void ButtonSceneObject::detach()
{
    MaterialSceneObject::detach();
    button_holder_.reset();
    actions_holder_.reset();
}

void ButtonSceneObject::on_start()
{
    MaterialSceneObject::on_start();
    // A value from set_enabled or a load outranks the property. Without one, the property decides,
    // with true as its default.
    if (enabled_set_ || !button_holder_) {
        refresh_state();
        return;
    }
    std::weak_ptr<ButtonSceneObject*> self = button_self_;
    enabled_ = button_holder_->bool_value("enabled", true,
                                          std::make_shared<properties::PropertyValueUpdater<bool>>([self](bool on) {
                                              if (auto cell = self.lock(); cell && *cell) {
                                                  (*cell)->enabled_ = on;
                                                  (*cell)->refresh_state();
                                              }
                                          }));
    refresh_state();
}

std::pair<int32_t, int32_t> ButtonSceneObject::state_offset(const std::string& state) const
{
    auto found = state_offsets_.find(state);
    return found == state_offsets_.end() ? std::pair<int32_t, int32_t>{0, 0} : found->second;
}

namespace {

// The plain look uses the object's own id; "door" with "active" becomes "buttons/door_active".
std::string state_picture_id(const std::string& base, const std::string& state)
{
    return state.empty() ? base : "buttons/" + base + "_" + state;
}

} // namespace

void ButtonSceneObject::collect_resources(ResourceList& list)
{
    MaterialSceneObject::collect_resources(list);
    for (const char* state : {"active", "selected", "disabled"})
        list.emplace_back(BasicStrDup(state_picture_id(resource_id(), state)), resources_kind());
}

void ButtonSceneObject::show_state(const std::string& state)
{
    auto* r = dynamic_cast<SceneObjectRenderable*>(renderable().get());
    if (!r)
        return;
    // Recorded only once there is a renderable to change, so shown_state_ does not name a look
    // that was never applied.
    shown_state_ = state;
    const std::string base = resource_id();
    const std::string name = state_picture_id(base, state);
    std::shared_ptr<Sexy::Image> image;
    if (ObjectScene* scene = object_scene(*this))
        if (auto resources = scene->scene_resources()) {
            image = resources->image(name);
            // A look without a picture of its own falls back to the plain one, so the button does
            // not vanish on a hover.
            if (!image && name != base)
                image = resources->image(base);
        }
    r->set_image(image);
    const auto offset = state_offsets_[state];
    // The offset is added to the object's own position, not to where the renderable is now, so
    // changes of look do not add up: at (100, 50) an offset of (2, 3) gives (102, 53), and the
    // plain look returns to (100, 50).
    const math::Point2<int> p = position();
    r->set_position(math::Point2<int>(p.x() + offset.first, p.y() + offset.second));
}

void ButtonSceneObject::set_enabled(bool on)
{
    enabled_ = on;
    // Marks the value as explicit, so that save stores it and on_start no longer asks the
    // property.
    enabled_set_ = true;
    refresh_state();
}

void ButtonSceneObject::on_mouse_over()
{
    MaterialSceneObject::on_mouse_over();
    if (touch_mode() || !enabled_)
        return;
    // Leaving does not clear pressed_, so a pointer dragged off and back while held shows the
    // pressed look again.
    show_state(pressed_ ? "selected" : "active");
}

void ButtonSceneObject::on_mouse_leave()
{
    MaterialSceneObject::on_mouse_leave();
    if (touch_mode() || !enabled_)
        return;
    show_state("");
}

void ButtonSceneObject::on_press(const math::Point2<int>&)
{
    if (touch_mode() || !enabled_)
        return;
    pressed_ = true;
    show_state("selected");
}

void ButtonSceneObject::run_click()
{
    // The event goes out before the actions run, so its listeners act on the scene as it was
    // before the click.
    if (logic::ActionDispatcher* d = dispatcher_of(*this))
        d->dispatch(logic::TextEvent(logic::ActionId("game_button_open"), name()));
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(click_actions_, this);
}

void ButtonSceneObject::on_click(const math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    if (!enabled_ || touch_mode())
        return;
    const bool hit = inside(point);
    // Both halves must happen on the button: a release here after a press elsewhere runs nothing,
    // nor does a press here released outside.
    if (hit && pressed_)
        run_click();
    pressed_ = false;
    show_state(hit ? "active" : "");
}

void ButtonSceneObject::on_touch_begin(int32_t id, const math::Point2<int>& point)
{
    if (!enabled_)
        return;
    // The first finger is followed, wherever it lands; while it is down, other fingers cannot take
    // over, though one inside still shows the pressed look.
    if (touch_id_ == -1)
        touch_id_ = id;
    if (inside(point))
        show_state("selected");
}

void ButtonSceneObject::on_touch_end(int32_t id, const math::Point2<int>& point)
{
    if (id != touch_id_)
        return;
    // The followed touch has ended: it is forgotten even while hidden or disabled, so the next tap
    // is followed again.
    touch_id_ = -1;
    if (!enabled_ || !is_visible())
        return;
    if (inside(point))
        run_click();
    pressed_ = false;
    show_state("");
}

const BasicStrDup& ButtonSceneObject::cursor_name() const
{
    // Static because the method returns a reference, which has to outlive the call.
    static const BasicStrDup normal("normal");
    return enabled_ ? MaterialSceneObject::cursor_name() : normal;
}

} // namespace tovak::popcap_game::kr_engine
