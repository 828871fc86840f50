#pragma once
// A push button inside a scene: its picture lights up under the pointer, looks pressed while
// pressed and greyed while disabled (each look swaps the image of its renderable and shifts it by
// the look's offset), and a click or a tap runs its actions after telling the scene's scripts which
// button it was ("game_button_open").
#include "game/engine/objects/MaterialSceneObject.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tovak::popcap_game::kr_engine {

class ButtonSceneObject : public MaterialSceneObject {
public:
    ButtonSceneObject();
    ButtonSceneObject(const std::string& name, int deep_level);
    ~ButtonSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ButtonSceneObject"; }
    void attach() override;
    void detach() override;
    void on_start() override;
    void on_mouse_over() override;
    void on_mouse_leave() override;
    void on_press(const math::Point2<int>& point) override;
    void on_click(const math::Point2<int>& point) override;
    void on_touch_begin(int32_t id, const math::Point2<int>& point) override;
    void on_touch_end(int32_t id, const math::Point2<int>& point) override;
    void on_touch_move(int32_t, const math::Point2<int>&) override {}
    const BasicStrDup& cursor_name() const override;
    // The button's looks go with its own picture, so that a hover or a press shows one loaded ahead.
    void collect_resources(ResourceList& list) override;

    void show_state(const std::string& state);
    void refresh_state() { show_state(enabled_ ? "" : "disabled"); }
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }
    bool pressed() const { return pressed_; }
    int32_t touch_id() const { return touch_id_; }
    const std::string& shown_state() const { return shown_state_; }
    std::pair<int32_t, int32_t> state_offset(const std::string& state) const;

private:
    void run_click();

    bool pressed_ = false;
    bool enabled_ = true;
    bool enabled_set_ = false;
    ActionList click_actions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> button_holder_, actions_holder_;
    std::map<std::string, std::pair<int32_t, int32_t>> state_offsets_;
    int32_t touch_id_ = -1;
    std::string shown_state_;
    std::shared_ptr<ButtonSceneObject*> button_self_;
};

} // namespace tovak::popcap_game::kr_engine
