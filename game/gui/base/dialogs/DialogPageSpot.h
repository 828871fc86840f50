#pragma once
// The common base of what a dialog page shows (texts, images, animations, buttons, colour fields,
// speech balloons and questions): a renderable drawn at a position with an alpha that a page fades
// by its "show" and "hide" commands, offered the page's pointer input unless fully transparent.
#include "game/render/BaseRenderable.h"
#include "tovak/Point2.h"

#include <optional>

namespace tovak::popcap_game {
class NamedProperties;
}

namespace tovak::popcap_game::gui {

class DialogPageSpot : public BaseRenderable {
public:
    struct Fade {
        float duration = 0; // seconds
        float remaining = 0;
        float from = 0;
        float to = 0;
    };

    DialogPageSpot() = default;
    ~DialogPageSpot() override;

    // Advances a running fade; the last step lands exactly on its end value.
    void update(float dt) override;

    // The page offers these in its order to spots whose alpha is above 0 until one returns true.
    virtual bool on_pointer_move(const math::Point2<int>& p);
    virtual bool on_click(const math::Point2<int>& p);
    virtual bool on_context_press(const math::Point2<int>& p);
    virtual void unload_resources() {}
    // The page number after which the page removes the spot.
    virtual unsigned die_on_page() const = 0;
    virtual bool hit_test(const math::Point2<int>& p) = 0;
    // Page commands other than "show" and "hide".
    virtual void on_command(const NamedProperties& command) { (void)command; }

    void set_position(int x, int y) { position_ = {x, y}; }
    const math::Point2<int>& position() const { return position_; }
    float alpha() const { return alpha_; }
    // Pointer input reaches only a spot whose alpha is above 0.
    bool takes_pointer_input() const { return alpha_ > 0; }
    // Above 0 seconds: from `from` to `to`, replacing a running fade. Otherwise `to` at once, and a
    // running fade goes on.
    void start_fade(float from, float to, float seconds);
    const std::optional<Fade>& fade() const { return fade_; }
    // "show" (with "show_time" and "alpha") and "hide" (with "hide_time" and "alpha") fade the spot
    // from its current alpha, and only when both attributes are there; other names go to on_command.
    void handle_command(const NamedProperties& command);

private:
    math::Point2<int> position_{0, 0};
    float alpha_ = 1.0f;
    std::optional<Fade> fade_;
};

} // namespace tovak::popcap_game::gui
