#pragma once
// The inventory panel: a row of panel slots over a background, each showing the top item of one
// inventory slot from the inventory's first visible slot on, with an optional lock that holds the
// panel open. Pointer input over it selects items, takes them into the hand or puts them into an
// open circles object, and opens and closes the panel through the inventory's actions.
#include "game/engine/base/inventory/BaseInventoryControl.h"

#include "tovak/popcap/gui/Spot.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class PopCapPropertyHolder;
class PropertyControlHolder;
class PropertySpotHolder;
} // namespace tovak::popcap
namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}
namespace tovak::popcap_game::logic {
class ActionId;
class BaseScene;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class InventoryGameObject;
class InventorySlotGameObject;
class KestrelRoadSceneInputHandler;
class InventorySlotRenderable;

class InventoryControl : public BaseInventoryControl {
public:
    struct SlotData : popcap::BasicSpot {
        std::shared_ptr<popcap::PropertySpotHolder> holder;
    };
    using SlotObject = std::shared_ptr<InventorySlotGameObject>;
    using Renderables = std::map<const InventorySlotGameObject*, std::shared_ptr<InventorySlotRenderable>>;

    static constexpr int slot_side = 120;
    static constexpr int slot_gap = 5;
    static constexpr int slot_top = 15;
    static constexpr int drag_distance = 20;
    static constexpr float touch_hold_time = 0.3f;

    // On "root/gui/interface/inventory" (its "_wide" node on a wide screen when there is one).
    explicit InventoryControl(InventoryGameObject* inventory);
    // On the caller's path, with the default top.
    InventoryControl(InventoryGameObject* inventory, const std::string& path, int default_top);
    ~InventoryControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    // Without panel slots every slot is at (0, 0) and 0 x 0.
    int panel_slot_count() const override { return int(slots_.size()); }
    math::Point2<int> panel_slot_position(int index) const override;
    math::Point2<int> panel_slot_target(int index) const override { return panel_slot_position(index); }
    math::Dimensions2<int> panel_slot_dimensions(int index) const override;
    bool is_cursor_over_panel() const override;
    void set_item_slot_shown(const std::string& item, bool shown) override;
    bool is_item_slot_shown(const std::string& item) const override { return invisible_slots_.count(item) == 0; }

    virtual void on_slot_select(const SlotObject& slot);
    virtual void on_slot_take(const SlotObject& slot);
    virtual void on_hovered_item_changed(const SlotObject& slot) { (void)slot; }
    virtual void reset_renderables() { renderables_.clear(); }
    // The inventory slot under a point relative to the control, or -1.
    virtual int inventory_slot_at(const math::Point2<int>& point) const;

    bool select_slot_at(const math::Point2<int>& point);
    bool take_slot_at(const math::Point2<int>& point);
    bool put_into_circles(const SlotObject& slot);
    bool take_item(const SlotObject& slot);
    bool select_item(const SlotObject& slot);
    void on_lock_click();
    bool is_multi_slot_item(const std::string& slot_name) const { return multi_slot_items_.count(slot_name) != 0; }

    const std::string& property_path() const { return path_; }
    const std::string& background() const { return background_; }
    const std::shared_ptr<Sexy::Image>& background_image() const { return background_image_; }
    const Renderables& renderables() const { return renderables_; }
    float deactivate_on_cursor_leave_delay() const { return deactivate_on_cursor_leave_delay_; }
    float deactivate_timer() const { return deactivate_timer_; }
    bool cursor_inside() const { return cursor_inside_; }
    int hovered_slot() const { return hovered_slot_; }
    int pressed_slot() const { return pressed_slot_; }
    const std::optional<math::Point2<int>>& press_point() const { return press_point_; }
    const std::set<std::string>& multi_slot_items() const { return multi_slot_items_; }
    const std::shared_ptr<gui::ButtonWithSpots>& lock_button() const { return lock_button_; }

    InventoryGameObject* inventory() const { return inventory_; }
    const std::shared_ptr<popcap::PropertyControlHolder>& rectangle_holder() const { return rectangle_; }
    const std::shared_ptr<popcap::PopCapPropertyHolder>& settings_holder() const { return settings_; }
    const math::Point2<int>& cursor_position() const { return cursor_position_; }
    // The game's current scene and its input handler (either may be none).
    logic::BaseScene* current_scene() const;
    std::shared_ptr<KestrelRoadSceneInputHandler> input_handler() const;
    // Free for input: no lock held, nothing pending, and no scene object in hand (a scene without
    // an input handler is free).
    bool scene_input_free() const;
    void raise_action(const logic::ActionId& action) const { raise(action); }
    // The background alone (loaded on first use), as the draw begins.
    void draw_background(Sexy::Graphics& g);
    // The slot renderable of the object's class (none for other classes).
    std::shared_ptr<InventorySlotRenderable> create_slot_renderable(const SlotObject& object) const;

private:
    void init_properties();
    void make_slots(int count);
    void make_lock();
    void load_background();
    void raise(const logic::ActionId& action) const;
    bool run_click_actions(const SlotObject& slot, bool take);

    InventoryGameObject* inventory_;
    std::string path_;
    int default_top_;
    float deactivate_on_cursor_leave_delay_ = 0.01f;
    float deactivate_timer_ = 0;
    int pressed_slot_ = -1;
    bool slot_names_changed_ = false;
    std::shared_ptr<popcap::PropertyControlHolder> rectangle_;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
    std::string background_;
    std::shared_ptr<Sexy::Image> background_image_;
    std::vector<std::shared_ptr<SlotData>> slots_;
    std::set<std::string> invisible_slots_;
    Renderables renderables_;
    bool cursor_inside_ = false;
    int hovered_slot_ = -1;
    std::optional<math::Point2<int>> press_point_;
    float press_time_ = 0;
    math::Point2<int> cursor_position_;
    std::set<std::string> multi_slot_items_;
    std::shared_ptr<popcap::PopCapPropertyHolder> multi_slot_settings_;
    std::shared_ptr<popcap::PropertyControlHolder> lock_holder_;
    std::shared_ptr<gui::ButtonWithSpots> lock_button_;
};

} // namespace tovak::popcap_game::kr_engine
