/*
 * Runs a loading screen through its progress renderable and paints the default bar. Input being
 * switched on and off marks the start and the end of the loading in the statistics. An update
 * advances the renderable first, then does any loading that falls to this thread, and lets the
 * toolkit's own update come last.
 */
#include "game/gui/base/LoadingScreen.h"

#include "game/gui/base/DefaultLoadProgressRenderable.h"
#include "game/gui/base/LoadingReports.h"
#include "sexy/Graphics.h"
#include "tovak/Verify.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace tovak::popcap_game::gui {

LoadingScreen::LoadingScreen(std::shared_ptr<BaseProgressRenderable> progress, std::string what)
    : progress_(std::move(progress)), what_(std::move(what))
{
    // Checked once here, because update, draw and on_progress use the pointer without a test.
    TOVAK_VERIFY(progress_ != nullptr, "a loading screen needs its progress renderable");
    const popcap::GuiHost& host = popcap::GuiHost::get();
    control().set_dimensions({host.width(), host.height()});
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::on_input_enabled()
{
    GrmLoadingScreen::on_input_enabled();
    report_loading_start(what_);
}

void LoadingScreen::on_input_disabled()
{
    GrmLoadingScreen::on_input_disabled();
    report_loading_complete(what_);
}

void LoadingScreen::update()
{
    progress_->do_update(static_cast<float>(popcap::GuiHost::get().frame_time_ms()) / 1000.0f);
    load_on_calling_thread_when_threadless();
    GrmLoadingScreen::update();
}

void LoadingScreen::draw(Sexy::Graphics& g) { progress_->draw_if_visible(g); }

void LoadingScreen::on_progress(float progress) { progress_->set_progress(progress); }

void DefaultLoadProgressRenderable::draw(Sexy::Graphics& g)
{
    const popcap::GuiHost& host = popcap::GuiHost::get();
    const int width = host.width(), height = host.height();
    constexpr int bar_width = 200, bar_height = 20;
    const int x = (width - bar_width) / 2, y = (height - bar_height) / 2;
    // The backdrop takes the colour g already has, so it is filled before SetColor; that colour is
    // put back at the end.
    g.FillRect(0, 0, width, height);
    const Sexy::Color kept = g.GetColor();
    g.SetColor(Sexy::Color(255, 255, 255));
    // Adding 0.5 rounds to the nearest pixel: progress 0.333 gives 66.6, so the bar is 67 wide.
    g.FillRect(x, y, static_cast<int>(progress() * bar_width + 0.5f), bar_height);
    g.SetColor(Sexy::Color(255, 0, 0));
    g.DrawRect(x, y, bar_width, bar_height);
    g.SetColor(kept);
}

} // namespace tovak::popcap_game::gui
