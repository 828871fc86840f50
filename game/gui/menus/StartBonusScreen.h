#pragma once
// The screen before the bonus game: a slideshow of screenshots cross-fading into each other inside
// an optional frame over background spots, a start button and an exit button. Starting needs the
// bonus game unlocked; until then start (and Enter) shows a hint and the screen stays.
#include "game/gui/base/SpotsPanel.h"
#include "game/gui/base/dialogs/DialogManager.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
class PropertyControlHolder;
class Tooltip;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class GameScreenSystem;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

// The screen's own controls (the rate-now page has a slideshow of its own).
namespace start_bonus {

// The slideshow: each picture stays alone "time_to_arrive" seconds, then the next fades in over
// "arrive_time" seconds (0 or less: the next one shows at once).
class ScreensControl : public popcap::Control {
public:
    // The pictures of the skin's "gui" folder "bonus_content/start_bonus_screens".
    ScreensControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images);
    // The given pictures (tests, tools).
    ScreensControl(const std::string& path, std::deque<std::shared_ptr<Sexy::Image>> pictures);
    ~ScreensControl() override;

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    // The picture fitted into the control (proportions kept, centred) with the alpha.
    virtual void draw_fitted(const std::shared_ptr<Sexy::Image>& image, Sexy::Graphics& g, float alpha);

    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Placement fitted(const Sexy::Image& image) const;

    const std::deque<std::shared_ptr<Sexy::Image>>& images() const { return images_; }
    float show_time() const { return show_time_; }
    float show_time_left() const { return show_left_; }
    float cross_fade_time() const { return fade_time_; }
    float cross_fade_time_left() const { return fade_left_; }

private:
    void read_times();

    std::unique_ptr<popcap::PropertyControlHolder> holder_;
    std::deque<std::shared_ptr<Sexy::Image>> images_;
    float show_time_ = 3.0f;
    float show_left_ = 3.0f;
    float fade_time_ = 0.5f;
    float fade_left_ = 0.0f;
};

class StartBonusControl : public popcap::Control {
public:
    StartBonusControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                      std::shared_ptr<popcap::FontLoader> fonts);
    ~StartBonusControl() override;
    void draw(Sexy::Graphics& g) override;

    ScreensControl& slideshow() { return screens_; }
    const std::shared_ptr<popcap::Tooltip>& frame() const { return frame_; }

private:
    gui::SpotsPanel background_;
    ScreensControl screens_;
    std::shared_ptr<popcap::Tooltip> frame_;
    std::shared_ptr<popcap::Control> frame_content_;
};

} // namespace start_bonus

class StartBonusScreen : public popcap::BasicScreen {
public:
    StartBonusScreen(gui::GameScreenSystem& system, std::function<void()> start);
    ~StartBonusScreen() override;

    void update() override;
    void on_escape_key() override { close(); }
    void on_enter_key() override { start_bonus_game(); }

    // Unlocked: closes the screen, then runs the start; locked: the hint.
    void start_bonus_game();
    void attach_dialog_control();

    start_bonus::StartBonusControl& panel() const { return *panel_; }
    gui::ButtonWithSpots& start_button() const { return *start_button_; }
    gui::ButtonWithSpots& exit_button() const { return *exit_button_; }
    gui::DialogManager& dialogs() { return dialogs_; }

private:
    gui::GameScreenSystem& system_;
    std::function<void()> start_;
    gui::DialogManager dialogs_;
    std::shared_ptr<start_bonus::StartBonusControl> panel_;
    std::shared_ptr<gui::ButtonWithSpots> start_button_;
    std::shared_ptr<gui::ButtonWithSpots> exit_button_;
    std::shared_ptr<popcap::PopCapPropertyHolder> start_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> exit_holder_;
};

} // namespace tovak::popcap_game::kr_engine
