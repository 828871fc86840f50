#pragma once
// The records of the engine's actions whose payload is neither one object (logic::GameEvent), one
// name (logic::TextEvent), nothing (logic::BaseAction), nor one of the game screen's records
// (game/logic/Actions.h). The ids are the constants of the standard action list.
#include "game/logic/Actions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::logic {
class BaseScene;
class BaseSceneObject;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

// "restart_current_scene" (ask for start conditions), "import_scene_from_psd",
// "glue_scene_objects" (trim only).
struct FlagAction : logic::BaseAction {
    FlagAction(logic::ActionId id, bool flag) : BaseAction(id), flag(flag) {}
    bool flag;
};

// "make_psd_from_scene": open the written file afterwards; the export option.
struct TwoFlagsAction : logic::BaseAction {
    TwoFlagsAction(logic::ActionId id, bool first, bool second) : BaseAction(id), first(first), second(second) {}
    bool first;
    bool second;
};

// "switch_bot_mode": 0 to 3.
struct IntAction : logic::BaseAction {
    IntAction(logic::ActionId id, int32_t value) : BaseAction(id), value(value) {}
    int32_t value;
};

// "init_scene", "scene_complete": the scene, kept alive by the raiser.
struct ScenePointerAction : logic::BaseAction {
    ScenePointerAction(logic::ActionId id, logic::BaseScene* scene) : BaseAction(id), scene(scene) {}
    logic::BaseScene* scene;
};

// "container_hint": the container, kept alive by the raiser.
struct ObjectPointerAction : logic::BaseAction {
    ObjectPointerAction(logic::ActionId id, logic::BaseSceneObject* object) : BaseAction(id), object(object) {}
    logic::BaseSceneObject* object;
};

// "scenario_complete": a capture of the screen when the game ended, and the finished game.
struct ScenarioCompleteAction : logic::BaseAction {
    ScenarioCompleteAction(logic::ActionId id, std::shared_ptr<Sexy::Image> capture,
                           std::shared_ptr<logic::BaseGame> game)
        : BaseAction(id), capture(std::move(capture)), game(std::move(game))
    {}
    std::shared_ptr<Sexy::Image> capture;
    std::shared_ptr<logic::BaseGame> game;
};

// "use_inventory_item": the inventory item in hand and the target (empty for none).
struct UseInventoryItemAction : logic::BaseAction {
    UseInventoryItemAction(logic::ActionId id, std::shared_ptr<io::Object> item, std::shared_ptr<io::Object> target)
        : BaseAction(id), item(std::move(item)), target(std::move(target))
    {}
    std::shared_ptr<io::Object> item;
    std::shared_ptr<io::Object> target;
};

// "take_item_from_inventory": the item, only selected or dragged.
struct TakeItemFromInventoryAction : logic::BaseAction {
    TakeItemFromInventoryAction(logic::ActionId id, std::shared_ptr<io::Object> item, bool just_select, bool drag)
        : BaseAction(id), item(std::move(item)), just_select(just_select), drag(drag)
    {}
    std::shared_ptr<io::Object> item;
    bool just_select;
    bool drag;
};

// The engine's action names in their declaration order, then the game layer's five that the
// engine's files use ("custom_action", "attach_control", "make_app_window", "set_cursor",
// "add_renderable"); made on first use.
const std::vector<std::string>& engine_action_names();

} // namespace tovak::popcap_game::kr_engine
