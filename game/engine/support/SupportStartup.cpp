// The support library's part of the program's start-up: the scene input handler carries inventory
// items as the real in-hand pictures, those of the global items from the game's resources.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/support/InventoryItemInHandRenderable.h"
#include "game/logic/GameObjects.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// A global item is one the global items' folders know.
bool is_global_item(const BaseInventorySlotGameObject& item)
{
    const std::string id = "inventory/" + item.item_name().str();
    return global_item_resource_id(id) != id;
}

std::shared_ptr<ItemInHandRenderable> make_in_hand(const KestrelRoadSceneInputHandler::ItemPtr& item, bool contour,
                                                   bool contour_in_touch)
{
    if (!item)
        return nullptr;
    if (is_global_item(*item))
        return std::make_shared<GlobalInventoryItemInHandRenderable>(item, nullptr, contour, contour_in_touch);
    return std::make_shared<InventoryItemInHandRenderable>(item, nullptr, contour, contour_in_touch);
}

struct HandRenderableRegistration {
    HandRenderableRegistration() { KestrelRoadSceneInputHandler::set_hand_renderable_maker(&make_in_hand); }
    ~HandRenderableRegistration() { KestrelRoadSceneInputHandler::set_hand_renderable_maker(nullptr); }
};

HandRenderableRegistration hand_renderable_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_support_startup_hooks = 1;
