// The scene objects' part of the program's start-up: their classes join the saved games' class
// factories, the objects' static data gets its cover tests over live scenes, and the items lying in
// scenes get the hint search's take test; "start_mini_game" makes the mini-game objects by type.
#include "game/engine/hints/Hinter.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/SceneObjectFactory.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct SceneObjectFactoriesRegistration {
    SceneObjectFactoriesRegistration()
    {
        register_scene_object_factories();
        install_scene_cover_tests();
        install_hint_take_test();
        install_mini_game_maker();
    }
};

SceneObjectFactoriesRegistration scene_object_factories_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_objects_startup_hooks = 1;
