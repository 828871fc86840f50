/*
 * Switches between intro, loading progress and background, with the three pointers themselves as
 * the state: update and draw both test the intro first, then the progress, then the background.
 * The finished callback comes from end_intro or from set_background, depending on which of intro
 * and progress goes last. It may change this control while it runs, so the code around it holds
 * its own references.
 */
#include "game/gui/base/MenuIntroBackgoundControl.h"

#include "game/gui/base/BaseIntro.h"
#include "game/gui/base/LoadingReports.h"
#include "game/render/BaseProgressRenderable.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace tovak::popcap_game::gui {

MenuIntroBackgoundControl::MenuIntroBackgoundControl() = default;
MenuIntroBackgoundControl::~MenuIntroBackgoundControl() = default;

void MenuIntroBackgoundControl::start_intro(std::shared_ptr<BaseIntro> intro)
{
    intro_ = std::move(intro);
    report_intro_start();
}

void MenuIntroBackgoundControl::set_progress_renderable(std::shared_ptr<BaseProgressRenderable> renderable)
{
    progress_ = std::move(renderable);
    if (progress_)
        progress_->set_progress(popcap::GuiHost::get().loading_progress());
}

void MenuIntroBackgoundControl::set_background(std::shared_ptr<BaseRenderable> renderable)
{
    background_ = std::move(renderable);
    // With an intro still playing the callback is left to end_intro, which finds progress_ empty
    // by then. During this call progress_ is still set, so shows_background_only is false until
    // the reset below.
    if (on_finished_ && !intro_)
        on_finished_();
    progress_.reset();
}

void MenuIntroBackgoundControl::end_intro(const std::shared_ptr<BaseIntro>& ended)
{
    if (on_finished_ && !progress_)
        on_finished_();
    // The callback may have started another intro; only the one that ended is dropped.
    if (intro_ == ended)
        intro_.reset();
}

void MenuIntroBackgoundControl::update(float seconds)
{
    if (intro_) {
        // The menu's groups load behind the intro, as they do behind the progress.
        load_on_calling_thread_when_threadless();
        // The copy keeps the intro alive through its own end, and lets end_intro compare it with
        // whatever intro_ holds after the callback.
        const std::shared_ptr<BaseIntro> playing = intro_;
        playing->update(seconds);
        float overrun = 0;
        bool skipped = false;
        if (!playing->is_finished(&overrun, &skipped))
            return;
        // Hands over the time the intro ran past its end, so the background doesn't lose that part
        // of the frame.
        if (background_)
            background_->do_update(overrun);
        end_intro(playing);
        if (skipped)
            report_intro_skip();
        else
            report_intro_finish();
    } else if (progress_) {
        load_on_calling_thread_when_threadless();
        progress_->set_progress(popcap::GuiHost::get().loading_progress());
        progress_->do_update(seconds);
    } else if (background_) {
        background_->do_update(seconds);
    }
}

popcap::EventInterest MenuIntroBackgoundControl::wants_event(const popcap::events::Event& e)
{
    return {dynamic_cast<const popcap::CursorEvent*>(&e) != nullptr, false};
}

popcap::EventResult MenuIntroBackgoundControl::process_event(const popcap::events::Event& e)
{
    if (e.handled())
        return {};
    if (dynamic_cast<const popcap::SelectPressEvent*>(&e) && intro_) {
        const std::shared_ptr<BaseIntro> playing = intro_;
        if (playing->skip(background_ != nullptr)) {
            end_intro(playing);
            report_intro_skip();
        }
    }
    // Consumed even when the intro refuses to be skipped or none plays.
    return {true};
}

void MenuIntroBackgoundControl::draw(Sexy::Graphics& g)
{
    if (intro_) {
        // The flag falls only once a background was really drawn, and is not raised again for a
        // later intro.
        if (first_intro_frame_ && background_) {
            background_->draw_if_visible(g);
            first_intro_frame_ = false;
        }
        intro_->draw(g);
    } else if (progress_ && progress_->progress() > 0) {
        progress_->draw_if_visible(g);
    } else if (background_) {
        background_->draw_if_visible(g);
    }
}

} // namespace tovak::popcap_game::gui
