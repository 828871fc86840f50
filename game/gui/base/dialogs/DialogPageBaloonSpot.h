#pragma once
// The speech balloon of a dialog page: a text in a framed balloon whose tail points at the centre
// of the spot's rectangle, rendered once into an image and drawn with the spot's alpha. Its look
// comes from the spot's properties and, for what the spot does not set, from the balloon style
// declared at start-up (load_balloon_styles). The question spot derives from it and adds its
// answers in fill_content.
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"

#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Spot.h"

#include <map>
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
class StaticTextMarkup;
class TextSpotProp;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class DialogResources;

class DialogPageBaloonSpot : public DialogPagePropertySpot {
public:
    using TextArguments = std::map<std::wstring, std::wstring>;

    // `owner` is the control that shows the dialog; with `text_editing` an editable text lies over
    // the balloon's text.
    DialogPageBaloonSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner, const std::string& path,
                         const std::string& manager_id, bool text_editing);
    ~DialogPageBaloonSpot() override;

    void draw(Sexy::Graphics& g) override;
    // On an opaque pixel of the balloon; never without a balloon image.
    bool hit_test(const math::Point2<int>& p) override;
    // Called with the text control before it becomes the balloon's content.
    virtual void fill_content(popcap::StaticTextMarkup& text) { (void)text; }

    // Drops the rendered balloon; the next draw or hit test renders it again.
    void invalidate() { image_.reset(); }
    // Places the balloon so that its tail points at the centre of the spot's rectangle.
    void place_balloon();
    // The balloon rendered now (empty when the spot has no "tooltip_base"); also sets its size, its
    // text's position and the balloon's position.
    std::shared_ptr<Sexy::Image> render_balloon();

    void set_text_arguments(std::shared_ptr<const TextArguments> arguments);
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    const math::Dimensions2<int>& balloon_size() const { return balloon_size_; }
    const math::Point2<int>& text_position() const { return text_position_; }
    const popcap::BasicSpot& spot() const; // the rectangle the balloon points at
    popcap::PropertySpotHolder& holder() const { return spot_holder(); }
    popcap::PopCapPropertyHolder& language_holder() const { return *language_holder_; }
    const std::shared_ptr<DialogResources>& resources() const { return resources_; }
    bool common_resource() const { return common_resource_; }
    const std::string& text_key() const { return text_key_; }
    // Shows the text of another key (the balloon is rendered again).
    void set_text_key(const std::string& key);
    popcap::TextSpotProp* text_prop() const { return text_prop_.get(); }

private:
    class Spot;

    void declare_properties(const std::string& path, const std::string& manager_id);

    std::shared_ptr<DialogResources> resources_;
    popcap::Control* owner_;
    std::unique_ptr<Spot> spot_;
    int min_width_ = 200;
    int max_width_ = 200;
    int line_offset_ = 0;
    math::Point2<int> pointer_offset_{0, 0};
    bool flip_horizontal_ = false;
    bool flip_vertical_ = false;
    std::shared_ptr<Sexy::Font> font_;
    Sexy::Color color_{0, 0, 0};
    std::string text_key_;
    std::shared_ptr<const TextArguments> text_arguments_;
    math::Dimensions2<int> balloon_size_{0, 0};
    math::Point2<int> text_position_{0, 0};
    std::string tooltip_base_;
    bool common_resource_ = true;
    std::unique_ptr<popcap::PopCapPropertyHolder> language_holder_;
    std::unique_ptr<popcap::TextSpotProp> text_prop_;
    std::shared_ptr<Sexy::Image> image_;
    bool constructed_ = false; // the properties' first values place nothing
};

// The fonts of the editable text over a balloon: each load first drops the balloon's image, and
// fonts always come from the common resources.
class DialogPageBaloonSpotFontLoader : public popcap::FontLoader {
public:
    DialogPageBaloonSpotFontLoader(std::shared_ptr<DialogResources> resources, DialogPageBaloonSpot* balloon)
        : resources_(std::move(resources)), balloon_(balloon)
    {}
    std::shared_ptr<Sexy::Font> load(const std::string& name) override;

private:
    std::shared_ptr<DialogResources> resources_;
    DialogPageBaloonSpot* balloon_;
};

// The fonts a balloon's text markup names, from the dialog's resources.
class DialogResourcesTextMarkupFontLoader : public popcap::FontLoader {
public:
    DialogResourcesTextMarkupFontLoader(std::shared_ptr<DialogResources> resources, bool common_resource)
        : resources_(std::move(resources)), common_resource_(common_resource)
    {}
    std::shared_ptr<Sexy::Font> load(const std::string& name) override;

private:
    std::shared_ptr<DialogResources> resources_;
    bool common_resource_;
};

// Stores the style path for every later balloon spot and declares the style's values there with
// their defaults. Called once at start-up.
void load_balloon_styles(const std::string& path);
// The style path load_balloon_styles stored; empty before.
const std::string& balloon_style_path();

} // namespace tovak::popcap_game::gui
