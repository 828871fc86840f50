#pragma once
// The reading every spot of a dialog page shares: the page after which the spot goes
// ("die_on_page"), its draw order ("deep_level") and, for the spots placed by a rectangle, the
// holder of the spot's node that the property editor moves and sizes.
#include "game/gui/base/dialogs/DialogPageSpot.h"

#include "tovak/Dimensions2.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class BasicSpot;
class Control;
class PopCapPropertyHolder;
class PropertySpotHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class DialogPagePropertySpot : public DialogPageSpot {
public:
    DialogPagePropertySpot();
    ~DialogPagePropertySpot() override;

    unsigned die_on_page() const override { return die_on_page_; }

protected:
    // The holder of the spot's node at the path, its "position" and "dimensions" going to the
    // spot's rectangle (at (0, 0) and of the given size where the node has none).
    popcap::PropertySpotHolder& open_spot_holder(popcap::BasicSpot* spot, popcap::Control* owner,
                                                 const std::string& path, const std::string& manager_id,
                                                 const math::Dimensions2<int>& dimensions = {0, 0});
    popcap::PropertySpotHolder& spot_holder() const { return *spot_holder_; }
    // "die_on_page" (1 where the node has none) and "deep_level" (0), followed through every edit.
    void read_die_on_page(popcap::PopCapPropertyHolder& node);
    void read_deep_level(popcap::PopCapPropertyHolder& node);

private:
    unsigned die_on_page_ = 1;
    std::unique_ptr<popcap::PropertySpotHolder> spot_holder_;
};

} // namespace tovak::popcap_game::gui
