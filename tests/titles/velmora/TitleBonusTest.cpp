// The bonus content on the demo's built packages, driven from the main menu: the four kinds, the
// locked cellar and its hint, the cellar as a bonus game over the screen after the story is done
// (no saved game), a track played and saved through the recording chooser, a screenshot opened in
// the gallery (tests/data/golden/bonus_panel_half_faded.png: the gallery half way in at 0.5), and
// the start bonus screen's cross-fade (start_bonus_crossfade.png: the second picture at 0.5 over
// the first) before the "bonus" game starts.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLEndingScreen.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"

#include "app/ScreenCapture.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/objects/MovieSkipControl.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/menus/BonusContentScreen.h"
#include "game/gui/menus/BonusGameContents.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/ContentListViewer.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/Ferrowick3IntroLoader.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/MusicsBonusContent.h"
#include "game/gui/menus/ScreenShotsContent.h"
#include "game/gui/menus/StartBonusScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"
#include "game/logic/Publisher.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "media/RTImage.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/SaveFileChooser.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace popcap = tovak::popcap;
namespace vl = tovak::popcap_game::velmora;

class TitleBonus : public TitleMenuFixture {
protected:
    void SetUp() override
    {
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The demo's publisher settings for the bonus (demo/publisher/app.xml).
        use_publisher_settings("<app language=\"en\" edition=\"ce\"/>"
                               "<bonus game_enabled=\"true\" content_enabled=\"true\"/>");
    }
    kr::BonusContentScreen* bonus_screen() const { return dynamic_cast<kr::BonusContentScreen*>(system->top().get()); }
    // The content of that name picked as its button's click picks it.
    void pick(kr::ContentListViewer& viewer, const std::string& name)
    {
        if (viewer.buttons().button_count() > 0)
            viewer.on_button_clicked(name);
        frames(40);
    }
    int saved_games() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(profiles.path()))
            if (entry.path().extension() == ".sav")
                ++count;
        return count;
    }
};

TEST_F(TitleBonus, TheBonusContentOpensLockedThenPlaysTheCellarPlaysATrackAndShowsAScreenshot)
{
    ASSERT_TRUE(kr::publisher_bonus_content_enabled());
    show_the_menu_to_ada();
    ASSERT_TRUE(menu->bonus_content_button().control);
    ASSERT_TRUE(menu->bonus_game_button().control);
    dynamic_cast<popcap::BasicButton&>(*menu->bonus_content_button().control).on_click();
    ASSERT_TRUE(frames_until([&] { return bonus_screen() != nullptr; })) << typeid(*system->top()).name();
    kr::BonusContentScreen& screen = *bonus_screen();
    ASSERT_EQ(screen.viewer().buttons().button_count(), 4u);

    // A new player: the cellar is locked, and its click shows the locked hint in English.
    pick(screen.viewer(), "hoses");
    auto hoses = std::dynamic_pointer_cast<kr::HosesBonusContent>(screen.viewer().current_panel()->content());
    ASSERT_TRUE(hoses);
    ASSERT_EQ(hoses->buttons().size(), 1u);
    EXPECT_TRUE(hoses->locked());
    EXPECT_TRUE(hoses->buttons()[0]->normal_image());
    hoses->buttons()[0]->on_click();
    ASSERT_TRUE(frames_until([&] { return screen.dialogs().current_dialog() != nullptr; }, 60));
    EXPECT_EQ(screen.dialogs().shown_request()->dialog_id, "root/scenes/common_scene/dialogs/text_hint_dialog");
    EXPECT_EQ(popcap::Skin::instance()->value("root/bonus_content/@bonus_content_locked"),
              L"Finish the story to open the bonus content.");
    EXPECT_EQ(screen.dialogs().current_dialog()->parent(), &screen.control());
    EXPECT_FALSE(system->game_session()->game());

    // The story done: the cellar starts as a bonus game over the screen, and leaving it comes back.
    system->game_session()->actions_dispatcher().dispatch(
        kr::ScenarioCompleteAction(tovak::popcap_game::ids::scenario_complete, nullptr, nullptr));
    frames(5);
    // The story's final picture over the screens (it fades by the frame time, which these frames lack).
    if (auto* fader = dynamic_cast<kr::ImageFaderScreen*>(system->top().get()))
        fader->close();
    frames(2);
    // The story's close comes next; its skip button ends it.
    if (auto* ending = dynamic_cast<tovak::popcap_game::velmora::VLEndingScreen*>(system->top().get()))
        ending->ending().skip_control().button().on_click();
    frames(2);
    // The credits roll once the story is finished; Escape leaves them.
    if (auto* credits = dynamic_cast<kr::CreditsScreen*>(system->top().get()))
        credits->on_escape_key();
    ASSERT_TRUE(frames_until([&] { return bonus_screen() == &screen; }, 100)) << typeid(*system->top()).name();
    EXPECT_TRUE(kr::bonus_content_unlocked());
    screen.dialogs().clear();
    pick(screen.viewer(), "minigames");
    pick(screen.viewer(), "hoses");
    hoses = std::dynamic_pointer_cast<kr::HosesBonusContent>(screen.viewer().current_panel()->content());
    ASSERT_TRUE(hoses);
    EXPECT_FALSE(hoses->locked());
    hoses->buttons()[0]->on_click();
    auto game = std::dynamic_pointer_cast<kr::BonusContentHosesGame>(system->game_session()->game());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->autosave_on_scene_change());
    ASSERT_TRUE(frames_until([&] { return dynamic_cast<vl::VLGameScreen*>(system->top().get()) != nullptr; }, 200));
    frames(60);
    system->game_session()->detach_game(); // the screen system pops the in-game screen
    ASSERT_TRUE(frames_until([&] { return bonus_screen() == &screen; }, 200)) << typeid(*system->top()).name();
    EXPECT_EQ(saved_games(), 0);

    // A track plays and is saved where the player chose.
    pick(screen.viewer(), "musics");
    auto musics = std::dynamic_pointer_cast<kr::MusicsBonusContent>(screen.viewer().current_panel()->content());
    ASSERT_TRUE(musics);
    ASSERT_EQ(musics->tracks().size(), 2u);
    musics->tracks().at("garden_theme").row->on_play_clicked();
    EXPECT_EQ(musics->current_track(), "garden_theme");
    EXPECT_GE(musics->tracks().at("garden_theme").song_id, 0);
    win32::RecordingSaveFileChooser chooser;
    win32::SaveFileChooserScope scope(chooser);
    chooser.answer(profiles.file("saved/garden"));
    EXPECT_TRUE(musics->tracks().at("garden_theme").row->save_to_file("garden_theme"));
    EXPECT_EQ(chooser.requests().at(0).preset_name, "garden_theme_bc");
    EXPECT_GT(std::filesystem::file_size(profiles.file("saved/garden.ogg")), 1000u);

    // A thumbnail opens its screenshot; the gallery half way in, at 0.5.
    pick(screen.viewer(), "screenshots");
    auto gallery = std::dynamic_pointer_cast<kr::ContentListViewer>(screen.viewer().current_panel()->content());
    ASSERT_TRUE(gallery);
    ASSERT_EQ(gallery->buttons().button_count(), 3u);
    gallery->buttons().button(1).on_click();
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::ScreenShotImage>(gallery->current_panel()->content()));
    frames(30);

    pick(screen.viewer(), "hoses");
    screen.viewer().on_button_clicked("screenshots");
    auto arriving = screen.viewer().current_panel();
    // 654 px at 1200 px/s: the fade is half way after 0.2725 s.
    screen.viewer().update(0.0f);
    for (int i = 0; i < 100 && arriving->alpha() < 0.5f; ++i)
        screen.viewer().update(0.005f);
    EXPECT_NEAR(arriving->alpha(), 0.5f, 0.01f);
    expect_picture("bonus_panel_half_faded");
}

TEST_F(TitleBonus, TheStartBonusScreenCrossFadesAndStartsTheBonusGame)
{
    show_the_menu_to_ada();
    dynamic_cast<popcap::BasicButton&>(*menu->bonus_game_button().control).on_click();
    kr::StartBonusScreen* start = nullptr;
    ASSERT_TRUE(frames_until([&] { return (start = dynamic_cast<kr::StartBonusScreen*>(system->top().get())); }));
    frames(100); // the screen's own fade-in
    auto& show = start->panel().slideshow();
    ASSERT_EQ(show.images().size(), 2u);
    show.update(3.0f);
    show.update(0.25f); // the second picture at 0.5 over the first
    EXPECT_FLOAT_EQ(show.cross_fade_time_left(), 0.25f);
    expect_picture("start_bonus_crossfade");

    start->start_button().on_click(); // locked: the hint, the screen stays
    frames(5);
    EXPECT_EQ(system->top().get(), start);
    kr::unlock_bonus_game();
    start->start_button().on_click();
    frames(5);
    if (auto* difficulty = dynamic_cast<kr::KRSelectDifficultScreen*>(system->top().get())) {
        difficulty->select(1);
        difficulty->accept();
    }
    ASSERT_TRUE(frames_until([&] { return system->game_session()->game() != nullptr; }, 400))
        << typeid(*system->top()).name();
    auto* game = dynamic_cast<tovak::popcap_game::kr_engine::KestrelRoadGame*>(system->game_session()->game().get());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->level_set_name(), "bonus");
}

} // namespace
