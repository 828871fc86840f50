#pragma once
// The spot of a button made of spots that shows a caption: a markup text given by the code or
// taken from the skin's texts by the "text_key" property, laid out once per button state with
// that state's font, colour, position and scale. Fonts and colours come from the current
// language's property manager, everything else from the spot's own. A state drawn at a scale other
// than 1 is rendered once into an image and then drawn stretched.
#include "game/gui/base/ButtonWithSpots.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Color.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <array>
#include <memory>
#include <string>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap {
class FontLoader;
}

namespace tovak::popcap_game::gui {

class TextButtonSpot : public ButtonWithSpots::BaseSpot {
public:
    // The text of the skin under the "text_key" property.
    static std::shared_ptr<TextButtonSpot> create(const std::string& path, const std::string& manager_id,
                                                  std::shared_ptr<popcap::FontLoader> fonts);
    // The given text; no "text_key" is read.
    static std::shared_ptr<TextButtonSpot> create(const std::wstring& text, const std::string& path,
                                                  const std::string& manager_id,
                                                  std::shared_ptr<popcap::FontLoader> fonts);
    ~TextButtonSpot() override;

    void update(float seconds, State state) override;
    void draw(Sexy::Graphics& g, State state) override;
    // The stored drawing position of the state's markup.
    math::Point2<int> position(State state) override;
    // The laid-out size, times the state's scale.
    math::Dimensions2<int> dimensions(State state) override;
    // The text's rectangle, not its glyphs.
    bool hit_test(const math::Point2<int>& point, State state) override;
    void set_rect(const math::Box2<int>& rect) override;

    // The updaters; each first drops the cached images the change makes stale.
    void set_text_key(const std::string& key);
    void set_font(const std::string& id, State state);
    void set_color(const Sexy::Color& color, State state);
    void set_scale(float scale, State state);
    void set_position(const math::Point2<int>& position, State state);
    void set_h_align(const std::string& word);
    void set_v_align(const std::string& word);
    void set_rect_h_align(const std::string& word);
    void set_rect_v_align(const std::string& word);
    // "center" 1, "right" 2, any other word 0 (left).
    void set_lines_h_align(const std::string& word);
    void set_line_offset(int offset);
    void set_max_width(int width);

    // Places the state's markup by the spot placement rule.
    void reposition(State state);
    // 0 to 3 drops that state's cached image, any greater value all four.
    void drop_cached_image(int state);

    popcap::TextMarkup& markup(State state) { return markups_.at(state); }
    const std::shared_ptr<Sexy::MemoryImage>& cached_image(State state) const { return cached_images_.at(state); }
    float scale(State state) const { return scales_.at(state); }
    bool input_enabled() const { return input_enabled_; }

private:
    TextButtonSpot(const std::string& path, const std::string& manager_id, std::shared_ptr<popcap::FontLoader> fonts);
    void read_properties(const std::wstring* text);
    void reposition_all();

    std::array<popcap::TextMarkup, 4> markups_;
    SpotAlignment alignment_;
    popcap::PopCapPropertyHolder property_holder_;
    popcap::PopCapPropertyHolder language_holder_;
    std::shared_ptr<popcap::FontLoader> font_loader_;
    bool input_enabled_ = true;
    std::array<math::Point2<int>, 4> positions_{};
    std::array<float, 4> scales_{1, 1, 1, 1};
    std::shared_ptr<math::Box2<int>> rect_;
    std::array<std::shared_ptr<Sexy::MemoryImage>, 4> cached_images_;
};

} // namespace tovak::popcap_game::gui
