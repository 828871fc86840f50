/*
 * Converts an item's inventory slot into a screen point and moves the hint marker to it. A free
 * function does the slot arithmetic without changing anything but its output argument; the
 * controller's update supplies the slot, adds the effect offset and hands the point to the marker.
 * The controller finishes itself as soon as the marker, the inventory or the item's slot is gone.
 */
#include "game/engine/hints/InventorySlotUpdatePositionController.h"

#include "game/engine/base/inventory/BaseInventoryControl.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/effects/EffectFrame.h"
#include "game/engine/hints/HintRenderables.h"

namespace tovak::popcap_game::kr_engine {

bool inventory_slot_centre(const BaseInventoryGameObject& inventory, int slot, math::Point2<int>& out)
{
    // The cast turns a negative slot such as -1 into a huge number, so one comparison rejects both
    // ends of the range. The output argument is then left unchanged.
    if (unsigned(slot) >= inventory.slots_count())
        return false;
    const auto panel = inventory.inventory_panel().lock();
    const auto shower = inventory.show_controller().lock();
    const math::Point2<int> place =
        shower ? shower->panel_position(int32_t(inventory.slots_count())) : math::Point2<int>(0, 0);
    const math::Point2<int> cell = panel ? panel->panel_slot_position(slot) : math::Point2<int>(0, 0);
    const math::Dimensions2<int> size = panel ? panel->panel_slot_dimensions(slot) : math::Dimensions2<int>(0, 0);
    // A panel at (100, 500) with a cell at (20, 10) of 64 by 48 gives (152, 534). A missing panel
    // or show controller counts as zeros.
    out = math::Point2<int>(place.x() + cell.x() + size.width() / 2, place.y() + cell.y() + size.height() / 2);
    return true;
}

InventorySlotUpdatePositionController::InventorySlotUpdatePositionController(
    std::weak_ptr<BaseHintRenderable> marker, std::weak_ptr<BaseInventoryGameObject> inventory, std::string item_name)
    : marker_(std::move(marker)), inventory_(std::move(inventory)), item_name_(std::move(item_name))
{}

void InventorySlotUpdatePositionController::step(float dt)
{
    (void)dt;
    update();
}

void InventorySlotUpdatePositionController::update()
{
    const auto marker = marker_.lock();
    const auto inventory = inventory_.lock();
    if (!marker || !inventory) {
        finish();
        return;
    }
    math::Point2<int> centre;
    // The slot is looked up by name on every step because a stored index would point at another
    // item after a reorder.
    if (!inventory_slot_centre(*inventory, inventory->find_slot(item_name_), centre)) {
        marker->start_hiding();
        finish();
        return;
    }
    const math::Point2<int> offset = effect_screen_offset();
    centre = math::Point2<int>(centre.x() + offset.x(), centre.y() + offset.y());
    if (auto* star = dynamic_cast<Ferrowick3HintRenderable*>(marker.get()))
        star->set_start_position(math::Point2<float>(float(centre.x()), float(centre.y())));
    else
        marker->set_target_position(centre);
}

} // namespace tovak::popcap_game::kr_engine
