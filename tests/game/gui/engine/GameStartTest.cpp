// Starting and continuing a game from the main menu on a headless game application with fixture
// profiles and a fixture scenario (main: a, b; bonus: c, d): the saved game's choice, the scene that
// picks the scenario, the difficulty popup, the cheats panel's mini-game, the completions, the
// thread the game is attached on, the wait for the resource manager, and the title menus.
#include "game/gui/engine/GameStarter.h"
#include "game/gui/engine/MainMenuScreen.h"
#include "game/gui/engine/TitleMainMenus.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/BaseGameScreen.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/menus/SelectDifficultScreen.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLMainMenu.h"

#include "app/Configuration.h"
#include "app/WebStatistics.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"
#include "sexy/ImageLib.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/NoProgressEffects.h"
#include "tovak/popcap/gui/NoProgressLoadingScreen.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include "support/GlobalGuard.h"
#include "support/HeldPictureLoader.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace logic = tovak::popcap_game::logic;
namespace kr = tovak::popcap_game::kr_engine;
namespace ids = tovak::popcap_game::ids;
namespace popcap = tovak::popcap;
using Log = std::vector<std::string>;

// The driver name has to be known before the fixture's SetUp calls Init, so the constructor sets
// it; the application is a member and is built earlier.
class TestApp : public ui::App {
public:
    TestApp() { mWindowDriverName = "headless"; }
};

// A host that has the resource manager load the groups it is given at once.
class LoadingHost : public popcap::GuiHost {
public:
    // Registers the wait and flushes it in the same call, so the manager takes the group up now
    // and not at some later flush. Without a manager the request is dropped.
    void queue_resource_group(const std::string& name) override
    {
        if (tovak::resources::GroupResourceManager* manager = popcap::group_resource_manager()) {
            manager->wait_for(tovak::BasicStrDup(name));
            manager->flush_waits();
        }
    }
    // Passes on the waits registered so far and reports no loading to follow: an estimate of 0, a
    // count of 0 and false. Both outputs are set even when there is no manager.
    bool start_loading(int64_t& estimate_ms, int& count) override
    {
        estimate_ms = 0;
        count = 0;
        if (tovak::resources::GroupResourceManager* manager = popcap::group_resource_manager())
            manager->flush_waits();
        return false;
    }
};

// Installs a host for as long as the object lives. The destructor installs null, not the host that
// was there before, so scopes must not be nested; a test that swaps hosts for a while puts the
// fixture's host back by hand.
struct HostScope {
    explicit HostScope(popcap::GuiHost* host) { popcap::GuiHost::install(host); }
    ~HostScope() { popcap::GuiHost::install(nullptr); }
};

// A skin without any values. The fixture installs it for both arguments of SkinAccess, so the
// screens can be built without a skin file.
class Skin : public popcap::SkinAccess {
public:
    bool has_value(const std::string&, const std::string&) const override { return false; }
    std::string value(const std::string&, const std::string&) const override { return {}; }
};

class TestGameScreen : public ui::BaseGameScreen {
public:
    using BaseGameScreen::BaseGameScreen;
    // Null leaves the in-game screen without a loading screen of its own, so the "push loading" a
    // test expects comes from the menu's start.
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
};

class TestSystem : public ui::GameScreenSystem {
public:
    // Keeps a reference to the log and not a copy: the fixture declares the log before the system
    // so that it outlives it.
    TestSystem(popcap::App& app, std::string profiles, Log& log)
        : GameScreenSystem(app), profiles_(std::move(profiles)), log_(log)
    {}
    std::shared_ptr<logic::BaseGameSession> make_game_session() override
    {
        // The fixture's session() casts to this type without a check, so the two have to be
        // changed together.
        return std::make_shared<kr::Ferrowick3GameSession>(profiles_);
    }
    std::shared_ptr<ui::BaseGameScreen> make_game_screen() override { return std::make_shared<TestGameScreen>(*this); }
    std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string&) override { return nullptr; }
    // Requests are written down when they are made, not when they are carried out. A test can
    // therefore see "popup difficulty" in the log before run_requests has put the screen on the
    // stack.
    void on_popup_requested(const ScreenPtr& screen) override { log_.push_back("popup " + kind(*screen)); }
    void on_push_requested(const ScreenPtr& screen) override { log_.push_back("push " + kind(*screen)); }
    static std::string kind(const tovak::screens::Screen& s)
    {
        // The casts are tried in turn and the first that fits names the screen. A screen of none
        // of the three kinds becomes "other", which keeps an unexpected request visible when a
        // whole log is compared.
        if (dynamic_cast<const kr::KRSelectDifficultScreen*>(&s))
            return "difficulty";
        if (dynamic_cast<const popcap::NoProgressLoadingScreen*>(&s))
            return "loading";
        if (dynamic_cast<const ui::BaseGameScreen*>(&s))
            return "game";
        return "other";
    }

private:
    std::string profiles_;
    Log& log_;
};

// An effect that is finished as soon as it is told to finish.
class InstantEffect : public popcap::NoProgressEffect {
public:
    // Finishing takes no animation time: is_finished turns true with this call, so a test waits
    // only for the work behind the loading screen and not for an effect to play out.
    void finish() override { finished_ = true; }
    bool is_finished() const override { return finished_; }
    void update(float) override {}
    void draw(Sexy::Graphics&) override {}

private:
    bool finished_ = false;
};

// The base is a parameter so that the same replacements serve the engine's menu and the titles'
// menus. They take the loading screen, the effect, the keyboard and the debug output out of the
// program's hands and put them into the test's.
template <class Base>
class TestMenu : public Base {
public:
    TestMenu(ui::GameScreenSystem& system, Log& log) : Base(system), log_(log) {}
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
    std::shared_ptr<popcap::NoProgressEffect> make_loading_effect() override
    {
        // The switch between the two ways to start. With null no loading screen is pushed and the
        // game is there when start_scenario returns; with an effect the start is spread over
        // frames, which the test has to run itself.
        return with_effect ? std::make_shared<InstantEffect>() : nullptr;
    }
    // The test's field stands for the key, so the result does not depend on the real keyboard.
    bool ctrl_held() const override { return ctrl; }
    void write_debug_output(const std::string& text) override { log_.push_back("debug " + text); }
    // Nothing is asked for ahead, so the groups a test sees loading are those that the start or
    // the test itself asked for.
    void request_group(const std::string&, int) override {}
    // Names the base explicitly, which bypasses the override above and gives the effect the menu
    // would make in the program.
    std::shared_ptr<popcap::NoProgressEffect> own_effect() { return Base::make_loading_effect(); }
    void cheats_start(const std::string& scenario, const std::string& scene, const std::string& mini_game)
    {
        // The "this->" is required: the base depends on the template parameter, and an unqualified
        // name would not be looked up in it.
        this->set_scenario_and_start(scenario, scene, mini_game);
    }
    bool ctrl = false;
    bool with_effect = false;

private:
    Log& log_;
};

using EngineMenu = TestMenu<kr::MainMenuScreen>;
using TitleMenu = TestMenu<kr::Ferrowick3MainMenu>;

// The order of the scenes matters: a start without a chosen scene begins at the first one, "a" for
// "main" and "c" for "bonus". The names differ between the scenarios, so a scene such as "d" is
// enough to tell which scenario it belongs to.
const char* const scenario_xml = R"(<root>
  <main><scenario><scenes><a type="hidden_objects"/><b type="hidden_objects"/></scenes></scenario></main>
  <bonus><scenario><scenes><c type="hidden_objects"/><d type="hidden_objects"/></scenes></scenario></bonus>
</root>)";

// Holds one player's world in a temporary folder. The usual order in a test is log_in, then make
// for the menu, then start_scenario; whatever the menu should find, such as configuration or
// resources, is put in place before the start.
class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profiles = dir.file("profiles");
        // The code under test opens relative paths such as "xml/scenario.xml", so the temporary
        // folder becomes the current one. The old folder is remembered because the setting belongs
        // to the whole process.
        before_ = win32::current_folder();
        win32::set_current_folder(dir.path());
        testsupport::write_file(dir.file("xml/scenario.xml"), scenario_xml);
        testsupport::write_file(dir.file("menu.xml"), "<root/>");
        auto selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        selecter->add(popcap::common_property_manager_id, dir.file("menu.xml"));
        // Lookups in the language's properties are answered from the same file as the common ones,
        // so no second file is needed.
        selecter->add_alias(popcap::common_property_manager_id, popcap::lang_property_manager_id);
        popcap::PropertyManagerSelecter::set_instance(selecter);
        popcap::SkinAccess::install(&skin, &skin);
        // The application is initialised before the screen system is built on it.
        app.Sexy::SexyAppBase::Init();
        scope.emplace(&host);
        // The configuration is shared by the whole process, so each test starts from known values
        // and TearDown sets the same ones again.
        set_config(false, "");
        system = std::make_unique<TestSystem>(app, profiles, log);
        system->init();
        // The global is a bare pointer to the session that the system owns; it has to be set anew
        // whenever SetUp makes another system.
        logic::set_current_game_session(system->game_session().get());
    }
    void TearDown() override
    {
        menu.reset();
        // The game is detached while the system still exists, so whatever listens to the session
        // can let go of it. The test on the system and session covers a SetUp that stopped early.
        if (system && system->game_session())
            system->game_session()->detach_game();
        system.reset();
        // The manager runs only in tests that called give_difficulty_background. The global
        // pointer is cleared before the release, so nothing can look up a picture that is being
        // released.
        if (pictures_started) {
            popcap::set_group_resource_manager(nullptr);
            pictures.release_all();
        }
        logic::set_current_game_session(nullptr);
        scope.reset();
        set_config(false, "");
        popcap::SkinAccess::install(nullptr, nullptr);
        popcap::PropertyManagerSelecter::set_instance(nullptr);
        win32::set_current_folder(before_);
    }
    static void set_config(bool design, const std::string& start_level)
    {
        popcap::Configuration& c = popcap::application_configuration();
        c.set_bool("debug/@design_mode", design);
        c.set_string("debug/@start_level", start_level);
        // The setters only store the two keys; load_values then has the configuration read its
        // values again, so it comes last.
        c.load_values();
    }
    kr::Ferrowick3GameSession& session() { return static_cast<kr::Ferrowick3GameSession&>(*system->game_session()); }
    // A current player, with the rules of a difficulty unless told otherwise.
    void log_in(bool with_rules = true)
    {
        std::shared_ptr<logic::User> user = session().users().create_user(u"Ann");
        // The player must be the session's current one before the rules are set, because holder()
        // looks the player up through the session.
        session().set_user(user);
        if (with_rules)
            holder()->set_rules(std::make_shared<kr::KRGameDifficultRules>(1));
    }
    // The current player's difficulty holder and its rules.
    std::shared_ptr<kr::DifficultHolderProfileObject> holder()
    {
        const std::shared_ptr<logic::User> user = session().user();
        // Gives null without a current player and also when the profile object is of another type.
        // player_rules() passes that null on, so "no player" and "no rules yet" look the same to a
        // test.
        return user ? std::dynamic_pointer_cast<kr::DifficultHolderProfileObject>(
                          user->profile_object("difficult_holder"))
                    : nullptr;
    }
    std::shared_ptr<kr::GameDifficultRules> player_rules()
    {
        const std::shared_ptr<kr::DifficultHolderProfileObject> h = holder();
        return h ? h->rules() : nullptr;
    }
    template <class Menu>
    std::shared_ptr<Menu> make()
    {
        // Pushes the menu and carries the request out at once. The log is cleared last, so that a
        // test can compare it whole with what its own calls cause. The fixture keeps a second
        // reference, which is why a menu type has to derive from kr::MainMenuScreen.
        auto made = std::make_shared<Menu>(*system, log);
        menu = made;
        system->push(made);
        system->run_requests();
        log.clear();
        return made;
    }
    kr::KestrelRoadGame* game() const
    {
        // Null both without a game and with a game of another kind, so the tests use it to ask
        // whether the start has attached its game yet.
        return dynamic_cast<kr::KestrelRoadGame*>(system->game_session()->game().get());
    }
    std::string scene_name() const
    {
        kr::KestrelRoadGame* g = game();
        if (!g)
            return "none";
        if (g->current_scene())
            return g->current_scene()->name();
        return g->next_scene() ? g->next_scene()->name() : "none";
    }
    // Compares whole entries, line breaks and prefix included; a part of a message does not match.
    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // The difficulty popup's background among the session's resources (without it the title has no
    // difficulty choice).
    void give_difficulty_background()
    {
        // The loader is registered and the thread count set before the manager starts, and it
        // becomes the global one only when it runs. With zero threads the picture is loaded by
        // whoever asks for it.
        pictures.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        pictures.set_thread_count(0);
        pictures.start("", "", 2);
        popcap::set_group_resource_manager(&pictures);
        // Tells TearDown that there is a manager to take down again.
        pictures_started = true;
        ImageLib::Image image;
        image.Create(16, 12);
        std::fill(image.GetBits(), image.GetBits() + 16 * 12, 0xFFFFFFFFu);
        // The path lies below the "data" and "gui" folders named to GameResources further down.
        // The file has to exist before load_descriptions runs, which is when the resources get to
        // know it.
        const std::string file = dir.file("data/gui/game_difficult/background.png");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(ImageLib::write_png(file, image));
        auto resources =
            std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        session().set_resources(resources);
    }

    // The order of the members is part of the set-up, since they are destroyed from the last to
    // the first: the folder outlives everything that uses its files, the host outlives the scope
    // that installs it, and the application and the log outlive the system that refers to them.
    testsupport::TempDir dir;
    std::string profiles;
    std::string before_;
    Skin skin;
    TestApp app;
    popcap::GuiHost host;
    std::optional<HostScope> scope;
    Log log;
    std::unique_ptr<TestSystem> system;
    std::shared_ptr<kr::MainMenuScreen> menu;
    tovak::resources::GroupResourceManager pictures;
    bool pictures_started = false;
};

TEST_F(GameStartTest, ASavedGameContinuesUnlessCtrlForcesANewOneInDesignMode)
{
    // The path of a save is made for a player, so there must be one before it is asked for.
    log_in();
    // A save of "main" that cannot be read: the loader takes it, says so and starts a new game.
    const std::string save = session().checked_save_path(*session().user(), 0, "main", false);
    ASSERT_FALSE(save.empty());
    testsupport::write_file(save, "not a saved game");
    auto m = make<EngineMenu>();
    m->start_scenario("main");
    // The "debug " in front comes from the menu's write_debug_output; the line breaks belong to
    // the message. The entry proves that the loader was tried before the new game was made.
    EXPECT_TRUE(logged("debug \nCan't load game, start new\n\n"));
    ASSERT_TRUE(game());
    EXPECT_EQ(game()->level_set_name(), "main");
    // The loader hands the game over and keeps no reference, so a later detach really lets go of
    // it.
    EXPECT_FALSE(m->game_loader().game());

    session().detach_game();
    log.clear();
    // Design mode and the key are switched on together. The log was cleared just before, so a
    // message found below could only come from this second start.
    set_config(true, "");
    m->ctrl = true;
    m->start_scenario("main");
    EXPECT_FALSE(logged("debug \nCan't load game, start new\n\n")) << "the starter, not the loader";
    ASSERT_TRUE(game());
    EXPECT_EQ(m->game_starter().start_scene(), "a");
}

// With the start level "d", a scene of "bonus", a start of "main" is turned into "bonus" at "d". A
// start of "bonus" keeps its scenario and ignores the level, so it begins at "c", the first scene.
TEST_F(GameStartTest, TheStartLevelPicksTheScenarioOnlyForTheMainStart)
{
    struct Case {
        const char* start;
        const char* scenario;
        const char* scene;
    };
    for (const Case& c : {Case{"main", "bonus", "d"}, Case{"bonus", "bonus", "c"}}) {
        SCOPED_TRACE(c.start);
        log_in();
        // Has to follow SetUp, which resets the configuration, and precede the start, which reads
        // it.
        set_config(false, "d");
        auto m = make<EngineMenu>();
        m->start_scenario(c.start);
        EXPECT_EQ(m->scenario(), c.scenario);
        EXPECT_EQ(m->game_starter().start_scene(), c.scene);
        ASSERT_TRUE(game());
        EXPECT_EQ(game()->level_set_name(), c.scenario);
        m.reset(); // the menu goes before the session it listens to
        // Gives the next case a new system, session and configuration. SetUp also runs after the
        // last case, so that the framework's own TearDown finds a complete fixture.
        TearDown();
        SetUp();
    }
}

TEST_F(GameStartTest, APlayerWithoutRulesChoosesADifficultyFirst)
{
    // Comes before the menu is made: the popup is offered only if its background is among the
    // session's resources.
    give_difficulty_background();
    log_in(false);
    auto m = make<TitleMenu>();
    m->start_scenario("main");
    EXPECT_EQ(log, (Log{"popup difficulty"}));
    EXPECT_FALSE(game());
    // Up to here the popup was only asked for; this puts it on the screen stack, where it can be
    // answered.
    system->run_requests();
    auto* popup = dynamic_cast<kr::KRSelectDifficultScreen*>(m->difficulty().get());
    ASSERT_TRUE(popup);

    popup->cancel(); // left without a choice: nothing starts
    // The menu learns of the popup's end in its own update, and the request that follows from it
    // is carried out by run_requests. Both are needed before the popup can be expected gone.
    m->update();
    system->run_requests();
    EXPECT_FALSE(m->difficulty());
    EXPECT_FALSE(game());
    EXPECT_FALSE(player_rules());

    // The player still has no rules, so the same start asks a second time; a cancelled popup
    // leaves nothing behind that would count as an answer.
    m->start_scenario("main");
    system->run_requests();
    popup = dynamic_cast<kr::KRSelectDifficultScreen*>(m->difficulty().get());
    ASSERT_TRUE(popup);
    popup->select(2);
    popup->accept();
    m->update();
    EXPECT_FALSE(m->difficulty());
    // No run_requests comes between accept and this check, so the popup must have left the stack
    // directly. The pointer is only compared here, not followed, as the screen may no longer
    // exist.
    EXPECT_NE(system->top().get(), popup) << "popped at once";
    ASSERT_TRUE(game());
    EXPECT_EQ(game()->level_set_name(), "main");
    // The choice is the player's: the rules of the difficulty in the player's holder.
    auto* rules = dynamic_cast<kr::KRGameDifficultRules*>(player_rules().get());
    ASSERT_TRUE(rules);
    // 2 is the value selected in the popup; log_in would have given 1, so the rules can only come
    // from the choice.
    EXPECT_EQ(rules->difficulty(), 2);
}

// The rules the menu asks about are those of its own session's player, the one the popup's choice
// goes to.
TEST_F(GameStartTest, APlayerWithRulesStartsWithoutThePopup)
{
    log_in();
    auto m = make<TitleMenu>();
    m->start_scenario("main");
    // Comparing the whole log shows two things at once: no popup was asked for, and without an
    // effect there is no loading screen either.
    EXPECT_EQ(log, (Log{"push game"}));
    EXPECT_FALSE(m->difficulty());
    ASSERT_TRUE(game());
    auto* rules = dynamic_cast<kr::KRGameDifficultRules*>(player_rules().get());
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->difficulty(), 1);
}

TEST_F(GameStartTest, TheFinishAnnouncesTheGameAndQueuesTheCheatsMiniGame)
{
    log_in();
    auto m = make<EngineMenu>();
    std::vector<std::shared_ptr<tovak::io::Object>> announced;
    // The listener is declared after the list it fills and so is destroyed before it; no action
    // can reach a list that is gone.
    logic::PacketActionRegistrator listener(&session().actions_dispatcher());
    listener.add(logic::ActionId("new_game_started"), [&](const logic::BaseAction& action) {
        // The cast is unchecked and relies on the action's id: "new_game_started" is sent as a
        // GameEvent that carries the game.
        announced.push_back(static_cast<const logic::GameEvent&>(action).object);
    });
    // The counter belongs to the whole process and may already stand above zero from other tests,
    // so only the step of one is compared.
    const uint32_t games = popcap::WebStatistics::instance().game();
    m->cheats_start("main", "b", "mg");
    ASSERT_TRUE(game());
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].get(), game());
    EXPECT_EQ(popcap::WebStatistics::instance().game(), games + 1);
    // The name "mg" was given to the menu with the start; once the start has finished the menu
    // must have forgotten it, or the next start would take it up too.
    EXPECT_TRUE(m->mini_game().empty());
    EXPECT_FALSE(m->game_starter().game()) << "held only between work and completion";
    EXPECT_EQ(m->game_starter().start_scene(), "b");
}

TEST_F(GameStartTest, ALoadedGameFadesInFromBlack)
{
    log_in();
    auto m = make<EngineMenu>();
    m->start_scenario("main");
    ASSERT_TRUE(game());
    // Writes a save that can be read, unlike the one in the first test. The detach after it leaves
    // the second start with the file as its source.
    ASSERT_TRUE(session().save_game(session().game(), session().user(), false));
    session().detach_game();
    std::vector<std::string> renderables;
    logic::PacketActionRegistrator listener(&session().actions_dispatcher());
    listener.add(logic::ActionId("add_renderable"), [&](const logic::BaseAction& action) {
        const auto& record = static_cast<const kr::RenderableAction&>(action);
        // Other renderables may be added as well, so only the fader is noted. "fader 2 0" stands
        // for render set 2 and layer 0. The listener was added after the first start, whose
        // renderables are therefore not in the list.
        if (dynamic_cast<kr::ColorFaderRenderable*>(record.renderable.get()))
            renderables.push_back("fader " + std::to_string(record.render_set) + " " + std::to_string(record.layer));
    });
    m->start_scenario("main");
    ASSERT_TRUE(game());
    EXPECT_EQ(renderables, (std::vector<std::string>{"fader 2 0"}));
    // A failed load would also end in a running game, so the missing message is what shows that
    // the save was really read.
    EXPECT_FALSE(logged("debug \nCan't load game, start new\n\n"));
}

// The game is attached and its start scene entered on the main thread, where the in-game screen's
// update, the session's update and the scripts' collection step run, in the loading screen's
// updates; the loading screen's worker only waits. (Attached on the worker, "attach_game" reached the screens from it.)
TEST_F(GameStartTest, TheLoadingScreenAttachesTheGameOnTheMainThread)
{
    log_in();
    auto m = make<EngineMenu>();
    m->with_effect = true;
    std::vector<std::thread::id> attached_on;
    bool started = false;
    logic::PacketActionRegistrator listener(&session().actions_dispatcher());
    // The attaching of the game and the entering of its scene are watched separately, since they
    // are separate steps and each could run on another thread.
    listener.add(ids::attach_game,
                 [&](const logic::BaseAction&) { attached_on.push_back(std::this_thread::get_id()); });
    listener.add(ids::attach_scene,
                 [&](const logic::BaseAction&) { attached_on.push_back(std::this_thread::get_id()); });
    listener.add(logic::ActionId("new_game_started"), [&](const logic::BaseAction&) { started = true; });
    m->start_scenario("main");
    // The in-game screen is pushed first and the loading screen over it, so the game's screen is
    // already in place when the loading screen goes.
    EXPECT_EQ(log, (Log{"push game", "push loading"}));
    EXPECT_TRUE(m->is_leave_deferred());
    system->run_requests();
    // The worker needs real time, so the number of frames is not fixed: each try runs one frame of
    // updates and requests until the start is announced.
    ASSERT_TRUE(testsupport::eventually([&] {
        system->update();
        system->run_requests();
        return started;
    }));
    // Without at least one entry the loop below would pass without having checked anything.
    ASSERT_GE(attached_on.size(), 1u);
    for (const std::thread::id& id : attached_on)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(game());
    EXPECT_TRUE(m->is_attached()) << "the menu stays underneath";
}

// The game's pictures, which the in-game screen takes as the game is attached, are held on the
// loading threads for as long as the test likes: the start behind the loading screen goes on
// frame by frame meanwhile, since the game is made, attached and entered one step a frame and
// attached only once "game" is in. An update that loaded a picture itself, or waited for the
// group, would not return while the pictures are held.
TEST_F(GameStartTest, TheStartFromTheMenuKeepsPresentingFramesWhileTheGamesPicturesLoadSlowly)
{
    const auto key = [](const char* text) { return tovak::BasicStrDup(std::string(text)); };
    testsupport::HeldPictureResources held;
    auto& grm = held.grm;
    const auto& loader = held.loader;
    LoadingHost loading_host;
    // Replaces the fixture's host for this test only. This one really passes group requests to the
    // manager, which the start behind the loading screen depends on here.
    popcap::GuiHost::install(&loading_host);
    // Runs when the test ends, also after a failed ASSERT. The loads are released first, or the
    // loading threads would stay blocked; the fixture's host is put back last, while the local one
    // still exists.
    testsupport::OnScopeExit restore([&] {
        loader->release();
        menu.reset();
        session().detach_game();
        popcap::GuiHost::install(&host);
    });
    const std::vector<const char*> pictures = {"g1.png", "g2.png", "g3.png"};
    tovak::resources::Group game_group{key("game")};
    for (const char* path : pictures)
        game_group.add_resource(key("img"), key(path), key(""));
    // The group has to be known to the manager before the start asks for "game".
    grm.publish_group(game_group);

    log_in();
    auto m = make<EngineMenu>();
    m->with_effect = true;
    bool started = false;
    logic::PacketActionRegistrator listener(&session().actions_dispatcher());
    // Takes the pictures at the moment the in-game screen would. If the game were attached too
    // early, these calls would load on the main thread, and the counter checked below would no
    // longer be 0.
    listener.add(ids::attach_game, [&](const logic::BaseAction&) {
        for (const char* path : pictures)
            grm.load(key("img"), path, "");
    });
    listener.add(logic::ActionId("new_game_started"), [&](const logic::BaseAction&) { started = true; });
    // One frame as the application runs it: the updates first, then the screen changes they asked
    // for.
    const auto frame = [&] {
        system->update();
        system->run_requests();
    };

    m->start_scenario("main"); // the click on the start button
    system->run_requests();
    // Expects all 3 pictures of the group to be held while the frames keep returning.
    EXPECT_TRUE(testsupport::frames_go_on_while_held(*loader, 3, frame))
        << "the loading threads take the game's pictures, and no update waits for one";
    EXPECT_EQ(loader->held(), 3);
    EXPECT_EQ(loader->main_thread_loads(), 0);
    EXPECT_TRUE(m->game_starter().game()) << "made in the first steps";
    // The game exists in the starter but not yet in the session: making it needs no pictures,
    // attaching it does.
    EXPECT_FALSE(game()) << "attached only once its pictures are in";
    EXPECT_FALSE(started);

    loader->release();
    ASSERT_TRUE(testsupport::eventually([&] {
        frame();
        return started;
    }));
    ASSERT_TRUE(game());
    EXPECT_EQ(m->game_starter().start_scene(), "a");
    // Still 0 after the attach: each of the 3 pictures was loaded once by a loading thread, and
    // the calls in the listener found them ready.
    EXPECT_EQ(loader->main_thread_loads(), 0);
    EXPECT_EQ(loader->loaded(), 3);
    EXPECT_TRUE(grm.is_group_loaded(key("game")));
}

// A picture that fails to load keeps its group from ever being loaded; the wait still ends once
// the manager has nothing left to do.
TEST_F(GameStartTest, TheWaitEndsWhenTheManagerIsIdleDespiteAMissingPicture)
{
    tovak::resources::GroupResourceManager manager;
    manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    manager.set_thread_count(0);
    manager.start("", "", 2);
    popcap::set_group_resource_manager(&manager);
    const tovak::BasicStrDup group(std::string("a_visible_objects"));
    // The file is written nowhere in this test, so its load fails when the manager gets to it.
    manager.get_group(group)->add_resource(Sexy::image_type_name(),
                                           tovak::BasicStrDup(std::string("images/missing.png")),
                                           tovak::BasicStrDup(std::string("")));
    manager.wait_for(group);
    manager.flush_waits();
    // There are no loading threads to do the work, so the wait has to run the manager's steps
    // itself and stop once none is left. A wait for the group to be loaded would not end here.
    kr::wait_until_loading_idle();
    EXPECT_TRUE(manager.is_waiting_done());
    // False means that there was no step left to run, so the wait did not merely give up early.
    EXPECT_FALSE(manager.run_one_step());
    popcap::set_group_resource_manager(nullptr);
    manager.release_all();
}

namespace {

// A loader whose loads wait until the test lets them end.
class HeldLoader : public tovak::resources::ResourceLoader {
public:
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override
    {
        std::unique_lock lock(mutex_);
        ++inside_;
        changed_.notify_all();
        // Waiting gives the mutex up, so inside() can be called meanwhile. The condition is
        // checked before the first sleep and after each waking, so an open() that came earlier is
        // not missed and a chance waking does not end the hold.
        changed_.wait(lock, [&] { return open_; });
        return Sexy::ResourceImageLoader().create(path, options);
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        // Stays true from then on: loads that begin later pass straight through.
        open_ = true;
        changed_.notify_all();
    }
    int inside()
    {
        std::lock_guard lock(mutex_);
        return inside_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int inside_ = 0;
};

} // namespace

// With loading threads the worker sleeps in the wait; the loading screen's stop, when it goes while
// a picture still loads, wakes it and ends the work quietly.
TEST_F(GameStartTest, TheLoadingScreensStopWakesAWaitForTheLoadingThreads)
{
    tovak::resources::GroupResourceManager manager;
    auto loader = std::make_shared<HeldLoader>();
    manager.register_loader(Sexy::image_type_name(), loader);
    // A single thread takes the single picture, so a count of 1 inside the loader means that all
    // the loading there is has been stopped.
    manager.set_thread_count(1);
    manager.start("", "", 2);
    popcap::set_group_resource_manager(&manager);
    const tovak::BasicStrDup group(std::string("a_visible_objects"));
    manager.get_group(group)->add_resource(Sexy::image_type_name(), tovak::BasicStrDup(std::string("images/held.png")),
                                           tovak::BasicStrDup(std::string("")));
    manager.wait_for(group);
    manager.flush_waits();
    bool ended = false, completed = false;
    {
        // The first function is the worker's task and the second the completion. The flags are
        // declared outside the block so that they can be read after the screen has gone.
        auto screen = std::make_shared<popcap::NoProgressLoadingScreen>(
            [&] {
                kr::wait_until_loading_idle();
                ended = true;
            },
            [&] { completed = true; }, std::make_shared<InstantEffect>());
        // Pushing starts the worker; the test calls it directly, as no screen system takes part.
        screen->on_pushed();
        // Both conditions are needed before the screen may go. The loader must be holding the
        // picture, and the worker must have looked at the wait at least once; otherwise the stop
        // could come before there was a wait to wake.
        ASSERT_TRUE(testsupport::eventually([&] { return loader->inside() == 1 && manager.waiting_looks() >= 1; }));
    } // the screen goes: it stops its worker and joins it
    EXPECT_FALSE(ended) << "the stopped wait ends with the loading interrupted";
    EXPECT_FALSE(completed);
    // The loading thread is still blocked inside create, so it is let go before the manager is
    // released.
    loader->open();
    popcap::set_group_resource_manager(nullptr);
    manager.release_all();
}

// Without the loading animation the screen flies off in pieces: 64-pixel tiles of the screen's own
// area (200 x 130: 4 x 3), not of the power-of-two render target behind the snapshot (256 x 256).
TEST_F(GameStartTest, WithoutTheLoadingAnimationTheScreenFliesOffInTilesOfItsOwnArea)
{
    // 200 / 64 is 3.125 and 130 / 64 is about 2.03; rounded up this gives 4 columns and 3 rows,
    // the 12 pieces expected below. Tiles over the 256 by 256 target would have been 4 by 4, or
    // 16.
    app.mWidth = 200;
    app.mHeight = 130;
    // The descriptions are not loaded, so the resources know of no loading animation and the menu
    // falls back to the pieces.
    session().set_resources(
        std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds"));
    log_in();
    auto m = make<EngineMenu>();
    std::shared_ptr<popcap::NoProgressEffect> effect = m->own_effect();
    auto* pieces = dynamic_cast<popcap::FlyingPixelsNPEffect*>(effect.get());
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->pieces().size(), 12u);
}

// --- the title menus -------------------------------------------------------------------------------

class ReadingVLMenu : public TestMenu<tovak::popcap_game::velmora::VLMainMenu> {
public:
    using TestMenu::TestMenu;
    // Calls the title's own version by name; an ordinary call would end in TestMenu's override and
    // give the test's effect or null.
    std::shared_ptr<popcap::NoProgressEffect> title_effect() { return VLMainMenu::make_loading_effect(); }
    std::shared_ptr<popcap::a3d::Animation> read_animation(const std::string& path) override
    {
        // Records the path and answers as if the animation could not be read, so the effect has to
        // be made without it.
        read.push_back(path);
        return nullptr;
    }
    std::vector<std::string> read;
};

TEST_F(GameStartTest, TheTitleMenuMakesItsGameEffectAndThreeDimensionalButtons)
{
    give_difficulty_background();
    log_in();
    auto m = make<ReadingVLMenu>();
    // Without the animation the effect is still made, over the menu's picture.
    EXPECT_TRUE(m->title_effect());
    // The whole list is compared, so this also shows that the path was asked for once and that
    // building the menu had read no other animation this way.
    EXPECT_EQ(m->read, (std::vector<std::string>{"data/gui/loading_np/loading_np.a3d"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<tovak::popcap_game::velmora::VLGame>(m->make_game()));
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::KRSelectDifficultScreen>(m->make_difficulty_screen()));

    // make() only pushed the menu; its buttons appear after an update, so the checks on them have
    // to wait until here.
    system->update(); // the menu is built once its loading is over
    system->run_requests();
    ASSERT_TRUE(m->menu_shown());
    EXPECT_FALSE(m->high_scores_button().control);
    for (const kr::MainMenuScreen::ButtonPair* pair :
         {&m->options_button(), &m->exit_button(), &m->credits_button(), &m->trophy_room_button()}) {
        // For each button the control must be the 3-D kind and the holder empty, so that a button
        // is not present in both forms.
        EXPECT_TRUE(dynamic_cast<popcap::Animation3dButtonProp*>(pair->control.get()));
        EXPECT_FALSE(pair->holder) << "no image button";
    }
}

} // namespace
