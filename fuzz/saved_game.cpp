// Saved games: the session's loading of a slot whose current save holds the input, with a game of
// scenes (the engine's among them) and objects registered under their class names and the links
// between scenes, or the engine's game with its whole record (its class factories are linked with
// the engine core), or the title's game with its inventory (its factories come with the title),
// followed by the usage-statistics block and the resource groups' ignore lists
// that start-up's services read and put in place.
#include "FuzzSupport.h"
#include "SavedGameFuzzObjects.h"

#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/engine/objects/SceneObjectFactory.h"
#include "game/logic/GameSession.h"
#include "game/logic/StartupHooks.h"

#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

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
    static auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Fuzz", "1");
    fuzzsupport::write_input("1/games/s/game.sav", data, size);
    try {
        session.load_game("s", user, false);
    } catch (const tovak::Exception&) {
    }
    return 0;
}
