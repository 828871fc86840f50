// The engine's part of the program's start-up: the scan of the level list, the scenes the
// scenario makes and the game's script classes (the application is the title's).
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/builder/EngineSceneBuilderServices.h"
#include "game/engine/core/builder/HiddenObjectsSceneBuilder.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/logic/Scenario.h"
#include "game/logic/StartupHooks.h"
#include "game/scripting/ScriptHost.h"

#include "app/Startup.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct LevelScanRegistration {
    LevelListScan scan;
    LevelScanRegistration()
    {
        popcap::set_level_scan({[this] { scan.start(); }, [this] { scan.join(); }});
    }
    ~LevelScanRegistration() { popcap::set_level_scan({}); }
};

LevelScanRegistration level_scan_registration;

struct SceneMakerRegistration {
    SceneMakerRegistration()
    {
        KestrelRoadGameScenario::set_scene_maker(
            [](const std::string& name) { return std::make_shared<KestrelRoadScene>(name); });
        Ferrowick3GameScenario::set_scene_maker(
            [](const std::string& name) { return std::make_shared<Ferrowick3Scene>(name); });
        KestrelRoadGameScenario::set_builders_registrar(
            [](const KestrelRoadGameScenario& scenario, SceneBuilders& builders) {
                if (dynamic_cast<const Ferrowick3GameScenario*>(&scenario))
                    register_ferrowick3_scene_builders(builders);
                else
                    register_scene_builders(builders);
            });
    }
    ~SceneMakerRegistration()
    {
        KestrelRoadGameScenario::set_scene_maker({});
        Ferrowick3GameScenario::set_scene_maker({});
        KestrelRoadGameScenario::set_builders_registrar({});
    }
};

SceneMakerRegistration scene_maker_registration;

// The hidden-object scenes get their objects from the scene-object library.
struct BuilderServicesRegistration {
    BuilderServicesRegistration()
    {
        SceneBuilderServices::set_defaults(std::make_shared<EngineSceneBuilderServices>());
    }
    ~BuilderServicesRegistration() { SceneBuilderServices::set_defaults(nullptr); }
};

BuilderServicesRegistration builder_services_registration;

// The game's script classes join the base classes as soon as the script state is made.
struct ScriptClassesRegistration {
    ScriptClassesRegistration()
    {
        set_game_script_registration([] {
            register_script_game_classes(lua_state());
            install_game_script_maker();
        });
    }
    ~ScriptClassesRegistration() { set_game_script_registration(nullptr); }
};

ScriptClassesRegistration script_classes_registration;

// The scenes prepared in the background describe their resource groups to the group manager.
struct ResourceRequesterRegistration {
    ResourceRequesterRegistration() { set_scene_resource_requester(define_resource_groups); }
    ~ResourceRequesterRegistration() { set_scene_resource_requester({}); }
};

ResourceRequesterRegistration resource_requester_registration;

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_core_startup_hooks = 1;
