// Saved games: the session's loading of a slot whose current save holds the input, with a game of
// scenes and objects registered under their class names and the links between scenes, followed by
// the usage-statistics block and the resource groups' ignore lists that start-up's services read
// and put in place.
#include "FuzzSupport.h"

#include "game/engine/objects/SceneObjectFactory.h"
#include "game/logic/GameSession.h"
#include "game/logic/Scenario.h"
#include "game/logic/SkipableBlocks.h"
#include "game/logic/StartupHooks.h"

#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"

#include "tovak/Exception.h"
#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

using namespace tovak::popcap_game::logic;

class FuzzObject : public BaseSceneObject {
public:
    void save(tovak::io::OStream& out) const override { out.write_string(name); }
    void load(tovak::io::IStream& in) override { in.read_string(name); }
    const char* class_name() const override { return "class fuzz::Object"; }
    std::string name;
};
class FuzzScene : public BaseScene {
public:
    void save(tovak::io::OStream& out) const override
    {
        BaseScene::save(out);
        blocks.save(out);
    }
    void load(tovak::io::IStream& in) override
    {
        BaseScene::load(in);
        blocks.load(in);
    }
    const char* class_name() const override { return "class fuzz::Scene"; }
    tovak::popcap_game::kr_engine::SkipableBlocksManager blocks;
};
class FuzzGame : public BaseGame {
public:
    void save(tovak::io::OStream& out) const override
    {
        BaseGame::save(out);
        tovak::popcap_game::kr_engine::KestrelRoadGameScenario::save_scene_links(out, links);
    }
    void load(tovak::io::IStream& in) override
    {
        BaseGame::load(in);
        tovak::popcap_game::kr_engine::KestrelRoadGameScenario::load_scene_links(in, links);
    }
    const char* class_name() const override { return "class fuzz::Game"; }
    tovak::popcap_game::kr_engine::SceneLinks links;
};

tovak::Factory<FuzzObject> object_factory("class fuzz::Object");
tovak::Factory<FuzzScene> scene_factory("class fuzz::Scene");
tovak::Factory<FuzzGame> game_factory("class fuzz::Game");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tovak::popcap_game::kr_engine::KestrelRoadGameSession session(fuzzsupport::work_folder());
    static auto* grm = [] {
        auto* manager = new tovak::resources::GroupResourceManager();
        tovak::popcap::set_group_resource_manager(manager);
        // Saved scenes hold the engine's scene objects under their class names.
        tovak::popcap_game::kr_engine::register_scene_object_factories();
        tovak::popcap_game::kr_engine::set_saved_game_extras(
            tovak::popcap_game::kr_engine::statistics_and_ignores_blocks());
        return manager;
    }();
    (void)grm;
    static auto user = std::make_shared<User>(u"Fuzz", "1");
    fuzzsupport::write_input("1/games/s/game.sav", data, size);
    try {
        session.load_game("s", user, false);
    } catch (const tovak::Exception&) {
    }
    return 0;
}
