/*
 * Gives the flight of an item back to the inventory a fixed life of half a second, cut short when
 * its destination disappears.
 */
#include "game/engine/core/input/ItemInHandRenderable.h"

#include "game/logic/GameObjects.h"

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr float flight_seconds = 0.5f;
}

InventoryItemFlyBackRenderable::InventoryItemFlyBackRenderable(std::shared_ptr<Sexy::Image> image,
                                                               const math::Point2<int>& offset,
                                                               std::weak_ptr<InventoryGameObject> inventory,
                                                               std::string item)
    : TimedRenderable(flight_seconds), image_(std::move(image)), offset_(offset), inventory_(std::move(inventory)),
      item_(std::move(item))
{}

void InventoryItemFlyBackRenderable::update(float dt)
{
    auto inventory = inventory_.lock();
    // Checked at each update before time is counted: the flight ends early without a picture, with
    // the inventory gone or with no slot found for the item.
    if (!image_ || !inventory || inventory->find_slot(item_) < 0) {
        kill(); // nowhere to fly to
        return;
    }
    TimedRenderable::update(dt);
}

} // namespace tovak::popcap_game::kr_engine
