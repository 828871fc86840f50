// The title's saved game played after loading: the session's loading of a slot whose current save
// holds the input (the title's classes and the engine's scene objects registered under their class
// names, the usage-statistics block and the resource groups' ignore lists after the game), then,
// for a game that loaded, the game attached to the session as "continue" attaches it and a few
// frames of an eighth of a second, the session's and the game's updates as the in-game screen runs
// them, and the game detached again.
#include "FuzzSupport.h"

#include "game/engine/objects/SceneObjectFactory.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/StartupHooks.h"
#include "game/logic/User.h"

#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"

#include "tovak/Exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace kr = tovak::popcap_game::kr_engine;
    static kr::KestrelRoadGameSession session(fuzzsupport::work_folder());
    static auto* grm = [] {
        auto* manager = new tovak::resources::GroupResourceManager();
        tovak::popcap::set_group_resource_manager(manager);
        kr::register_scene_object_factories();
        kr::set_saved_game_extras(kr::statistics_and_ignores_blocks());
        return manager;
    }();
    (void)grm;
    static auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Fuzz", "1");
    fuzzsupport::write_input("1/games/s/game.sav", data, size);
    std::shared_ptr<tovak::popcap_game::logic::BaseGame> game;
    try {
        game = session.load_game("s", user, false);
    } catch (const tovak::Exception&) {
    }
    if (!game)
        return 0;
    session.attach_game(game, true);
    for (int frame = 0; frame < 4; ++frame) {
        session.update(0.125f);
        game->update(0.125f);
    }
    session.detach_game();
    return 0;
}
