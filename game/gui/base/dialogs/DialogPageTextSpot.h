#pragma once
// A block of markup text on a dialog page, taken from the skin by a text key, wrapped to the width
// of the spot's rectangle and centred in it, drawn with the page's fades, optionally turned by an
// angle. Placement and key come from the page's property manager; font, colour and line spacing
// from the same path in the language manager.
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"

#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/popcap/gui/Spot.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap {
class Control;
class PopCapPropertyHolder;
class PropertySpotHolder;
class TextMarkup;
class TextSpotProp;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class DialogResources;

class DialogPageTextSpot : public DialogPagePropertySpot {
public:
    DialogPageTextSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner, const std::string& path,
                       const std::string& manager_id, bool design_mode);
    ~DialogPageTextSpot() override;

    void draw(Sexy::Graphics& g) override;
    // On a pixel of the unturned text that is not fully transparent.
    bool hit_test(const math::Point2<int>& p) override;

    // A "sys(Face, size)" text names a system font, any other a font of the dialog's resources.
    void set_font(const std::string& text);
    void set_color(const Sexy::Color& color);
    void set_line_offset(int offset);
    void set_dimensions(const math::Dimensions2<int>& size);
    void set_text_key(const std::string& key);
    // Drops the laid-out text and its picture; both are made again when next needed.
    void invalidate();

    const std::shared_ptr<Sexy::Font>& font() const { return font_; }
    const std::string& text_key() const { return text_key_; }
    // The laid-out text, made first when there is none.
    popcap::TextMarkup& prepare_text();
    // The text drawn into a picture of the rectangle's size; none for an empty rectangle.
    std::shared_ptr<Sexy::Image> render_text();

private:
    std::shared_ptr<DialogResources> resources_;
    std::string path_;
    bool design_mode_;
    popcap::BasicSpot rect_;
    std::unique_ptr<popcap::TextSpotProp> editable_text_;
    std::shared_ptr<Sexy::Font> font_;
    Sexy::Color color_{255, 255, 255, 255};
    int line_offset_ = 0;
    std::string text_key_;
    float angle_ = 0;
    bool common_resource_ = true;
    std::unique_ptr<popcap::PopCapPropertyHolder> language_holder_;
    std::shared_ptr<Sexy::Image> rendered_;
    std::shared_ptr<popcap::TextMarkup> markup_;
};

} // namespace tovak::popcap_game::gui
