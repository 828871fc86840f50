#pragma once
// The engine's show controller of the inventory panel: the panel slides down out of sight when it
// closes and back up to the place it was made at when it opens. It notes the panel's bottom edge
// (position y + height) when made.
#include "game/logic/InventoryShowController.h"

#include <list>
#include <memory>

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game::kr_engine {

class KRInventoryShowController : public InventoryShowController {
public:
    static constexpr float slide_seconds = 0.3f;

    // The panel is borrowed weakly: the inventory owns it.
    explicit KRInventoryShowController(const std::shared_ptr<popcap::Control>& panel);

    void update(float dt) override;
    void activate() override;
    void deactivate() override;
    void show(int32_t slots, float delay) override;
    void hide() override;
    math::Point2<int> panel_position(int32_t slots) const override;
    int32_t state() const override { return state_; }
    bool is_shown() const override { return holds_ > 0 || !timed_holds_.empty(); }

    int32_t holds() const { return holds_ + int32_t(timed_holds_.size()); }
    // Whether the pointer is over the panel (a closing hide leaves it open then); the panel's input
    // sets it.
    void set_cursor_over_panel(bool over) { cursor_over_ = over; }

protected:
    std::shared_ptr<popcap::Control> panel() const { return panel_.lock(); }
    int bottom() const { return bottom_; }

private:
    void open();
    void close();
    void place_panel() const;

    std::weak_ptr<popcap::Control> panel_;
    math::Point2<int> open_position_;
    int bottom_ = 0;
    int32_t state_ = closed;
    float progress_ = 0; // 0 closed, 1 open
    int32_t holds_ = 0;
    std::list<float> timed_holds_; // seconds left of each timed hold
    bool cursor_over_ = false;
};

} // namespace tovak::popcap_game::kr_engine
