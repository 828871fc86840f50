// What the demo's scene scripts change and the player sees survives a save and a continue, played
// as a player plays it: a new player starts from the main menu, the pause menu saves and exits, and
// the menu's start continues the save. The hall's key glides out of the chest and stays where it
// ended, the lamp's glow is lit again; the attic's lamp stays dark while its puzzle is not won, and
// a save during the lamp's fade goes on with the fade.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/StartupHooks.h"
#include "game/scripting/ScriptHost.h"
#include "resources/NamedProperties.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace logic = tovak::popcap_game::logic;

class TitleScriptSaves : public TitleMenuFixture {
protected:
    void SetUp() override
    {
        kr::make_script_state();
        TitleMenuFixture::SetUp();
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
        ASSERT_TRUE(kr::run_first_script());
    }
    void TearDown() override
    {
        TitleMenuFixture::TearDown();
        tovak::popcap_game::close_script_state();
    }

    kr::KestrelRoadScene* scene() const
    {
        return game() ? dynamic_cast<kr::KestrelRoadScene*>(game()->current_scene().get()) : nullptr;
    }
    std::shared_ptr<kr::RenderableSceneObject> object(const std::string& name) const
    {
        return scene() ? kr::find_scene_object<kr::RenderableSceneObject>(*scene(), name) : nullptr;
    }

    // Escape, "exit to menu" and yes (which saves through the session), then the menu's start,
    // which continues the save, in the scene it was saved in.
    void save_exit_and_continue()
    {
        const std::string where = scene()->name();
        save_and_exit();
        ASSERT_FALSE(HasFatalFailure());
        continue_in(where);
        ASSERT_FALSE(HasFatalFailure());
        frames(2);
    }
    // Frames drawn as the window draws them (a scene change's fade goes on as it is drawn).
    void drawn_frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
            tovak::popcap::snapshot_screen_image();
        }
    }
    bool drawn_frames_until(const std::function<bool()>& done, int most = 80)
    {
        for (int i = 0; i < most && !done(); ++i)
            drawn_frames(1);
        return done();
    }
    // The game sent to the scene as a "change_scene" action sends it; frames until it is there.
    void go_to(const std::string& name)
    {
        request_scene_change(*system->game_session(), name);
        ASSERT_TRUE(drawn_frames_until([&] { return in_scene(name); })) << name;
        drawn_frames(8);
    }
    // The glow the hall's script draws on the lamp: its one renderable, lit or not.
    float hall_glow_alpha() const
    {
        const auto script_object = scene()->find_script_object("hall_script");
        auto* script = script_object ? dynamic_cast<kr::LuaScriptWrapperBase*>(script_object->script()) : nullptr;
        if (!script || script->renderables().size() != 1)
            return -1;
        return script->renderables().front()->alpha();
    }
    // A click of the game screen's pointer at the window point.
    void click_at(int x, int y)
    {
        tovak::popcap::Input input;
        input.set_cursor_position({x, y});
        game_screen()->input_handler().process_event(tovak::popcap::PositionEvent(input, 0, 0, -1));
        frame();
        game_screen()->input_handler().process_event(tovak::popcap::SelectPressEvent(input, false, -1));
        game_screen()->input_handler().process_event(tovak::popcap::SelectReleaseEvent(input, -1));
        frame();
    }
};

TEST_F(TitleScriptSaves, WhatTheScriptsChangedIsThereAfterASaveAndAContinue)
{
    ASSERT_NO_FATAL_FAILURE(new_game_in_the_hall());
    frames(16); // the key's glide, a second
    ASSERT_TRUE(object("key"));
    EXPECT_EQ(object("key")->position(), tovak::math::Point2<int>(600, 400));
    EXPECT_FLOAT_EQ(hall_glow_alpha(), 0) << "the lamp is not switched on yet";
    // The lamp's switch lights it: the glow fades in over a second.
    click_at(660 - app->mLetterboxX, 290);
    frames(16);
    EXPECT_TRUE(game()->has_global_mark("lamp_lit"));
    EXPECT_FLOAT_EQ(hall_glow_alpha(), 1);
    drawn_frames(1);
    expect_picture("hall_lamp_lit"); // the lamp's glow over the wall lamp

    // The hall continued: the key where its glide ended, the glow lit.
    save_exit_and_continue();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(object("key"));
    EXPECT_EQ(object("key")->position(), tovak::math::Point2<int>(600, 400)) << "not back in the chest";
    EXPECT_FLOAT_EQ(hall_glow_alpha(), 1);

    // The attic: its puzzle darkens the lamp, which stays dark after a continue.
    go_to("attic");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(object("lamp"));
    EXPECT_FLOAT_EQ(object("lamp")->alpha(), 0);
    save_exit_and_continue();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(object("lamp"));
    EXPECT_FLOAT_EQ(object("lamp")->alpha(), 0) << "the puzzle is not won";
    EXPECT_FALSE(game()->has_global_mark("attic_puzzle_done"));
    const auto puzzle = scene()->find_script_object("attic_puzzle");
    auto* puzzle_script = puzzle ? dynamic_cast<kr::LuaScriptWrapperBase*>(puzzle->script()) : nullptr;
    ASSERT_TRUE(puzzle_script);
    EXPECT_EQ(puzzle_script->renderables().size(), 2u) << "its button and frame";

    // The trunk's clasp wins the puzzle; saved half way through the lamp's fade, the continued
    // attic goes on with it to the end.
    frames(10);
    click_at(890 - app->mLetterboxX, 464); // on the window, which shows the layout from its x
    frames(2);
    const float half = object("lamp")->alpha();
    EXPECT_GT(half, 0.1f);
    EXPECT_LT(half, 0.9f);
    save_exit_and_continue();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(object("lamp"));
    EXPECT_GE(object("lamp")->alpha(), half) << "not dark again";
    ASSERT_TRUE(frames_until([&] { return game()->has_global_mark("attic_puzzle_done"); }, 40));
    frames(2);
    EXPECT_FLOAT_EQ(object("lamp")->alpha(), 1);

    // Lit for good: a later continue keeps the lamp lit.
    save_exit_and_continue();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FLOAT_EQ(object("lamp")->alpha(), 1);
}

} // namespace
