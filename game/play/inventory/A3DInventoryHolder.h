#pragma once
// The inventory panel inside an animated 3-D holder (a drawer or a chest): the holder's animation
// opens and closes around the real panel, which rides on the animation's "Inventory_items" object,
// with decoration animations drawn over it. Its show controller opens, closes and holds it open.
#include "game/engine/base/inventory/InventoryShowController.h"
#include "game/play/inventory/InventoryControl.h"

#include <list>
#include <memory>

namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game::kr_engine {

class A3DInventoryHolder : public InventoryControl {
public:
    enum HolderState : int32_t { open = 0, closed = 1, opening = 2, closing = 3 };

    static constexpr const char* holder_path = "root/gui/interface/inventory_holder";

    A3DInventoryHolder(InventoryGameObject* inventory, std::shared_ptr<InventoryControl> panel);
    ~A3DInventoryHolder() override;

    bool hit_test(const math::Point2<int>& point) const override;
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    int panel_slot_count() const override { return panel_->panel_slot_count(); }
    math::Point2<int> panel_slot_position(int index) const override;
    // Where the slot will be once the holder is open.
    math::Point2<int> panel_slot_target(int index) const override;
    math::Dimensions2<int> panel_slot_dimensions(int index) const override
    {
        return panel_->panel_slot_dimensions(index);
    }
    bool is_cursor_over_panel() const override { return panel_->is_cursor_over_panel(); }
    void set_item_slot_shown(const std::string& item, bool shown) override { panel_->set_item_slot_shown(item, shown); }
    bool is_item_slot_shown(const std::string& item) const override { return panel_->is_item_slot_shown(item); }

    void open_holder();
    void close_holder();

    int32_t holder_state() const { return holder_state_; }
    const std::shared_ptr<popcap::a3d::AnimationRender>& animation() const { return animation_; }
    const std::list<std::shared_ptr<popcap::a3d::AnimationRender>>& decor_animations() const
    {
        return decor_animations_;
    }
    const std::shared_ptr<InventoryControl>& panel() const { return panel_; }

private:
    void place_panel();
    bool may_play_sound() const;
    // The rounded position of "Inventory_items" at the time, less half the panel.
    math::Point2<int> panel_place_at(float time) const;

    std::shared_ptr<popcap::a3d::AnimationRender> animation_;
    std::list<std::shared_ptr<popcap::a3d::AnimationRender>> decor_animations_;
    std::list<std::shared_ptr<popcap::PopCapPropertyHolder>> decor_settings_;
    std::shared_ptr<InventoryControl> panel_;
    int32_t holder_state_ = closed;
};

class A3DInventoryHolderShowController : public InventoryShowController {
public:
    explicit A3DInventoryHolderShowController(A3DInventoryHolder* holder) : holder_(holder) {}

    void update(float dt) override;
    void activate() override;
    void deactivate() override;
    // The count is not used: the holder opens whole.
    void show(int32_t slots, float delay) override;
    void hide() override;
    math::Point2<int> panel_position(int32_t slots) const override;
    int32_t state() const override;
    bool is_shown() const override { return show_count_ != 0; }

    int32_t show_count() const { return show_count_; }
    const std::list<float>& hide_timers() const { return hide_timers_; }

private:
    A3DInventoryHolder* holder_;
    std::list<float> hide_timers_;
    int32_t show_count_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
