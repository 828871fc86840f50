// The game's end in the title's main menu, English and German, on the demo's built packages: the
// last picture fades out over the story's close, whose two panels, drawn as the intro's are, carry
// the lines of the language file (tests/data/golden/ending_en.png, ending_de.png: the garden awake
// at sunrise, both panels written); when it has played the credits open. The skip button, shown
// once the mouse moves, ends it early with the window's own mouse, as a player would. A second win
// plays it again from its start.
#include "titles/velmora/PhrasePanels.h"
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLEndingScreen.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/objects/MovieSkipControl.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/dialogs/DialogSpotPictures.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/Ferrowick3IntroLoader.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"

#include "media/RTImage.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextRenderControl.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace ids = tovak::popcap_game::ids;

// By then both panels are at rest and their texts typed out (they fade out from 10.4 s).
constexpr float ending_texts_written = 8.0f;

class TitleEnding : public TitleMenuFixture, public ::testing::WithParamInterface<const char*> {
protected:
    TitleEnding() : TitleMenuFixture(1280, 768, GetParam()) {}

    // The game won, as the game announces it, with the menu shown to Ada: the ending on top once
    // the last picture has faded out.
    vl::VLEndingScreen* win()
    {
        show_the_menu_to_ada();
        if (HasFatalFailure())
            return nullptr;
        // The screens' frames as long as the controls' (the headless loop gives no time).
        app->mUpdateDuration = window->update_interval_ms();
        auto& session = dynamic_cast<kr::KestrelRoadGameSession&>(*system->game_session());
        session.actions_dispatcher().dispatch(kr::ScenarioCompleteAction(ids::scenario_complete, nullptr, nullptr));
        vl::VLEndingScreen* ending = nullptr;
        EXPECT_TRUE(frames_until([&] {
            ending = dynamic_cast<vl::VLEndingScreen*>(system->top().get());
            return ending != nullptr;
        })) << typeid(*system->top()).name();
        for (const auto& screen : system->screens())
            EXPECT_FALSE(dynamic_cast<kr::CreditsScreen*>(screen.get())) << "the credits come after the ending";
        return ending;
    }
    bool credits_on_top() const { return dynamic_cast<kr::CreditsScreen*>(system->top().get()) != nullptr; }
};

TEST_P(TitleEnding, ThePanelsTellTheStorysCloseAndTheCreditsFollow)
{
    pugi::xml_document texts;
    ASSERT_NO_FATAL_FAILURE(titletest::read_language_texts(language, texts));

    vl::VLEndingScreen* ending = win();
    ASSERT_TRUE(ending);
    tovak::popcap::TextRenderControl& control = ending->ending().intro_control();
    ASSERT_TRUE(frames_until([&] { return control.time() >= ending_texts_written; }, 600));
    ASSERT_NO_FATAL_FAILURE(titletest::expect_panels_show_their_texts(control, texts, "root/ending/"));
    frame();
    expect_picture(std::string("ending_") + language);

    // Played to its end, it goes and the credits open.
    ASSERT_TRUE(frames_until([&] { return credits_on_top(); }, 300)) << typeid(*system->top()).name();
    for (const auto& screen : system->screens())
        EXPECT_FALSE(dynamic_cast<vl::VLEndingScreen*>(screen.get()));
}

// While the garden fades in, nothing of the menu the game went back to shows through it: the ending
// fades in over black (tests/data/golden/ending_opening.png: the garden part way in, no menu title).
TEST_P(TitleEnding, TheMenuDoesNotShowThroughTheEndingAsItFadesIn)
{
    show_the_menu_to_ada();
    ASSERT_FALSE(HasFatalFailure());
    app->mUpdateDuration = window->update_interval_ms();
    // The menu's title, gold on the night sky: its brightest pixels.
    auto brightest_of_title = [&] {
        const std::vector<uint32_t> shown = picture();
        int brightest = 0;
        for (int y = 70; y < 160; ++y)
            for (int x = 440; x < 840; ++x) {
                const uint32_t p = shown[size_t(y) * width + x];
                brightest = std::max(brightest, int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF));
            }
        return brightest;
    };
    frame();
    ASSERT_GT(brightest_of_title(), 500) << "the menu's title";

    auto& session = dynamic_cast<kr::KestrelRoadGameSession&>(*system->game_session());
    session.actions_dispatcher().dispatch(kr::ScenarioCompleteAction(ids::scenario_complete, nullptr, nullptr));
    vl::VLEndingScreen* ending = nullptr;
    ASSERT_TRUE(frames_until([&] {
        for (const auto& screen : system->screens())
            if (auto* found = dynamic_cast<vl::VLEndingScreen*>(screen.get()))
                ending = found;
        return ending != nullptr;
    }));
    frames(2); // a quarter of a second of its second's fade in
    EXPECT_LT(brightest_of_title(), 300) << "the menu's title shows through the ending";
    if (language == std::string("en"))
        expect_picture("ending_opening");
}

TEST_P(TitleEnding, TheSkipButtonShownByAMouseMoveEndsIt)
{
    vl::VLEndingScreen* ending = win();
    ASSERT_TRUE(ending);
    kr::MovieSkipControl& skip = ending->ending().skip_control();
    ASSERT_TRUE(frames_until([&] { return skip.parent() != nullptr; })) << "the skip button comes";
    frames(10); // more than the second before a move can show it
    ASSERT_EQ(system->top().get(), ending) << typeid(*system->top()).name();
    // A click anywhere else does not end it.
    app->mWidgetManager->MouseMove(640, 200);
    app->mWidgetManager->MouseDown(640, 200, 1);
    app->mWidgetManager->MouseUp(640, 200, 1);
    frames(6); // the button fades in
    ASSERT_EQ(system->top().get(), ending) << typeid(*system->top()).name();
    ASSERT_EQ(skip.state(), kr::MovieSkipControl::shown) << "the move showed the button";
    const tovak::math::Point2<int> at = skip.button().absolute_position();
    const int x = at.x() + skip.button().dimensions().width() / 2;
    const int y = at.y() + skip.button().dimensions().height() / 2;
    app->mWidgetManager->MouseMove(x, y);
    app->mWidgetManager->MouseDown(x, y, 1);
    app->mWidgetManager->MouseUp(x, y, 1);
    EXPECT_TRUE(frames_until([&] { return credits_on_top(); }, 10)) << typeid(*system->top()).name();
}

// A second win plays the story's close again from its start: the first picture it draws is the one the
// first showing began with, not the panels, written out, that the first showing was skipped on.
TEST_P(TitleEnding, ASecondEndingStartsAsTheFirstDid)
{
    show_the_menu_to_ada();
    ASSERT_FALSE(HasFatalFailure());
    app->mUpdateDuration = window->update_interval_ms();
    auto& session = dynamic_cast<kr::KestrelRoadGameSession&>(*system->game_session());
    // The ending's own picture in its first frame, without the last view fading out over it.
    auto first_picture = [&](vl::VLEndingScreen*& ending) {
        session.actions_dispatcher().dispatch(kr::ScenarioCompleteAction(ids::scenario_complete, nullptr, nullptr));
        ending = nullptr;
        EXPECT_TRUE(frames_until([&] {
            for (const auto& screen : system->screens())
                if (auto* found = dynamic_cast<vl::VLEndingScreen*>(screen.get()))
                    ending = found;
            return ending != nullptr;
        }));
        std::vector<uint32_t> shown;
        if (!ending)
            return shown;
        std::shared_ptr<Sexy::Image> drawn = tovak::popcap_game::gui::render_spot_picture(
            width, height, [&](Sexy::Graphics& g) { ending->control().draw_to(g, 0, 0); });
        auto* target = dynamic_cast<Sexy::RTImage*>(drawn.get());
        EXPECT_TRUE(target);
        if (target)
            shown.assign(target->get_bits(), target->get_bits() + size_t(width) * size_t(height));
        return shown;
    };
    vl::VLEndingScreen* ending = nullptr;
    const std::vector<uint32_t> first = first_picture(ending);
    ASSERT_TRUE(ending);
    tovak::popcap::TextRenderControl& control = ending->ending().intro_control();
    ASSERT_TRUE(frames_until([&] { return control.time() >= ending_texts_written; }, 600));
    ending->ending().skip_control().button().on_click();
    ASSERT_TRUE(frames_until([&] { return credits_on_top(); }, 30)) << typeid(*system->top()).name();
    dynamic_cast<kr::CreditsScreen&>(*system->top()).on_escape_key();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }, 100)) << typeid(*system->top()).name();

    const std::vector<uint32_t> second = first_picture(ending);
    ASSERT_TRUE(ending);
    ASSERT_EQ(first.size(), second.size());
    size_t differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differing += first[i] != second[i];
    EXPECT_EQ(differing, 0u) << "pixels of the second ending's first picture that the first one did not show";
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleEnding, ::testing::Values("en", "de"));

} // namespace
