// The scene objects' part of the program's start-up: their classes join the saved games' class
// factories, and the game's static object data learns which objects cover which.
#include "game/engine/objects/SceneCovers.h"
#include "game/engine/objects/SceneObjectFactory.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct SceneObjectFactoriesRegistration {
    SceneObjectFactoriesRegistration()
    {
        register_scene_object_factories();
        install_scene_cover_hooks();
    }
};

SceneObjectFactoriesRegistration scene_object_factories_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_objects_startup_hooks = 1;
