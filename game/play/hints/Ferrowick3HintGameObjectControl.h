#pragma once
// The title's hint and skip controls in one place: the hint button while the hint is charged, its
// charging tip (the charging animation at the charge's frame, the time left in its tooltip)
// while it recharges; inside a skipable block the skip button once its charge is full, else the skip
// tip; an optional inactive hint look beside the skip controls. A button that becomes available
// plays its "charged" effect; after a hint or a skip the charging animation sweeps back to the
// charge. Clicks are reported to the usage statistics.
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {
class Animation3dButtonProp;
namespace a3d {
class Animation;
}
} // namespace tovak::popcap
namespace tovak::popcap_game {
class Animation3DRenderable;
namespace gui {
class ButtonWithSpots;
}
namespace logic {
class PacketActionRegistrator;
}
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class BaloonHint;
class Ferrowick3HintGameObject;
class KestrelRoadScene;
class PropButtonsWithSpots;
class TimeLeftTipButton;

class Ferrowick3HintGameObjectControl : public popcap::Control {
public:
    // Asks the player before a skip; the answer goes to the function ("yes" skips).
    using SkipConfirmer = std::function<void(std::function<void(const std::string& answer)>)>;

    explicit Ferrowick3HintGameObjectControl(Ferrowick3HintGameObject* owner);
    ~Ferrowick3HintGameObjectControl() override;

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    // The message box "game_skip_confirm" of the application's screen system by default.
    static SkipConfirmer set_skip_confirmer(SkipConfirmer confirmer);

    const std::shared_ptr<gui::ButtonWithSpots>& hint_button() const;
    const std::shared_ptr<gui::ButtonWithSpots>& skip_button() const;
    const std::shared_ptr<TimeLeftTipButton>& hint_tip() const { return hint_tip_; }
    const std::shared_ptr<TimeLeftTipButton>& skip_tip() const { return skip_tip_; }
    const std::shared_ptr<popcap::Animation3dButtonProp>& inactive_hint_button() const { return inactive_hint_; }
    bool hide_hint_in_skip_mode() const { return hide_hint_in_skip_mode_; }
    float skip_reverse_left() const { return skip_reverse_left_; }
    float hint_reverse_left() const { return hint_reverse_left_; }
    // The clicks, as the buttons run them.
    void hint_click();
    void skip_click();
    // The balloon a click on the indicator shows while it cannot give a hint.
    BaloonHint& balloon() { return *balloon_; }

private:
    std::shared_ptr<KestrelRoadScene> current_scene() const;
    float hint_charge() const;
    void set_tip(TimeLeftTipButton& tip, float charge);
    void play_charged_effect(const std::shared_ptr<popcap::a3d::Animation>& effect, popcap::Control& button);
    void perform_skip();

    Ferrowick3HintGameObject* hint_game_object_;
    float hint_reverse_time_ = 0.5f;
    float skip_reverse_time_ = 0.5f;
    float hint_reverse_left_ = 0;
    float skip_reverse_left_ = 0;
    float last_hint_charge_ = 1;
    float last_skip_charge_ = 1;
    bool hide_hint_in_skip_mode_ = true;
    bool refresh_ = false;
    bool first_update_ = true;
    popcap::PropertyControlHolder holder_;
    std::unique_ptr<PropButtonsWithSpots> hint_button_source_;
    std::unique_ptr<PropButtonsWithSpots> skip_button_source_;
    std::shared_ptr<TimeLeftTipButton> hint_tip_, skip_tip_;
    std::shared_ptr<popcap::Animation3dButtonProp> inactive_hint_;
    std::shared_ptr<popcap::a3d::Animation> hinting_animation_;
    std::shared_ptr<Animation3DRenderable> hinting_renderable_;
    std::shared_ptr<popcap::a3d::Animation> hint_charged_effect_, skip_charged_effect_;
    std::shared_ptr<logic::PacketActionRegistrator> actions_;
    std::unique_ptr<BaloonHint> balloon_;
};

} // namespace tovak::popcap_game::kr_engine
