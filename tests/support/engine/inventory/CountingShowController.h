#pragma once
// A show controller for tests below the inventory's library: it counts holds (a hide without one
// changes nothing) and places the panel at a set position.
#include "game/engine/base/inventory/InventoryShowController.h"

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

// The inventory's counting controller.
template <class Inventory>
CountingShowController& count_holds(Inventory& inventory)
{
    return dynamic_cast<CountingShowController&>(*inventory.show_controller().lock());
}

template <class Inventory>
int holds(const Inventory& inventory)
{
    const auto shower = inventory.show_controller().lock();
    const auto* counting = dynamic_cast<const CountingShowController*>(shower.get());
    return counting ? counting->holds() : -1;
}

} // namespace enginetest
