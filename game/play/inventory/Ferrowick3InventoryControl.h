#pragma once
// The paged panel of the ferrowick_3 layer: the slot panel with previous and next page buttons for
// more items than it has slots, the hovered item's name as a text cursor, touch-mode frames around
// the selected item's slot with a fading name label, and its own rules for opening and closing.
#include "game/play/inventory/InventoryControl.h"

#include "tovak/Vector2.h"

#include <memory>

namespace tovak::popcap {
class ImagePushButton;
}
namespace tovak::popcap_game::logic {
class PacketActionRegistrator;
}

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable;

class Ferrowick3InventoryControl : public InventoryControl {
public:
    explicit Ferrowick3InventoryControl(InventoryGameObject* inventory);
    ~Ferrowick3InventoryControl() override;

    // Only while the scene takes input and no scene object is in hand; with "inside_by_rect" false,
    // also only over the background's opaque pixels.
    bool hit_test(const math::Point2<int>& point) const override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    bool is_cursor_over_panel() const override;
    void on_hovered_item_changed(const SlotObject& slot) override;

    void previous_page();
    void next_page();

    const std::shared_ptr<popcap::ImagePushButton>& prev_button() const { return prev_button_; }
    const std::shared_ptr<popcap::ImagePushButton>& next_button() const { return next_button_; }
    bool cursor_in_rect() const { return cursor_in_rect_; }
    bool inside_by_rect() const { return inside_by_rect_; }
    const math::Vector2<int>& selected_item_name_slot_offset() const { return selected_item_name_slot_offset_; }
    const std::shared_ptr<AlphaFaderImageRenderable>& name_label() const { return name_label_; }
    int32_t name_label_slot() const { return name_label_slot_; }

private:
    std::shared_ptr<popcap::ImagePushButton> make_page_button(const std::string& stem, const std::string& path,
                                                              std::shared_ptr<popcap::PropertyControlHolder>& holder,
                                                              void (Ferrowick3InventoryControl::*click)());
    void drop_name_label();
    void after_page_change() const;
    void show_name_label(const SlotObject& item, int slot);
    bool over_occupied_slot(const math::Point2<int>& point) const;
    bool opened() const;

    std::shared_ptr<Sexy::Image> selection_image_;
    std::shared_ptr<Sexy::Image> selection_back_image_;
    std::shared_ptr<popcap::ImagePushButton> prev_button_;
    std::shared_ptr<popcap::PropertyControlHolder> prev_holder_;
    std::shared_ptr<popcap::ImagePushButton> next_button_;
    std::shared_ptr<popcap::PropertyControlHolder> next_holder_;
    bool cursor_in_rect_ = false;
    bool inside_by_rect_ = true;
    math::Vector2<int> selected_item_name_slot_offset_{0, 0};
    std::shared_ptr<AlphaFaderImageRenderable> name_label_;
    int32_t name_label_slot_ = -1;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
