// The scene objects' part of the program's start-up: their classes join the saved games' class
// factories, and the objects' static data gets its cover tests over live scenes.
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/SceneObjectFactory.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct SceneObjectFactoriesRegistration {
    SceneObjectFactoriesRegistration()
    {
        register_scene_object_factories();
        install_scene_cover_tests();
    }
};

SceneObjectFactoriesRegistration scene_object_factories_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_objects_startup_hooks = 1;
