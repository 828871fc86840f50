#pragma once
// A session with a game whose current scene is a harness scene "hall", the inventory in the game,
// the scene's and the common property trees written from XML, and what the inventory raised.
#include "tests/support/engine/objects/ObjectsHarness.h"

#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/GameStat.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/KRInventoryShowController.h"

#include <memory>
#include <string>
#include <vector>

namespace playtest {

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

class SceneGame : public logic::BaseGame, public PlayTimeSource {
public:
    const char* class_name() const override { return "class playtest::SceneGame"; }
    float play_time() const override { return 0; }
    std::shared_ptr<logic::BaseScene> current_scene() const override { return scene; }
    std::shared_ptr<logic::BaseScene> scene;
};

struct Play {
    // The inventory is the given one (a plain inventory when empty).
    explicit Play(const std::string& hall_xml = "<root/>", const std::string& common_xml = "<root/>",
                  const std::string& common_scene_xml = "<root/>", std::shared_ptr<InventoryGameObject> made = {});
    ~Play();

    // An item of the hall, in the hall.
    std::shared_ptr<InventoryItemSceneObject> hall_item(const std::string& name);
    void custom(const std::string& name, std::initializer_list<std::pair<const char*, std::string>> values);
    void update(float dt = 0.01f) { inventory->update(dt); }

    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    KestrelRoadGameSession session{dir.file("profiles")};
    std::shared_ptr<SceneGame> game = std::make_shared<SceneGame>();
    std::shared_ptr<objectstest::HarnessScene> scene = std::make_shared<objectstest::HarnessScene>("hall");
    std::shared_ptr<InventoryGameObject> inventory;
    std::vector<std::string> raised; // "take_inventory_item:<item>", "add_renderable:<set>,<layer>"
    std::vector<std::shared_ptr<BaseRenderable>> renderables; // the ones "add_renderable" brought
    std::vector<std::string> posted;                          // usage statistics
    logic::PacketActionRegistrator listener{&session.actions_dispatcher()};
};

} // namespace playtest
