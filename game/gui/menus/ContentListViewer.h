#pragma once
// A column of named buttons and, for the button clicked, one content panel whose inner control a
// content factory makes from the button's name. The panel slides in from its start point (and may
// fade in), the column slides aside (and may fade out), another button swaps the panels, and a
// panel's close button slides everything back. Its node (and the children "buttons", "content" and
// "move_controls") in the common property manager configures it.
#include "game/gui/base/dialogs/Arranger.h"
#include "game/render/BaseController.h"
#include "game/render/ControllerManager.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Image;
class RTImage;
} // namespace Sexy

namespace tovak::popcap {
class BasicButton;
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
class PropertyControlHolder;
class StaticImage;
class Tooltip;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class ContentListViewer : public popcap::Control {
public:
    class ContentFactory {
    public:
        virtual ~ContentFactory() = default;
        // A new control for the name, or empty when nothing is made for it.
        virtual std::shared_ptr<popcap::Control> create(const std::string& name) = 0;
    };
    class ButtonsControl;
    class ContentControl;

    ContentListViewer(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                      std::shared_ptr<popcap::FontLoader> fonts, std::shared_ptr<ContentFactory> factory);
    ~ContentListViewer() override;

    // A button built from its node under the buttons node ("spots": "text" and "image" kinds); the
    // column is arranged when `arrange` is set (callers set it with their last button).
    void add_button(const std::string& name, bool arrange);
    void add_button(const std::string& name, std::shared_ptr<popcap::BasicButton> button, bool arrange);

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    void on_button_clicked(const std::string& name);
    // The button's content shown at once where it rests, as a gallery opens on its first picture.
    void show_at_rest(const std::string& name);
    void close_content();

    const std::string& path() const { return path_; }
    const std::string& current_name() const { return current_name_; }
    const std::shared_ptr<ContentControl>& current_panel() const { return current_; }
    ButtonsControl& buttons() const { return *buttons_; }
    const ControllerManager& controllers() const { return controllers_; }

private:
    void show_content(std::shared_ptr<popcap::Control> content);
    // A move of the control to the target, added to the controllers; answers its duration.
    float start_move(const std::shared_ptr<popcap::Control>& control, const math::Point2<int>& target);

    std::string path_;
    std::shared_ptr<popcap::ImageLoader> images_;
    std::shared_ptr<popcap::FontLoader> fonts_;
    std::shared_ptr<ContentFactory> factory_;
    std::shared_ptr<Sexy::Image> background_;
    std::unique_ptr<popcap::PopCapPropertyHolder> holder_;
    std::shared_ptr<ContentControl> current_;
    std::string current_name_;
    std::shared_ptr<ButtonsControl> buttons_;
    ControllerManager controllers_;
};

// What both faded controls share: an alpha below 1 draws one captured picture of the control in
// place of its inner control.
class FadedControl : public popcap::Control {
public:
    ~FadedControl() override;
    void set_alpha(float alpha);
    float alpha() const { return alpha_; }
    const std::shared_ptr<Sexy::RTImage>& captured_image() const { return captured_; }
    int capture_count() const { return captures_; }
    void draw(Sexy::Graphics& g) override;

protected:
    virtual popcap::Control& inner() = 0;

private:
    void capture();

    float alpha_ = 1.0f;
    std::shared_ptr<Sexy::RTImage> captured_;
    int captures_ = 0;
    bool capturing_ = false;
};

class ContentListViewer::ButtonsControl : public FadedControl {
public:
    ButtonsControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                   std::shared_ptr<popcap::FontLoader> fonts, std::function<void(const std::string&)> clicked);
    ~ButtonsControl() override;

    void add_button(const std::string& name, bool arrange);
    void add_button(const std::string& name, std::shared_ptr<popcap::BasicButton> button, bool arrange);
    void arrange();
    void on_resized() override;

    const std::string& path() const { return path_; }
    const math::Point2<int>& home_position() const { return home_; }
    const math::Point2<int>& with_content_position() const { return with_content_pos_; }
    bool hidden_with_content() const { return hidden_with_content_; }
    float min_fade_time() const { return min_fade_time_; }
    size_t button_count() const { return buttons_.size(); }
    popcap::BasicButton& button(size_t index) const { return *buttons_.at(index); }

protected:
    popcap::Control& inner() override;

private:
    std::string path_;
    std::shared_ptr<popcap::ImageLoader> images_;
    std::shared_ptr<popcap::FontLoader> fonts_;
    std::function<void(const std::string&)> clicked_;
    std::unique_ptr<popcap::StaticImage> background_;
    gui::ColumnArranger arranger_;
    std::vector<std::shared_ptr<popcap::BasicButton>> buttons_;
    std::vector<std::shared_ptr<popcap::PopCapPropertyHolder>> button_holders_;
    math::Point2<int> home_{0, 0};
    unsigned columns_ = 1;
    bool center_last_line_ = false;
    int y_offset_ = 0;
    math::Point2<int> with_content_pos_{0, 0};
    bool hidden_with_content_ = false;
    float min_fade_time_ = 0;
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
};

class ContentListViewer::ContentControl : public FadedControl {
public:
    ContentControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images, std::function<void()> close);
    ~ContentControl() override;

    void set_content(std::shared_ptr<popcap::Control> content);
    void on_resized() override;

    const std::shared_ptr<popcap::Control>& content() const { return content_; }
    const std::shared_ptr<gui::ButtonWithSpots>& close_button() const { return close_button_; }
    const std::shared_ptr<popcap::Tooltip>& frame_tooltip() const { return frame_tooltip_; }
    bool fading_arrive() const { return fading_arrive_; }
    float min_fade_time() const { return min_fade_time_; }
    const math::Point2<int>& show_start_position() const { return show_start_pos_; }
    const math::Point2<int>& hide_end_position() const { return hide_end_pos_; }

protected:
    popcap::Control& inner() override { return frame_; }

private:
    void layout_content();

    std::shared_ptr<popcap::ImageLoader> images_;
    std::function<void()> close_;
    popcap::Control frame_;
    popcap::Control host_;
    std::shared_ptr<popcap::Tooltip> frame_tooltip_;
    popcap::Control overlay_;
    std::shared_ptr<popcap::Control> content_;
    std::shared_ptr<popcap::Control> tooltip_content_;
    std::shared_ptr<gui::ButtonWithSpots> close_button_;
    std::shared_ptr<popcap::PropertyControlHolder> close_holder_;
    bool fading_arrive_ = false;
    float min_fade_time_ = 0;
    math::Point2<int> show_start_pos_{400, -500};
    math::Point2<int> hide_end_pos_{400, 768};
    bool closable_ = false;
    std::unique_ptr<popcap::PropertyControlHolder> holder_;
};

// Fades a control's alpha from one value to another over a duration (0 or less: the end value at
// the first step).
template <class Target>
class AlphaFadeController : public BaseController {
public:
    AlphaFadeController(std::shared_ptr<Target> target, float from, float to, float duration)
        : target_(std::move(target)), from_(from), to_(to), duration_(duration)
    {}
    void step(float dt) override
    {
        elapsed_ += dt;
        if (elapsed_ >= duration_) {
            target_->set_alpha(to_);
            finish();
            return;
        }
        target_->set_alpha(from_ + (elapsed_ / duration_) * (to_ - from_));
    }
    float duration() const { return duration_; }
    const std::shared_ptr<Target>& target() const { return target_; }

private:
    std::shared_ptr<Target> target_;
    float from_, to_, duration_;
    float elapsed_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
