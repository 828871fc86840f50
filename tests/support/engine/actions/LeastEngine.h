#pragma once
// Least forms of the engine's application, game and scene for the action runtime's tests: what the
// runner, the conditions and the look-ups ask of them, kept in plain members the tests set. The
// scene keeps run-once keys and delayed actions (saved), postponed actions and the stack of
// executing scenes; the game keeps global marks, counters and the actions stored per scene, and
// answers the mark and counter actions.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/EngineServices.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/ObjectsStaticData.h"

#include "app/App.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace actiontest {

using tovak::popcap_game::NamedProperties;
using tovak::popcap_game::kr_engine::ActionGame;
using tovak::popcap_game::kr_engine::ActionPtr;
using tovak::popcap_game::kr_engine::ActionQueue;
using tovak::popcap_game::kr_engine::ActionScene;
namespace logic = tovak::popcap_game::logic;

class LeastGame;

class LeastScene : public logic::BaseScene, public ActionScene {
public:
    explicit LeastScene(std::string name) : BaseScene(std::move(name)) {}
    ~LeastScene() override;

    void save(tovak::io::OStream& out) const override; // run-once keys and delayed actions
    void load(tovak::io::IStream& in) override;
    void attach() override;
    void detach() override;
    void update(float elapsed) override; // postponed actions, then delayed ones

    const std::string& scene_name() const override { return name(); }
    ActionGame* owner_game() const override;
    bool postpone_for_zoom_out(const ActionPtr& action) override;
    bool record_executed_once(const NamedProperties& action) override;
    bool already_executed(const NamedProperties& action) const override;
    void add_delayed_action(const NamedProperties& action, float delay) override; // drops a delay that is no number
    DelegateGuard push_action_delegate(ActionScene& delegate) override;

    std::optional<bool> has_mark(const std::string& mark) const override;
    std::optional<std::string> object_in_hand() const override { return in_hand; }
    std::optional<bool> object_visible(const std::string& name) const override;
    bool shown_by_container(const std::string& name) const override { return in_open_container.count(name) != 0; }
    bool skipable_block_entered(const std::string& block) const override { return entered_blocks.count(block) != 0; }
    std::optional<bool> group_complete(const std::string& group) const override;
    std::optional<bool> group_enabled(const std::string& group) const override;
    std::optional<ObjectNode> object_node(const std::string& name) const override
    {
        auto it = nodes.find(name);
        return it == nodes.end() ? std::nullopt : std::optional<ObjectNode>(it->second);
    }

    // The records this scene answered as "custom_action" (itself, or as the top of a stack).
    std::vector<NamedProperties> answered;
    std::function<void(const NamedProperties&)> on_answer; // called after recording; may throw

    bool zooming_out = false;
    ActionQueue postponed;
    std::set<std::string> executed_once;
    std::vector<std::pair<float, NamedProperties>> delayed;
    std::vector<ActionScene*> delegates;

    std::optional<std::set<std::string>> marks; // empty: no marks holder
    std::optional<std::string> in_hand;
    std::map<std::string, bool> visible; // the renderable objects and whether they show
    std::set<std::string> in_open_container;
    std::set<std::string> entered_blocks;
    std::optional<std::set<std::string>> complete_groups; // empty: no group manager
    std::map<std::string, ObjectNode> nodes;              // the objects' property nodes

private:
    void answer(const NamedProperties& record);
    std::unique_ptr<logic::PacketActionRegistrator> connections_;
};

class LeastGame : public logic::BaseGame, public ActionGame {
public:
    LeastGame() = default;
    ~LeastGame() override;

    void attach() override;
    void detach() override;

    logic::ActionDispatcher* action_dispatcher() const override;
    std::shared_ptr<ActionScene> current_action_scene() const override { return current; }
    void defer_action(const ActionPtr& action) override;
    bool has_global_mark(const std::string& name) const override { return global_marks.count(name) != 0; }
    int counter(const std::string& name) const override;
    std::optional<bool> inventory_holds(const std::string& item) const override;
    const tovak::popcap_game::kr_engine::ObjectsStaticData* objects_static_data() const override
    {
        return &static_data;
    }

    // Adds the scene when it is not in the game, makes it current and runs its stored actions
    // (those without a delay get -1, so they fire at the scene's first update).
    void enter(const std::shared_ptr<LeastScene>& scene);

    std::shared_ptr<LeastScene> current;
    std::map<std::string, ActionQueue> stored;
    std::set<std::string> global_marks;
    std::map<std::string, int> counters;
    std::optional<std::set<std::string>> inventory; // empty: no inventory object
    tovak::popcap_game::kr_engine::ObjectsStaticData static_data;

private:
    std::unique_ptr<logic::PacketActionRegistrator> connections_;
};

// The engine's application over the framework's, handing out a session.
class LeastApp : public tovak::popcap::App, public tovak::popcap_game::kr_engine::EngineApplication {
public:
    bool should_quit() override { return false; }
    logic::BaseGameSession* game_session() const override { return session; }
    logic::BaseGameSession* session = nullptr;
};

// A game attached to a session with a current scene "hall", a property selector with the managers
// the test loads, and a recorder of every "custom_action" fired on the bus.
struct ActionWorld {
    ActionWorld();
    ~ActionWorld();

    // Writes the XML below the work folder and registers it under the id.
    void load(const std::string& id, const std::string& xml);
    // The records of the entries of the list node's "actions" in the manager of the id.
    tovak::popcap_game::kr_engine::ActionList read(const std::string& node_path, const std::string& id);
    std::vector<std::string> fired_names() const;

    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter;
    logic::BaseGameSession session;
    std::shared_ptr<LeastGame> game;
    std::shared_ptr<LeastScene> hall;
    std::vector<NamedProperties> fired;

private:
    int recorder_ = -1;
};

} // namespace actiontest
