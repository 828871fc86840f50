#pragma once
// A show controller for tests below the inventory's library: it counts holds (a hide without one
// changes nothing) and places the panel at a set position.
#include "game/logic/GameObjects.h"

#include <memory>

namespace enginetest {

class CountingShowController : public tovak::popcap_game::kr_engine::InventoryShowController {
public:
    void update(float) override {}
    void activate() override {}
    void deactivate() override {}
    void show(int32_t slots, float) override
    {
        ++holds_;
        slots_ = slots;
    }
    void hide() override
    {
        if (holds_ > 0)
            --holds_;
    }
    tovak::math::Point2<int> panel_position(int32_t) const override { return position_; }
    int32_t state() const override { return holds_ > 0 ? opened : closed; }
    bool is_shown() const override { return holds_ > 0; }
    int holds() const { return holds_; }
    int32_t slots() const { return slots_; } // of the last show
    void set_position(const tovak::math::Point2<int>& at) { position_ = at; }

private:
    int holds_ = 0;
    int32_t slots_ = 0;
    tovak::math::Point2<int> position_{0, 0};
};

// Gives the inventory a counting controller and answers it.
inline CountingShowController& count_holds(tovak::popcap_game::kr_engine::InventoryGameObject& inventory)
{
    auto made = std::make_shared<CountingShowController>();
    inventory.set_show_controller(made);
    return *made;
}

inline int holds(const tovak::popcap_game::kr_engine::InventoryGameObject& inventory)
{
    const auto* counting = dynamic_cast<const CountingShowController*>(inventory.show_controller().get());
    return counting ? counting->holds() : -1;
}

} // namespace enginetest
