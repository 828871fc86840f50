#pragma once
// The sliding show controller of the ferrowick_3 panel: the engine's slide, opening to a
// configured offset from the panel's noted bottom edge ("opened_offset" of the panel's node,
// "x; y", default 0; -125).
#include "game/play/inventory/KRInventoryShowController.h"

#include "tovak/Vector2.h"

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class Ferrowick3InventoryShowController : public KRInventoryShowController {
public:
    explicit Ferrowick3InventoryShowController(const std::shared_ptr<BaseInventoryControl>& panel);
    ~Ferrowick3InventoryShowController() override;

    // (x + offset x, anchor + offset y - panel height), x being the panel's when the controller was
    // made (the slide moves it) and the anchor the line its bottom edge was on; the count is not
    // used.
    math::Point2<int> panel_position(int32_t slots) const override;
    const math::Vector2<int>& opened_offset() const { return opened_offset_; }

private:
    math::Vector2<int> opened_offset_{0, -100};
    int made_x_ = 0;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
};

} // namespace tovak::popcap_game::kr_engine
