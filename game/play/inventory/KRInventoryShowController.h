#pragma once
// The engine's show controller of the inventory panel: the panel slides along a straight line, at a
// speed that grows while it moves, between its closed place (its bottom edge one pixel above the
// line the panel's bottom edge was on when the controller was made) and its open place (the top of
// the last shown cell on that line). Requests that hold the panel open are counted; the last one
// to end closes it unless the pointer is over the panel. Only the panel's y position changes.
#include "game/engine/base/inventory/InventoryShowController.h"

#include "tovak/Point2.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace tovak::popcap_game::kr_engine {

class BaseInventoryControl;
class BaseInventoryGameObject;

class KRInventoryShowController : public InventoryShowController {
public:
    using SoundPlayer = std::function<void(const std::string&)>;

    static constexpr float opening_speed = 500;
    // The speed grows by this much every this many seconds of a movement.
    static constexpr float speed_step = 150;
    static constexpr float speed_step_seconds = 0.032f;

    // Both are borrowed: the inventory owns the panel and this controller. Without an inventory an
    // opening shows every panel slot. Sounds go to the engine's common sounds unless a player is
    // given. Starts closing (with the closing sound).
    explicit KRInventoryShowController(const std::shared_ptr<BaseInventoryControl>& control,
                                       const BaseInventoryGameObject* inventory = nullptr, SoundPlayer sound = {});

    void update(float dt) override;
    // Opens for the smaller of the panel's slots and the inventory's (at least one).
    void activate() override;
    // Slides to the closed place, unless held; also when already closed.
    void deactivate() override;
    void show(int32_t slots, float delay) override;
    // Ends one hold; with none left the panel closes unless the pointer is over it. A release
    // without a hold changes nothing.
    void hide() override;
    math::Point2<int> panel_position(int32_t slots) const override;
    int32_t state() const override { return state_; }
    bool is_shown() const override { return holds_ != 0; }

    int32_t holds() const { return holds_; }
    int anchor_y() const { return anchor_y_; }
    unsigned shown_cells() const { return shown_cells_; }
    const std::list<float>& hold_timers() const { return hold_timers_; }
    bool is_moving() const { return movement_.has_value(); }

protected:
    // Opens far enough for that many cells; nothing when as many or more already show.
    void open_cells(unsigned count);

    std::shared_ptr<BaseInventoryControl> panel() const { return control_.lock(); }

private:
    struct Movement {
        math::Point2<float> from;
        math::Point2<float> to;
        float time = 0;
        float speed = 0;
    };

    void move(const math::Point2<int>& to, float speed);
    void play(const std::string& sound) const;

    std::weak_ptr<BaseInventoryControl> control_;
    const BaseInventoryGameObject* inventory_;
    SoundPlayer sound_;
    std::list<float> hold_timers_;
    int anchor_y_ = 0;
    int32_t state_ = closed;
    int32_t holds_ = 0;
    unsigned shown_cells_ = 0;
    std::optional<Movement> movement_;
};

} // namespace tovak::popcap_game::kr_engine
