#include "tovak/popcap/gui/GrmLoadingScreen.h"

#include "sexy/Graphics.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>

namespace tovak::popcap {

GrmLoadingScreen::GrmLoadingScreen() { control().set_dimensions({GuiHost::get().width(), GuiHost::get().height()}); }
GrmLoadingScreen::~GrmLoadingScreen() = default;

void GrmLoadingScreen::on_pushed()
{
    GuiHost::get().set_loading_mode(true);
    BasicScreen::on_pushed();
}

void GrmLoadingScreen::on_popped()
{
    GuiHost::get().set_loading_mode(false);
    BasicScreen::on_popped();
}

void GrmLoadingScreen::finish()
{
    // Once: a screen that keeps running (a hide effect, or not on top) calls back no more, but
    // asks again to be closed (see update).
    finished_ = true;
    close_with_effect(true);
    if (callback_)
        callback_();
}

void GrmLoadingScreen::on_enter()
{
    GuiHost& host = GuiHost::get();
    for (const std::string& g : groups_)
        host.queue_resource_group(g);
    int64_t estimate_ms = 0;
    int count = 0;
    if (!host.start_loading(estimate_ms, count)) {
        finish();
        return;
    }
    estimate_ = static_cast<float>(estimate_ms) / 1000.0f;
    on_loading_started(estimate_, count);
}

void GrmLoadingScreen::update()
{
    BasicScreen::update();
    if (finished_) {
        // A pop asked for while a popup lay on top was dropped: ask again once on top.
        if (is_top() && !is_closing_with_effect())
            close();
        return;
    }
    GuiHost& host = GuiHost::get();
    const float dt = static_cast<float>(host.frame_time_ms()) / 1000.0f;
    const float target = host.loading_progress();
    if (target > progress_ * 1.2f)
        estimate_ /= 1.1f;
    // An estimate of 0 (nothing left to wait for) completes the bar at once.
    if (progress_ < target && dt > 0)
        progress_ = estimate_ > 0 ? progress_ + dt / estimate_ : target;
    if (progress_ > target) {
        progress_ = target;
        estimate_ *= 1.1f;
    }
    on_progress(progress_);
    if (progress_ > 0.9999f && host.finish_loading()) {
        finish();
        return;
    }
    // A short wait so the loading threads get the processor; never longer than one frame.
    host.sleep_ms(std::min(10, host.update_interval_ms()));
}

void GrmLoadingScreen::draw(Sexy::Graphics& g)
{
    GuiHost& host = GuiHost::get();
    const int x = host.screen_offset().x(), w = host.width(), h = host.height();
    g.SetColor(Sexy::Color(0, 0, 0, 255));
    g.FillRect(x, 0, w, h);
    g.SetColor(Sexy::Color(255, 255, 255, 255));
    g.FillRect(x, 0, static_cast<int>(static_cast<float>(w) * progress_ + 0.5f), 10);
    g.SetColor(Sexy::Color(255, 0, 0, 255));
    g.FillRect(x, 10, static_cast<int>(static_cast<float>(w) * host.loading_progress() + 0.5f), 20);
}

} // namespace tovak::popcap
