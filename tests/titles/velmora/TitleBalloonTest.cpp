// The hint indicator's balloon in the title's hall: a click on the indicator while the hint charges
// shows the framed text above it, faded in; a second click lets it go.
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/play/hints/BaloonHint.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObject.h"
#include "game/render/ImageRenderable.h"
#include "support/GoldenPicture.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGameScreen.h"

#include <gtest/gtest.h>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;

class TitleBalloon : public titletest::TitleInGame {
protected:
    TitleBalloon() : TitleInGame(1280, 768, true) {}
};

TEST_F(TitleBalloon, AClickOnTheChargingIndicatorShowsItsBalloonOverTheHall)
{
    app->mUpdateDuration = 50;
    std::shared_ptr<logic::BaseGame> started;
    ASSERT_TRUE(start_at_the_hall(started));
    auto hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*started);
    ASSERT_TRUE(hint);
    auto control = std::dynamic_pointer_cast<kr::Ferrowick3HintGameObjectControl>(hint->control());
    ASSERT_TRUE(control);
    hint->add_charge(-1);
    control->hint_click();
    frames(14); // past the half second of the fade-in
    ASSERT_TRUE(control->balloon().is_shown());
    EXPECT_EQ(control->balloon().renderable()->alpha(), 1.0f);
    std::vector<uint32_t> shot = picture();
    testsupport::expect_matches_reference(shot, width, height, "hint_balloon_hall");

    control->hint_click();
    frames(14);
    EXPECT_FALSE(control->balloon().is_shown()) << "a second click lets it go";
}

} // namespace
