// The title played by finger on the demo's built packages, headless through the renderer, with the
// application in touch mode (a process-wide switch) and the contacts handed to the window's widget
// manager as the window driver hands them: in the hall a pinch zooms to 1.5 and a drag pans; the
// hint toggle shows the hints over the exit "to_attic" and the chest, both in the zoomed view
// (tests/data/golden/touch_hall_zoomed_hints.png: the exit's arrow, the chest's diamond and the
// toggle); a first tap on the exit's hint pulses it and a second goes through to
// the attic, where a tap on the vase opens the close-up of its note (touch_attic_close_up.png);
// "zoom_out" takes the view back to zoom 1.
#include "titles/velmora/DemoGameStart.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLScreenSystem.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/touch/TouchModeGameObject.h"
#include "game/render/Animation3DRenderable.h"

#include "app/ScreenCapture.h"
#include "sexy/WidgetManager.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;

class TitleTouch : public TitleInGame {
protected:
    // The title's own window (the whole hall fills it); the change of scene advances as it is drawn.
    TitleTouch() : TitleInGame(1280, 768, true) {}

    void SetUp() override
    {
        kr::set_touch_mode(true);
        TitleInGame::SetUp();
        if (HasFatalFailure())
            return;
        app->mUpdateDuration = window->update_interval_ms(); // frames of an eighth of a second
    }
    void TearDown() override
    {
        TitleInGame::TearDown();
        kr::set_touch_mode(false);
    }

    // A finger as the window driver reports it.
    void down(int contact, int x, int y) { app->mWidgetManager->TouchDown(x, y, contact); }
    void move(int contact, int x, int y) { app->mWidgetManager->TouchMove(x, y, contact); }
    void up(int contact, int x, int y) { app->mWidgetManager->TouchUp(x, y, contact); }
    void tap(int x, int y)
    {
        down(1, x, y);
        up(1, x, y);
        frame();
    }
    // One finger down at (x0, y0), moved through (x1, y1) to (x2, y2) and lifted there, then a frame.
    void drag(int x0, int y0, int x1, int y1, int x2, int y2)
    {
        down(1, x0, y0);
        move(1, x1, y1);
        move(1, x2, y2);
        up(1, x2, y2);
        frame();
    }

    kr::TouchModeGameObject* touch() const
    {
        return game ? kr::find_game_object<kr::TouchModeGameObject>(*game).get() : nullptr;
    }
    kr::KestrelRoadScene* scene() const
    {
        return game ? dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get()) : nullptr;
    }
    tovak::popcap_game::Animation3DRenderable* hint(const std::string& key) const
    {
        const auto& hints = touch()->touch_hints();
        auto found = hints.find(key);
        return found == hints.end() ? nullptr
                                    : dynamic_cast<tovak::popcap_game::Animation3DRenderable*>(found->second.get());
    }

    std::shared_ptr<logic::BaseGame> started;
    kr::Ferrowick3Game* game = nullptr;
};

} // namespace

TEST_F(TitleTouch, APinchADragTheHintsTheAtticsCloseUpAndAZoomOut)
{
    started = tovak::popcap_game::velmora::start_demo_game(*system, "kr_engine");
    game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game);
    frames(41);
    ASSERT_TRUE(scene());
    ASSERT_EQ(scene()->name(), "hall");
    // The hall's door unlocked, as its key unlocks it: the way up the stairs is open.
    tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup(std::string("set_mark"))};
    unlock.set_text(tovak::BasicStrDup(std::string("name")), "door_unlocked");
    system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(unlock));
    frame();
    ASSERT_TRUE(touch());
    ASSERT_TRUE(touch()->pan_zoom_control());
    ASSERT_TRUE(touch()->button()); // the demo's interface enables the toggle
    EXPECT_FALSE(touch()->touch_hints_visible());
    const tovak::popcap_game::gui::PanZoomControl& view = *touch()->pan_zoom_control();

    // Two fingers 200 pixels apart, then 400: the pinch zooms to the demo's limit of 1.5.
    down(1, 400, 400);
    down(2, 600, 400);
    move(2, 800, 400);
    up(2, 800, 400);
    up(1, 400, 400);
    frame();
    EXPECT_FLOAT_EQ(view.zoom(), 1.5f);
    // A drag of one finger pans once it is 20 pixels from where it went down.
    const float x_before = view.view().offset_x;
    drag(500, 400, 530, 400, 560, 400);
    EXPECT_FLOAT_EQ(view.view().offset_x, x_before + 60); // the whole way from where it went down
    EXPECT_FLOAT_EQ(view.zoom(), 1.5f);

    // Dragged up and to the left as far as the zoomed hall goes (its lower right), then 80 pixels
    // back: the chest before the fireplace and the stairs up to the exit. The drag starts on the
    // floor above the open drawer, which takes the touches over it.
    drag(800, 480, 500, 300, 100, 50);
    EXPECT_FLOAT_EQ(view.view().offset_x, -640.0f);
    EXPECT_FLOAT_EQ(view.view().offset_y, -384.0f);
    drag(500, 300, 540, 300, 580, 300);
    EXPECT_FLOAT_EQ(view.view().offset_x, -560.0f);
    EXPECT_FLOAT_EQ(view.view().offset_y, -384.0f);

    // A tap on the toggle at the top right shows the hints over the exit and the chest, both whole
    // in the zoomed view (each hint's picture is 64 pixels square in the scene).
    const tovak::math::Point2<int> toggle = touch()->button()->absolute_position();
    tap(toggle.x() + 16, toggle.y() + 16);
    EXPECT_TRUE(touch()->touch_hints_visible());
    frames(4);
    for (const char* key : {"exit_rect@to_attic", "container@chest"}) {
        ASSERT_TRUE(hint(key)) << key;
        const tovak::math::Point2<float> at =
            hint(key)->local_to_screen(tovak::math::Point2<float>(hint(key)->x(), hint(key)->y()));
        const float half = 32 * view.zoom();
        EXPECT_GE(at.x() - half, 0.0f) << key;
        EXPECT_LE(at.x() + half, float(width)) << key;
        EXPECT_GE(at.y() - half, 0.0f) << key;
        EXPECT_LE(at.y() + half, float(height)) << key;
    }
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "touch_hall_zoomed_hints");

    // A first tap on the exit's hint selects the exit and its hint pulses; a second goes through.
    // The hint moves and zooms with the scene: it stands over the exit as the zoomed hall shows it.
    const tovak::math::Point2<float> exit_hint(hint("exit_rect@to_attic")->x(), hint("exit_rect@to_attic")->y());
    const tovak::math::Point2<float> on_screen = hint("exit_rect@to_attic")->local_to_screen(exit_hint);
    EXPECT_FLOAT_EQ(on_screen.x(), -560 + exit_hint.x() * 1.5f);
    const tovak::math::Point2<int> exit_at(int(on_screen.x()), int(on_screen.y()));
    tap(exit_at.x(), exit_at.y());
    EXPECT_EQ(touch()->pressed_exit(), "to_attic");
    frames(2);
    ASSERT_TRUE(hint("exit_rect@to_attic"));
    EXPECT_FALSE(hint("exit_rect@to_attic")->fixed_scale);
    tap(exit_at.x(), exit_at.y());
    for (int i = 0; i < 60 && scene()->name() != "attic"; ++i)
        frame();
    ASSERT_EQ(scene()->name(), "attic");
    frames(16);
    EXPECT_FLOAT_EQ(view.zoom(), 1.0f); // entering a scene zooms out at once
    EXPECT_TRUE(touch()->pressed_exit().empty());

    // A tap on the middle of the vase's picture opens the close-up of its note.
    auto vase = kr::find_scene_object<kr::RenderableSceneObject>(*scene(), "vase");
    ASSERT_TRUE(vase && vase->renderable());
    const tovak::math::Dimensions2<int> vase_size = vase->renderable()->dimensions();
    tap(vase->position().x() + vase_size.width() / 2, vase->position().y() + vase_size.height() / 2);
    frames(2);
    EXPECT_FALSE(scene()->zoom_objects().all_closed());
    std::vector<uint32_t> close_up = picture();
    testsupport::expect_matches_reference(close_up, width, height, "touch_attic_close_up");

    // Zoomed in again, "zoom_out" eases the view back to zoom 1 over half a second.
    down(1, 400, 400);
    down(2, 600, 400);
    move(2, 800, 400);
    up(2, 800, 400);
    up(1, 400, 400);
    frame();
    ASSERT_FLOAT_EQ(view.zoom(), 1.5f);
    tovak::popcap_game::NamedProperties zoom_out{tovak::BasicStrDup("zoom_out")};
    game->actions_dispatcher().dispatch(logic::CustomActionEvent(zoom_out));
    EXPECT_TRUE(scene()->has_busy_event("zooming_out_event"));
    frames(5);
    EXPECT_FLOAT_EQ(view.zoom(), 1.0f);
    EXPECT_FALSE(scene()->has_busy_event("zooming_out_event"));
}
