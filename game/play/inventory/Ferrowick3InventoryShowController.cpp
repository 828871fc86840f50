/*
 * Works out where the ferrowick_3 panel stands when open. The constructor notes the panel's x and
 * reads the offset from the panel's own settings node, and panel_position() combines them with the
 * base's anchor and the panel's current height.
 */
#include "game/play/inventory/Ferrowick3InventoryShowController.h"

#include "game/play/inventory/InventoryControl.h"

#include "game/engine/base/inventory/BaseInventoryControl.h"

#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap_game::kr_engine {

Ferrowick3InventoryShowController::Ferrowick3InventoryShowController(const std::shared_ptr<BaseInventoryControl>& panel)
    : KRInventoryShowController(panel)
{
    // Taken once, before any slide, because the panel's own x changes while it moves.
    if (panel)
        made_x_ = panel->position().x();
    if (const auto* control = dynamic_cast<const InventoryControl*>(panel.get())) {
        settings_ = std::make_shared<popcap::PopCapPropertyHolder>(control->property_path(),
                                                                   popcap::common_property_manager_id);
        const math::Point2<int> offset = settings_->position_value(
            "opened_offset", math::Point2<int>(0, -125),
            properties::make_property_value_updater([this](const std::string& text) {
                // A text that does not parse leaves the last good offset in place.
                if (const auto value = properties::ValueConversion<math::Point2<int>>::from_text(text))
                    opened_offset_ = {value->x(), value->y()};
            }));
        opened_offset_ = {offset.x(), offset.y()};
    } else {
        opened_offset_ = {0, -125};
    }
}

Ferrowick3InventoryShowController::~Ferrowick3InventoryShowController() = default;

math::Point2<int> Ferrowick3InventoryShowController::panel_position(int32_t) const
{
    const auto control = panel();
    if (!control)
        return {0, 0};
    // The height is subtracted because the offset applies to the bottom edge while the result is
    // the top. With an anchor of 600, an offset of -125 and a height of 80, y is 395.
    return {made_x_ + opened_offset_.x(), anchor_y() + opened_offset_.y() - control->dimensions().height()};
}

} // namespace tovak::popcap_game::kr_engine
