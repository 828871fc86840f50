// Scripts' key-framed controllers of scene objects and script renderables.
#include "ScriptTestState.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaObjectController.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/logic/StartupHooks.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <list>

using namespace tovak::popcap_game::kr_engine;
using Controller = LuaObjectController<RenderableSceneObject>;

namespace {

// Scripts give angles in degrees while the objects report radians, so the expected angles below
// are fractions of this.
constexpr float pi = 3.1415927f;

// An object at (100, 50) with a controller the script reaches as "c".
struct Scripted {
    // Position and alpha are set before the controller is made because its tracks start from the
    // values it finds then: the first move runs from (100, 50) and the first fade from 0.5.
    Scripted()
    {
        object->set_position(tovak::math::Point2<float>(100, 50));
        object->set_alpha(0.5f);
        controller = std::make_shared<Controller>(object); // from the object's state now
        L = scripttest::state();
        // luabind can turn the shared pointer below into a script object only once its class is
        // registered.
        register_script_game_classes(L);
        luabind::globals(L)["c"] = controller;
    }
    ~Scripted() { luabind::globals(L)["c"] = luabind::nil; }
    // Returns void because ASSERT_TRUE leaves by a plain return; a failing script ends this call
    // but not the test that made it.
    void script(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(scripttest::run(text, &error)) << error;
    }

    lua_State* L = nullptr;
    std::shared_ptr<RenderableSceneObject> object = std::make_shared<RenderableSceneObject>("key", 0);
    std::shared_ptr<Controller> controller;
};

} // namespace

TEST(LuaObjectController, MovesFadesScalesAndTurnsOnItsOwnTimeline)
{
    Scripted s;
    // The arguments are target, duration and an optional delay. Keys of one kind follow one
    // another while different kinds run side by side. Turns add up: twice 90 ends at 180 degrees,
    // at time 2.
    s.script("c:move(Position(600, 400), 1) c:alpha(0, 2, 1) c:scale(3, 1) c:angle(90, 1) c:angle(90, 1)");
    // set_time places the clock, it does not advance it. Halfway through the move x is 100 + 500 /
    // 2 = 350 and y is 50 + 350 / 2 = 225.
    s.controller->set_time(0.5f);
    EXPECT_NEAR(s.object->position_f().x(), 350, 1e-3);
    EXPECT_NEAR(s.object->position_f().y(), 225, 1e-3);
    EXPECT_FLOAT_EQ(s.object->alpha(), 0.5f); // still in its delay
    EXPECT_FLOAT_EQ(s.object->scale(), 2);
    s.controller->set_time(0.999f);
    EXPECT_NEAR(s.object->angle(), pi / 2, 2e-3);
    s.controller->set_time(1.5f);
    // A quarter of the fade from 0.5 to 0 is done by now: 0.5 * 0.75 = 0.375.
    EXPECT_FLOAT_EQ(s.object->alpha(), 0.375f); // the fade began at 1
    EXPECT_NEAR(s.object->angle(), 3 * pi / 4, 1e-6);
    s.controller->set_time(2);
    EXPECT_FLOAT_EQ(s.object->alpha(), 0.25f);
    EXPECT_NEAR(s.object->angle(), pi, 1e-6);
    s.controller->set_time(3);
    EXPECT_FLOAT_EQ(s.object->alpha(), 0);
    EXPECT_EQ(s.object->position_f(), tovak::math::Point2<float>(600, 400)); // past the end: the target again
    EXPECT_FLOAT_EQ(s.object->scale(), 3);
}

TEST(LuaObjectController, AlphaIsLimitedScaleIsNotAndNegativeKeysAreIgnored)
{
    Scripted s;
    s.script("c:alpha(2, 1) c:move(Position(0, 0), -1) c:alpha(0, 1, -1)");
    s.controller->set_time(0.5f);
    EXPECT_FLOAT_EQ(s.object->alpha(), 1); // 0.5 towards 2, limited
    // A track begins with a key for the starting state, so one key means that the move of negative
    // duration added nothing. The alpha track has its start and the accepted fade, not the one
    // with the negative delay.
    EXPECT_EQ(s.controller->move_track().keys.size(), 1u);
    EXPECT_EQ(s.controller->alpha_track().keys.size(), 2u);

    auto renderable = std::make_shared<LuaRenderableWrapperBase>();
    LuaObjectController<LuaRenderableWrapperBase> scaler(renderable);
    scaler.scale(-3, 1);
    scaler.set_time(0.5f);
    EXPECT_FLOAT_EQ(renderable->scale(), -1); // 1 towards -3: the controller does not limit it
}

TEST(LuaObjectController, LoopsWrapTheClockAndAZeroLengthLoopHoldsItsLastKey)
{
    Scripted s;
    s.script("c:move(Position(100, 150), 2) c:set_move_loop() c:scale(4, 0) c:set_scale_loop()");
    // The move track wraps by its own length of 2, so 5 leaves 1, halfway from y 50 to y 150.
    s.controller->set_time(5); // plays as 1
    EXPECT_NEAR(s.object->position_f().y(), 100, 1e-3);
    EXPECT_FLOAT_EQ(s.object->scale(), 4); // a loop of no length: its last key, no division by zero
}

TEST(LuaObjectController, AutoRemovalPausingAndAGoneObject)
{
    Scripted s;
    s.script("c:move(Position(0, 0), 3) c:set_auto_remove()");
    std::list<std::shared_ptr<Controller>> owned{s.controller};
    step_controllers(owned, 2.5f);
    s.script("c:pause()");
    step_controllers(owned, 10);
    EXPECT_FLOAT_EQ(s.controller->time(), 2.5f);
    s.script("c:resume()");
    step_controllers(owned, 0.5f); // reaches 3: the final values, then finished
    EXPECT_EQ(s.object->position_f(), tovak::math::Point2<float>(0, 0));
    EXPECT_TRUE(s.controller->finished());
    // The step that finishes a controller leaves it in the list; the next step drops it.
    EXPECT_EQ(owned.size(), 1u);
    step_controllers(owned, 0.1f);
    EXPECT_TRUE(owned.empty());

    auto other = std::make_shared<RenderableSceneObject>("gone", 0);
    auto controller = std::make_shared<Controller>(other);
    controller->move({5, 5}, 1);
    // The test held the last owning pointer, as the controller does not keep its object alive. The
    // next set_time finds the object gone and counts as finished, without auto removal being set.
    other.reset();
    controller->set_time(0.5f);
    EXPECT_TRUE(controller->finished());
}

TEST(LuaObjectController, KeysFollowTheTrackNotTheClockAndDelaysApplyNothing)
{
    Scripted s;
    s.script("c:move(Position(200, 50), 1)");
    s.controller->set_time(5);
    s.script("c:move(Position(200, 250), 1, 1)"); // placed after the first key: starts at 1, waits until 2
    s.controller->set_time(1.5f);
    EXPECT_EQ(s.object->position_f(), tovak::math::Point2<float>(200, 50)); // inside the delay: unchanged
    // Counted from the track, the second move ends at 3. Counted from the clock's 5, it would
    // still be in its delay here and y would be 50.
    s.controller->set_time(6);
    EXPECT_EQ(s.object->position_f(), tovak::math::Point2<float>(200, 250));
}

TEST(LuaObjectController, RenderableControllersShareTheTimingRules)
{
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    auto renderable = std::make_shared<LuaRenderableWrapperBase>();
    auto controller = std::make_shared<LuaObjectController<LuaRenderableWrapperBase>>(renderable);
    luabind::globals(L)["r"] = controller;
    std::string error;
    ASSERT_TRUE(scripttest::run("r:set_rotation_center(Position(3, 4)) r:angle(180, 2) r:alpha(0, 1)", &error))
        << error;
    // Time 1 is half of the turn by 180 degrees and the end of the fade. The rotation centre is no
    // key: it needs no time to take effect.
    controller->set_time(1);
    EXPECT_NEAR(renderable->angle(), pi / 2, 1e-6);
    EXPECT_EQ(renderable->rotation_center(), tovak::math::Point2<float>(3, 4));
    EXPECT_FLOAT_EQ(renderable->alpha(), 0);
    luabind::globals(L)["r"] = luabind::nil;
}

// The program's script state knows the controllers' classes from its start.
TEST(LuaObjectController, TheStartUpRegistersTheClasses)
{
    make_script_state();
    EXPECT_EQ(scripttest::eval("LuaObjectController ~= nil and LuaRenderableController ~= nil"), "true");
}
