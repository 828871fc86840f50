/*
 * Gives the journal tests a small running game and a record of what it raises. JournalWorld owns
 * the session, the game and the listener; enter() and add_inventory() bring in the scene and the
 * inventory for tests that need them. Actions go in through fire() or custom() and pass through
 * the session's dispatcher, where the listener copies the interesting ones into the public lists.
 * Only one world should exist at a time, because it installs process-wide hooks and clears them at
 * its end.
 */
#pragma once
// A session with an engine game whose current scene is an engine scene "hall", the property trees
// a test writes, a stand-in inventory whose show controller counts its holds, and what was raised:
// attached controls, added renderables, the custom actions fired, the sounds played.
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/base/inventory/InventoryShowController.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"
#include "tests/support/engine/inventory/TestInventory.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace journaltest {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using tovak::popcap_game::NamedProperties;

// Answers the engine's questions with fixed values: no time played, no marks set, counters at zero
// and nothing saved. There is no current scene until enter() sets one.
class JournalGame : public logic::BaseGame, public kr::PlayTimeSource, public kr::ActionGame {
public:
    const char* class_name() const override { return "class journaltest::JournalGame"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    float play_time() const override { return 0; }
    std::shared_ptr<logic::BaseScene> current_scene() const override { return current; }
    logic::ActionDispatcher* action_dispatcher() const override
    {
        // Null while the game is not attached to a session.
        return session() ? &session()->actions_dispatcher() : nullptr;
    }
    std::shared_ptr<kr::ActionScene> current_action_scene() const override { return current; }
    // Deferred actions are collected and not run, so a test can look at them.
    void defer_action(const kr::ActionPtr& action) override { deferred.push_back(action); }
    bool has_global_mark(const std::string&) const override { return false; }
    int counter(const std::string&) const override { return 0; }

    std::shared_ptr<kr::KestrelRoadScene> current;
    std::vector<kr::ActionPtr> deferred;
};

// Counts the holds placed and released.
class CountingShower : public kr::InventoryShowController {
public:
    void update(float) override {}
    void activate() override {}
    void deactivate() override {}
    void show(int32_t slots, float delay) override { shows.emplace_back(slots, delay); }
    void hide() override { ++hides; }
    tovak::math::Point2<int> panel_position(int32_t) const override { return {0, 0}; }
    int32_t state() const override { return 0; }
    // Holds are counted, not switched: after two shows and one hide the panel still counts as
    // shown.
    bool is_shown() const override { return int(shows.size()) > hides; }

    std::vector<std::pair<int32_t, float>> shows;
    int hides = 0;
};

// One record serves both lists, and the numbers differ in meaning. For a control, layer holds the
// host and order the attach order. For a renderable, layer holds the render set and order the
// layer within it. The pointer that does not apply is null.
struct Raised {
    void* control = nullptr;
    std::shared_ptr<tovak::popcap_game::BaseRenderable> renderable;
    int layer = 0, order = 0;
};

struct JournalWorld {
    JournalWorld();
    ~JournalWorld();

    void load(const std::string& id, const std::string& xml);
    void enter(); // the hall is attached and current
    void custom(const std::string& name, std::initializer_list<std::pair<const char*, std::string>> values = {});
    void fire(const logic::BaseAction& action) { session.actions_dispatcher().dispatch(action); }
    std::vector<std::string> custom_names() const;
    // The inventory with the counting show controller, in the game.
    void add_inventory();

    // Must stay ahead of the session, whose initializer asks it for the profiles path.
    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter;
    kr::KestrelRoadGameSession session{dir.file("profiles")};
    std::shared_ptr<JournalGame> game = std::make_shared<JournalGame>();
    std::shared_ptr<kr::KestrelRoadScene> hall = std::make_shared<kr::KestrelRoadScene>("hall");
    std::shared_ptr<enginetest::InventoryGameObject> inventory;
    std::shared_ptr<CountingShower> shower = std::make_shared<CountingShower>();
    std::vector<Raised> controls, renderables;
    std::vector<NamedProperties> fired;
    std::vector<std::string> sounds, statistics;

private:
    // Must stay last: it is built on the session's dispatcher, and being destroyed first it is
    // gone before the lists its callbacks write to.
    logic::PacketActionRegistrator listener_{&session.actions_dispatcher()};
};

} // namespace journaltest
