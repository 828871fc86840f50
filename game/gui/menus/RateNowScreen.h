#pragma once
// The rate-now popup: a screen built from "root/gui/rate_now_screen" whose strip cycles through the
// game's screenshots ("gui/screenshots/") with a cross-fade, optionally inside a tooltip frame. Its
// button "close" (and Escape) closes it.
#include "game/gui/menus/CustomScreen.h"

#include "tovak/popcap/gui/Control.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class ImageLoader;
class PopCapPropertyHolder;
class PropertyControlHolder;
class Tooltip;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class GameScreenSystem;
}

namespace tovak::popcap_game::kr_engine {

// The screenshot strip: each screenshot stays "time_to_arrive" seconds, then the next one fades in
// over "arrive_time" seconds; each is drawn fitted into the strip and centred.
class ScreensControl : public popcap::Control {
public:
    // The screenshots are the loadable images of the resources below the folder's "screenshots".
    ScreensControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images, const std::string& gui_folder);
    ~ScreensControl() override;

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    const std::list<std::shared_ptr<Sexy::Image>>& images() const { return images_; }
    float wait() const { return wait_; }
    float arrive() const { return arrive_; }

private:
    void draw_fitted(Sexy::Graphics& g, Sexy::Image& image, float opacity);

    std::shared_ptr<popcap::PropertyControlHolder> holder_;
    std::list<std::shared_ptr<Sexy::Image>> images_;
    float time_to_arrive_ = 3.0f;
    float wait_ = 3.0f;
    float arrive_time_ = 0.5f;
    float arrive_ = 0;
};

class RateNowScreen : public CustomScreen {
public:
    explicit RateNowScreen(gui::GameScreenSystem& system);
    ~RateNowScreen() override;
    void on_escape_key() override;
    // "close" closes; any other name shows a system message box named after it.
    void on_button(const std::string& name) override;

    ScreensControl& screenshots() const { return *screens_; }
    popcap::Tooltip* frame() const { return frame_.get(); }

private:
    std::shared_ptr<ScreensControl> screens_;
    std::shared_ptr<popcap::Tooltip> frame_;
    std::shared_ptr<popcap::Control> frame_content_;
};

} // namespace tovak::popcap_game::kr_engine
