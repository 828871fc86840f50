/*
 * Wires a push button to property trees through callbacks that call back into the object. The
 * constructor hides and attaches the frame, applies the style node, then reads the label key,
 * position and dimensions. Font names are kept beside the fonts because the constructor reads them
 * before a loader can be set; set_font_loader replays them. A change of frame, label or normal
 * font ends in centre(), which works the position out anew from the current sizes.
 */
#include "game/gui/base/StringPushButtonProp.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap_game::gui {

namespace {

const Sexy::Color white(255, 255, 255, 255);

properties::PropertyValueUpdaterPtr text_updater(std::function<void(const std::string&)> f)
{
    return properties::make_property_value_updater(std::move(f));
}

properties::PropertyValueUpdaterPtr color_updater(std::function<void(const Sexy::Color&)> f)
{
    return std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(std::move(f));
}

} // namespace

// Two holders read the same path in different trees: frame_holder_ in that of manager_id, holder_
// in the language tree. The callbacks capture this, which stays valid because the class cannot be
// copied.
StringPushButtonProp::StringPushButtonProp(popcap::Control* parent, const std::string& path,
                                           const std::string& default_style, const std::string& manager_id)
    : button(parent), frame_holder_(&frame_, {0, 0}, {50, 50}, path, manager_id),
      holder_(path, popcap::lang_property_manager_id)
{
    // The frame only gives the area: hidden, it never takes the button's input.
    frame_.set_visible(false);
    if (parent)
        parent->add_child(&frame_);

    // The style is applied once: its holder goes at the end of construction, and with it the
    // updaters, so later edits of the style node do not reach the button.
    {
        const std::shared_ptr<popcap::PopCapPropertyHolder> link = holder_.base_holder("button_style", default_style);
        // A missing link, or one with an empty path, falls back on default_style.
        const std::string style_path = link && !link->path().str().empty() ? link->path().str() : default_style;
        popcap::PopCapPropertyHolder style(style_path, popcap::lang_property_manager_id);
        // No loader is set yet, so the four font callbacks store the name and hand the button a
        // null font until set_font_loader runs.
        style.value("normal_font", "", text_updater([this](const std::string& n) { set_normal_font(n); }));
        style.value("active_font", "", text_updater([this](const std::string& n) { set_active_font(n); }));
        style.value("selected_font", "", text_updater([this](const std::string& n) { set_selected_font(n); }));
        style.value("disabled_font", "", text_updater([this](const std::string& n) { set_disabled_font(n); }));
        style.color_value("normal_color", white, color_updater([this](const Sexy::Color& c) { button.set_color(c); }));
        style.color_value("active_color", white,
                          color_updater([this](const Sexy::Color& c) { button.set_active_color(c); }));
        style.color_value("selected_color", white,
                          color_updater([this](const Sexy::Color& c) { button.set_selected_color(c); }));
        style.color_value("disabled_color", white,
                          color_updater([this](const Sexy::Color& c) { button.set_disabled_color(c); }));
        style.float_value("on_select_scale", 0.95f,
                          std::make_shared<properties::PropertyValueUpdater<float>>(
                              [this](float s) { button.set_on_select_scale(s); }));
        style.value("sound", "", text_updater([this](const std::string& s) { button.set_sound(s); }));
    }

    // Without a Skin the key itself, widened from UTF-8, becomes the label. A new label can change
    // the button's width, hence the centring after it.
    frame_holder_.value("text_key", "", text_updater([this](const std::string& key) {
                            const popcap::Skin* skin = popcap::Skin::instance();
                            button.set_label(skin ? skin->value(key) : widen_utf8(key));
                            centre();
                        }));
    // The holder moves and sizes the frame itself; these only centre the button again.
    frame_holder_.position_value("position", math::Point2<int>(0, 0),
                                 properties::make_point_updater([this](const math::Point2<int>&) { centre(); }));
    frame_holder_.dimensions_value(
        "dimensions", math::Dimensions2<int>(50, 50),
        properties::make_dimensions_updater([this](const math::Dimensions2<int>&) { centre(); }));
    // Sets the position even if none of the callbacks above ran.
    centre();
}

// Members go in reverse order of declaration, so the holders go before the frame and the button
// that their callbacks use.
StringPushButtonProp::~StringPushButtonProp() = default;

void StringPushButtonProp::set_font_loader(const std::shared_ptr<popcap::FontLoader>& loader)
{
    font_loader_ = loader;
    // Passes copies, since each setter assigns its argument to the very field the name comes from.
    set_normal_font(std::string(normal_font_));
    set_active_font(std::string(active_font_));
    set_selected_font(std::string(selected_font_));
    set_disabled_font(std::string(disabled_font_));
}

std::shared_ptr<Sexy::Font> StringPushButtonProp::load_font(const std::string& name) const
{
    return font_loader_ ? font_loader_->load(name) : nullptr;
}

// The one font setter that also centres; the other three leave the button's position alone.
void StringPushButtonProp::set_normal_font(const std::string& name)
{
    normal_font_ = name;
    button.set_font(load_font(name));
    centre();
}

void StringPushButtonProp::set_active_font(const std::string& name)
{
    active_font_ = name;
    button.set_active_font(load_font(name));
}

void StringPushButtonProp::set_selected_font(const std::string& name)
{
    selected_font_ = name;
    button.set_selected_font(load_font(name));
}

void StringPushButtonProp::set_disabled_font(const std::string& name)
{
    disabled_font_ = name;
    button.set_disabled_font(load_font(name));
}

void StringPushButtonProp::centre()
{
    const math::Point2<int> at = frame_.position();
    const math::Dimensions2<int> frame = frame_.dimensions(), size = button.dimensions();
    // A button larger than the frame sticks out on both sides: with a 50 by 50 frame at (100, 40)
    // and an 81 by 20 button, x is 100 + (-31 / 2) = 85 and y is 40 + 15 = 55.
    button.set_position({at.x() + (frame.width() - size.width()) / 2, at.y() + (frame.height() - size.height()) / 2});
}

} // namespace tovak::popcap_game::gui
