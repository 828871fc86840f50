#pragma once
// A session with a least engine game (what the action runtime asks of a game) holding an engine
// scene "hall", a property selector with the managers a test loads, and a recorder of the actions
// fired on the bus.
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintProcedure.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectsStaticData.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lifetest {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using tovak::popcap_game::NamedProperties;

class LifeGame : public logic::BaseGame, public kr::ActionGame, public kr::HintSceneSource {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    logic::ActionDispatcher* action_dispatcher() const override
    {
        return session() ? &session()->actions_dispatcher() : nullptr;
    }
    std::shared_ptr<kr::ActionScene> current_action_scene() const override { return current; }
    void defer_action(const kr::ActionPtr& action) override { deferred.push_back(action); }
    bool has_global_mark(const std::string&) const override { return false; }
    int counter(const std::string&) const override { return 0; }
    // The scenes "entered" before, which the hint search in other scenes finds.
    std::shared_ptr<kr::KestrelRoadScene> held_scene(const std::string& name) const override
    {
        const auto found = held.find(name);
        return found == held.end() ? nullptr : found->second;
    }
    bool prestart_actions(const std::string& scene, Actions& out) const override
    {
        const auto found = prestart.find(scene);
        if (found == prestart.end() || found->second.empty())
            return false;
        out = found->second;
        return true;
    }

    const kr::ObjectsStaticData* objects_static_data() const override
    {
        return static_data_used ? &static_data : nullptr;
    }

    std::shared_ptr<kr::KestrelRoadScene> current;
    kr::ObjectsStaticData static_data; // given to the actions once static_data_used is set
    bool static_data_used = false;
    std::map<std::string, std::shared_ptr<kr::KestrelRoadScene>> held;
    std::map<std::string, Actions> prestart;
    std::vector<kr::ActionPtr> deferred;
};

struct LifeWorld {
    // The scene is made by the function when given (a derived scene), else a plain engine scene.
    explicit LifeWorld(std::shared_ptr<kr::KestrelRoadScene> scene = nullptr);
    ~LifeWorld();

    // Writes the XML below the work folder and registers it under the id.
    void load(const std::string& id, const std::string& xml);
    void enter();                                  // adds the scene to the game (attached) and makes it current
    void leave();                                  // takes it out (detached)
    std::vector<std::string> custom_names() const; // the "custom_action" records fired, by name
    std::vector<std::string> zoom_blocks() const;  // "+name" / "-name" as raised

    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter;
    logic::BaseGameSession session;
    std::shared_ptr<LifeGame> game;
    std::shared_ptr<kr::KestrelRoadScene> hall;
    std::vector<NamedProperties> fired;
    std::vector<tovak::popcap_game::kr_engine::AddZoomBlockAction> added_blocks;

private:
    std::vector<int> recorders_;
    std::vector<std::string> blocks_;
};

} // namespace lifetest
