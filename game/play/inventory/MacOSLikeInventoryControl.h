#pragma once
// The dock-like inventory panel: every inventory slot is an item of a dock whose items grow about
// the pointer; the dock decides each item's rectangle and this control draws the slot's contents
// into it, with its own rules for opening, passing pointer moves over the gaps through, and touch.
#include "game/play/inventory/InventoryControl.h"

#include "tovak/Vector2.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovak::popcap {
class MacOSLikePanel;
}

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable;

class MacOSLikeInventoryControl : public InventoryControl {
public:
    using StateRenderables = std::map<std::string, std::shared_ptr<InventorySlotRenderable>>;
    using RenderableCache = std::map<std::weak_ptr<InventorySlotGameObject>, StateRenderables,
                                     std::owner_less<std::weak_ptr<InventorySlotGameObject>>>;

    explicit MacOSLikeInventoryControl(InventoryGameObject* inventory);
    ~MacOSLikeInventoryControl() override;

    bool hit_test(const math::Point2<int>& point) const override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    // One place more than there are slots: where a new slot goes.
    int panel_slot_count() const override;
    math::Point2<int> panel_slot_position(int index) const override;
    math::Dimensions2<int> panel_slot_dimensions(int index) const override;
    bool is_cursor_over_panel() const override;
    void on_slot_select(const SlotObject& slot) override;
    void on_hovered_item_changed(const SlotObject& slot) override;
    void reset_renderables() override;
    // All slots are shown: no first-visible offset.
    int inventory_slot_at(const math::Point2<int>& point) const override;

    const std::shared_ptr<popcap::MacOSLikePanel>& panel() const { return panel_; }
    const std::vector<std::shared_ptr<popcap::Control>>& slot_controls() const { return slot_controls_; }
    const RenderableCache& renderable_cache() const { return renderable_cache_; }
    int32_t back_image_offset_y() const { return back_image_offset_y_; }
    bool cursor_in_rect() const { return cursor_in_rect_; }
    bool inside_by_rect() const { return inside_by_rect_; }
    const std::shared_ptr<Sexy::Image>& mask_image() const { return mask_image_; }
    const std::shared_ptr<AlphaFaderImageRenderable>& name_label() const { return name_label_; }

private:
    void drop_name_label();
    bool opened() const;

    std::shared_ptr<popcap::MacOSLikePanel> panel_;
    std::shared_ptr<popcap::PopCapPropertyHolder> panel_settings_;
    std::vector<std::shared_ptr<popcap::Control>> slot_controls_;
    std::shared_ptr<Sexy::Image> panel_background_;
    RenderableCache renderable_cache_;
    int32_t back_image_offset_y_ = 0;
    int32_t known_slot_count_ = 0;
    bool cursor_in_rect_ = false;
    std::shared_ptr<Sexy::Image> slot_back_image_;
    bool inside_by_rect_ = false;
    std::shared_ptr<Sexy::Image> mask_image_;
    math::Vector2<int> selected_item_name_slot_offset_{0, 0};
    std::shared_ptr<AlphaFaderImageRenderable> name_label_;
    std::optional<bool> touch_state_;
};

} // namespace tovak::popcap_game::kr_engine
