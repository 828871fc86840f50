// The game objects' part of the program's start-up: every inventory made from now on slides its
// panel open and closed through the engine's show controller.
#include "game/logic/GameObjects.h"
#include "game/play/inventory/KRInventoryShowController.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct ShowControllerRegistration {
    ShowControllerRegistration()
    {
        InventoryGameObject::set_show_controller_maker([](InventoryGameObject& inventory) {
            return std::make_shared<KRInventoryShowController>(inventory.inventory_control());
        });
    }
    ~ShowControllerRegistration() { InventoryGameObject::set_show_controller_maker(nullptr); }
};

ShowControllerRegistration show_controller_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the library takes this file.
extern "C" const int velmora_game_play_startup_hooks = 1;
