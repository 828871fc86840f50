/*
 * Renders a text in a tooltip frame to an image and keeps that image until something changes its
 * look. Property updaters and setters store a value and call invalidate; the next draw or hit_test
 * finds image_ empty and calls render_balloon. Changes that move the balloon without altering its
 * picture go to place_balloon instead. render_balloon also measures the balloon and places it, so
 * the image must exist before position() is used. The style path is shared by all balloon spots
 * and is read when a spot is constructed.
 */
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"

#include "game/gui/base/dialogs/DialogSpotPictures.h"

#include "game/gui/base/dialogs/DialogResources.h"

#include "game/scripting/ImageUtilities.h"
#include "media/D3DInterface.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/TextSpotProp.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tovak::popcap_game::gui {

namespace {

// The one style path, set by load_balloon_styles and read by each balloon constructed later. As a
// local static it is made on first use, so it does not depend on the order in which other globals
// are set up.
std::string& style_path()
{
    static std::string path;
    return path;
}

// T is named by the caller and F is deduced from the lambda, as in updater<int>([this](int v) {
// ... }).
template <class T, class F>
std::shared_ptr<properties::PropertyValueUpdater<T>> updater(F f)
{
    return std::make_shared<properties::PropertyValueUpdater<T>>(std::move(f));
}

} // namespace

// The rectangle the balloon points at; every move or resize places the balloon again.
class DialogPageBaloonSpot::Spot : public popcap::BasicSpot {
public:
    explicit Spot(DialogPageBaloonSpot& owner) : owner_(owner) {}
    // Runs place_balloon on the owning balloon, which holds this rectangle in spot_, so owner_
    // outlives it.
    void on_moved() override { owner_.place_balloon(); }
    void on_resized() override { owner_.place_balloon(); }

private:
    DialogPageBaloonSpot& owner_;
};

DialogPageBaloonSpot::DialogPageBaloonSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner,
                                           const std::string& path, const std::string& manager_id, bool text_editing)
    : resources_(std::move(resources)), owner_(owner), spot_(std::make_unique<Spot>(*this))
{
    // Made before declare_properties, whose updaters pass font, colour and text key on to
    // text_prop_ when there is one. The editable text lives under a path of its own: for "a/b" it
    // is "for_remove/a/b/text_fake".
    if (text_editing)
        text_prop_ =
            std::make_unique<popcap::TextSpotProp>(owner_, "for_remove/" + path + "/text_fake",
                                                   std::make_shared<DialogPageBaloonSpotFontLoader>(resources_, this),
                                                   std::string(), manager_id, popcap::lang_property_manager_id);
    declare_properties(path, manager_id);
    constructed_ = true;
    // Set after the properties are declared, so the first text key does not come back through this
    // callback.
    if (text_prop_)
        text_prop_->set_text_changed_callback([this] { invalidate(); });
}

DialogPageBaloonSpot::~DialogPageBaloonSpot() = default;

const popcap::BasicSpot& DialogPageBaloonSpot::spot() const { return *spot_; }

// Declares the spot's properties, each with a default taken from the style if the style has that
// key and from the literal here if not. The values that the holders return are dropped: the
// members are filled by the updaters. text_key, line_offset and the two flips take nothing from
// the style.
void DialogPageBaloonSpot::declare_properties(const std::string& path, const std::string& manager_id)
{
    // What the spot's own nodes lack comes from the balloon style, when one was declared.
    std::unique_ptr<popcap::PopCapPropertyHolder> style, style_language;
    if (!style_path().empty()) {
        style = std::make_unique<popcap::PopCapPropertyHolder>(style_path(), popcap::common_property_manager_id);
        style_language = std::make_unique<popcap::PopCapPropertyHolder>(style_path(), popcap::lang_property_manager_id);
    }
    // The style is asked for a value after find_property has found the key, so a missing style, a
    // style without properties and a missing key all end in the fallback.
    auto text_of = [&](popcap::PopCapPropertyHolder* from, const char* key, const std::string& fallback) {
        return from && from->properties() && from->properties()->find_property(key) ? from->value(key, fallback)
                                                                                    : fallback;
    };
    auto int_of = [&](const char* key, int fallback) {
        return style && style->properties() && style->properties()->find_property(key) ? style->int_value(key, fallback)
                                                                                       : fallback;
    };
    auto pair_of = [&](const char* key, math::Point2<int> fallback) {
        return style && style->properties() && style->properties()->find_property(key)
                   ? style->position_value(key, fallback)
                   : fallback;
    };
    const math::Point2<int> size = pair_of("dimensions", {0, 0});
    popcap::PropertySpotHolder& h =
        open_spot_holder(spot_.get(), owner_, path, manager_id, math::Dimensions2<int>(size.x(), size.y()));
    // Font and colour are read through the language manager and the other values through the
    // spot's own holder. This holder is a member because language_holder() hands it out after
    // construction.
    language_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, popcap::lang_property_manager_id);
    popcap::PopCapPropertyHolder& lang = *language_holder_;

    read_die_on_page(h);
    // The style's flag is compared as text: "true" or a missing key gives true, and any other text
    // gives false.
    const bool common_default = text_of(style.get(), "common_resource", "true") == "true";
    // Declared before "font", because the font updater looks the font up with common_resource_.
    h.bool_value("common_resource", common_default, updater<bool>([this](bool v) { common_resource_ = v; }));
    read_deep_level(h);
    lang.value("font", text_of(style_language.get(), "font", ""),
               properties::make_property_value_updater([this](const std::string& name) {
                   // An empty name clears the font. The same font goes to the editable text, so
                   // that it matches the rendered one.
                   font_ = resources_ && !name.empty() ? resources_->font(name, common_resource_) : nullptr;
                   if (text_prop_)
                       text_prop_->spot()->set_font(font_);
                   invalidate();
               }));
    const Sexy::Color black(0, 0, 0);
    const Sexy::Color color_default =
        style_language && style_language->properties() && style_language->properties()->find_property("color")
            ? style_language->color_value("color", black)
            : black;
    lang.color_value("color", color_default, updater<const Sexy::Color&>([this](const Sexy::Color& c) {
                         color_ = c;
                         if (text_prop_)
                             text_prop_->spot()->set_color(c);
                         invalidate();
                     }));
    h.value("text_key", "", properties::make_property_value_updater([this](const std::string& key) {
                text_key_ = key;
                if (text_prop_)
                    text_prop_->set_text_key(key);
                invalidate();
            }));
    h.value("tooltip_base", text_of(style.get(), "tooltip_base", ""),
            properties::make_property_value_updater([this](const std::string& base) {
                tooltip_base_ = base;
                invalidate();
            }));
    h.int_value("min_width", int_of("min_width", 200), updater<int>([this](int v) {
                    min_width_ = v;
                    invalidate();
                }));
    h.int_value("max_width", int_of("max_width", 200), updater<int>([this](int v) {
                    max_width_ = v;
                    invalidate();
                }));
    h.int_value("line_offset", 0, updater<int>([this](int v) {
                    line_offset_ = v;
                    invalidate();
                }));
    // The offset moves the balloon but leaves its picture as it is, so placing it again is enough.
    h.position_value("pointer_offset", pair_of("pointer_offset", {0, 0}),
                     properties::make_point_updater([this](const math::Point2<int>& p) {
                         pointer_offset_ = p;
                         place_balloon();
                     }));
    // A flip changes the frame's picture, so the balloon is rendered again; render_balloon then
    // places it for the new side.
    h.bool_value("flip_horizontal", false, updater<bool>([this](bool v) {
                     flip_horizontal_ = v;
                     invalidate();
                 }));
    h.bool_value("flip_vertical", false, updater<bool>([this](bool v) {
                     flip_vertical_ = v;
                     invalidate();
                 }));
    // Places the balloon with all the first values known. balloon_size_ is still 0 by 0 if nothing
    // has been rendered, so a flipped balloon gets its final place from render_balloon.
    place_balloon();
}

// Changes the member and the editable text but does not write the "text_key" property, which keeps
// its own value.
void DialogPageBaloonSpot::set_text_key(const std::string& key)
{
    text_key_ = key;
    if (text_prop_)
        text_prop_->set_text_key(key);
    invalidate();
}

// The arguments are passed to the skin together with the text key; null goes back to the plain
// text of the key.
void DialogPageBaloonSpot::set_text_arguments(std::shared_ptr<const TextArguments> arguments)
{
    text_arguments_ = std::move(arguments);
    invalidate();
}

void DialogPageBaloonSpot::place_balloon()
{
    if (!spot_)
        return;
    const popcap::SpotRect& r = spot_->rect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int px = pointer_offset_.x(), py = pointer_offset_.y();
    const int bw = balloon_size_.width(), bh = balloon_size_.height();
    // pointer_offset is the tail's distance from the balloon's left edge, or from its right edge
    // when flipped. For a rectangle from 100 to 200, offset 10 and balloon width 80, x is 100 + 50
    // - 10 = 140, or flipped 100 - 80 + 50 + 10 = 80, whose right edge is 160. Both put the tail
    // at 150, the centre. The line for y works the same way with top and height.
    const int x = flip_horizontal_ ? r.left - bw + w / 2 + px : r.left + w / 2 - px;
    const int y = flip_vertical_ ? r.top - bh + h / 2 + py : r.top + h / 2 - py;
    set_position(x, y);
}

void DialogPageBaloonSpot::draw(Sexy::Graphics& g)
{
    // Must come before position() is read below, since rendering sets the balloon's size and
    // place. With no "tooltip_base" the result is null and nothing is drawn.
    if (!image_)
        image_ = render_balloon();
    if (!image_)
        return;
    // The caller's colour and colorize flag are saved here and put back after the image, so what
    // is drawn next is not tinted or faded.
    const bool colorized = g.GetColorizeImages();
    const Sexy::Color previous = g.GetColor();
    g.SetColorizeImages(true);
    // White keeps the picture's own colours and carries the fade: alpha 0.5 gives 127.5, rounded
    // to 128, and an alpha of 1.2 gives 306, held at 255.
    g.SetColor(Sexy::Color(255, 255, 255, std::clamp(int(std::lround(alpha() * 255)), 0, 255)));
    g.DrawImage(image_.get(), position().x(), position().y());
    g.SetColor(previous);
    g.SetColorizeImages(colorized);
}

bool DialogPageBaloonSpot::hit_test(const math::Point2<int>& p)
{
    // A balloon not drawn yet is rendered here too, so that the test has both its pixels and its
    // position.
    if (!image_)
        image_ = render_balloon();
    if (!image_)
        return false;
    return popcap::image_hit_test(image_.get(), {p.x() - position().x(), p.y() - position().y()});
}

// Builds a temporary tooltip around the text, lays it out, draws it into an image and hides it.
// The order matters: the text is fitted before it becomes the content, the layout gives the size,
// and the size is needed to place the balloon. The image is returned and not stored; draw and
// hit_test put it in image_.
std::shared_ptr<Sexy::Image> DialogPageBaloonSpot::render_balloon()
{
    if (tooltip_base_.empty())
        return nullptr;
    popcap::PopCapPropertyHolder style(tooltip_base_, popcap::common_property_manager_id);
    auto tooltip = std::make_shared<popcap::Tooltip>(tooltip_base_, popcap::common_property_manager_id);
    if (Sexy::WidgetManager* widgets = popcap::GuiHost::get().widget_manager())
        widgets->AddWidget(tooltip->widget());
    const std::string frame = style.value("frame_image", "");
    // Without a frame name or resources the border is set to null, and the balloon is still
    // rendered.
    tooltip->set_border(resources_ && !frame.empty() ? resources_->image(frame, common_resource_) : nullptr);
    if (flip_horizontal_)
        tooltip->flip_horizontally();
    if (flip_vertical_)
        tooltip->flip_vertically();

    auto text = std::make_shared<popcap::StaticTextMarkup>();
    // The width limit, line offset, fonts and colour are set before the text, so fit_to_text
    // measures it with all of them in force.
    text->markup().set_max_width(max_width_);
    text->markup().set_line_offset(line_offset_);
    text->markup().set_font_loader(std::make_shared<DialogResourcesTextMarkupFontLoader>(resources_, common_resource_));
    text->set_font(font_);
    text->set_color(color_);
    // Stays empty when there is no skin; the balloon is then rendered around an empty text.
    std::wstring words;
    if (const popcap::Skin* skin = popcap::Skin::instance())
        words = text_arguments_ ? skin->text(text_key_, *text_arguments_) : skin->value(text_key_);
    text->set_text(words);
    text->fit_to_text();
    // Applied after fitting and to the width alone: a text fitted to 120 with min_width_ 200
    // becomes 200 wide at the same height. It also wins over max_width_ if it is the larger of the
    // two.
    if (text->dimensions().width() < min_width_)
        text->set_dimensions({min_width_, text->dimensions().height()});
    text->set_rect_alignment_hor(1);
    text->set_rect_alignment_ver(1);
    // Called while the layout is still to come, so whatever an override adds to the text can count
    // in the balloon's size.
    fill_content(*text);
    tooltip->set_content(text);
    tooltip->update_layout();

    const math::Dimensions2<int> size = tooltip->dimensions();
    // Stored before place_balloon, which needs the new width and height when the balloon is
    // flipped.
    balloon_size_ = size;
    text_position_ = text->position();
    place_balloon();
    // Drawn at (0, 0) in an image of exactly the tooltip's size; draw adds the balloon's position
    // later.
    std::shared_ptr<Sexy::Image> image =
        render_spot_picture(size.width(), size.height(), [&](Sexy::Graphics& g) { tooltip->draw_to(g, 0, 0); });
    // Follows place_balloon, because position() must already be the new one. A text at (12, 8) in
    // a balloon at (140, 60) puts the editable text at (152, 68), with the same dimensions as the
    // rendered text.
    if (text_prop_) {
        const math::Point2<int> at = text->absolute_position();
        text_prop_->spot()->set_position({at.x() + position().x(), at.y() + position().y()});
        text_prop_->spot()->set_dimensions(text->dimensions());
    }
    // The tooltip was lent to the widget manager only for this rendering.
    tooltip->hide();
    return image;
}

std::shared_ptr<Sexy::Font> DialogPageBaloonSpotFontLoader::load(const std::string& name)
{
    // balloon_ is a raw pointer to the spot whose editable text uses this loader, so the loader
    // must not be used after that spot is gone.
    if (balloon_)
        balloon_->invalidate();
    return resources_ ? resources_->font(name, true) : nullptr;
}

std::shared_ptr<Sexy::Font> DialogResourcesTextMarkupFontLoader::load(const std::string& name)
{
    // render_balloon makes a new loader each time, so a changed common_resource_ reaches the
    // markup's fonts at the next rendering.
    return resources_ ? resources_->font(name, common_resource_) : nullptr;
}

// The values read here are dropped; the calls are made to declare each key with its default. The
// keys match those that declare_properties looks up in the style, so a new style key has to be
// added in both places. A balloon constructed before this call finds an empty path and uses the
// literal defaults: its "dimensions" default is then 0 by 0, not the 50 by 50 declared here.
void load_balloon_styles(const std::string& path)
{
    style_path() = path;
    popcap::PopCapPropertyHolder language(path, popcap::lang_property_manager_id);
    language.value("font", "");
    language.color_value("color", Sexy::Color(0, 0, 0));
    popcap::PopCapPropertyHolder common(path, popcap::common_property_manager_id);
    common.bool_value("common_resource", true);
    common.dimensions_value("dimensions", {50, 50});
    common.value("tooltip_base", "");
    common.int_value("min_width", 200);
    common.int_value("max_width", 200);
    common.position_value("pointer_offset", math::Point2<int>(0, 0));
}

const std::string& balloon_style_path() { return style_path(); }

} // namespace tovak::popcap_game::gui
