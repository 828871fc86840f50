#pragma once
// The grow-and-shrink picture of the diary and the global map: the screen control captured once,
// drawn growing from a small box at the button into its own place (or shrinking back), with the
// screen darkening behind it past half way. Its time left falls to 0 over the effect's time; a time
// of 0 or less ends it at once.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>

namespace Sexy {
class Image;
}
namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::kr_engine {

class OpenCloseEffectControl : public popcap::Control {
public:
    // Switches the target's own darkening off (false) and back on (true) around the capture.
    using Darkening = std::function<void(bool on)>;

    OpenCloseEffectControl(popcap::Control& target, bool opening, const math::Point2<int>& start_center,
                           const math::Dimensions2<int>& start_size, float time, const Darkening& darkening);
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    bool opening() const { return opening_; }
    bool done() const { return done_; }
    float time_left() const { return time_left_; }
    // The progress m: 0 closed to 1 open.
    float progress() const;
    // The darkening's alpha at the progress: 0 up to half way, then rising to 150.
    static int darkening_alpha(float progress);
    static constexpr float dim_alpha() { return 150.0f / 255.0f; }
    const std::shared_ptr<Sexy::Image>& picture() const { return picture_; }
    // The capture for tests (the application's capture needs its renderer).
    void set_picture(std::shared_ptr<Sexy::Image> picture) { picture_ = std::move(picture); }

private:
    bool opening_;
    float total_time_;
    math::Point2<int> start_center_;
    math::Dimensions2<int> start_size_;
    float dim_threshold_ = 0.5f;
    float time_left_;
    math::Point2<int> target_position_;
    math::Dimensions2<int> target_size_;
    std::shared_ptr<Sexy::Image> picture_;
    bool done_ = false;
};

// The diary's and the map's buttons take their tooltip from a tooltip description such as
// "text(button, diary, hand)": the text of "root/cursor_names/@diary" in the text style "button",
// from the game's resources. Nothing happens while the control has a tooltip.
void give_button_tooltip(popcap::Control& button, const logic::BaseGame* game, const char* description);

} // namespace tovak::popcap_game::kr_engine
