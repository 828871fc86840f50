#pragma once
// The pictures of the inventory panel's slots: the top slot object of a slot drawn fitted into the
// slot's box, with the slot's count of items (multi-slot items) or the counter of a kind collected
// by type. The panel keeps one per shown slot object and sets its box before each draw.
#include "game/render/BaseRenderable.h"

#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy
namespace tovak::popcap {
class PopCapPropertyHolder;
class TextSpot;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class InventoryGameObject;
class InventoryItemsByTypeGameObject;
class InventorySlotGameObject;

class InventorySlotRenderable : public BaseRenderable {
public:
    void set_position(const math::Point2<float>& position) { position_ = position; }
    void set_dimensions(const math::Dimensions2<float>& dimensions) { dimensions_ = dimensions; }
    const math::Point2<float>& position() const { return position_; }
    const math::Dimensions2<float>& dimensions() const { return dimensions_; }

protected:
    // The picture scaled to touch the box's nearer sides and centred; a picture without width or
    // height draws nothing.
    void draw_fitted(Sexy::Graphics& g, Sexy::Image& image) const;
    // A red box with the name centred in it.
    void draw_missing(Sexy::Graphics& g, const std::string& name) const;

    math::Point2<float> position_;
    math::Dimensions2<float> dimensions_;
};

class InventorySlotItemsByTypeRenderable : public InventorySlotRenderable {
public:
    explicit InventorySlotItemsByTypeRenderable(std::shared_ptr<InventoryItemsByTypeGameObject> items);
    ~InventorySlotItemsByTypeRenderable() override;
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<popcap::TextSpot>& counter() const { return counter_; }
    int32_t shown_missing() const { return shown_missing_; }

private:
    std::shared_ptr<InventoryItemsByTypeGameObject> items_;
    std::shared_ptr<Sexy::Image> image_;
    std::shared_ptr<popcap::TextSpot> counter_;
    int32_t shown_missing_ = -1;
    Sexy::Color back_color_{255, 255, 255, 255};
};

class InventorySlotItemRenderable : public InventorySlotRenderable {
public:
    InventorySlotItemRenderable(std::weak_ptr<InventorySlotGameObject> slot, bool multi_slot);
    ~InventorySlotItemRenderable() override;
    void draw(Sexy::Graphics& g) override;
    // The picture of the object's state; a red 50 x 50 picture when the resources lack it.
    virtual std::shared_ptr<Sexy::Image> state_image();
    void set_font(const std::string& id);

    // The count text of the slot, empty when none is shown.
    std::string count_text();
    const std::shared_ptr<Sexy::Font>& font() const { return font_; }
    int32_t total_count() const { return total_count_; }

protected:
    std::weak_ptr<InventorySlotGameObject> slot_;
    std::shared_ptr<Sexy::Image> image_;
    std::string image_state_;
    std::shared_ptr<Sexy::Font> font_;
    Sexy::Color color_{0, 0, 0, 255};
    math::Point2<int> text_pos_;
    std::string text_h_align_ = "left";
    std::string text_v_align_ = "top";
    std::weak_ptr<InventoryGameObject> inventory_;
    std::shared_ptr<popcap::PopCapPropertyHolder> slot_settings_;
    std::shared_ptr<popcap::PopCapPropertyHolder> layout_;
    int32_t total_count_ = 1;
};

class GlobalInventorySlotItemRenderable : public InventorySlotItemRenderable {
public:
    GlobalInventorySlotItemRenderable(std::weak_ptr<InventorySlotGameObject> slot, bool multi_slot);
    ~GlobalInventorySlotItemRenderable() override;
    void on_kill() override;
    void draw(Sexy::Graphics& g) override;
    std::shared_ptr<Sexy::Image> state_image() override { return global_image_; }
    // In design mode a missing picture is copied from the current scene's objects into the data
    // folder's inventory pictures; an item name that is not one plain file name is refused.
    void set_global_image(const std::string& id);

private:
    std::shared_ptr<Sexy::Image> global_image_;
    std::shared_ptr<popcap::PopCapPropertyHolder> state_holder_;
};

// A name that stays inside the folder it is joined to: not empty, not absolute, no "..", no "\"
// and, unless nested names are allowed, no "/".
bool is_plain_data_name(const std::string& name, bool nested);

} // namespace tovak::popcap_game::kr_engine
