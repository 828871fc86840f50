/*
 * Reads the properties that dialog page spots share and keeps them current through updaters that
 * hold this object. A derived constructor opens its node first, if it is placed by a rectangle,
 * and then passes the node to the two readers.
 */
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"

namespace tovak::popcap_game::gui {

DialogPagePropertySpot::DialogPagePropertySpot() = default;
DialogPagePropertySpot::~DialogPagePropertySpot() = default;

popcap::PropertySpotHolder& DialogPagePropertySpot::open_spot_holder(popcap::BasicSpot* spot, popcap::Control* owner,
                                                                     const std::string& path,
                                                                     const std::string& manager_id,
                                                                     const math::Dimensions2<int>& dimensions)
{
    // Must run before spot_holder() is used, which dereferences this pointer unchecked. A second
    // call destroys the earlier holder and any reference to it.
    spot_holder_ = std::make_unique<popcap::PropertySpotHolder>(spot, owner, path, false, math::Point2<int>(0, 0),
                                                                dimensions, manager_id);
    return *spot_holder_;
}

void DialogPagePropertySpot::read_die_on_page(popcap::PopCapPropertyHolder& node)
{
    // The conversion wraps negative numbers: -1 becomes the largest unsigned value, in the first
    // reading and in later edits alike.
    die_on_page_ = unsigned(
        node.int_value("die_on_page", 1, properties::make_int_updater([this](int v) { die_on_page_ = unsigned(v); })));
}

void DialogPagePropertySpot::read_deep_level(popcap::PopCapPropertyHolder& node)
{
    set_deep_level(node.int_value("deep_level", 0, properties::make_int_updater([this](int v) { set_deep_level(v); })));
}

} // namespace tovak::popcap_game::gui
