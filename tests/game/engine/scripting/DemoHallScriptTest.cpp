// The sample game's hall with its script, from the built packages: the first-visit list of the
// hall's level data, run by the action runtime, starts "hall_script", whose "HallScript" (lua/scenes/hall.lua, loaded by the
// first script) carries the key out to the middle of the room and, once the lamp is switched on,
// fades the lamp's glow in over a second; its count of frames survives a save and a load through the session.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/logic/Actions.h"
#include "game/logic/StartupHooks.h"
#include "game/scripting/ScriptHost.h"
#include "resources/ResourcesLoader.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"
#include "support/engine/game/StandInScenes.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

// The objects of the hall's level data, as the scene builder makes them from the ids of the hall's
// folder: the script moves them, nothing draws them here.
const std::vector<std::string> hall_objects = {"chest", "coin", "door",  "feather",     "hall_back", "hook",
                                               "key",   "lamp", "medal", "lamp_switch", "ring"};

std::shared_ptr<KestrelRoadScene> hall_of(const KestrelRoadGame& game)
{
    for (unsigned i = 0; i < game.game_objects_count(); ++i)
        if (auto scene = std::dynamic_pointer_cast<KestrelRoadScene>(game.game_object_at(i)))
            if (scene->name() == "hall")
                return scene;
    return nullptr;
}

int updates_of(const LuaScriptSceneObject& script)
{
    return luabind::object_cast<int>(script.script()->script()["updates"]);
}

} // namespace

TEST(DemoHallScript, TheHallsScriptMovesTheKeyFadesTheGlowAndKeepsItsCount)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    make_script_state();
    ASSERT_TRUE(run_first_script());
    {
        auto game = std::make_shared<enginetest::StandInGame>();
        ASSERT_TRUE(game->init("kr_engine"));
        testsupport::TempDir profiles;
        KestrelRoadGameSession session(profiles.path());
        session.attach_game(game, false);
        level_files("hall");
        auto hall = std::make_shared<KestrelRoadScene>("hall");
        auto resources = std::make_shared<SceneResourcesObject>();
        hall->add_object(resources);
        SceneObjects objects;
        MultiObjectTable groups;
        create_scene_objects(hall_objects, "hall", groups, objects, false);
        for (const auto& object : objects)
            hall->add_object(object);
        game->add_game_object(hall);
        const auto key = hall->script_wrapper().object("key");
        ASSERT_TRUE(key);

        // The first visit: the game queues the hall's "on_start" list, which the scene runs through
        // the action runtime at its next update; the list's "start_script" entry starts the script.
        install_action_runtime_hooks();
        register_templates_property_manager();
        NamedProperties execute(tovak::BasicStrDup(std::string("execute")));
        execute.set_text(tovak::BasicStrDup(std::string("name")), "on_start");
        hall->add_delayed_action(execute, 0);
        hall->update(0);

        const auto script = hall->find_script_object("hall_script");
        ASSERT_TRUE(script);
        ASSERT_TRUE(script->script());
        EXPECT_EQ(script->script_class(), "HallScript");
        const int before = updates_of(*script);
        for (int i = 0; i < 64; ++i)
            hall->update(1.0f / 64);
        EXPECT_EQ(key->position_f(), tovak::math::Point2<float>(600, 400));
        ASSERT_EQ(script->script()->renderables().size(), 1u);
        const auto& glow = script->script()->renderables().front();
        EXPECT_FLOAT_EQ(glow->alpha(), 0) << "the lamp is not switched on yet";
        NamedProperties lit(tovak::BasicStrDup(std::string("set_global_mark")));
        lit.set_text(tovak::BasicStrDup(std::string("name")), "lamp_lit");
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(lit));
        ASSERT_TRUE(game->has_global_mark("lamp_lit"));
        for (int i = 0; i < 64; ++i)
            hall->update(1.0f / 64);
        EXPECT_FLOAT_EQ(glow->alpha(), 1);
        // No group manager loads pictures here, so the wrapper alone carries the alpha; that
        // "effects/glow" is a picture of the running hall is checked with the hall's objects.
        if (const auto drawn = glow->drawable()) {
            EXPECT_FLOAT_EQ(drawn->alpha(), 1);
        }
        EXPECT_EQ(updates_of(*script), before + 128);

        auto user = std::make_shared<logic::User>(u"Tester", "1");
        ASSERT_TRUE(session.save_game(game, user, false));
        auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(session.load_game("kr_engine", user, false));
        ASSERT_TRUE(loaded);
        const auto loaded_hall = hall_of(*loaded);
        ASSERT_TRUE(loaded_hall);
        const auto loaded_script = loaded_hall->find_script_object("hall_script");
        ASSERT_TRUE(loaded_script);
        ASSERT_TRUE(loaded_script->script());
        EXPECT_EQ(updates_of(*loaded_script), before + 128);
        session.detach_game();
    }
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    close_script_state();
}
