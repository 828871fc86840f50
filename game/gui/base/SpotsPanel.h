#pragma once
// A panel of spots drawn relative to one position: texts and images laid out from property nodes,
// drawn in list order (later spots cover earlier ones). A change of a spot's deep level sorts the
// list at the next update, lower levels first; spots of one level keep the order they were added
// in. The panel only draws: it takes no input. StaticSpotsPanel is the control that shows one.
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <list>
#include <memory>
#include <string>
#include <utility>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class SpotsPanel {
public:
    class BaseSpot {
    public:
        BaseSpot() = default;
        virtual ~BaseSpot() = default;
        BaseSpot(const BaseSpot&) = delete;
        BaseSpot& operator=(const BaseSpot&) = delete;

        virtual void update(float seconds) = 0;
        // The spot's own position is taken relative to the origin.
        virtual void draw(Sexy::Graphics& g, const math::Point2<int>& origin) = 0;
        // The top-left corner relative to the origin, after the alignment.
        virtual math::Point2<int> position() = 0;
        virtual math::Dimensions2<int> dimensions() = 0;

        // A new value flags the owner for sorting at its next update; an equal one changes nothing.
        void set_deep_level(int level);
        int deep_level() const { return deep_level_; }
        SpotsPanel* owner() const { return owner_; }

    private:
        friend class SpotsPanel;
        SpotsPanel* owner_ = nullptr; // never kept alive by the spot
        int deep_level_ = 0;
    };

    SpotsPanel() = default;
    ~SpotsPanel();
    SpotsPanel(const SpotsPanel&) = delete;
    SpotsPanel& operator=(const SpotsPanel&) = delete;

    void set_position(const math::Point2<int>& p) { position_ = p; }
    const math::Point2<int>& position() const { return position_; }
    // Appended at the end, without sorting; an empty spot is ignored.
    void add_spot(const std::shared_ptr<BaseSpot>& spot);
    void clear();
    const std::list<std::shared_ptr<BaseSpot>>& spots() const { return spots_; }
    bool needs_sort() const { return needs_sort_; }

    void update(float seconds);
    void draw_spots(Sexy::Graphics& g);
    // The smallest x and y of the spots' positions; (INT_MAX, INT_MAX) without spots.
    math::Point2<int> spots_position() const;
    // The largest right and bottom edges of the spots; (INT_MIN, INT_MIN) without spots.
    std::pair<int, int> spots_dimensions() const;

private:
    std::list<std::shared_ptr<BaseSpot>> spots_;
    math::Point2<int> position_{0, 0};
    bool needs_sort_ = false;
};

// A block of markup text. Its node holds "text_key" (the skin text shown, unless the creator
// gave the text), "position", "h_align", "v_align", "lines_h_align", "line_offset", "max_width"
// and "deep_level"; "color" and "font" come from the same path in the per-language tree, so each
// language may give its own.
class SpotsPanelTextSpot : public SpotsPanel::BaseSpot {
public:
    static std::shared_ptr<SpotsPanelTextSpot> create(const std::string& path, const std::string& manager_id,
                                                      const std::shared_ptr<popcap::FontLoader>& fonts);
    static std::shared_ptr<SpotsPanelTextSpot> create(const std::wstring& text, const std::string& path,
                                                      const std::string& manager_id,
                                                      const std::shared_ptr<popcap::FontLoader>& fonts);
    ~SpotsPanelTextSpot() override;

    void update(float seconds) override { (void)seconds; }
    void draw(Sexy::Graphics& g, const math::Point2<int>& origin) override;
    math::Point2<int> position() override;
    math::Dimensions2<int> dimensions() override;

    void set_position(const math::Point2<int>& p) { position_ = p; }
    // Added to the position; set only by code.
    void set_offset(const math::Point2<int>& p) { offset_ = p; }
    popcap::TextMarkup& markup() { return markup_; }

private:
    SpotsPanelTextSpot(const std::string& path, const std::string& manager_id,
                       std::shared_ptr<popcap::FontLoader> fonts);
    void read_properties();

    popcap::TextMarkup markup_;
    std::string h_align_ = "left";
    std::string v_align_ = "top";
    popcap::PopCapPropertyHolder property_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> style_holder_;
    std::shared_ptr<popcap::FontLoader> font_loader_;
    math::Point2<int> position_{0, 0};
    math::Point2<int> offset_{0, 0};
    bool text_given_ = false;
};

// One picture. Its node holds "image" (unless the creator gave the image), "position", "h_align",
// "v_align" and "deep_level".
class SpotsPanelImageSpot : public SpotsPanel::BaseSpot {
public:
    static std::shared_ptr<SpotsPanelImageSpot> create(const std::string& path, const std::string& manager_id,
                                                       const std::shared_ptr<popcap::ImageLoader>& images);
    static std::shared_ptr<SpotsPanelImageSpot> create(const std::shared_ptr<Sexy::Image>& image,
                                                       const std::string& path, const std::string& manager_id,
                                                       const std::shared_ptr<popcap::ImageLoader>& images);
    ~SpotsPanelImageSpot() override;

    void update(float seconds) override { (void)seconds; }
    void draw(Sexy::Graphics& g, const math::Point2<int>& origin) override;
    math::Point2<int> position() override;
    math::Dimensions2<int> dimensions() override;

    void set_position(const math::Point2<int>& p) { position_ = p; }
    void set_offset(const math::Point2<int>& p) { offset_ = p; }
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }

private:
    SpotsPanelImageSpot(const std::string& path, const std::string& manager_id,
                        std::shared_ptr<popcap::ImageLoader> images, std::shared_ptr<Sexy::Image> image);
    void read_properties(bool image_given);

    std::string h_align_ = "left";
    std::string v_align_ = "top";
    popcap::PopCapPropertyHolder property_holder_;
    std::shared_ptr<popcap::ImageLoader> image_loader_;
    std::shared_ptr<Sexy::Image> image_;
    math::Point2<int> position_{0, 0};
    math::Point2<int> offset_{0, 0};
};

// The control that shows a spots panel and nothing else.
class StaticSpotsPanel : public popcap::Control {
public:
    StaticSpotsPanel() = default;
    ~StaticSpotsPanel() override;

    SpotsPanel& spots_panel() { return spots_panel_; }
    // Kept alive as long as the panel; the builders hand over the holder that places the control.
    void set_property_holder(std::shared_ptr<properties::PropertyHolder> holder) { holder_ = std::move(holder); }

    void update(float seconds) override { spots_panel_.update(seconds); }
    void draw(Sexy::Graphics& g) override { spots_panel_.draw_spots(g); }

private:
    SpotsPanel spots_panel_;
    std::shared_ptr<properties::PropertyHolder> holder_;
};

// The corner of a block of the size whose named point is `position`: "right" and "center" move
// it left by the whole or half (toward zero) width, "bottom" and "center" up by the height; other
// words, compared exactly, leave it.
math::Point2<int> align_spot(const math::Point2<int>& position, const math::Dimensions2<int>& size,
                             const std::string& h_align, const std::string& v_align);

} // namespace tovak::popcap_game::gui
