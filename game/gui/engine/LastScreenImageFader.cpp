/*
 * Keeps a picture of the old screen and draws it, fading, over the new one. ScreenChangeFade turns
 * stack requests into calls on the fader: capture() comes before the change and start_fade() after
 * it, then update() counts the time down until the control removes itself. These steps share
 * image_, and draw() paints nothing while it is empty.
 */
#include "game/gui/engine/LastScreenImageFader.h"

#include "app/ScreenCapture.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"

namespace tovak::popcap_game::kr_engine {

LastScreenImageFaderControl::LastScreenImageFaderControl()
{
    if (Sexy::SexyAppBase* app = Sexy::gSexyAppBase)
        set_dimensions({app->mWidth, app->mHeight});
}

LastScreenImageFaderControl::~LastScreenImageFaderControl() = default;

namespace {

int widget_frame()
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    return app && app->mWidgetManager ? app->mWidgetManager->mUpdateCnt : -1;
}

} // namespace

bool LastScreenImageFaderControl::is_current() const
{
    // The test for a negative frame matters when there is no widget manager: widget_frame() then
    // gives -1, which would equal the unset captured_in_frame_.
    return image_ && captured_in_frame_ >= 0 && captured_in_frame_ == widget_frame();
}

void LastScreenImageFaderControl::capture()
{
    if (is_current())
        return;
    // image_ shares ownership of its target, so it must let go first; otherwise that target's use
    // count would be at least 2 and it would look held elsewhere.
    image_.reset();
    // Into a target of the fader's that nothing else holds now; else into the less recent one,
    // which a new target then replaces.
    const size_t into = targets_[0] && targets_[0].use_count() == 1 ? 0 : targets_[1].use_count() == 1 ? 1 : next_;
    popcap::resnapshot_screen(targets_[into]);
    next_ = 1 - into;
    image_ = targets_[into];
    captured_in_frame_ = widget_frame();
}

void LastScreenImageFaderControl::start_fade(float seconds)
{
    // With 0.25 seconds, after 0.1 have passed 0.15 remain and alpha() gives 0.6.
    duration_ = remaining_ = seconds;
    if (Sexy::SexyAppBase* app = Sexy::gSexyAppBase; app && app->mWidgetManager)
        app->mWidgetManager->AddWidget(widget());
}

void LastScreenImageFaderControl::update(float seconds)
{
    if (remaining_ <= 0)
        return;
    remaining_ -= seconds;
    if (remaining_ > 0)
        return;
    remaining_ = 0;
    image_.reset();
    if (widget()->mParent)
        widget()->mParent->RemoveWidget(widget());
}

void LastScreenImageFaderControl::draw(Sexy::Graphics& g)
{
    if (image_)
        popcap::draw_image_alpha(image_.get(), &g, 0, 0, alpha());
}

popcap::EventInterest LastScreenImageFaderControl::wants_event(const popcap::events::Event&)
{
    return {.interested = true};
}

popcap::EventResult LastScreenImageFaderControl::process_event(const popcap::events::Event&)
{
    return {.handled = true};
}

void ScreenChangeFade::on_push_requested()
{
    if (fader_)
        fader_->capture();
}

void ScreenChangeFade::on_pop_requested()
{
    if (fader_ && !skip_next_capture_)
        fader_->capture();
    skip_next_capture_ = false;
}

void ScreenChangeFade::on_screen_changed()
{
    if (fader_)
        fader_->start_fade(fade_seconds);
}

void ScreenChangeFade::capture_now()
{
    if (fader_)
        fader_->capture();
    // A push in between takes a new picture but leaves this flag set; only a pop clears it.
    skip_next_capture_ = true;
}

void ScreenChangeFade::after_update()
{
    if (!fader_pending_)
        return;
    fader_ = make_fader_();
    fader_pending_ = false;
}

} // namespace tovak::popcap_game::kr_engine
