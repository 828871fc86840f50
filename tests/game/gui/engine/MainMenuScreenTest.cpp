// The engine's main menu on a headless game application with fixture profiles and menu
// properties: the player flow when the menu shows, the first start, cursors and preloading, the
// title sound and the music, the buttons and what their clicks open, and the version label with
// the menu's small renderables.
#include "game/gui/engine/MainMenuScreen.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/BaseGameScreen.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/LoadingScreen.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/gui/engine/MainMenuCheatsPanel.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/OptionsScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/Publisher.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace logic = tovak::popcap_game::logic;
namespace kr = tovak::popcap_game::kr_engine;
namespace ids = tovak::popcap_game::ids;
namespace popcap = tovak::popcap;
using Log = std::vector<std::string>;

// The names come in the order in which buttons() is walked, and callers compare the whole list, so
// an extra, missing or reordered button fails the comparison.
Log button_names(const ui::MessageBoxScreen& box)
{
    Log names;
    for (const auto& entry : box.buttons())
        names.push_back(entry.first);
    return names;
}

// The driver name is set in the constructor so that it is in place before the fixture's SetUp
// calls Init.
class TestApp : public ui::App {
public:
    TestApp() { mWindowDriverName = "headless"; }
};

// While done is true the menu's loading is over the first time it is asked about. Setting done to
// false holds the menu in its loading phase, which is how the tests reach the intro without the
// menu showing.
struct LoadingHost : popcap::GuiHost {
    bool finish_loading() override { return done; }
    bool done = true;
};

// The destructor installs null and not the host that was there before, so two scopes must not
// overlap. The fixture keeps the scope in an optional to choose the moment at which the host is
// taken out.
struct HostScope {
    explicit HostScope(popcap::GuiHost* host) { popcap::GuiHost::install(host); }
    ~HostScope() { popcap::GuiHost::install(nullptr); }
};

// Texts are keyed by path, "@" and attribute, and a key that is not listed reads as an empty
// string. The two entries are templates: with a player called Ann, "Not %name%?" becomes the "Not
// Ann?" that the player button is expected to show.
class Skin : public popcap::SkinAccess {
public:
    bool has_value(const std::string& path, const std::string& attribute) const override
    {
        return values.count(path + "@" + attribute) != 0;
    }
    std::string value(const std::string& path, const std::string& attribute) const override
    {
        auto it = values.find(path + "@" + attribute);
        return it == values.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> values{{"root/main_menu@logoff", "Not %name%?"},
                                              {"root/app@version", "version %version%"}};
};

class TestGameScreen : public ui::BaseGameScreen {
public:
    using BaseGameScreen::BaseGameScreen;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
};

// Writes down the screens asked for, in the order asked, beside the statistics events.
class TestSystem : public ui::GameScreenSystem {
public:
    // The log is held by reference and is the same one the menu and the statistics poster write
    // to. That single list is what lets a test check the order between an event, a popup and a
    // sound. It has to outlive the system.
    TestSystem(popcap::App& app, std::string profiles, Log& log)
        : GameScreenSystem(app), profiles_(std::move(profiles)), log_(log)
    {}
    std::shared_ptr<logic::BaseGameSession> make_game_session() override
    {
        // The session opens the profile folder given to the constructor, so whatever a test writes
        // there has to be written before init() and the first use of the session.
        return std::make_shared<kr::Ferrowick3GameSession>(profiles_);
    }
    std::shared_ptr<ui::BaseGameScreen> make_game_screen() override { return std::make_shared<TestGameScreen>(*this); }
    std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string& name) override
    {
        // The name is noted even though no drawer is returned, so a test can see which cursors
        // were asked for and in what order.
        drawers_asked.push_back(name);
        return nullptr;
    }
    void on_popup_requested(const ScreenPtr& screen) override { log_.push_back(std::string("popup ") + kind(*screen)); }
    void on_push_requested(const ScreenPtr& screen) override { log_.push_back(std::string("push ") + kind(*screen)); }
    // Turns a screen into the word used in the log. The casts are tried from top to bottom and the
    // first match wins. A message box also gives its name, as in "box profile_corrupted", and a
    // type not listed here, such as the menu itself, becomes "other".
    static std::string kind(const tovak::screens::Screen& s)
    {
        if (auto* box = dynamic_cast<const ui::MessageBoxScreen*>(&s))
            return "box " + box->name();
        if (dynamic_cast<const kr::NewPlayerScreen*>(&s))
            return "new player";
        if (dynamic_cast<const kr::SelectPlayerScreen*>(&s))
            return "select player";
        if (dynamic_cast<const kr::OptionsScreen*>(&s))
            return "options";
        if (dynamic_cast<const kr::RateNowScreen*>(&s))
            return "rate now";
        if (dynamic_cast<const kr::ImageFaderScreen*>(&s))
            return "image fader";
        if (dynamic_cast<const ui::LoadingScreen*>(&s))
            return "loading";
        return "other";
    }
    std::vector<std::string> drawers_asked;

private:
    std::string profiles_;
    Log& log_;
};

// The overrides turn effects that would leave the menu into log lines. Group requests go to a list
// of their own, so that tests comparing the complete log are not disturbed by background loading.
class TestMenu : public kr::MainMenuScreen {
public:
    TestMenu(ui::GameScreenSystem& system, Log& log) : MainMenuScreen(system), log_(log) {}
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
    void start_new_game() override { log_.push_back("start " + scenario()); }
    bool show_survey() override
    {
        log_.push_back("survey");
        return false;
    }
    // Read through a member so that a test can set it between make_menu() and show_menu(). A value
    // set after the menu has shown comes too late for the first start check.
    bool low_quality() const override { return slow; }
    void play_sound_file(const std::string& path) override { log_.push_back("sound " + path); }
    void show_system_message(const std::string& text, const std::string& caption) override
    {
        log_.push_back("message " + text + " / " + caption);
    }
    void request_group(const std::string& name, int priority) override
    {
        requests.push_back(name + " " + std::to_string(priority));
    }
    bool slow = false;
    std::vector<std::string> requests;

private:
    Log& log_;
};

// The title has a name but no intro_show_title_time, so with these properties no title sound is
// due. Button "a" has three spots with different scales, "b" has no node of its own, and
// "rate_now" is a name the menu knows.
const char* const default_properties = R"(<root><gui><main_menu intro_show_title="title">
  <logoff position="10; 10" dimensions="100; 20"><text/></logoff>
  <custom_buttons buttons="a; b; rate_now">
    <a spots="text; image_1; image_2"><image_1 normal_scale="2"/><image_2 normal_scale="3"/></a>
  </custom_buttons>
</main_menu></gui></root>)";

// Several tests call TearDown() and SetUp() themselves to run more than one case. Both must
// therefore be repeatable on the same object, and such a test has to finish with SetUp(), because
// the framework calls TearDown() once more at the end.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Members live on when a test repeats the set-up by hand, so what an earlier case changed
        // is put back here: start_intro() leaves done at false, and the log still has its lines.
        host.done = true;
        log.clear();
        // The counter gives each set-up its own folder, "profiles_1", then "profiles_2", so
        // players saved by one case are not found by the next one in the same test.
        profiles = dir.file("profiles_" + std::to_string(++made_));
        // The menu's data paths are relative, such as "data/intro_sound/title", and resolve
        // against the current folder. Moving into the temporary folder makes the files written by
        // a test the ones that are found.
        before_ = win32::current_folder();
        win32::set_current_folder(dir.path());
        write_properties(default_properties);
        popcap::SkinAccess::install(&skin, &skin);
        // The qualified name calls the base class's Init directly and bypasses any override
        // further down.
        app.Sexy::SexyAppBase::Init();
        scope.emplace(&host);
        // The poster is global and captures this fixture, so TearDown() has to remove it. Left in
        // place, it would write into a log that no longer exists.
        kr::set_statistics_poster([this](const std::string& e) { log.push_back("event " + e); });
        set_config({});
    }
    void TearDown() override
    {
        // The menu was built with a reference to the system, so the fixture lets go of it first.
        // The current session is a bare pointer into what the system provides, so it is cleared
        // before the system goes.
        menu.reset();
        logic::set_current_game_session(nullptr);
        system.reset();
        scope.reset();
        kr::set_statistics_poster(nullptr);
        set_config({});
        popcap::SkinAccess::install(nullptr, nullptr);
        popcap::PropertyManagerSelecter::set_instance(nullptr);
        // The temporary folder is a member and is destroyed after this method, so by then the
        // process has already left it.
        win32::set_current_folder(before_);
    }
    // Writes the file anew and installs a fresh selecter over it. The language id is an alias of
    // the common one, so lookups by either id read the same file. Call it before make_menu(),
    // since the menu takes its properties when it is built.
    void write_properties(const std::string& xml)
    {
        testsupport::write_file(dir.file("menu.xml"), xml);
        auto selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        selecter->add(popcap::common_property_manager_id, dir.file("menu.xml"));
        selecter->add_alias(popcap::common_property_manager_id, popcap::lang_property_manager_id);
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    // Sets every key in the list: those missing from the map become false, so an empty map
    // switches all of them off. A key that is in the map but not in this list is ignored. The
    // count() test comes first because at() throws on a missing key.
    static void set_config(const std::map<std::string, bool>& on)
    {
        popcap::Configuration& c = popcap::application_configuration();
        for (const char* key : {"debug/@bot_mode", "debug/@design_mode", "debug/@fast_start", "debug/@cheat_panel",
                                "debug/@cheat_enabled"})
            c.set_bool(key, on.count(key) && on.at(key));
        c.load_values();
    }
    // The cast is unchecked and relies on make_game_session() creating exactly this type. It needs
    // a system, so make_menu() or show_menu() must have run.
    kr::Ferrowick3GameSession& session() { return static_cast<kr::Ferrowick3GameSession&>(*system->game_session()); }
    // The session over the fixture profiles, then the menu.
    void make_menu()
    {
        // The order matters: the system is initialised before its session is fetched, the session
        // is made current before the menu is built, and the menu takes the system by reference.
        system = std::make_unique<TestSystem>(app, profiles, log);
        system->init();
        logic::set_current_game_session(system->game_session().get());
        menu = std::make_shared<TestMenu>(*system, log);
    }
    // Pushed while the loading still goes on, the log emptied, and told that its intro started.
    void start_intro()
    {
        // With done false the pushed menu stays in its loading phase. The log is emptied after the
        // push so that "push other" is gone and a test can compare the complete log with what the
        // intro itself causes.
        host.done = false;
        system->push(menu);
        system->run_requests();
        log.clear();
        menu->on_intro_started();
    }
    // Pushed and shown (the loading is over at once).
    void show_menu()
    {
        // A menu made earlier by the test is kept, which leaves room to change it, for example its
        // slow flag, before it shows.
        if (!menu)
            make_menu();
        system->push(menu);
        system->run_requests();
        log.clear();
        // This update finishes the loading and shows the menu. What the menu asks for while
        // showing, such as a player popup, is only queued, and the second run_requests() puts it
        // on the stack.
        system->update();
        system->run_requests();
    }
    std::string player() const
    {
        // Each UTF-16 unit is narrowed to one char, which is right only for plain ASCII names such
        // as the ones used here. No current player reads as "none", so no test player may have
        // that name.
        const auto& user = system->game_session()->user();
        return user ? std::string(user->name().begin(), user->name().end()) : std::string("none");
    }

    // A player who was here before: no player popup.
    void with_last_player()
    {
        // Call this before the menu is made. The Users object is local, and the session later
        // reads the same folder through its own.
        logic::Users users(profiles);
        users.save_user(*users.create_user(u"Ann"));
        users.set_last_user(u"Ann");
    }

    testsupport::TempDir dir;
    std::string profiles; // fresh for each set-up
    int made_ = 0;
    std::string before_;
    Skin skin;
    TestApp app;
    LoadingHost host;
    std::optional<HostScope> scope;
    Log log;
    std::unique_ptr<TestSystem> system;
    std::shared_ptr<TestMenu> menu;
};

// --- the player flow -------------------------------------------------------------------------------

TEST_F(MainMenuTest, BotModeMakesTheNextBotPlayerWithTheEasiestRules)
{
    for (const std::vector<std::u16string>& existing :
         {std::vector<std::u16string>{}, std::vector<std::u16string>{u"bender_1", u"bender_2"}}) {
        SCOPED_TRACE(existing.size());
        {
            // The inner block ends the life of this Users object before the menu's session opens
            // the same folder. With no players the bot becomes "bender_1"; with 1 and 2 taken it
            // becomes "bender_3".
            logic::Users users(profiles);
            for (const std::u16string& name : existing)
                if (!users.is_name_taken(name))
                    users.create_user(name);
        }
        // Set after SetUp(), which switches every mode off, and before the menu shows, because the
        // bot player is made at that moment.
        set_config({{"debug/@bot_mode", true}});
        show_menu();
        EXPECT_EQ(player(), existing.empty() ? "bender_1" : "bender_3");
        auto holder = std::dynamic_pointer_cast<kr::DifficultHolderProfileObject>(
            kr::find_difficult_holder(system->game_session()->user()->profile_objects()));
        ASSERT_NE(holder, nullptr);
        auto rules = std::dynamic_pointer_cast<kr::KRGameDifficultRules>(holder->rules());
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(rules->difficulty(), 0);
        EXPECT_EQ(menu->scenario(), "main");
        EXPECT_NE(std::find(log.begin(), log.end(), "start main"), log.end()); // the bot starts at once
        TearDown();
        SetUp();
    }
}

TEST_F(MainMenuTest, ThePlayerPopupsOfTheShownMenu)
{
    // prepare fills an empty profile folder before the menu exists. popups lists the requests
    // expected when the menu shows, and current is the player name expected afterwards.
    struct Case {
        const char* name;
        std::function<void(const std::string& profiles)> prepare;
        Log popups;
        std::string current;
    };
    const std::vector<Case> cases = {
        {"no players", [](const std::string&) {}, {"popup new player"}, "none"},
        {"players, none last",
         [](const std::string& profiles) {
             logic::Users users(profiles);
             users.create_user(u"Ann");
         },
         {"popup select player"},
         "none"},
        {"the last player",
         [](const std::string& profiles) {
             logic::Users users(profiles);
             users.save_user(*users.create_user(u"Ann"));
             users.set_last_user(u"Ann");
         },
         {},
         "Ann"},
        {"the last player recreated",
         [](const std::string& profiles) {
             logic::Users users(profiles);
             users.save_user(*users.create_user(u"Ann"));
             users.set_last_user(u"Ann");
             // Only Ann's own file is spoiled; the list of names still has her. The menu therefore
             // keeps a player called Ann, made anew, and tells the user through the message box.
             testsupport::write_file(profiles + "/0/user.dat", "bad");
         },
         {"popup box profile_corrupted"},
         "Ann"},
        {"a damaged list, no last player",
         [](const std::string& profiles) {
             {
                 logic::Users users(profiles);
                 users.create_user(u"Ann");
                 users.create_user(u"Bob");
             }
             // Cutting three bytes off the end damages the list of names itself. Unlike the intact
             // list without a last player, this asks for no popup at all and leaves no current
             // player.
             const std::string list = testsupport::read_file(profiles + "/user_names.dat");
             testsupport::write_file(profiles + "/user_names.dat", list.substr(0, list.size() - 3));
         },
         {},
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(profiles);
        show_menu();
        Log popups;
        // The log also holds events and other lines, so only those beginning with "popup " count,
        // and the loading screens among them are dropped.
        for (const std::string& line : log)
            if (line.rfind("popup ", 0) == 0 && line != "popup loading") // a popup's group loads over it
                popups.push_back(line);
        EXPECT_EQ(popups, c.popups);
        EXPECT_EQ(player(), c.current);
        if (c.popups == Log{"popup box profile_corrupted"}) {
            ASSERT_NE(menu->profile_corrupted_box(), nullptr);
            EXPECT_EQ(button_names(*menu->profile_corrupted_box()), (Log{"close", "ok"}));
        }
        // With no player at all there is nobody to fall back on, so this popup cannot be
        // cancelled.
        if (c.popups == Log{"popup new player"}) {
            ASSERT_NE(menu->new_player(), nullptr);
            EXPECT_EQ(menu->new_player()->can_cancel(), false);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(MainMenuTest, ANewPlayerFromThePopupBecomesCurrentAndTheButtonShowsTheName)
{
    show_menu();
    ASSERT_NE(menu->new_player(), nullptr);
    ASSERT_NE(menu->player_button(), nullptr);
    // Without a current player the button exists but is hidden, since its text needs a name to
    // fill in.
    EXPECT_FALSE(static_cast<popcap::Control*>(menu->player_button())->is_visible());
    menu->new_player()->set_name(u"Ann");
    menu->new_player()->accept();
    system->run_requests(); // the popup goes, the menu takes input again
    EXPECT_EQ(player(), "Ann");
    EXPECT_EQ(menu->new_player(), nullptr);
    EXPECT_TRUE(static_cast<popcap::Control*>(menu->player_button())->is_visible());
    ASSERT_EQ(menu->player_button()->spots().size(), 1u);
    auto* text = dynamic_cast<ui::TextButtonSpot*>(menu->player_button()->spots()[0].spot.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->markup(0).text(), L"Not Ann?");
    // The new player is also stored as the last one, which is what lets a later start skip the
    // player popup.
    EXPECT_EQ(session().users().last_user(), u"Ann");
}

// --- the build of the menu -------------------------------------------------------------------------

TEST_F(MainMenuTest, TheFirstStartOnASlowMachineSwitchesTheCustomCursorsOff)
{
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow);
        popcap::user_configuration().load(dir.file("no_such_config.xml")); // a first start: no options
        // Starts each pass with the custom cursor on, so that finding it off afterwards can only
        // come from the menu's handling of a slow machine.
        popcap::config::custom_cursor.set(true);
        make_menu();
        menu->slow = slow;
        show_menu();
        EXPECT_EQ(popcap::config::custom_cursor.value(), !slow);
        EXPECT_EQ(app.mCustomCursorsEnabled, !slow);
        EXPECT_FALSE(popcap::config::first_start.value());
        // The same drawers are asked for on both machines. Switching custom cursors off changes
        // whether they are used, not whether they are requested.
        EXPECT_EQ(system->drawers_asked, (Log{"normal", "hand", "hand"}));
        // A later start keeps the player's choice on a slow machine too.
        TearDown();
        SetUp();
    }
    popcap::config::custom_cursor.set(true);
    popcap::config::first_start.set(false);
    make_menu();
    menu->slow = true;
    show_menu();
    EXPECT_TRUE(popcap::config::custom_cursor.value());
}

TEST_F(MainMenuTest, TheMenuAsksForTheGameAndTheFirstScenesObjectsInTheBackground)
{
    testsupport::write_file(dir.file("xml/scenario.xml"),
                            "<root><main><scenario><scenes><hall/><attic/></scenes></scenario></main></root>");
    show_menu();
    // Only presence is checked, so the menu may request more groups and in another order.
    // "hall_visible_objects" is built from the first scene of the scenario; "attic", the second,
    // is not looked for.
    for (const char* request : {"game 1", "loading_np 1", "hall_visible_objects 1"})
        EXPECT_NE(std::find(menu->requests.begin(), menu->requests.end(), request), menu->requests.end()) << request;
}

TEST_F(MainMenuTest, ItsRootControlIsNamedAsTheMainMenu)
{
    make_menu();
    EXPECT_EQ(menu->control().widget_section(), "menu");
    EXPECT_EQ(menu->control().widget_name(), "main_menu");
}

// --- the title sound and the music -----------------------------------------------------------------

TEST_F(MainMenuTest, TheTitleSoundPlaysAfterTheIntroStartsAndNeverOnceTheMenuShows)
{
    // Without a time there is no title sound.
    make_menu();
    EXPECT_EQ(menu->title_sound_countdown(), -1);
    // The loading is held open so that the silence comes from the missing time and not from the
    // menu having shown. The log still has the push line here, so the check looks for sound lines
    // instead of an empty log.
    host.done = false;
    system->push(menu);
    system->run_requests();
    menu->on_intro_started();
    for (int i = 0; i < 3; ++i)
        system->update();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("sound", 0) == 0; }));
    TearDown();
    SetUp();

    // At 0 it plays on the first update after the intro began, once.
    write_properties(R"(<root><gui><main_menu intro_show_title="title" intro_show_title_time="0"/></gui></root>)");
    make_menu();
    start_intro();
    system->update();
    // No sound was loaded for this title, so the menu falls back on play_sound_file(), which the
    // test menu writes down. start_intro() emptied the log, so this is its only line.
    EXPECT_EQ(log, Log{"sound data/intro_sound/title"});
    system->update();
    EXPECT_EQ(log.size(), 1u);
    TearDown();
    SetUp();

    // The menu shows before the time comes: never.
    write_properties(R"(<root><gui><main_menu intro_show_title="title" intro_show_title_time="0.05"/></gui></root>)");
    make_menu();
    system->push(menu);
    system->run_requests();
    menu->on_intro_started();
    system->update(); // shown in this frame
    // Showing the menu disarms the title sound at once. The ten updates that follow give a
    // countdown still running the chance to end and be noticed.
    EXPECT_FALSE(menu->title_sound_armed());
    for (int i = 0; i < 10; ++i)
        system->update();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("sound", 0) == 0; }));
}

// The title sound is loaded with the menu and plays from memory when its time comes: the file can
// be gone by then. The menu gives it back when it goes.
TEST_F(MainMenuTest, TheTitleSoundIsLoadedWithTheMenuAndPlaysFromMemory)
{
    Sexy::DSoundManager::Options options;
    // The null backend needs no sound device, and without an update thread the playback state does
    // not change between two checks.
    options.backend = "null";
    options.update_thread = false;
    Sexy::DSoundManager sounds(options);
    Sexy::DMusicInterface music(sounds);
    popcap::set_sound_system(&sounds, &music);
    popcap::forget_failed_sounds();
    // The sound system holds plain pointers to the two locals above. This object is declared after
    // them, so it is destroyed first and unregisters them while they still exist, also when an
    // ASSERT leaves the test early.
    testsupport::OnScopeExit no_sounds([] {
        popcap::reset_sound_playback();
        popcap::set_sound_system(nullptr, nullptr);
    });
    std::string wav = "RIFF";
    // Appends the value lowest byte first, as WAV files need it: 16 becomes the bytes 10 00 00 00
    // in hexadecimal.
    auto u32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav += char((v >> (8 * i)) & 0xFF);
    };
    // The RIFF size counts what follows the first 8 bytes: 36 bytes of headers and 8820 of
    // samples. At 88200 bytes per second the samples last a tenth of a second. The data size below
    // must stay in step with this number.
    u32(36 + 8820);
    wav += "WAVEfmt ";
    u32(16);
    // The explicit length is needed because the text contains zero bytes, and a string built from
    // the bare literal would end at the first of them.
    wav += std::string("\x01\x00\x01\x00", 4);
    u32(44100);
    u32(88200);
    wav += std::string("\x02\x00\x10\x00", 4);
    wav += "data";
    u32(8820);
    wav += std::string(8820, '\0');
    testsupport::write_file(dir.file("data/intro_sound/title.wav"), wav);
    write_properties(R"(<root><gui><main_menu intro_show_title="title" intro_show_title_time="0"/></gui></root>)");

    make_menu();
    const int32_t id = menu->title_sound_id();
    ASSERT_NE(id, -1);
    // The single acquisition is the menu's own. The id is kept in a local so that the count can be
    // read again after the menu has gone.
    EXPECT_EQ(popcap::sound_acquisitions(id), 1);
    // With the file removed, the sound counted as playing below can only come from memory, and the
    // log shows that play_sound_file() was not used.
    std::filesystem::remove(dir.file("data/intro_sound/title.wav"));
    start_intro();
    system->update();
    EXPECT_EQ(popcap::playing_sound_count(), 1u); // started from the loaded sound
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("sound", 0) == 0; }));
    TearDown();
    popcap::reset_sound_playback();
    EXPECT_EQ(popcap::sound_acquisitions(id), 0);
    SetUp();

    // Without a time nothing is loaded.
    testsupport::write_file(dir.file("data/intro_sound/title.wav"), wav);
    // The file is there this time and only the time attribute is missing, so the -1 shows that the
    // time decides whether anything is loaded.
    write_properties(R"(<root><gui><main_menu intro_show_title="title"/></gui></root>)");
    make_menu();
    EXPECT_EQ(menu->title_sound_id(), -1);
}

TEST_F(MainMenuTest, TheMenuMusicIsTheOggBeforeTheWavAndNoneGivesAnInertTrack)
{
    // One letter is enough as content, because menu_music_path() only looks for the file and does
    // not read it as sound.
    testsupport::write_file(dir.file("data/intro_sound/both.ogg"), "o");
    testsupport::write_file(dir.file("data/intro_sound/both.wav"), "w");
    testsupport::write_file(dir.file("data/intro_sound/wave.wav"), "w");
    // An empty stem with the extension added would name exactly this file. It exists so that the
    // empty result for "" shows the stem itself being turned down and not a file being absent.
    testsupport::write_file(dir.file("data/intro_sound/.ogg"), "o");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"both", "data/intro_sound/both.ogg"}, {"wave", "data/intro_sound/wave.wav"}, {"none", ""}, {"", ""}};
    for (const auto& [stem, path] : cases)
        EXPECT_EQ(kr::menu_music_path(stem), path) << stem;

    make_menu(); // no "main_menu_music"
    EXPECT_EQ(menu->music_handle(), -1);
    // A track without music keeps the handle -1 and takes every call without effect. Even after
    // fade_out() it does not count as faded, so code waiting for is_faded() must not wait on such
    // a track.
    kr::MenuMusicTrack track;
    track.play(-1);
    track.fade_out();
    track.update(120);
    EXPECT_EQ(track.handle(), -1);
    EXPECT_FALSE(track.is_faded());
    EXPECT_EQ(track.countdown(), -1);
}

// Names from the menu's data become paths in the intro sound folder only when they are plain file
// names; a refused one is logged and gives no file.
TEST_F(MainMenuTest, SoundNamesThatLeaveTheIntroSoundFolderAreRefused)
{
    // Both files exist where "../secret" and "sub/x" would lead, so for those two an empty result
    // means the name was refused and not that nothing was found.
    testsupport::write_file(dir.file("data/secret.ogg"), "o");
    testsupport::write_file(dir.file("data/intro_sound/sub/x.ogg"), "o");
    for (const char* stem : {"../secret", "sub/x", "/etc/passwd", "c:music"}) {
        EXPECT_EQ(kr::menu_music_path(stem), "") << stem;
        EXPECT_EQ(kr::intro_sound_file(stem), "") << stem;
    }
    // The result has no extension and is given although no such file exists here: this function
    // checks the name only, while menu_music_path() also needs the file.
    EXPECT_EQ(kr::intro_sound_file("title"), "data/intro_sound/title");

    write_properties(
        R"(<root><gui><main_menu intro_show_title="../../title" intro_show_title_time="0"/></gui></root>)");
    make_menu();
    start_intro();
    system->update();
    EXPECT_EQ(menu->title_sound_countdown(), -1); // the time came
    EXPECT_TRUE(log.empty());                     // and nothing played
}

// --- the buttons -----------------------------------------------------------------------------------

TEST_F(MainMenuTest, CustomButtonsFromDataAndTheirClicks)
{
    show_menu();
    ASSERT_EQ(menu->custom_buttons().size(), 3u);
    const std::string base = "root/gui/main_menu/custom_buttons/";
    EXPECT_EQ(menu->custom_buttons()[0]->property_holder()->path().str(), base + "a");
    EXPECT_EQ(menu->custom_buttons()[1]->property_holder()->path().str(), base + "b");

    // "text; image_1; image_2": one text and two image spots, each under its full name.
    const auto& spots = menu->custom_buttons()[0]->spots();
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_NE(dynamic_cast<ui::TextButtonSpot*>(spots[0].spot.get()), nullptr);
    auto* first = dynamic_cast<ui::ImageButtonSpot*>(spots[1].spot.get());
    auto* second = dynamic_cast<ui::ImageButtonSpot*>(spots[2].spot.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Different scales prove that each image spot read its own node. If both had been looked up
    // under a shared "image" name, the values could not differ.
    EXPECT_FLOAT_EQ(first->scale(0), 2);
    EXPECT_FLOAT_EQ(second->scale(0), 3);
    // A live edit of a button's spots rebuilds that button alone.
    menu->custom_buttons()[0]->property_holder()->properties()->find_property("spots")->set_value("image_1");
    // The rebuild replaces the button's spots, so the pointers first and second taken above must
    // not be used from here on.
    EXPECT_EQ(menu->custom_buttons()[0]->spots().size(), 1u);

    log.clear();
    menu->custom_buttons()[1]->on_click();
    menu->custom_buttons()[2]->on_click();
    // A name without an action of its own only reports itself: "b" is the text and "custom_button"
    // the caption. "rate_now" opens its screen instead.
    EXPECT_EQ(log, (Log{"message b / custom_button", "popup rate now"}));

    // A live edit of the list rebuilds the buttons.
    menu->custom_buttons_holder()->properties()->find_property("buttons")->set_value("c");
    ASSERT_EQ(menu->custom_buttons().size(), 1u);
    EXPECT_EQ(menu->custom_buttons()[0]->property_holder()->path().str(), base + "c");
}

TEST_F(MainMenuTest, OptionsPostItsEventBeforeThePopupAndCreditsWithoutContentNothing)
{
    show_menu();
    // The menu has just shown without any player, so the log already holds the request for the new
    // player popup.
    log.clear();
    ASSERT_NE(menu->options_button().control, nullptr);
    static_cast<popcap::BasicButton&>(*menu->options_button().control).on_click();
    EXPECT_EQ(log, (Log{"event main_menu&to=options", "popup options"}));
    log.clear();
    menu->open_credits();
    EXPECT_TRUE(log.empty());
    // The engine's menu has image buttons for high scores, options and exit, no credits or trophy
    // room buttons, and a 3-D start button.
    EXPECT_NE(dynamic_cast<popcap::ImagePushButton*>(menu->high_scores_button().control.get()), nullptr);
    EXPECT_NE(dynamic_cast<popcap::ImagePushButton*>(menu->exit_button().control.get()), nullptr);
    EXPECT_NE(menu->exit_button().holder, nullptr);
    EXPECT_EQ(menu->credits_button().control, nullptr);
    EXPECT_EQ(menu->trophy_room_button().control, nullptr);
    EXPECT_NE(dynamic_cast<popcap::Animation3dButtonProp*>(menu->start_button().control.get()), nullptr);
    EXPECT_EQ(menu->change_player_button().control, nullptr); // "enabled" absent
}

TEST_F(MainMenuTest, ExitAsksFirstAndOnlyYesEndsTheProgram)
{
    // With a known last player no popup lies over the menu, so the exit box is the only screen
    // above it.
    with_last_player();
    show_menu();
    system->run_requests();
    // Both replies go to the same menu, and "no" has to come first because "yes" empties the
    // stack.
    for (const char* reply : {"no", "yes"}) {
        SCOPED_TRACE(reply);
        menu->confirm_exit();
        system->run_requests();
        ASSERT_NE(menu->confirm_exit_box(), nullptr);
        EXPECT_EQ(button_names(*menu->confirm_exit_box()), (Log{"close", "no", "yes"}));
        EXPECT_EQ(system->top(), menu->confirm_exit_box());
        menu->confirm_exit_box()->button(reply)->on_click();
        system->run_requests(); // the box goes; the menu takes input again
        system->run_requests(); // what the menu asked for then
        EXPECT_EQ(menu->confirm_exit_box(), nullptr);
    }
    EXPECT_TRUE(system->is_empty()); // the application ends with an empty stack
}

TEST_F(MainMenuTest, ExitWithNoLeavesTheMenuRunning)
{
    with_last_player();
    show_menu();
    system->run_requests();
    menu->confirm_exit();
    system->run_requests();
    // Closing the box without choosing counts as "no".
    menu->confirm_exit_box()->button("close")->on_click();
    system->run_requests();
    system->run_requests();
    EXPECT_EQ(system->top(), menu);
}

// Once the game has asked for the survey, every return of the menu to the top asks for it again;
// before that none does.
TEST_F(MainMenuTest, TheSurveyIsAskedForAtEachReturnOnceTheGameRequestedIt)
{
    with_last_player();
    show_menu();
    // Opens the options over the menu and takes them away again, which is one return of the menu
    // to the top. Pushing and popping are only queued, so each needs its own run_requests().
    auto back_to_the_top = [&] {
        menu->open_options();
        system->run_requests();
        system->pop_top();
        system->run_requests();
    };
    back_to_the_top();
    EXPECT_EQ(std::count(log.begin(), log.end(), "survey"), 0);
    session().actions_dispatcher().dispatch(logic::BaseAction(logic::ActionId("survey")));
    EXPECT_TRUE(menu->survey_requested());
    back_to_the_top();
    back_to_the_top();
    // Two returns came after the request and each asked once. The return before it added nothing,
    // and neither did the dispatch itself.
    EXPECT_EQ(std::count(log.begin(), log.end(), "survey"), 2);
}

// A scenario completed in bot mode deletes the current player only when a bot made it.
TEST_F(MainMenuTest, ACompletedScenarioInBotModeDeletesOnlyABotsPlayer)
{
    // One name follows the bot pattern, one is an ordinary name, and two come close to the
    // pattern: one has no number, the other a letter after it.
    for (const std::u16string name : {u"bender_7", u"Ann", u"bender_", u"bender_1x"}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        make_menu();
        system->push(menu);
        system->run_requests();
        // Bot mode comes on only after the push, and this test runs no update, so the current
        // player is the one created below and not a bot made by the menu when it shows.
        set_config({{"debug/@bot_mode", true}});
        auto user = session().users().create_user(name);
        session().set_user(user);
        session().actions_dispatcher().dispatch(kr::ScenarioCompleteAction(ids::scenario_complete, nullptr, nullptr));
        // The local shared pointer keeps the player object alive, so its flags can still be read
        // after the profile has been deleted. Both flags are set whoever made the player.
        EXPECT_TRUE(user->has_flag("bonus_game_unlocked"));
        EXPECT_TRUE(user->has_flag("bonus_content_unlocked"));
        const bool bot = kr::is_bot_player_name(name);
        EXPECT_EQ(session().users().is_name_taken(name), !bot);
        system->run_requests();
        EXPECT_TRUE(system->is_empty()); // the stack is cleared either way
        user.reset();                    // the player's objects go with the session
        TearDown();
        SetUp();
    }
}

// --- the version label and the renderables --------------------------------------------------------

TEST(ColorFaderRenderable, FadesOutOverThreeQuartersOfASecondWithLongFramesCapped)
{
    EXPECT_EQ(kr::ColorFaderRenderable::alpha_at(0), 255);
    // The values follow 255 * (1 - p * p), rounded, so the black lifts slowly at first and faster
    // towards the end. At 0.5 that is 255 * 0.75 = 191.25, giving 191; at 0.8 it is 255 * 0.36 =
    // 91.8, giving 92.
    EXPECT_EQ(kr::ColorFaderRenderable::alpha_at(0.5f), 191);
    EXPECT_EQ(kr::ColorFaderRenderable::alpha_at(1), 0);
    kr::ColorFaderRenderable fader;
    fader.update(0.5f); // counted as 0.3
    // The capped 0.3 seconds out of a fade of 0.75 make 0.4. The second update brings 0.8, and the
    // third would bring 1.2 but stops at 1, where the fader is dead.
    EXPECT_FLOAT_EQ(fader.progress(), 0.4f);
    EXPECT_EQ(kr::ColorFaderRenderable::alpha_at(fader.progress()), 214);
    EXPECT_FALSE(fader.is_dead());
    fader.update(0.5f);
    EXPECT_FLOAT_EQ(fader.progress(), 0.8f);
    EXPECT_EQ(kr::ColorFaderRenderable::alpha_at(fader.progress()), 92);
    EXPECT_FALSE(fader.is_dead());
    fader.update(0.5f);
    EXPECT_TRUE(fader.is_dead());
    EXPECT_FLOAT_EQ(fader.progress(), 1);

    // Drawn over the whole screen in black of that alpha.
    kr::ColorFaderRenderable half;
    half.update(0.3f);
    Sexy::MemoryImage canvas(8, 8);
    Sexy::Graphics g(&canvas);
    // With the origin moved by 3, a rectangle drawn at 0 would miss the pixel checked below. The
    // fader has to cover the screen regardless of the translation and put it back afterwards.
    g.mTransX = 3;
    half.draw(g);
    EXPECT_EQ(canvas.GetBits()[0] >> 24, static_cast<uint32_t>(kr::ColorFaderRenderable::alpha_at(0.4f)));
    EXPECT_EQ(g.mTransX, 3);
}

TEST_F(MainMenuTest, TheVersionLabelInDesignModeWithItsFont)
{
    show_menu();
    EXPECT_EQ(menu->version_label(), nullptr); // design mode off
    TearDown();
    SetUp();

    // The raw strings use the delimiter x because the font value contains a closing parenthesis
    // followed by a quote, which would end a plain raw string in the middle of the XML.
    write_properties(R"x(<root><gui><main_menu><version font="sys(Arial, 80)" font_color="1; 2; 3"/>)x"
                     R"x(<version_wide font="sys(Arial)"/></main_menu></gui></root>)x");
    set_config({{"debug/@design_mode", true}});
    show_menu();
    kr::MainMenuScreen::ProductVersion* label = menu->version_label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->path(), "root/gui/main_menu/version");
    auto* font = dynamic_cast<Sexy::SysFont*>(label->font().get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), "Arial");
    // The 80 in the data arrives as 50 points, and the font given without a size further down gets
    // 12.
    EXPECT_EQ(font->GetPointSize(), 50);
    EXPECT_EQ(label->font_color(), Sexy::Color(1, 2, 3, 255));
    // Only the fixed start of the skin's text is compared, as the version number after it is not
    // the test's concern.
    EXPECT_EQ(label->text().substr(0, 8), L"version ");
    EXPECT_EQ(label->parent(), &menu->menu_control());

    // A new window makes the label anew under the same parent.
    session().actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
    // The label is asked for again because the one held in label has been replaced and must not be
    // used after the dispatch.
    ASSERT_NE(menu->version_label(), nullptr);
    EXPECT_EQ(menu->version_label()->parent(), &menu->menu_control());
    TearDown();
    SetUp();

    // A wide screen reads its own node.
    set_config({{"debug/@design_mode", true}});
    write_properties(R"x(<root><gui><main_menu><version_wide font="sys(Arial)"/></main_menu></gui></root>)x");
    app.mWidth = 1280;
    app.mHeight = 720;
    show_menu();
    ASSERT_NE(menu->version_label(), nullptr);
    EXPECT_EQ(menu->version_label()->path(), "root/gui/main_menu/version_wide");
    font = dynamic_cast<Sexy::SysFont*>(menu->version_label()->font().get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetPointSize(), 12);
    TearDown();
    SetUp();

    // Not a system font: no font, nothing drawn.
    set_config({{"debug/@design_mode", true}});
    write_properties(R"(<root><gui><main_menu><version font="sys Arial"/></main_menu></gui></root>)");
    show_menu();
    ASSERT_NE(menu->version_label(), nullptr);
    EXPECT_EQ(menu->version_label()->font(), nullptr);
}

TEST_F(MainMenuTest, AnEmptyEditionShowsNoTitleAndAMissingForegroundIsLeftOut)
{
    show_menu();
    // Both are null and not empty controls, so code that uses them has to check first.
    EXPECT_EQ(menu->edition_title_control(), nullptr);
    EXPECT_EQ(menu->foreground_control(), nullptr); // nothing to show in the fixture
}

} // namespace
