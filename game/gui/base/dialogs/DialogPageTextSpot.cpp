/*
 * Lays out a skin text and draws it centred in the spot's rectangle. The constructor reads the
 * properties and sends them through the same setters that later property changes use; setters that
 * affect the look drop the cached layout and picture, and the next draw or hit test makes what it
 * needs again. An unturned text is drawn straight from its layout, while a turned one goes through
 * a picture that is rotated when drawn. Hit tests use that picture in both cases. In design mode
 * the text comes from an editable text spot instead of directly from the skin.
 */
#include "game/gui/base/dialogs/DialogPageTextSpot.h"

#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"
#include "game/gui/base/dialogs/DialogSpotPictures.h"

#include "app/Utils.h"
#include "game/scripting/ImageUtilities.h"
#include "media/ImageDrawing.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Font.h"
#include "sexy/Image.h"
#include "sexy/SysFont.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include <cmath>

namespace tovak::popcap_game::gui {

namespace {

// The pictures a markup text names, from the dialog's resources.
class MarkupImages : public popcap::ImageLoader {
public:
    // Shares ownership of the resources, so they live at least as long as the loader. The common
    // flag is copied, so a loader keeps asking with the value it was made with.
    MarkupImages(std::shared_ptr<DialogResources> resources, bool common)
        : resources_(std::move(resources)), common_(common)
    {}
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        // Without resources each picture the markup names comes back as null.
        return resources_ ? resources_->image(name, common_) : nullptr;
    }

private:
    std::shared_ptr<DialogResources> resources_;
    bool common_;
};

} // namespace

DialogPageTextSpot::DialogPageTextSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner,
                                       const std::string& path, const std::string& manager_id, bool design_mode)
    : resources_(std::move(resources)), path_(path), design_mode_(design_mode)
{
    // Made before the properties are read, because set_text_key further down passes the key on to
    // it. Outside design mode the pointer stays null, and that is what the other methods test to
    // choose the text's source.
    if (design_mode_) {
        editable_text_ = std::make_unique<popcap::TextSpotProp>(
            owner, "for_remove/" + path + "/text_fake", std::string(), manager_id, popcap::lang_property_manager_id);
        // An edit changes the text behind the cached layout, so the layout has to be dropped for
        // the new words to show.
        editable_text_->set_text_changed_callback([this] { invalidate(); });
    }
    popcap::PropertySpotHolder& h = open_spot_holder(&rect_, owner, path, manager_id);
    language_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, popcap::lang_property_manager_id);
    popcap::PopCapPropertyHolder& lang = *language_holder_;
    read_die_on_page(h);
    // Read ahead of the font: set_font passes this flag to the resources when it looks the font
    // up.
    common_resource_ = h.bool_value(
        "common_resource", true,
        std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool v) { common_resource_ = v; }));
    read_deep_level(h);
    // A spot the language files give no font is still readable, but it is a fault of the content.
    if (!lang.properties() || !lang.properties()->find_property("font"))
        if (auto s = logs::warning().stream())
            s << "dialog text spot " << path_ << ": no font is given; a system font stands in" << std::endl;
    set_font(lang.value("font", "sys(Courier New, 12)",
                        properties::make_property_value_updater([this](const std::string& v) { set_font(v); })));
    set_color(lang.color_value("color", Sexy::Color(255, 255, 255, 255),
                               std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                                   [this](const Sexy::Color& c) { set_color(c); })));
    set_line_offset(
        lang.int_value("line_offset", 0, properties::make_int_updater([this](int v) { set_line_offset(v); })));
    set_text_key(h.value("text_key", "",
                         properties::make_property_value_updater([this](const std::string& v) { set_text_key(v); })));
    set_dimensions(h.dimensions_value(
        "dimensions", {0, 0},
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { set_dimensions(d); })));
    const math::Point2<int> at = h.position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { set_position(p.x(), p.y()); }));
    set_position(at.x(), at.y());
    // A new angle needs no invalidate, as the layout and the picture are both unturned and the
    // angle is applied only when drawing.
    angle_ = h.float_value("angle", 0,
                           std::make_shared<properties::PropertyValueUpdater<float>>([this](float v) { angle_ = v; }));
}

DialogPageTextSpot::~DialogPageTextSpot() = default;

void DialogPageTextSpot::set_font(const std::string& text)
{
    // The system font form is tried first; the resources are asked only when the text doesn't
    // parse as one. With neither, the font becomes null, replacing the earlier one.
    if (std::shared_ptr<Sexy::SysFont> system = popcap::sys_font_from_spec(text))
        font_ = std::move(system);
    else
        font_ = resources_ ? resources_->font(text, common_resource_) : nullptr;
    if (!font_ && resources_)
        if (auto s = logs::warning().stream())
            s << "dialog text spot " << path_ << ": font \"" << text << "\" is missing; the text is not shown"
              << std::endl;
    invalidate();
}

void DialogPageTextSpot::set_color(const Sexy::Color& color)
{
    color_ = color;
    invalidate();
}

void DialogPageTextSpot::set_line_offset(int offset)
{
    line_offset_ = offset;
    invalidate();
}

void DialogPageTextSpot::set_dimensions(const math::Dimensions2<int>& size)
{
    // The width sets where lines wrap and the whole size sets the picture's bounds, so neither
    // cached object survives a resize.
    rect_.set_dimensions(size);
    invalidate();
}

void DialogPageTextSpot::set_text_key(const std::string& key)
{
    text_key_ = key;
    // The editable text prefers the key with "_touch" added when the skin has a non-empty text for
    // it: "intro" becomes "intro_touch". text_key_ keeps the plain key either way.
    if (editable_text_) {
        const popcap::Skin* skin = popcap::Skin::instance();
        const std::string touch = key + "_touch";
        editable_text_->set_text_key(skin && !skin->value(touch).empty() ? touch : key);
    }
    invalidate();
}

void DialogPageTextSpot::invalidate()
{
    // Both go together, because the picture is drawn from the layout and would otherwise go on
    // showing the old text.
    rendered_.reset();
    markup_.reset();
}

popcap::TextMarkup& DialogPageTextSpot::prepare_text()
{
    // The returned reference is good only until the next invalidate, which releases the layout, so
    // callers use it at once and don't store it.
    if (markup_)
        return *markup_;
    const math::Dimensions2<int> size = rect_.dimensions();
    markup_ = std::make_shared<popcap::TextMarkup>();
    markup_->set_font_loader(std::make_shared<DialogResourcesTextMarkupFontLoader>(resources_, common_resource_));
    markup_->set_image_loader(std::make_shared<MarkupImages>(resources_, common_resource_));
    markup_->set_font(font_);
    markup_->set_color(color_);
    markup_->set_max_width(size.width());
    markup_->set_line_offset(line_offset_);
    // Stays empty when there is neither an editable text nor a skin.
    std::wstring text;
    if (editable_text_)
        text = editable_text_->spot()->text();
    else if (const popcap::Skin* skin = popcap::Skin::instance())
        text = skin->value(text_key_);
    markup_->set_text(text);
    if (editable_text_) {
        editable_text_->spot()->set_position(position());
        editable_text_->spot()->set_dimensions(size);
    }
    return *markup_;
}

std::shared_ptr<Sexy::Image> DialogPageTextSpot::render_text()
{
    const math::Dimensions2<int> size = rect_.dimensions();
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    popcap::TextMarkup& markup = prepare_text();
    const math::Dimensions2<int> laid = markup.dimensions();
    return render_spot_picture(size.width(), size.height(), [&](Sexy::Graphics& g) {
        // Coordinates here are the picture's own, without the spot's position. A 120x30 text in a
        // 200x80 rectangle lands at (40, 25); a text 100 high would start at -10 and lose lines at
        // both ends.
        markup.set_position({(size.width() - laid.width()) / 2, (size.height() - laid.height()) / 2});
        markup.draw(&g);
    });
}

void DialogPageTextSpot::draw(Sexy::Graphics& g)
{
    if (angle_ == 0) {
        popcap::TextMarkup& markup = prepare_text();
        const math::Dimensions2<int> size = rect_.dimensions();
        const math::Dimensions2<int> laid = markup.dimensions();
        markup.set_position(
            {position().x() + (size.width() - laid.width()) / 2, position().y() + (size.height() - laid.height()) / 2});
        Sexy::Color c = color_;
        // The page's fade replaces the alpha of the configured colour, so only its red, green and
        // blue count here. An alpha of 0.5 gives 127.5, rounded to 128.
        c.mAlpha = int(std::lround(alpha() * 255));
        // A new colour lays the text out again, so it is set only when it changes (during fades).
        const Sexy::Color& current = markup.color();
        if (current.mRed != c.mRed || current.mGreen != c.mGreen || current.mBlue != c.mBlue ||
            current.mAlpha != c.mAlpha)
            markup.set_color(c);
        markup.draw(&g);
        return;
    }
    // A picture can lose its content while the pointer is still set, so that is checked as well as
    // null before reuse.
    if (!rendered_ || spot_picture_lost(rendered_))
        rendered_ = render_text();
    if (!rendered_)
        return;
    // The middle of the picture is the pivot, so the text turns in place: (100, 40) for a 200x80
    // picture.
    const float cx = float(rendered_->GetWidth()) / 2, cy = float(rendered_->GetHeight()) / 2;
    popcap::draw_image_rotated_alpha(rendered_.get(), &g, float(position().x()), float(position().y()), alpha(), angle_,
                                     cx, cy);
}

bool DialogPageTextSpot::hit_test(const math::Point2<int>& p)
{
    // Drawing an unturned text never makes the picture, so the first hit test does. It is then
    // kept until invalidate.
    if (!rendered_)
        rendered_ = render_text();
    if (!rendered_)
        return false;
    // The point is moved into the picture's coordinates: (130, 60) on a spot at (100, 50) tests
    // pixel (30, 10).
    return popcap::image_hit_test(rendered_.get(), {p.x() - position().x(), p.y() - position().y()});
}

} // namespace tovak::popcap_game::gui
