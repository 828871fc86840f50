// The bonus content on the demo's built packages, driven from the main menu: the four kinds, the
// locked cellar and its hint, the cellar as a bonus game over the screen after the story is done
// (no saved game), a track played and saved through the recording chooser, a screenshot opened in
// the gallery (tests/data/golden/bonus_panel_half_faded.png: the gallery half way in at 0.5), and
// the start bonus screen's cross-fade (start_bonus_crossfade.png: the second picture at 0.5 over
// the first) before the "bonus" game starts; the bonus game, the workshop's search, played to its
// end, which comes back to the menu, its map button off (no chapter holds the workshop). Both screens in either shape and language: laid on the wide
// layout with the screen showing its middle, every text they draw with its font, the music list's
// track names (left of their buttons) and the kinds' captions drawn (bonus_musics_wide.png,
// bonus_musics_4x3.png), and a screenshot shown above its row of thumbnails (bonus_screenshot_wide.png,
// bonus_screenshot_4x3.png).
#include "titles/velmora/TitleBonusFixture.h"
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLEndingScreen.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"

#include "app/ScreenCapture.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/MovieSkipControl.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaRenderableWrappers.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/SpotsPanel.h"
#include "game/gui/base/TextButtonSpot.h"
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
#include "game/logic/StartupHooks.h"
#include "game/play/hud/InventoryItemTaskControl.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/scripting/ScriptHost.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "media/RTImage.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/SaveFileChooser.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace popcap = tovak::popcap;
namespace vl = tovak::popcap_game::velmora;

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
    EXPECT_EQ(chooser.requests().at(0).preset_name, "The Garden at Dusk"); // the title the row shows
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

// The kind "minigames" replays the attic's puzzle, not a search: its button starts a mini-game game
// in the attic with the puzzle entered, and the puzzle, won at the trunk's clasp or given up,
// ends that game, which goes back to the bonus content without a saved game, once the lit lamp
// has been seen (tests/data/golden/attic_puzzle_won.png).
TEST_F(TitleBonusPuzzles, PlayTheAtticsPuzzleAndComeBackWonOrGivenUp)
{
    show_the_menu_to_ada();
    kr::unlock_bonus_content();
    dynamic_cast<popcap::BasicButton&>(*menu->bonus_content_button().control).on_click();
    ASSERT_TRUE(frames_until([&] { return bonus_screen() != nullptr; }));
    kr::BonusContentScreen& screen = *bonus_screen();
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "given up");
        pick(screen.viewer(), "hoses");
        pick(screen.viewer(), "minigames");
        auto puzzles = std::dynamic_pointer_cast<kr::MiniGamesBonusContent>(screen.viewer().current_panel()->content());
        ASSERT_TRUE(puzzles);
        ASSERT_EQ(puzzles->scene_names(), std::vector<std::string>{"attic"});
        EXPECT_TRUE(puzzles->buttons()[0]->normal_image());
        puzzles->buttons()[0]->on_click();
        auto game = std::dynamic_pointer_cast<kr::BonusContentMiniGameGame>(system->game_session()->game());
        ASSERT_TRUE(game);
        ASSERT_TRUE(frames_until([&] { return in_scene("attic"); }, 400));
        auto* attic = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
        ASSERT_TRUE(attic);
        ASSERT_TRUE(frames_until([&] { return attic->find_script_object("attic_puzzle") != nullptr; }, 20));
        auto* puzzle = dynamic_cast<kr::LuaSceneMiniGameWrapper*>(attic->find_script_object("attic_puzzle")->script());
        ASSERT_TRUE(puzzle);
        frames(150); // the give-up button skips a second after the puzzle was entered
        EXPECT_TRUE(puzzle->block_entered());

        if (won) {
            popcap::Input input;
            // The clasp (876, 452; 28 by 24) on the 1280 pixel layout, whose middle the 4:3 window
            // shows from x 128.
            input.set_cursor_position({890 - 128, 464});
            game_screen()->input_handler().process_event(popcap::PositionEvent(input, 0, 0, -1));
            frame();
            game_screen()->input_handler().process_event(popcap::SelectPressEvent(input, false, -1));
            game_screen()->input_handler().process_event(popcap::SelectReleaseEvent(input, -1));
        } else {
            ASSERT_FALSE(puzzle->renderables().empty());
            auto* button = dynamic_cast<kr::LuaButtonRenderableWrapper*>(puzzle->renderables().front().get());
            ASSERT_TRUE(button);
            button->control().on_click(); // the button's click, as the player gives up
            frames(3);
            EXPECT_EQ(luabind::object_cast<int>(puzzle->script()["gave_up"]), 1);
            EXPECT_TRUE(puzzle->completed());
        }
        // The lamp lit, the puzzle is done; the lit attic stays a while before the game ends.
        ASSERT_TRUE(frames_until([&] { return game->has_global_mark("attic_puzzle_done"); }, 40));
        frames(8); // a second
        EXPECT_EQ(system->game_session()->game(), game) << "the game ended as the lamp lit up";
        // Won or given up, the trunk stands open, as its task tells, its clasp no longer a button.
        for (const auto& [name, shown] :
             {std::pair<const char*, bool>{"trunk_open", true}, {"trunk", false}, {"trunk_lid", false}}) {
            const auto object = kr::find_scene_object<kr::RenderableSceneObject>(*attic, name);
            ASSERT_TRUE(object) << name;
            EXPECT_EQ(object->visible_flag(), shown) << name;
        }
        if (won && dynamic_cast<vl::VLGameScreen*>(system->top().get()))
            expect_picture("attic_puzzle_won");
        ASSERT_TRUE(frames_until([&] { return bonus_screen() == &screen; }, 300)) << typeid(*system->top()).name();
        EXPECT_TRUE(game->has_global_mark("attic_puzzle_done"));
        EXPECT_FALSE(system->game_session()->game());
        EXPECT_EQ(saved_games(), 0) << "a bonus game is never saved";
    }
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
    // The bonus game is the workshop's: its scene is played under the game screen.
    ASSERT_TRUE(frames_until(
        [&] {
            return game->current_scene() && game->current_scene()->name() == "workshop" &&
                   dynamic_cast<vl::VLGameScreen*>(system->top().get()) != nullptr;
        },
        400))
        << typeid(*system->top()).name();
    const auto workshop = std::dynamic_pointer_cast<kr::KestrelRoadScene>(game->current_scene());
    ASSERT_TRUE(workshop);
    EXPECT_TRUE(kr::find_scene_object(*workshop, "winding_key"))
        << "the workshop's winding key, the last of its things, is not there";
    // No chapter of the map holds the workshop: the map's button is off rather than opening the
    // manor with no "you are here".
    frames(10);
    const auto map = kr::find_game_object<kr::GlobalMapGameObject>(*game);
    ASSERT_TRUE(map && map->button());
    EXPECT_FALSE(map->button()->is_enabled());
    EXPECT_FALSE(map->button_control()->is_visible());
}

// The bonus game from the start bonus screen: the workshop, its six things found by clicks on
// them, ends the game, whose saved game goes; its last picture fades into the credits, and leaving
// those shows the menu.
TEST_F(TitleBonus, TheBonusGameIsTheWorkshopsSearchAndEndsInTheMenu)
{
    show_the_menu_to_ada();
    kr::unlock_bonus_game();
    dynamic_cast<popcap::BasicButton&>(*menu->bonus_game_button().control).on_click();
    kr::StartBonusScreen* start = nullptr;
    ASSERT_TRUE(frames_until([&] { return (start = dynamic_cast<kr::StartBonusScreen*>(system->top().get())); }));
    frames(100);
    start->start_button().on_click();
    frames(5);
    if (auto* difficulty = dynamic_cast<kr::KRSelectDifficultScreen*>(system->top().get())) {
        difficulty->select(1);
        difficulty->accept();
    }
    auto* game = static_cast<tovak::popcap_game::kr_engine::KestrelRoadGame*>(nullptr);
    auto in_the_workshop = [&] {
        game = dynamic_cast<tovak::popcap_game::kr_engine::KestrelRoadGame*>(system->game_session()->game().get());
        return game && game->current_scene() && game->current_scene()->name() == "workshop" &&
               dynamic_cast<vl::VLGameScreen*>(system->top().get()) != nullptr;
    };
    ASSERT_TRUE(frames_until(in_the_workshop, 400)) << typeid(*system->top()).name();
    app->mUpdateDuration = 50; // frames of 50 ms, as the found things fly to the list
    frames(60);
    // The workshop wants nothing of the inventory: no item task's plate stands empty at the top.
    const auto item_task = kr::find_game_object<kr::InventoryItemTaskGameObject>(*game);
    ASSERT_TRUE(item_task && item_task->control());
    EXPECT_FALSE(item_task->control()->parent()) << "an empty plate over the great clock";
    bool complete = false;
    logic::PacketActionRegistrator listen(&system->game_session()->actions_dispatcher());
    listen.add(tovak::popcap_game::ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    // The middles of the six things on the layout, less the part of it left of the 4:3 screen; the
    // list names four at a time, so the rounds go on until the last is found.
    const std::vector<std::pair<int, int>> things = {{414, 144}, {978, 310},  {336, 454},
                                                     {586, 444}, {1006, 452}, {712, 260}};
    auto drawn_frame = [&] {
        frame();
        tovak::popcap::snapshot_screen(); // the finds' flights advance as drawn
    };
    for (int round = 0; round < 6 && !complete; ++round)
        for (size_t t = 0; t < things.size() && !complete; ++t) {
            click_window(*app, things[t].first - 128, things[t].second, drawn_frame);
            for (int i = 0; i < 30 && !complete; ++i)
                drawn_frame();
        }
    for (int i = 0; i < 400 && !complete; ++i)
        drawn_frame();
    ASSERT_TRUE(complete);
    EXPECT_FALSE(system->game_session()->game());
    EXPECT_EQ(saved_games(), 0);
    // The last picture fading (by the frame time) over the credits, which Escape leaves; the
    // main story's close is not the workshop's and does not play.
    bool credits = false, story_close = false;
    for (int i = 0; i < 400 && !(credits && dynamic_cast<vl::VLMainMenu*>(system->top().get())); ++i) {
        for (const auto& screen : system->screens())
            story_close = story_close || dynamic_cast<vl::VLEndingScreen*>(screen.get()) != nullptr;
        if (auto* fader = dynamic_cast<kr::ImageFaderScreen*>(system->top().get()))
            fader->close();
        if (auto* rolling = dynamic_cast<kr::CreditsScreen*>(system->top().get())) {
            credits = true;
            rolling->on_escape_key();
        }
        drawn_frame();
    }
    EXPECT_TRUE(credits);
    EXPECT_FALSE(story_close) << "the main story's ending after the bonus game";
    EXPECT_TRUE(dynamic_cast<vl::VLMainMenu*>(system->top().get())) << typeid(*system->top()).name();
}

// The texts a control and everything below it would draw without a font, with the state or place.
void texts_without_font(const popcap::Control& control, std::vector<std::string>& out)
{
    auto narrow = [](const std::wstring& text) {
        std::string out;
        for (wchar_t c : text)
            out += c < 0x80 ? char(c) : '?';
        return out;
    };
    if (const auto* button = dynamic_cast<const tovak::popcap_game::gui::ButtonWithSpots*>(&control))
        for (const auto& entry : button->spots())
            if (auto* text = dynamic_cast<tovak::popcap_game::gui::TextButtonSpot*>(entry.spot.get()))
                for (int state = 0; state < 4; ++state)
                    if (!text->markup(state).text().empty() && !text->markup(state).font())
                        out.push_back("\"" + narrow(text->markup(state).text()) + "\" in state " +
                                      std::to_string(state));
    if (const auto* row = dynamic_cast<const kr::MusicsBonusContent::PlayMusicControl*>(&control))
        for (const auto& spot : row->title().spots())
            if (auto* text = dynamic_cast<tovak::popcap_game::gui::SpotsPanelTextSpot*>(spot.get()))
                if (!text->markup().text().empty() && !text->markup().font())
                    out.push_back("the track \"" + narrow(text->markup().text()) + "\"");
    for (Sexy::Widget* child : control.widget()->mWidgets)
        if (const popcap::Control* below = popcap::Control::control_of_widget(child))
            texts_without_font(*below, out);
}

// The caption a button shows, and the texts of a box's back panel.
std::wstring caption(const tovak::popcap_game::gui::ButtonWithSpots& button)
{
    for (const auto& entry : button.spots())
        if (auto* text = dynamic_cast<tovak::popcap_game::gui::TextButtonSpot*>(entry.spot.get()))
            return text->markup(tovak::popcap_game::gui::ButtonWithSpots::BaseSpot::State(0)).text();
    return {};
}
std::vector<std::wstring> texts(const tovak::popcap_game::gui::SpotsPanel& panel)
{
    std::vector<std::wstring> out;
    for (const auto& spot : panel.spots())
        if (auto* text = dynamic_cast<tovak::popcap_game::gui::SpotsPanelTextSpot*>(spot.get()))
            out.push_back(text->markup().text());
    return out;
}

// The shape (wide or 4:3) and the language: a string, which the test's name shows by its letters
// (a character pointer would show its address, another at every run).
class TitleBonusScreens : public TitleMenuFixture, public testing::WithParamInterface<std::tuple<bool, std::string>> {
protected:
    TitleBonusScreens() : TitleMenuFixture(std::get<0>(GetParam()) ? 1280 : 1024, 768, std::get<1>(GetParam())) {}
    void SetUp() override
    {
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        use_publisher_settings("<app language=\"" + language +
                               "\" edition=\"ce\"/><bonus game_enabled=\"true\" content_enabled=\"true\"/>");
    }
    // The pixel at a place of the 1280 pixel wide layout, of which the screen shows the middle.
    uint32_t at(const std::vector<uint32_t>& shown, int layout_x, int y) const
    {
        return shown[size_t(y) * width + size_t(layout_x - (1280 - width) / 2)];
    }
    static int red(uint32_t p) { return int((p >> 16) & 0xFF); }
    static int blue(uint32_t p) { return int(p & 0xFF); }
    static int brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }
    void expect_every_text_has_its_font(const popcap::Control& control, const std::string& where)
    {
        std::vector<std::string> missing;
        texts_without_font(control, missing);
        for (const std::string& text : missing)
            ADD_FAILURE() << where << ": " << text << " has no font";
    }
    std::string shape_name() const { return width == 1280 ? "wide" : "4x3"; }
};

TEST_P(TitleBonusScreens, LieOnTheWideLayoutAndDrawEveryTextWithItsFont)
{
    kr::BonusContentScreen* screen = open_the_unlocked_bonus_content();
    ASSERT_TRUE(screen);
    frames(60);
    for (const char* kind : {"minigames", "hoses", "screenshots", "musics"}) {
        screen->viewer().on_button_clicked(kind);
        frames(40);
        screen->dialogs().clear();
        expect_every_text_has_its_font(screen->control(), kind);
    }
    const std::vector<uint32_t> shown = picture();
    // The backdrop reaches both edges of the screen; the kinds' plates of wood (not the violet
    // backdrop) stand whole within it, their signs at their left end.
    for (int y : {10, 300, 757})
        for (int x : {0, width - 1})
            EXPECT_GT(brightness(shown[size_t(y) * width + x]), 20) << "the backdrop at " << x << ", " << y;
    for (int y : {258, 342, 426, 510}) {
        EXPECT_GT(red(at(shown, 395, y)), blue(at(shown, 395, y)) + 16) << "the kind's plate at " << y;
        int sign = 0;
        for (int sy = y - 24; sy < y + 24; ++sy)
            for (int x = 212; x < 260; ++x)
                sign += brightness(at(shown, x, sy)) > 3 * 150;
        EXPECT_GT(sign, 200) << "the kind's sign at " << y;
    }
    // The music list: each track's name in dark letters on the parchment left of its buttons.
    auto musics = std::dynamic_pointer_cast<kr::MusicsBonusContent>(screen->viewer().current_panel()->content());
    ASSERT_TRUE(musics);
    for (const auto& [name, track] : musics->tracks()) {
        const popcap::Control& row = *track.row;
        int dark = 0;
        for (int y = 0; y < row.dimensions().height(); ++y)
            for (int x = 0; x < 300; ++x) {
                const int layout_x = 528 + row.position().x() + x, layout_y = 134 + row.position().y() + y;
                dark += brightness(at(shown, layout_x, layout_y)) < 3 * 110;
            }
        EXPECT_GT(dark, 60) << "the letters of " << name;
        // The name ends before the row's play button.
        EXPECT_LT(track.row->title().spots_dimensions().first, track.row->play_button().position().x())
            << "the name of " << name;
    }
    if (language == "en")
        expect_picture("bonus_musics_" + shape_name());

    // A screenshot shown: its thumbnails stay in their row below it, within the panel.
    screen->viewer().on_button_clicked("screenshots");
    frames(40);
    auto gallery = std::dynamic_pointer_cast<kr::ContentListViewer>(screen->viewer().current_panel()->content());
    ASSERT_TRUE(gallery);
    gallery->buttons().button(1).on_click();
    ASSERT_TRUE(gallery->current_panel());
    frames(60);
    ASSERT_TRUE(gallery->current_panel());
    const popcap::Control& picture_panel = *gallery->current_panel();
    const int picture_bottom = picture_panel.position().y() + picture_panel.dimensions().height();
    EXPECT_GE(gallery->buttons().position().x(), 0);
    EXPECT_GE(gallery->buttons().position().y(), picture_bottom) << "the thumbnails under the picture";
    EXPECT_LE(gallery->buttons().position().y() + gallery->buttons().dimensions().height(),
              gallery->dimensions().height());
    expect_every_text_has_its_font(screen->control(), "a screenshot");
    if (language == "en")
        expect_picture("bonus_screenshot_" + shape_name());
    screen->close();
    frames(40);

    // The start bonus screen: its backdrop over the whole screen, its buttons' captions drawn.
    dynamic_cast<popcap::BasicButton&>(*menu->bonus_game_button().control).on_click();
    kr::StartBonusScreen* start = nullptr;
    ASSERT_TRUE(frames_until([&] { return (start = dynamic_cast<kr::StartBonusScreen*>(system->top().get())); }));
    frames(100);
    expect_every_text_has_its_font(start->control(), "the start bonus screen");
    const std::vector<uint32_t> start_shown = picture();
    for (int x : {0, width - 1})
        EXPECT_GT(brightness(start_shown[size_t(300) * width + x]), 20) << "the backdrop at " << x;
}

// A replay from the bonus content saves nothing, so its pause menu offers leaving, and its question
// asks about going back without a word of saving, in either language.
TEST_P(TitleBonusScreens, AReplaysPauseMenuOffersLeavingWithoutASave)
{
    const bool de = language == "de";
    kr::BonusContentScreen* screen = open_the_unlocked_bonus_content();
    ASSERT_TRUE(screen);
    screen->viewer().on_button_clicked("hoses");
    frames(40);
    auto hoses = std::dynamic_pointer_cast<kr::HosesBonusContent>(screen->viewer().current_panel()->content());
    ASSERT_TRUE(hoses);
    hoses->buttons()[0]->on_click();
    ASSERT_TRUE(frames_until([&] { return dynamic_cast<vl::VLGameScreen*>(system->top().get()) != nullptr; }, 200));
    ASSERT_FALSE(system->game_session()->game()->saved_on_leaving());
    frames(20);
    popcap::Input input;
    system->dispatch_event(popcap::KeyPressEvent(input, 27));
    frame();
    ASSERT_TRUE(game_screen());
    std::shared_ptr<kr::GameMenuScreen> pause_menu = game_screen()->game_menu();
    ASSERT_TRUE(pause_menu);
    EXPECT_EQ(caption(*pause_menu->button(kr::GameMenuScreen::to_main_menu)), de ? L"Verlassen" : L"Leave");
    pause_menu->choose(kr::GameMenuScreen::to_main_menu);
    ASSERT_TRUE(pause_menu->confirmation());
    ASSERT_TRUE(frames_until([&] { return pause_menu->confirmation()->built(); }));
    const std::vector<std::wstring> shown = texts(pause_menu->confirmation()->back_panel());
    EXPECT_EQ(shown, std::vector<std::wstring>{de ? L"Zurück zum Menü?" : L"Back to the menu?"});
    pause_menu->confirmation()->button("yes")->on_click();
    ASSERT_TRUE(
        frames_until([&] { return dynamic_cast<kr::BonusContentScreen*>(system->top().get()) != nullptr; }, 300))
        << typeid(*system->top()).name();
    EXPECT_FALSE(system->game_session()->game());
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, TitleBonusScreens,
                         testing::Combine(testing::Bool(), testing::Values(std::string("en"), std::string("de"))),
                         [](const testing::TestParamInfo<std::tuple<bool, std::string>>& info) {
                             return std::string(std::get<0>(info.param) ? "Wide" : "FourByThree") + "_" +
                                    std::get<1>(info.param);
                         });

} // namespace
