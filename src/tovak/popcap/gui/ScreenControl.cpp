/*
 * Puts a screen into the widget tree: it supplies the background and the fader, and passes input
 * on to the screen. Showing the control or changing its skin path loads the background, update
 * advances an animated one, and draw paints it before the screen's own drawing. Events that nobody
 * has handled become calls to the screen's click and key hooks. The screen is a bare pointer, not
 * deleted here, and drawing and input test it for null.
 */
#include "tovak/popcap/gui/ScreenControl.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "animation/render/AnimationRender.h"
#include "media/ImageDrawing.h"
#include "paklib/PakApi.h"
#include "resources/ResourceA3d.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/WidgetManager.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/BlackWidgetsFaderEffect.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/InactiveScreenDrawer.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap {

struct ScreenControl::Impl {
    std::string skin_path;
    BasicScreen* screen;
    std::string heatmap_group;
    std::string heatmap_location;
    bool fader_on = true;
    std::shared_ptr<Sexy::Image> background;
    // Starts as an empty object, not null, so draw and update can ask it for an animation before
    // any background is loaded.
    std::shared_ptr<a3d::AnimationRender> animation = std::make_shared<a3d::AnimationRender>();
    bool centred = false;
    std::shared_ptr<InactiveScreenDrawer> drawer;
    // Cleared once no drawer could be made, so that update does not ask again on each call.
    bool may_create_drawer = true;
};

ScreenControl::ScreenControl(const std::string& skin_path, BasicScreen* screen)
    : Control(skin_path, lang_property_manager_id), impl_(std::make_unique<Impl>())
{
    impl_->skin_path = skin_path;
    impl_->screen = screen;
}

ScreenControl::~ScreenControl() = default;

BasicScreen* ScreenControl::screen() const { return impl_->screen; }

void ScreenControl::set_skin_path(const std::string& path)
{
    impl_->skin_path = path;
    load_background();
}

// Tries the sources in order: the animation of the A3D node, the file named by that node's path,
// then the plain image. The A3D node is read from the neutral skin, the plain image from the
// current one. The plain image is looked up only while no background is held, so showing the
// control again does not fetch it anew.
void ScreenControl::load_background()
{
    const std::string& p = impl_->skin_path;
    if (!p.empty()) {
        const std::string a = p + "/backgroundA3D-image", b = p + "/background-image";
        const SkinAccess& neutral = SkinAccess::neutral_skin();
        const SkinAccess& skin = SkinAccess::skin();
        impl_->animation = neutral.path_animation(a);
        if (impl_->animation->has_animation()) {
            // the background is the animation
        } else if (const std::string v = neutral.value(a, "path"); neutral.has_value(a, "path") && !v.empty()) {
            // A path without its extension may name the animation file beside it.
            const size_t dot = v.rfind('.');
            const bool exists = paklib::pak_file_exists(v);
            const bool is_a3d =
                exists && dot != std::string::npos && lower_case(v.substr(dot), std::locale()) == ".a3d";
            // An existing "bg/menu.A3D" is an animation whatever the case of its extension. If
            // "bg/menu" does not exist but "bg/menu.a3d" does, that file is used; anything else is
            // tried as an image.
            if (is_a3d)
                impl_->animation->set_animation(get_animation_resource(v));
            else if (!exists && paklib::pak_file_exists(v + ".a3d"))
                impl_->animation->set_animation(get_animation_resource(v + ".a3d"));
            else if (std::shared_ptr<Sexy::Image> image = neutral.find_image(v))
                impl_->background = image;
        } else if (!impl_->background) {
            if (skin.has_value(b, "path") && !skin.value(b, "path").empty())
                impl_->background = skin.find_image(b);
            else
                impl_->background = skin.find_image(p + "/background");
        }
    }
    // A size that is already set wins; only a control of size (0, 0) takes the size of its
    // background image.
    if (dimensions() == math::Dimensions2<int>(0, 0) && impl_->background)
        set_dimensions({impl_->background->mWidth, impl_->background->mHeight});
}

const std::shared_ptr<a3d::AnimationRender>& ScreenControl::background_animation() const { return impl_->animation; }
const std::shared_ptr<Sexy::Image>& ScreenControl::background_image() const { return impl_->background; }

void ScreenControl::set_heatmap_names(const std::string& group, const std::string& location)
{
    impl_->heatmap_group = group;
    impl_->heatmap_location = location;
}

void ScreenControl::disable_fader() { impl_->fader_on = false; }

void ScreenControl::set_centered(bool on)
{
    impl_->centred = on;
    if (!on)
        return;
    // The position is worked out once, from the size at this moment, so the size has to be set
    // beforehand. An 800 by 600 control in a 1024 by 768 layout with offset (12, 0) goes to (512 -
    // 400 - 12, 384 - 300 - 0) = (100, 84).
    const math::Point2<int> offset = GuiHost::get().screen_offset();
    const math::Dimensions2<int> layout = GuiHost::get().layout_size();
    set_position({layout.width() / 2 - dimensions().width() / 2 - offset.x(),
                  layout.height() / 2 - dimensions().height() / 2 - offset.y()});
}

std::shared_ptr<Sexy::WidgetsFaderEffect> ScreenControl::make_fader_effect()
{
    return std::make_shared<Sexy::BlackWidgetsFaderEffect>();
}

void ScreenControl::on_shown()
{
    // Loaded first, so the control may already have its size from the image when the base handles
    // the showing.
    load_background();
    Control::on_shown();
}

void ScreenControl::draw(Sexy::Graphics& g)
{
    BasicScreen* s = impl_->screen;
    // The fader is checked on each draw. With the fader off, a top screen that is no popup removes
    // one that belongs to another widget; with it on, a top popup claims it. Comparing with the
    // faded widget keeps a popup from making a new effect on every draw.
    if (Sexy::WidgetManager* wm = widget()->mWidgetManager; wm && s) {
        if (!impl_->fader_on) {
            if (wm->GetFadedWidget() && s->is_top() && !s->is_popup() && wm->GetFadedWidget() != widget())
                wm->SetFader(nullptr, nullptr);
        } else if (s->is_top() && s->is_popup() && wm->GetFadedWidget() != widget()) {
            wm->SetFader(widget(), make_fader_effect());
        }
    }
    if (impl_->animation->has_animation()) {
        impl_->animation->draw(g);
    } else if (Sexy::Image* image = impl_->background.get()) {
        const math::Dimensions2<int> d = dimensions();
        // An image of exactly the control's size is drawn without scaling.
        if (image->mWidth == d.width() && image->mHeight == d.height())
            draw_image(image, &g, 0, 0);
        else
            draw_image_stretched(image, &g, 0, 0, d.width(), d.height());
    }
    if (s)
        s->draw(g);
}

void ScreenControl::update(float seconds)
{
    Control::update(seconds);
    if (impl_->animation->has_animation())
        impl_->animation->update(seconds);
    // The drawer is made on the first update, not in the constructor, and then kept.
    if (!impl_->drawer && impl_->may_create_drawer) {
        impl_->drawer = make_inactive_screen_drawer(impl_->screen);
        if (!impl_->drawer)
            impl_->may_create_drawer = false;
    }
}

EventInterest ScreenControl::wants_event(const events::Event& e)
{
    BasicScreen* s = impl_->screen;
    // Reporting the press is a side effect: the answer below is the same for every event. The
    // offset is added to the point, so (100, 40) with offset (12, 0) is posted as x=112 and y=40.
    if (!impl_->heatmap_location.empty() && s && s->is_top())
        if (const auto* press = dynamic_cast<const SelectPressEvent*>(&e)) {
            const math::Point2<int> p = press->position(), o = GuiHost::get().screen_offset();
            GuiHost::get().post_usage("#heatmap&group=" + impl_->heatmap_group +
                                      "&location=" + impl_->heatmap_location + "&x=" + std::to_string(p.x() + o.x()) +
                                      "&y=" + std::to_string(p.y() + o.y()));
        }
    return {true, false};
}

EventResult ScreenControl::process_event(const events::Event& e)
{
    BasicScreen* s = impl_->screen;
    // A screen with input disabled gets no hook calls, and the default result is returned.
    if (!s || !s->is_input_enabled())
        return {};
    const bool top = s->is_top();
    // Only the top screen reacts, and only to events not handled elsewhere, so a click that a
    // button has used does not count as a click on the screen. Key codes 13 and 27 are Enter and
    // Escape.
    if (top && e.handled() == 0) {
        if (dynamic_cast<const SelectPressEvent*>(&e)) {
            s->on_unhandled_click();
        } else if (const auto* key = dynamic_cast<const KeyPressEvent*>(&e)) {
            if (key->key() == 13)
                s->on_enter_key();
            else if (key->key() == 27)
                s->on_escape_key();
        }
    }
    // The result is true for a popup or top screen even if no hook ran.
    return {s->is_popup() || top};
}

void ScreenControl::on_cursor_move(int x, int y)
{
    // Unlike events, cursor moves are passed on without asking whether the screen is on top or has
    // input enabled.
    if (impl_->screen)
        impl_->screen->on_cursor_move(x, y);
}

} // namespace tovak::popcap
