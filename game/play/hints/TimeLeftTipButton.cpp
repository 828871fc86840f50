/*
 * Shows a countdown tooltip for a button and fades it in and out as a pointer or finger comes and
 * goes. Pointer events decide whether the tooltip is wanted and where it is anchored; show_tooltip
 * and hide_tooltip start the fades, and update steps them and redraws the text when the shown
 * seconds change. The tooltip lives on through its fade-out, so a pointer that returns in time
 * gets the same renderable back.
 */
#include "game/play/hints/TimeLeftTipButton.h"

#include "game/engine/util/TextImages.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/render/AlphaImageRenderableController.h"
#include "game/render/ImageRenderable.h"

#include "sexy/Image.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace tovak::popcap_game::kr_engine {

namespace {

void replace_all(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

TimeLeftTipButton::TimeLeftTipButton(std::string tooltip_node, std::string text_key,
                                     std::shared_ptr<GameResources> resources, logic::ActionDispatcher* dispatcher)
    : tooltip_node_(std::move(tooltip_node)), text_key_(std::move(text_key)), resources_(std::move(resources)),
      dispatcher_(dispatcher)
{
    builder_ = [this](const std::string& node, const std::wstring& text) {
        return make_text_image(node, text, text_image_resources(resources_));
    };
}

TimeLeftTipButton::~TimeLeftTipButton()
{
    // The renderable was also handed out through the dispatcher, so it is killed explicitly;
    // dropping this pointer alone need not remove it from the screen.
    if (tooltip_)
        tooltip_->kill();
}

void TimeLeftTipButton::split_time_left(float seconds, int& minutes, int& rest)
{
    // The added second makes the countdown end on 1 rather than 0: 0.2 s left shows 0:01, and 59.5
    // s gives int(60.5) = 60, shown as 1:00. Whole hours are dropped from the minutes.
    const int whole = int(seconds + 1);
    minutes = (whole % 3600) / 60;
    rest = whole % 60;
}

std::wstring TimeLeftTipButton::time_text(std::wstring text, int minutes, int seconds)
{
    replace_all(text, L"%min%", std::to_wstring(minutes));
    replace_all(text, L"%sec%", (seconds < 10 ? L"0" : L"") + std::to_wstring(seconds));
    return text;
}

std::wstring TimeLeftTipButton::tooltip_text(int minutes, int seconds) const
{
    const TextImageResources texts = text_image_resources(resources_);
    // The fixed text is used as it stands; the time placeholders are filled in only for the normal
    // text.
    if (!override_text_key_.empty())
        return texts.skin_text(override_text_key_);
    return time_text(texts.skin_text(text_key_), minutes, seconds);
}

void TimeLeftTipButton::set_text_key(const std::string& key)
{
    if (key == override_text_key_)
        return;
    override_text_key_ = key;
    // The fades go together with the tooltip: update uses tooltip_ without a check when a hide
    // controller finishes.
    if (tooltip_) {
        tooltip_->kill();
        tooltip_.reset();
        show_controller_.reset();
        hide_controller_.reset();
    }
}

void TimeLeftTipButton::refresh_tooltip()
{
    int minutes = 0, seconds = 0;
    split_time_left(time_left_, minutes, seconds);
    // The picture is built only when the seconds shown change, not on every frame. A new tooltip
    // sets last_seconds_ to -1 to force the first build.
    if (seconds == last_seconds_)
        return;
    last_seconds_ = seconds;
    tooltip_->set_image(builder_ ? builder_(tooltip_node_, tooltip_text(minutes, seconds)) : nullptr);
    place_tooltip();
}

void TimeLeftTipButton::place_tooltip()
{
    if (!tooltip_)
        return;
    const popcap::GuiHost& host = popcap::GuiHost::get();
    const math::Point2<int> o = host.screen_offset();
    const int w = tooltip_->image() ? tooltip_->image()->GetWidth() : 0;
    const int h = tooltip_->image() ? tooltip_->image()->GetHeight() : 0;
    // Centred on the anchor with its bottom edge there, then pushed back onto the screen. With an
    // offset of 0, an anchor x of 20 and a width of 100, x starts at -30 and becomes 0. The right
    // and bottom limits come last, so they win for a tooltip larger than the screen.
    int x = o.x() + anchor_.x() - w / 2;
    int y = o.y() + anchor_.y() - h;
    if (x < o.x())
        x = o.x();
    if (y < o.y())
        y = o.y();
    if (x + w > o.x() + host.width())
        x = o.x() + host.width() - w;
    if (y + h > o.y() + host.height())
        y = o.y() + host.height() - h;
    tooltip_->set_position(math::Point2<int>(x, y));
}

void TimeLeftTipButton::show_tooltip(const math::Point2<int>& at)
{
    if (tooltip_) {
        // A fade-out under way is turned round from the current alpha at the same speed: at 0.4
        // the remaining 0.6 takes 0.3 s, without a jump.
        if (hide_controller_) {
            hide_controller_.reset();
            const float a = tooltip_->alpha();
            show_controller_ = std::make_shared<AlphaImageRenderableController>(tooltip_, a, 1, (1 - a) * 0.5f);
        }
        return;
    }
    tooltip_ = std::make_shared<ImageRenderable>(nullptr, 0);
    last_seconds_ = -1;
    anchor_ = at;
    refresh_tooltip();
    if (dispatcher_)
        dispatcher_->dispatch(RenderableAction(tooltip_, 1, 1));
    tooltip_->set_alpha(0);
    show_controller_ = std::make_shared<AlphaImageRenderableController>(tooltip_, 0, 1, 0.5f);
}

void TimeLeftTipButton::hide_tooltip()
{
    // A fade-out already running is left alone, since starting it again would stretch it.
    if (!tooltip_ || hide_controller_)
        return;
    show_controller_.reset();
    const float a = tooltip_->alpha();
    hide_controller_ = std::make_shared<AlphaImageRenderableController>(tooltip_, a, 0, a * 0.5f);
}

void TimeLeftTipButton::update(float seconds)
{
    // The animation stands at the time the owner sets.
    (void)seconds;
    if (show_controller_) {
        if (show_controller_->is_finished())
            show_controller_.reset();
        else
            show_controller_->do_step(seconds);
    }
    if (hide_controller_) {
        // The end is tested before the step, so a finished fade-out removes the tooltip on the
        // following update.
        if (hide_controller_->is_finished()) {
            hide_controller_.reset();
            tooltip_->kill();
            tooltip_.reset();
        } else {
            hide_controller_->do_step(seconds);
        }
    }
    // This runs during the fades too, so the countdown keeps moving while the tooltip appears or
    // disappears.
    if (tooltip_)
        refresh_tooltip();
}

void TimeLeftTipButton::on_visibility_changed()
{
    Animation3dButton::on_visibility_changed();
    if (is_visible())
        tooltip_shown_ = false;
    else
        hide_tooltip();
}

math::Point2<int> TimeLeftTipButton::touch_anchor() const
{
    const math::Point2<int> a = absolute_position();
    // Depends on the button alone and not on the finger: a button at (200, 500) of size 80 by 60
    // gives (240, 430).
    return {a.x() + dimensions().width() / 2, a.y() + dimensions().height() / 2 - 100};
}

popcap::EventInterest TimeLeftTipButton::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest = Animation3dButton::wants_event(e);
    if (dynamic_cast<const popcap::PositionEvent*>(&e))
        interest.interested = true;
    return interest;
}

popcap::EventResult TimeLeftTipButton::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result = Animation3dButton::process_event(e);
    if (const auto* moved = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        const bool mouse = !moved->is_touch();
        // Moves of other fingers are ignored. touch_id_ holds the contact whose press opened the
        // tooltip, or -1 when there is none.
        if (!mouse && moved->contact() != touch_id_)
            return result;
        const bool on = hit_test(moved->position());
        // Once the time has run out and no fixed text is set, the next move over the button takes
        // the branch below and hides the tooltip.
        if (on && (time_left_ > 0 || !override_text_key_.empty())) {
            anchor_ = mouse ? moved->position() : touch_anchor();
            if (tooltip_shown_) {
                place_tooltip();
            } else {
                tooltip_shown_ = true;
                show_tooltip(anchor_);
            }
        } else if (tooltip_shown_) {
            tooltip_shown_ = false;
            hide_tooltip();
        }
        if (on)
            result.handled = true;
    } else if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        if (press->is_touch() && touch_id_ == -1 && hit_test(press->position())) {
            anchor_ = touch_anchor();
            show_tooltip(anchor_);
            // show_tooltip returns early when a tooltip still exists, without moving it, so the
            // new anchor is applied here.
            place_tooltip();
            touch_id_ = press->contact();
            tooltip_shown_ = true;
            result.handled = true;
        }
    } else if (const auto* release = dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        if (release->is_touch() && release->contact() == touch_id_) {
            tooltip_shown_ = false;
            hide_tooltip();
            touch_id_ = -1;
            result.handled = true;
        }
    }
    return result;
}

} // namespace tovak::popcap_game::kr_engine
