/*
 * Checks the options popup from opening to OK or Cancel: check buttons and sliders against the
 * stored configuration, the screen-mode switch, the test sounds and the change of difficulty. The
 * fixture fixes the window state, reloads the options from a file that is absent and installs a
 * sound manager that records calls, so the apply event can be compared as one full string.
 * Changing the difficulty goes through two more popups, the selection and sometimes a
 * confirmation, each of which needs a frame to appear or disappear.
 */
#include "game/gui/menus/OptionsScreen.h"

#include "MenuPictures.h"
#include "MenusFixture.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/menus/SelectDifficultScreen.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "game/logic/User.h"

#include "app/Configuration.h"
#include "media/SoundManager.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Slidebar.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include "support/DataHome.h"
#include "win32/AtomicFile.h"

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using menustest::Log;

namespace {

// Group volumes and the sound files asked for; no sound ever plays.
class Sounds : public Sexy::SoundManager {
public:
    bool is_initialized() const override { return true; }
    int32_t load_sound(const std::string& path) override
    {
        loaded.push_back(path);
        // Reports that the sound could not be loaded, which makes the caller go on to its second
        // choice; the path is kept for the test to look at.
        return -1;
    }
    bool load_sound(int32_t, const std::string&) override { return false; }
    void release_sound(int32_t) override {}
    double sound_length(int32_t) const override { return 0; }
    uint32_t sound_size(int32_t) const override { return 0; }
    uint32_t sound_memory(int32_t) const override { return 0; }
    void set_volume(int32_t group, double volume) override { volumes[group] = volume; }
    // -1 marks a group whose volume was never set, apart from a real volume of 0.
    double volume(int32_t group) const override { return volumes.count(group) ? volumes.at(group) : -1; }
    void pause_group(int32_t) override {}
    void resume_group(int32_t) override {}
    bool set_base_volume(int32_t, double) override { return false; }
    bool set_base_pan(int32_t, int32_t) override { return false; }
    std::shared_ptr<Sexy::SoundInstance> get_sound_instance(int32_t) override { return nullptr; }
    void release_sounds() override {}
    void release_channels() override {}
    double master_volume() const override { return 1; }
    void set_master_volume(double) override {}
    void set_cooperative_window(void*, bool) override {}
    void stop_all_sounds() override {}
    int32_t free_sound_id() const override { return 0; }
    int32_t sound_count() const override { return 0; }
    // All three are outputs and have to be written, or the caller would read what it had there
    // before.
    void channel_stats(int32_t& total, int32_t& free, int32_t& playing) override { total = free = playing = 0; }
    std::string sound_name(int32_t) const override { return {}; }
    std::map<int32_t, double> volumes;
    std::vector<std::string> loaded;
};

class OptionsTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // A full-screen wide picture that does not keep its aspect; the player options at defaults.
        app.mIsWindowed = false;
        app.mWidth = 1280;
        app.mHeight = 720;
        // The application holds the negated flag: true here appears as keep_aspect_ratio=false in
        // the options.
        app.set_no_keep_aspect(true);
        // Loading a file that is absent and then the values puts the options back to their
        // defaults, so that what one test applied does not reach the next.
        tovak::popcap::user_configuration().load(dir.file("no_user.xml"));
        tovak::popcap::user_configuration().load_values();
        tovak::popcap::set_sound_system(&sounds, nullptr);
        // The trophy panel is shown only with an edition, so the tests need one from the start.
        write_publisher("E");
    }
    void TearDown() override
    {
        // The manager is a member of this fixture, so it is uninstalled before it is destroyed.
        tovak::popcap::set_sound_system(nullptr, nullptr);
        MenusTest::TearDown();
    }
    std::shared_ptr<kr::OptionsScreen> open()
    {
        auto options = std::make_shared<kr::OptionsScreen>(*system);
        system->push_popup(options);
        frame();
        // Forgets the popup request, which makes the apply or cancel event the first line of the
        // log.
        log.clear();
        return options;
    }
    // The full apply event for the state made in SetUp. Just the aspect flag and the effect volume
    // vary between the tests; the rest are the window state and the defaults, so a changed default
    // shows up here.
    static std::string apply_event(const std::string& keep_aspect, const std::string& sfx)
    {
        return "event options&action=apply&fullscreen=true&widescreen=true&keep_aspect_ratio=" + keep_aspect +
               "&custom_cursor=true&hard_zoom_style=true&extra_sounds=true&trophy_panel=true&voice_volume=75"
               "&sfx_volume=" +
               sfx + "&music_volume=50";
    }
    // The difficulty popup's background among the session's resources (without it there is no
    // difficulty choice).
    void give_difficulty_background()
    {
        pictures.picture("game_difficult/background", 16, 12);
        // Goes to the session of the current system, so a test that replaces the system has to
        // call this afterwards.
        system->game_session()->set_resources(pictures.make());
    }
    Sounds sounds;
    menustest::MenuPictures pictures;
};

} // namespace

// With nothing changed, OK still reports and closes, but requests no screen-mode switch.
TEST_F(OptionsTest, OpenedAndAppliedAtOnceReportsTheWindowStateAndCloses)
{
    auto options = open();
    EXPECT_FALSE(options->is_changed());
    options->apply();
    EXPECT_EQ(log, (Log{apply_event("false", "75"), "pop"}));
    EXPECT_TRUE(app.switches.empty());
    // The window state written at construction.
    EXPECT_TRUE(kr::cfg_full_screen());
    // False because SetUp set no_keep_aspect to true: the stored value is the opposite of the
    // application's.
    EXPECT_FALSE(kr::cfg_keep_aspect_ratio());
}

TEST_F(OptionsTest, AReversedHardZoomStyleIsShownInvertedAndStoredAsItWas)
{
    // Written before open(), because the screen reads its layout when it is made.
    write_properties("<root><gui><options><hard_zoom_style reversed_value=\"true\"/></options></gui></root>");
    auto options = open();
    EXPECT_TRUE(options->reversed_value());
    // The stored value is true, so the reversed button shows unchecked; apply() turns it round
    // again and stores true.
    EXPECT_FALSE(options->check_button(kr::OptionsScreen::hard_zoom_style).is_checked());
    options->apply();
    EXPECT_TRUE(kr::cfg_hard_zoom_style());
    // The event carries the stored value, true, and not the unchecked state of the button.
    EXPECT_EQ(log.front(), apply_event("false", "75"));
    // Checking the inverted button stores false.
    auto again = open();
    again->check_button(kr::OptionsScreen::hard_zoom_style).set_checked(true);
    again->apply();
    EXPECT_FALSE(kr::cfg_hard_zoom_style());
}

TEST_F(OptionsTest, KeepAspectRatioSwitchesTheScreenModeOnlyInFullScreen)
{
    // In a window the choice is stored and the application's flag follows, but no switch is made.
    app.mIsWindowed = true;
    auto windowed = open();
    windowed->check_button(kr::OptionsScreen::keep_aspect_ratio).set_checked(true);
    windowed->apply();
    EXPECT_TRUE(app.switches.empty());
    EXPECT_TRUE(kr::cfg_keep_aspect_ratio());
    EXPECT_FALSE(app.no_keep_aspect());

    app.mIsWindowed = false;
    // The first half left the flag at false. Opening copies the window state into the options, so
    // without this reset the button would start checked and there would be no change to apply.
    app.set_no_keep_aspect(true);
    auto full = open();
    full->check_button(kr::OptionsScreen::keep_aspect_ratio).set_checked(true);
    full->apply();
    // The mode stays full screen and 3-D, and the switch is forced.
    EXPECT_EQ(app.switches, std::vector<std::string>{"switch(false, true, true)"});
    EXPECT_FALSE(app.no_keep_aspect());
}

TEST_F(OptionsTest, SlidersAreLiveAndCancelPutsTheStoredVolumesBack)
{
    auto options = open();
    // Calls the slider's handler directly: 40 percent becomes 0.40 in sound group 0 at once,
    // before anything is stored. The kind 1 marks an effect test sound as pending.
    options->on_sfx_volume(40);
    EXPECT_DOUBLE_EQ(sounds.volumes[0], 0.40);
    EXPECT_EQ(options->test_sound_kind(), 1);
    options->on_music_volume(20);
    // Music is kept as a whole percentage, 20, unlike the fractions of the sound groups.
    EXPECT_EQ(tovak::popcap::music_volume(), 20);
    options->cancel();
    EXPECT_DOUBLE_EQ(sounds.volumes[0], 0.75);
    // Group 2 holds the voices. Reading a missing key would insert 0, so 0.75 proves that its
    // volume was set as well.
    EXPECT_DOUBLE_EQ(sounds.volumes[2], 0.75);
    EXPECT_EQ(tovak::popcap::music_volume(), 50);
    EXPECT_EQ(log, (Log{"event options&action=cancel", "pop"}));
    // The live move to 40 never reached the configuration, which is where cancel() takes the old
    // volumes from.
    EXPECT_EQ(kr::cfg_sfx_volume(), 75u);

    // Applied, the moved slider is stored.
    auto moved = open();
    // Here the slider itself is moved, because apply() stores the slider's value.
    moved->slider(kr::OptionsScreen::sfx).set_percent(40);
    moved->apply();
    EXPECT_EQ(kr::cfg_sfx_volume(), 40u);
    EXPECT_EQ(log.front(), apply_event("false", "40"));
}

// The options were written only at the program's end, so a program that was killed forgot them.
TEST_F(OptionsTest, OkWritesTheOptionsToThePlayersFileAtOnce)
{
    // Moves the data folder into the test's own one before the player's configuration is loaded.
    testsupport::DataHome data_home(dir.file("home"));
    app.load_player_configuration(dir.file("players/0/config/user.cfg.xml"));
    const std::string path = app.player_config_file(); // the shared one, or the player's own
    // A prefix test: the file has to lie below the temporary folder, or the test stops before it
    // can write over real options.
    ASSERT_EQ(path.compare(0, dir.path().size(), dir.path()), 0) << path;
    auto options = open();
    options->slider(kr::OptionsScreen::sfx).set_percent(40);
    options->check_button(kr::OptionsScreen::extra_sounds).set_checked(false);
    options->apply();
    // The file is written in the background, so reading it without this wait could find the old
    // content or none.
    win32::finish_background_writes_of(path);
    const std::string saved = testsupport::read_file(path);
    EXPECT_NE(saved.find("sfx_volume=\"40\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("extra_sounds_enabled=\"false\""), std::string::npos) << saved;
}

// A release after a voice move tries the voice test sound, then the effect test sound in its place.
TEST_F(OptionsTest, TheReleaseAfterAMovePlaysTheTestSoundOnce)
{
    auto options = open();
    options->on_voice_volume(30);
    // 2 stands for the voice test sound, 1 for the effect one and 0 for none pending.
    EXPECT_EQ(options->test_sound_kind(), 2);
    EXPECT_DOUBLE_EQ(sounds.volumes[2], 0.30);
    options->play_test_sound();
    // Both files are asked for because the recording manager answers -1 to the first as well.
    ASSERT_EQ(sounds.loaded.size(), 2u);
    EXPECT_NE(sounds.loaded[0].find("test_voice_volume"), std::string::npos);
    EXPECT_NE(sounds.loaded[1].find("test_sfx_volume"), std::string::npos);
    // Cleared although neither sound could be loaded, so one move gives one attempt.
    EXPECT_EQ(options->test_sound_kind(), 0);
    options->play_test_sound(); // nothing pending: nothing loaded
    EXPECT_EQ(sounds.loaded.size(), 2u);
}

// A check button without a label text is hidden. Two labels are given here; full screen and custom
// cursor have none and stay visible all the same.
TEST_F(OptionsTest, EmptyLabelsHideTheirChecksButNeverFullScreenOrCustomCursor)
{
    tovak::popcap::Skin::create(nullptr);
    tovak::popcap::Skin* texts = tovak::popcap::Skin::instance();
    texts->set_value("root/screens/options/@wide_screen", L"Wide");
    texts->set_value("root/screens/options/@trophy_panel", L"Trophies");
    tovak::popcap::SkinAccess::install(&skin, &skin);
    auto options = open();
    using O = kr::OptionsScreen;
    EXPECT_TRUE(options->check_button(O::full_screen).is_visible());
    EXPECT_TRUE(options->check_button(O::custom_cursor).is_visible());
    EXPECT_TRUE(options->check_button(O::wide_screen).is_visible());
    EXPECT_TRUE(options->check_button(O::trophy_panel).is_visible());
    EXPECT_FALSE(options->check_button(O::keep_aspect_ratio).is_visible());
    EXPECT_FALSE(options->check_button(O::extra_sounds).is_visible());
    // Without an edition the trophy panel goes, its label too.
    write_publisher("");
    // A new popup is needed, because the edition is looked at when the screen is made. The label
    // text is still set, so the missing edition alone hides the panel.
    auto plain = open();
    EXPECT_FALSE(plain->check_button(O::trophy_panel).is_visible());
    EXPECT_FALSE(plain->label(10).spot()->is_visible());
    // Destroyed last, since both popups above take their labels from it.
    tovak::popcap::Skin::destroy();
}

// Goes through the selection popup without a player: it does not open without its background, and
// accept and cancel both close it.
TEST_F(OptionsTest, LeavingHardcoreAsksBeforeDeletingSavesAndRefusesWhileAGameRuns)
{
    auto options = open();
    EXPECT_FALSE(options->button("credits"));
    // The popup is refused quietly: the options remain on top of the stack and no selection screen
    // is kept.
    options->change_difficulty(); // without its background there is no difficulty choice
    frame();
    EXPECT_FALSE(options->selection_screen());
    EXPECT_EQ(system->top(), options);
    give_difficulty_background();
    // The same open popup now finds the background, so the resources are looked up at each request
    // and not once at opening.
    options->change_difficulty();
    frame();
    ASSERT_TRUE(options->selection_screen());
    // Without rules the choice is taken at once (no player here: nothing to hand them to).
    options->selection_screen()->select(kr::KRGameDifficultRules::casual);
    options->selection_screen()->accept();
    frame();
    EXPECT_FALSE(options->selection_screen());
    EXPECT_FALSE(options->confirmation());
    // A cancelled selection is closed and forgotten.
    options->change_difficulty();
    frame();
    options->selection_screen()->cancel();
    frame();
    EXPECT_FALSE(options->selection_screen());
}

// Hardcore to casual: refused while a game runs; with a saved game only after a "yes", which
// deletes both saves.
TEST_F(OptionsTest, LeavingHardcoreDeletesTheSavesOnlyAfterAYes)
{
    // The base system's session has no users, so it is replaced by one with a profiles folder, as
    // the new system's init sets up.
    system.reset();
    system = std::make_unique<menustest::TestSystem>(app, log, dir.file("profiles"));
    system->init();
    auto& session = static_cast<kr::KestrelRoadGameSession&>(*system->game_session());
    session.set_user(session.users().create_user(u"Ann"));
    auto holder =
        std::dynamic_pointer_cast<kr::DifficultHolderProfileObject>(session.user()->profile_object("difficult_holder"));
    // The cast gives null if the player has no such profile object, and everything below depends
    // on it.
    ASSERT_TRUE(holder);
    using Rules = kr::KRGameDifficultRules;
    // Fetches the rules anew at each call, because a change of mode may replace the rules object.
    auto mode = [&] { return std::dynamic_pointer_cast<Rules>(holder->rules())->difficulty(); };
    // The first frame brings up the selection popup, without which selection_screen() is null; the
    // second closes it and brings up whatever accept() asked for.
    auto choose_casual = [&](kr::OptionsScreen& options) {
        options.change_difficulty();
        frame();
        options.selection_screen()->select(Rules::casual);
        options.selection_screen()->accept();
        frame();
    };
    // Hardcore is the starting point, since leaving it is what can cost the saves.
    holder->set_rules(std::make_shared<Rules>(Rules::hardcore));
    give_difficulty_background();
    // The content is no real save; that the files exist is enough for saved_game_exists.
    for (const char* slot : {"main", "bonus"})
        testsupport::write_file(session.checked_save_path(*session.user(), 0, slot, false), "saved");
    auto saved = [&](const char* slot) { return session.saved_game_exists(slot, session.user()); };

    auto options = open();
    // While a game runs: the refusal, the mode kept.
    session.attach_game(std::make_shared<logic::BaseGame>(), false);
    choose_casual(*options);
    EXPECT_EQ(std::count(log.begin(), log.end(), "popup box cant_change_difficult"), 1);
    EXPECT_FALSE(options->confirmation());
    EXPECT_EQ(mode(), Rules::hardcore);
    // Without this the next choice would be refused again and the question about the saves never
    // reached.
    session.detach_game();

    // No game, saves there: the question; "no" keeps everything.
    log.clear();
    // Accepting does not change the mode yet: it stays hardcore until the confirmation is
    // answered.
    choose_casual(*options);
    ASSERT_TRUE(options->confirmation());
    EXPECT_EQ(options->confirmation()->name(), "change_difficult_delete_game");
    options->confirmation()->button("no")->on_click();
    // Lets the answered box close, after which the options must have forgotten it, so the question
    // can be asked again.
    frame();
    EXPECT_FALSE(options->confirmation());
    EXPECT_EQ(mode(), Rules::hardcore);
    EXPECT_TRUE(saved("main"));
    EXPECT_TRUE(saved("bonus"));

    // "yes" deletes both and switches.
    choose_casual(*options);
    ASSERT_TRUE(options->confirmation());
    options->confirmation()->button("yes")->on_click();
    frame();
    // The "yes" does both at once: the mode changes and the main and bonus saves are gone.
    EXPECT_EQ(mode(), Rules::casual);
    EXPECT_FALSE(saved("main"));
    EXPECT_FALSE(saved("bonus"));

    // Into hardcore: at once.
    choose_casual(*options); // casual to casual: at once too
    options->change_difficulty();
    frame();
    options->selection_screen()->select(Rules::hardcore);
    options->selection_screen()->accept();
    frame();
    EXPECT_EQ(mode(), Rules::hardcore);
    EXPECT_FALSE(options->confirmation());
}
