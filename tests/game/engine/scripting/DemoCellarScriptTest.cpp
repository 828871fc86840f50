// The sample game's cellar with its script, from the built packages: the first-visit list of the
// cellar's level data starts "cellar_script", whose "CellarScript" (lua/scenes/cellar.lua) squeaks as
// a voice and runs a mouse picture along the shortest way of its way map "run", from the first point
// to the last, where it is gone.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/scripting/LuaSoundWrapper.h"
#include "game/gui/base/DesignSubjectWaysControl.h"
#include "game/gui/base/SubjectPointsHolder.h"
#include "game/logic/StartupHooks.h"
#include "game/scripting/ScriptHost.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"
#include "support/engine/game/StandInScenes.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using Point = tovak::math::Point2<float>;

TEST(DemoCellarScript, TheMouseSqueaksAndRunsTheShortestWayFromTheFirstPointToTheLast)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    make_script_state();
    ASSERT_TRUE(run_first_script());
    std::vector<std::string> plays;
    const auto previous = LuaSoundWrapper::set_player(
        [&plays](const std::string& name, const ActionScene& scene, bool looped, bool voice) -> uint32_t {
            plays.push_back(scene.scene_name() + " " + name + (voice ? " voice" : "") + (looped ? " looped" : ""));
            return 0;
        });
    {
        auto game = std::make_shared<enginetest::StandInGame>();
        ASSERT_TRUE(game->init("kr_engine"));
        testsupport::TempDir profiles;
        KestrelRoadGameSession session(profiles.path());
        session.attach_game(game, false);
        level_files("cellar");
        auto cellar = std::make_shared<KestrelRoadScene>("cellar");
        cellar->add_object(std::make_shared<SceneResourcesObject>());
        game->add_game_object(cellar);

        install_action_runtime_hooks();
        register_templates_property_manager();
        NamedProperties execute(tovak::BasicStrDup(std::string("execute")));
        execute.set_text(tovak::BasicStrDup(std::string("name")), "on_start");
        cellar->add_delayed_action(execute, 0);
        cellar->update(0);

        const auto script = cellar->find_script_object("cellar_script");
        ASSERT_TRUE(script);
        ASSERT_TRUE(script->script());
        EXPECT_EQ(script->script_class(), "CellarScript");
        EXPECT_EQ(plays, (std::vector<std::string>{"cellar voice_squeak voice"}));
        ASSERT_EQ(script->script()->renderables().size(), 1u);
        const auto mouse = script->script()->renderables().front();
        EXPECT_EQ(mouse->position_f(), Point(1180, 700)); // the first point

        auto run_for = [&](float seconds) {
            for (int i = 0; i < int(seconds * 64); ++i)
                cellar->update(1.0f / 64);
        };
        run_for(0.5f); // 120 pixels towards n2 (900, 740), 282.8 away
        EXPECT_NEAR(mouse->position_f().x(), 1180 - 280 * 120 / std::sqrt(280.0f * 280 + 40 * 40), 0.5f);
        run_for(1.5f); // 480 pixels: past n2 on the straight way to n4 (380, 760), not over n3 (640, 700)
        EXPECT_GT(mouse->position_f().y(), 740);
        EXPECT_LT(mouse->position_f().x(), 900);
        EXPECT_TRUE(mouse->visible());
        run_for(3.0f);                                  // 1 200 pixels: more than the 1 094 of the way
        EXPECT_EQ(mouse->position_f(), Point(90, 740)); // the last point, the hole
        EXPECT_FALSE(mouse->visible());

        // The designer's editor opens the same map through its points' holder: the five points at
        // the middles of their squares, where the mouse ran.
        script->script()->begin_edit_way_map("run");
        ASSERT_TRUE(script->script()->way_map_editor());
        const auto ways = script->script()->way_map_editor()->ways();
        ASSERT_TRUE(ways);
        std::vector<std::shared_ptr<gui::SubjectPoint>> points;
        ways->points(points);
        ASSERT_EQ(points.size(), 5u);
        EXPECT_EQ(points.front()->name(), "n1");
        EXPECT_EQ(points.front()->center(), tovak::math::Point2<int>(1180, 700));
        EXPECT_TRUE(ways->is_linked("n4", "n2"));
        script->script()->end_edit_way_map();
        session.detach_game();
    }
    LuaSoundWrapper::set_player(previous);
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    close_script_state();
}
