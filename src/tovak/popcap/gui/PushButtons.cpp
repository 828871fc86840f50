/*
 * Paints three kinds of button from the state that the base button tracks. The image buttons keep
 * a picture for each state and a current one: the state hooks run the base first and then pick the
 * current picture, which draw paints unless a disabled picture takes its place. The plain button
 * paints itself from state() on each draw. The check button adds a second set of pictures and a
 * flag that chooses between the sets, and reports changes of the flag through a callback.
 */
#include "tovak/popcap/gui/PushButtons.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap {

struct ImagePushButton::Impl {
    // shown is a second reference to one of the first three pictures, so a new active or selected
    // picture appears only when a hook next picks it. The disabled picture is never put there;
    // draw chooses it.
    ImagePtr normal, active, selected, disabled, shown;
};

ImagePushButton::ImagePushButton() : impl(std::make_unique<Impl>()) {}

ImagePushButton::ImagePushButton(Control* parent, const std::string& path, const std::string& manager_id)
    : BasicButton(parent, path, manager_id), impl(std::make_unique<Impl>())
{
    // With an empty path no picture is looked up, and draw paints nothing until one is set.
    if (!path.empty()) {
        const SkinAccess& skin = SkinAccess::skin();
        impl->normal = skin.find_image(path + "/normal");
        impl->active = skin.find_image(path + "/active");
        impl->selected = skin.find_image(path + "/selected");
        impl->disabled = skin.find_image(path + "/disabled");
    }
    impl->shown = impl->normal;
}

ImagePushButton::~ImagePushButton() = default;

// A missing picture falls back to the normal one, so a skin without "/active" keeps its normal
// look when the button becomes active.
void ImagePushButton::show(const ImagePtr& image)
{
    impl->shown = image ? image : impl->normal;
    request_redraw();
}

void ImagePushButton::on_selected()
{
    BasicButton::on_selected();
    show(impl->selected);
}

void ImagePushButton::on_deselected()
{
    BasicButton::on_deselected();
    // The base has already handled the change, so is_active() tells whether the button goes back
    // to its active or its normal look.
    show(is_active() ? impl->active : impl->normal);
}

void ImagePushButton::on_activated()
{
    BasicButton::on_activated();
    // Selected wins over active: a button that becomes active again while still selected gets its
    // selected picture back.
    show(is_selected() ? impl->selected : impl->active);
}

void ImagePushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    // The normal picture is used even if the button is still selected; on_activated restores the
    // selected one.
    impl->shown = impl->normal;
    request_redraw();
}

void ImagePushButton::draw(Sexy::Graphics& g)
{
    // Choosing the disabled picture here, and not in shown, means that enabling the button brings
    // back its state picture without a hook. With no disabled picture the current one stays.
    Sexy::Image* image = !is_enabled() && impl->disabled ? impl->disabled.get() : impl->shown.get();
    if (image)
        g.DrawImage(image, 0, 0, dimensions().width(), dimensions().height());
}

void ImagePushButton::set_normal_image(ImagePtr image)
{
    // The copy must come before the move, which leaves image empty.
    impl->normal = image;
    impl->shown = std::move(image);
}
void ImagePushButton::set_active_image(ImagePtr image) { impl->active = std::move(image); }
void ImagePushButton::set_selected_image(ImagePtr image) { impl->selected = std::move(image); }
void ImagePushButton::set_disabled_image(ImagePtr image) { impl->disabled = std::move(image); }
void ImagePushButton::set_state_image(ImagePtr image, int state)
{
    // The size is read first because the cases below move the image away. A null image leaves the
    // size alone but still clears the picture of that state.
    if (image)
        set_dimensions({image->mWidth, image->mHeight});
    switch (state) {
    case 0: set_normal_image(std::move(image)); break;
    case 1: set_active_image(std::move(image)); break;
    case 2: set_selected_image(std::move(image)); break;
    case 3: set_disabled_image(std::move(image)); break;
    default: break;
    }
}
const ImagePushButton::ImagePtr& ImagePushButton::normal_image() const { return impl->normal; }
const ImagePushButton::ImagePtr& ImagePushButton::active_image() const { return impl->active; }
const ImagePushButton::ImagePtr& ImagePushButton::selected_image() const { return impl->selected; }
const ImagePushButton::ImagePtr& ImagePushButton::disabled_image() const { return impl->disabled; }
const ImagePushButton::ImagePtr& ImagePushButton::shown_image() const { return impl->shown; }

namespace {

std::shared_ptr<Sexy::SysFont> label_font() { return get_sys_font("Courier New", 12); }

} // namespace

WinPushButton::WinPushButton() = default;
WinPushButton::~WinPushButton() = default;

void WinPushButton::set_label(const std::string& label) { label_ = label; }
void WinPushButton::set_text_color(const Sexy::Color& color) { text_color_ = color; }

math::Dimensions2<int> WinPushButton::preferred_size() const
{
    const auto font = label_font();
    // The 4 extra pixels leave 2 on each side of the centred text: a label measuring 60 by 14 asks
    // for 64 by 18.
    return {font->StringWidth(widen_utf8(label_)) + 4, font->GetHeight() + 4};
}

void WinPushButton::draw(Sexy::Graphics& g)
{
    const int w = dimensions().width(), h = dimensions().height();
    // The caller's colour is put back at the end, since the bevel changes it several times.
    const Sexy::Color saved = g.GetColor();
    const Sexy::Color dark(64, 64, 64);
    g.SetColor(Sexy::Color(212, 208, 200));
    g.FillRect(0, 0, w, h);
    g.SetColor(Sexy::Color(255, 255, 255));
    g.FillRect(0, 0, w, 1);
    g.FillRect(0, 0, 1, h);
    g.SetColor(dark);
    g.FillRect(w - 1, 0, 1, h);
    // One pixel shorter than the width, as the right edge already covers the corner.
    g.FillRect(0, h - 1, w - 1, 1);
    const int s = state();
    int offset = 0;
    // The dark colour of the right and bottom edges is still set here, so state 2 darkens the top
    // and left edges too. The label also moves by one pixel, which makes the button look pushed
    // in.
    if (s == 2) {
        g.FillRect(0, 0, w, 1);
        g.FillRect(0, 0, 1, h);
        offset = 1;
    } else {
        g.SetColor(Sexy::Color(128, 128, 128));
        // The grey lines lie just inside the dark edges: on an 80 by 20 button they are row 18 and
        // column 78, each starting at 1.
        g.FillRect(1, h - 2, w - 2, 1);
        g.FillRect(w - 2, 1, 1, h - 2);
    }
    if (!label_.empty()) {
        const auto font = label_font();
        const std::wstring text = widen_utf8(label_);
        const int tw = font->StringWidth(text);
        const Sexy::Color color = s == 3 ? Sexy::Color(192, 192, 192) : text_color_;
        // The clip rectangle for the text has the application's size, or 640 by 480 while there is
        // no application object.
        const int app_w = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : 640;
        const int app_h = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : 480;
        // The text is placed by its baseline, hence the ascent: height 30, font height 14 and
        // ascent 11 give 8 + 11 = 19, or 20 when pushed in.
        font->DrawString(&g, (w - tw) / 2 + offset, (h - font->GetHeight()) / 2 + font->GetAscent() + offset, text,
                         color, Sexy::Rect(0, 0, app_w, app_h));
    }
    g.SetColor(saved);
}

struct ImageCheckButton::Impl {
    ImageCheckButton* owner = nullptr;
    ImagePtr normal, active, selected, disabled;
    ImagePtr checked_normal, checked_active, checked_selected, checked_disabled;
    ImagePtr shown;
    bool checked = false;
    std::function<void(bool)> on_check_changed;

    // These four pick from the checked or unchecked set by the current flag, so shown has to be
    // assigned again after the flag changes. They may return a null picture, for which draw paints
    // nothing.
    const ImagePtr& rest() const { return checked ? checked_normal : normal; }
    const ImagePtr& hover() const { return checked ? checked_active : active; }
    const ImagePtr& press() const { return checked ? checked_selected : selected; }
    const ImagePtr& disabled_image() const { return checked ? checked_disabled : disabled; }
};

ImageCheckButton::ImageCheckButton(Control* parent, const std::string& path)
    : BasicButton(parent, path, lang_property_manager_id), impl(std::make_unique<Impl>())
{
    impl->owner = this;
    const SkinAccess& skin = SkinAccess::skin();
    impl->normal = skin.find_image(path + "/normal");
    impl->active = skin.find_image(path + "/active");
    impl->selected = skin.find_image(path + "/selected");
    impl->disabled = skin.find_image(path + "/disabled");
    impl->checked_normal = skin.find_image(path + "/checked-normal");
    impl->checked_active = skin.find_image(path + "/checked-active");
    impl->checked_selected = skin.find_image(path + "/checked-selected");
    impl->checked_disabled = skin.find_image(path + "/checked-disabled");
    impl->shown = impl->normal;
}

ImageCheckButton::~ImageCheckButton() = default;

void ImageCheckButton::on_selected()
{
    BasicButton::on_selected();
    // In touch input mode selecting and activating leave the picture alone; on_deactivated and
    // on_click set it in either mode.
    if (!touch_input_mode())
        impl->shown = impl->press();
}

void ImageCheckButton::on_deselected()
{
    BasicButton::on_deselected();
    // While the button is still active the pressed picture stays up until on_click or another hook
    // replaces it.
    if (!touch_input_mode() && !is_active())
        impl->shown = impl->rest();
}

void ImageCheckButton::on_activated()
{
    BasicButton::on_activated();
    if (!touch_input_mode())
        impl->shown = is_selected() ? impl->press() : impl->hover();
}

void ImageCheckButton::on_deactivated()
{
    BasicButton::on_deactivated();
    impl->shown = impl->rest();
}

void ImageCheckButton::on_click()
{
    BasicButton::on_click();
    // The flag and the picture change before the callback runs, so is_checked() inside it already
    // gives the new value. An unchecked, active button becomes checked, shows the checked active
    // picture and reports true.
    impl->checked = !impl->checked;
    impl->shown = is_active() ? impl->hover() : impl->rest();
    if (impl->on_check_changed)
        impl->on_check_changed(impl->checked);
}

void ImageCheckButton::draw(Sexy::Graphics& g)
{
    Sexy::Image* image = !is_enabled() && impl->disabled_image() ? impl->disabled_image().get() : impl->shown.get();
    // Painted at the picture's own size; the button's dimensions play no part.
    if (image)
        g.DrawImage(image, 0, 0);
}

void ImageCheckButton::set_normal_image(ImagePtr image)
{
    impl->normal = image;
    // Only an empty current picture is filled in, so setting the normal picture does not disturb
    // the one on view.
    if (!impl->shown)
        impl->shown = std::move(image);
}
void ImageCheckButton::set_active_image(ImagePtr image) { impl->active = std::move(image); }
void ImageCheckButton::set_selected_image(ImagePtr image) { impl->selected = std::move(image); }
void ImageCheckButton::set_disabled_image(ImagePtr image) { impl->disabled = std::move(image); }
void ImageCheckButton::set_checked_normal_image(ImagePtr image) { impl->checked_normal = std::move(image); }
void ImageCheckButton::set_checked_active_image(ImagePtr image) { impl->checked_active = std::move(image); }
void ImageCheckButton::set_checked_selected_image(ImagePtr image) { impl->checked_selected = std::move(image); }
void ImageCheckButton::set_checked_disabled_image(ImagePtr image) { impl->checked_disabled = std::move(image); }
const ImageCheckButton::ImagePtr& ImageCheckButton::shown_image() const { return impl->shown; }
void ImageCheckButton::set_on_check_changed(std::function<void(bool)> f) { impl->on_check_changed = std::move(f); }

void ImageCheckButton::set_checked(bool on)
{
    // Without a change the callback stays silent, so a callback that sets the same value again
    // does not call itself endlessly.
    if (on == impl->checked)
        return;
    impl->checked = on;
    impl->shown = is_active() ? impl->hover() : impl->rest();
    if (impl->on_check_changed)
        impl->on_check_changed(on);
}

bool ImageCheckButton::is_checked() const { return impl->checked; }

} // namespace tovak::popcap
