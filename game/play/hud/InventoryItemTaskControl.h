#pragma once
// The panel of an inventory item task: a background, an optional title and, in a content box,
// one entry per item still to collect, as its picture or as its name. In the name view the items
// that can be taken in the current scene now are written in one colour, the others in a second;
// an item wanted several times shows its counts.
#include "game/render/RenderLayers.h"

#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy
namespace tovak::popcap {
class PopCapPropertyHolder;
class PropertyControlHolder;
} // namespace tovak::popcap
namespace tovak::popcap_game {
class ImageRenderable;
namespace logic {
class BaseScene;
}
namespace gui {
class RectangleArranger;
class SimpleArrangerItem;
class StaticSpotsPanel;
} // namespace gui
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class InventoryItemTaskGameObject;

class InventoryItemTaskControl : public popcap::Control {
public:
    struct ItemEntry {
        std::shared_ptr<gui::SimpleArrangerItem> arranger_item;
        std::shared_ptr<ImageRenderable> renderable;
        bool available = false;
    };
    // Where pictures and fonts come from; the game's resources by default.
    using ImageSource = std::function<std::shared_ptr<Sexy::Image>(const std::string& id)>;
    using FontSource = std::function<std::shared_ptr<Sexy::Font>(const std::string& id)>;
    static void set_sources(ImageSource images, FontSource fonts);

    explicit InventoryItemTaskControl(InventoryItemTaskGameObject* task);
    ~InventoryItemTaskControl() override;

    void invalidate() { needs_rebuild_ = true; }
    void on_item_taken(const std::string& name);
    void on_item_dialog_shown(const std::string& name);
    bool is_item_available(const std::shared_ptr<logic::BaseScene>& scene, const std::string& name) const;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    const std::map<std::string, ItemEntry>& entries() const { return entries_; }
    bool needs_rebuild() const { return needs_rebuild_; }
    bool frozen() const { return frozen_; }
    const std::shared_ptr<gui::StaticSpotsPanel>& title_panel() const { return title_panel_; }

    // A picture fitted into a square of the side and centred; blank for a picture of no size.
    static std::shared_ptr<Sexy::Image> fitted_picture(Sexy::Image& picture, int side);

private:
    void rebuild(const std::shared_ptr<logic::BaseScene>& scene);
    std::shared_ptr<Sexy::Image> name_picture(unsigned record, bool available, const Sexy::Font& font) const;
    std::shared_ptr<Sexy::Image> image_of(const std::string& id) const;
    std::shared_ptr<Sexy::Font> font_of(const std::string& id) const;
    std::shared_ptr<logic::BaseScene> current_scene() const;

    InventoryItemTaskGameObject* task_;
    bool needs_rebuild_ = true;
    bool frozen_ = false;
    std::map<std::string, ItemEntry> entries_;
    std::shared_ptr<gui::RectangleArranger> arranger_;
    RenderLayers layers_;
    std::shared_ptr<Sexy::Image> background_;
    std::shared_ptr<gui::StaticSpotsPanel> title_panel_;
    math::Point2<int> content_pos_{0, 0};
    math::Dimensions2<int> content_dim_{0, 0};
    math::Point2<int> items_offset_{0, 0};
    int32_t item_image_height_ = 50;
    std::string items_font_;
    Sexy::Color items_font_color_{255, 255, 255, 255};
    Sexy::Color invisible_items_font_color_{255, 255, 255, 255};
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> text_holder_;
};

} // namespace tovak::popcap_game::kr_engine
