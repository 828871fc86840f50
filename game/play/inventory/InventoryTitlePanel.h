#pragma once
// The title shown with the inventory panel: a control drawing a panel of spots at its own place,
// whose place and size come from a property node. It stands in for the game GUI's static spots
// panel control until that lands (the same member calls: a holder, spots added, drawn at (0, 0)).
#include "game/engine/support/SpotsPanel.h"

#include "tovak/popcap/gui/Control.h"

#include <memory>

namespace tovak::popcap {
class PropertyControlHolder;
}

namespace tovak::popcap_game::kr_engine {

class InventoryTitlePanel : public popcap::Control {
public:
    InventoryTitlePanel();
    ~InventoryTitlePanel() override;

    void set_property_holder(std::shared_ptr<popcap::PropertyControlHolder> holder) { holder_ = std::move(holder); }
    void add_spot(std::shared_ptr<gui::SpotsPanelSpot> spot) { spots_.add_spot(std::move(spot)); }
    const gui::SpotsPanel& spots() const { return spots_; }
    void draw(Sexy::Graphics& g) override { spots_.draw_spots(g); }

private:
    std::shared_ptr<popcap::PropertyControlHolder> holder_;
    gui::SpotsPanel spots_;
};

} // namespace tovak::popcap_game::kr_engine
