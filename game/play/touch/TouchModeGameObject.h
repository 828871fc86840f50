#pragma once
// The touch mode of a game: a pan-and-zoom control over the whole screen through which the scene
// is drawn, animated zoom-outs ("zoom_out", and the scene's "store_zoom" and "restore_zoom"), and
// touch hints, small 3-D animations over the scene's exits, containers and ports that a toggle
// button switches on and off. The exit tapped once (the pressed exit) gets its hint even with
// hints off, and that hint pulses until the exit is used or another place is tapped. The game
// makes it by its stored name while the application runs in touch mode.
#include "game/gui/base/PanZoomControl.h"
#include "game/logic/GameObjects.h"

#include "tovak/Box2.h"
#include "tovak/Point2.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovak::popcap_game {
class BaseRenderable;
namespace gui {
class ButtonWithSpots;
}
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject;
class HintGameObject;

class KestrelRoadScene;

class TouchModeGameObject : public BaseTouchModeGameObject {
public:
    using FloatBox = gui::PanZoomControl::FloatBox;

    TouchModeGameObject();
    ~TouchModeGameObject() override;

    // Version 1, then the hints flag as one byte; a version 0 record loads with hints visible.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override; // IOVersionException for a version above 1
    void update(float seconds) override;
    void attach() override;
    void detach() override;

    bool touch_hints_visible() const { return hints_visible(); }
    void set_touch_hints_visible(bool visible);
    void toggle_touch_hints();
    void refresh_touch_hints();
    void remove_all_touch_hints();
    void create_touch_button();

    void set_pan_zoom_enabled(bool enabled) override;
    void set_edge_scroll_zone(float width) override;
    void set_allowed_area(const math::Box2<int>& area) override;
    void clear_allowed_area() override;
    FloatBox pan_zoom_view_box() const;
    void zoom_to_view_box(float duration, const FloatBox& box);
    void ensure_visible(float duration, const std::optional<FloatBox>& rect = std::nullopt);
    const std::string& pressed_exit() const { return selected_exit(); }
    void set_pressed_exit(const std::string& name);
    void clear_pressed_exit() { set_pressed_exit(std::string()); }
    // The name of the exit whose hint lies within the radius of the point, or empty.
    std::string find_exit_near(const math::Point2<int>& point, int radius) const override;

    // The engine's view of these.
    View view_box() const override;
    void move_view_to(const View& view, float seconds) override;
    void select_exit(const std::string& name) override { set_pressed_exit(name); }
    void set_hints_visible(bool visible) override { set_touch_hints_visible(visible); }
    std::shared_ptr<popcap::Control> button() const override;

    const std::shared_ptr<gui::PanZoomControl>& pan_zoom_control() const { return pan_zoom_; }
    const std::map<std::string, std::shared_ptr<BaseRenderable>>& touch_hints() const { return touch_hints_; }
    float hint_refresh_timer() const { return hint_refresh_timer_; }

    // "game/exit_hint_" + n + "_touch": n is the cursor name, or the third part of a "text(a, b, c)"
    // list (empty with two parts).
    static std::string exit_hint_id(const std::string& cursor);

private:
    void on_action(const logic::BaseAction& action);
    void zoom_out_now();
    KestrelRoadScene* scene() const;
    std::shared_ptr<HintGameObject> hint_object();
    // Where the hint object shows its hints, and whether one of them lies within 100 pixels of the
    // point.
    std::vector<math::Point2<float>> shown_hint_points() const;
    static bool near_any(const std::vector<math::Point2<float>>& points, const math::Point2<float>& point);
    bool has_hint(const std::string& key) const;
    bool any_hint_shown() const;
    void make_hint(const std::string& key, const std::string& animation, const math::Point2<float>& at,
                   bool over_close_up);
    void make_hint(std::shared_ptr<BaseRenderable>& entry, const std::string& animation, const math::Point2<float>& at,
                   bool over_close_up);
    void remove_hint(const std::string& key);
    static void drop_hint(std::shared_ptr<BaseRenderable>& entry);
    void pulse_pressed_exit(float seconds);

    std::string shown_pressed_exit_;
    float hint_refresh_period_ = 0.5f;
    float hint_refresh_timer_ = 0;
    std::weak_ptr<HintGameObject> hint_object_;
    std::map<std::string, std::shared_ptr<BaseRenderable>> touch_hints_;
    // What a refresh works through, kept so that it allocates nothing once the hints stand.
    std::vector<ContainerSceneObject*> containers_;
    std::vector<const std::shared_ptr<BaseRenderable>*> kept_hints_;
    std::shared_ptr<gui::PanZoomControl> pan_zoom_;
    std::shared_ptr<logic::PacketActionRegistrator> action_connections_;
    std::shared_ptr<gui::ButtonWithSpots> touch_button_;
};

} // namespace tovak::popcap_game::kr_engine
