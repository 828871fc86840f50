#pragma once
// The title as the tests and benchmarks run it headless on the demo packages: an application of a
// given size, its window answering frames of an eighth of a second and loading through the caller's
// group manager, and the title's screen system whose session keeps its players in a folder of the
// caller's.
#include "titles/velmora/VLScreenSystem.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/GuiApp.h"
#include "game/logic/GameSession.h"

#include "resources/GroupResourceManager.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <memory>
#include <string>

namespace titletest {

class TitleApp : public tovak::popcap_game::gui::App {
public:
    TitleApp(int width, int height)
    {
        mWindowDriverName = "headless";
        mWidth = width;
        mHeight = height;
    }
};

class TitleWindow : public tovak::popcap::GuiHost {
public:
    TitleWindow(TitleApp& app, tovak::resources::GroupResourceManager& manager) : app_(app), manager_(manager) {}
    int width() const override { return app_.mWidth; }
    int height() const override { return app_.mHeight; }
    tovak::math::Point2<int> screen_offset() const override { return app_.screen_offset(); }
    tovak::math::Dimensions2<int> layout_size() const override { return {app_.layout_width(), app_.layout_height()}; }
    tovak::math::Dimensions2<int> reference_size() const override { return app_.reference_size(); }
    int update_interval_ms() const override { return 125; }
    Sexy::WidgetManager* widget_manager() const override { return app_.mWidgetManager; }
    void queue_resource_group(const std::string& name) override { manager_.wait_for(tovak::BasicStrDup(name)); }
    bool start_loading(int64_t& estimate_ms, int& count) override
    {
        tovak::resources::WaitEstimate estimate;
        manager_.flush_waits(&estimate);
        estimate_ms = static_cast<int64_t>(estimate.estimated_ms);
        count = static_cast<int>(estimate.job_count);
        return estimate.has_jobs != 0;
    }
    float loading_progress() const override { return manager_.progress(); }
    bool finish_loading() override { return manager_.is_waiting_done(); }
    void push_group(const std::string& name) override { manager_.push_group(tovak::BasicStrDup(name)); }
    void pop_group() override { manager_.pop_group(); }

private:
    TitleApp& app_;
    tovak::resources::GroupResourceManager& manager_;
};

class TitleSystem : public tovak::popcap_game::velmora::VLScreenSystem {
public:
    TitleSystem(TitleApp& app, std::string profiles) : VLScreenSystem(app), profiles_(std::move(profiles)) {}
    std::shared_ptr<tovak::popcap_game::logic::BaseGameSession> make_game_session() override
    {
        return std::make_shared<tovak::popcap_game::kr_engine::Ferrowick3GameSession>(profiles_);
    }

private:
    std::string profiles_;
};

} // namespace titletest
