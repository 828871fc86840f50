// The title's main menu on the demo's built packages, headless through the renderer, tried as a new
// player would with fresh profiles: the new-player popup, a name and OK (the menu with its
// background, buttons and the player's name: tests/data/golden/main_menu.png); start, a
// difficulty, the loading effect, the hall under the interface panel with the menu music faded out
// (main_menu_new_game_hall.png); Escape, save and exit back to the menu and its music; a second
// start continues the save, fading in from black. A German player of the collector's edition sees
// the menu in German (main_menu_de.png).
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"
#include "titles/velmora/VLScreenSystem.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/LoadingProgressRenderable.h"
#include "game/gui/menus/MenuRenderable.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"

#include "app/Configuration.h"
#include "app/ResourceSetup.h"
#include "app/ScreenCapture.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "media/RTImage.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/FileReader.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/NoProgressLoadingScreen.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "tovak/popcap/gui/LogoScreen.h"

#include "support/HeldPictureLoader.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;
using tovak::popcap::PropertyManagerSelecter;

class TitleMainMenu : public TitleMenuFixture {
protected:
    using TitleMenuFixture::TitleMenuFixture;

    // The menu shown to a new player named Ada, a few frames after the name was given.
    void show_the_menu_to_ada()
    {
        TitleMenuFixture::show_the_menu_to_ada();
        if (!HasFatalFailure())
            frames(4);
    }
};

TEST_F(TitleMainMenu, ANewPlayerStartsInTheHallSavesGoesBackToTheMenuAndContinues)
{
    menu = std::make_shared<vl::VLMainMenu>(*system);
    system->push(menu);
    ASSERT_TRUE(frames_until([&] { return menu->menu_shown(); }));
    ASSERT_NE(menu->music_handle(), -1) << "the menu's music";
    EXPECT_TRUE(tovak::popcap::is_music_playing(menu->music_handle()));

    // No player yet: the new-player popup; a name and OK make the player current.
    ASSERT_TRUE(frames_until([&] { return menu->new_player() && system->top() == menu->new_player(); }));
    std::shared_ptr<kr::NewPlayerScreen> popup = menu->new_player();
    popup->set_name(u"Ada");
    popup->ok_button().on_click();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
    ASSERT_TRUE(system->game_session()->user());
    EXPECT_EQ(system->game_session()->user()->name(), u"Ada");
    ASSERT_TRUE(menu->player_button());
    EXPECT_TRUE(static_cast<tovak::popcap::Control*>(menu->player_button())->is_visible());
    for (int i = 0; i < 4; ++i)
        frame();
    expect_picture("main_menu");

    // Start: the difficulty first, then the loading effect over the menu, then the hall.
    ASSERT_NO_FATAL_FAILURE(start_a_new_game());
    bool loading_seen = false;
    ASSERT_TRUE(frames_until([&] {
        loading_seen = loading_seen || dynamic_cast<tovak::popcap::NoProgressLoadingScreen*>(system->top().get());
        return in_the_hall();
    }));
    EXPECT_TRUE(loading_seen) << "the loading effect";
    auto* rules = dynamic_cast<kr::KRGameDifficultRules*>(kr::current_difficult_rules().get());
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->difficulty(), 1);
    EXPECT_TRUE(menu->music().is_faded()) << "the menu music faded out";
    for (int i = 0; i < 8; ++i)
        frame();
    ASSERT_TRUE(game_screen()->interface_control());
    expect_picture("main_menu_new_game_hall");

    // Escape, save and exit (the demo asks first; yes saves and exits): back at the menu, whose
    // music comes back.
    ASSERT_NO_FATAL_FAILURE(save_and_exit());
    EXPECT_FALSE(menu->music().is_faded());
    EXPECT_TRUE(tovak::popcap::is_music_playing(menu->music_handle()));

    // Start again: the save continues, fading in from black.
    int faders = 0;
    logic::PacketActionRegistrator listener(&system->game_session()->actions_dispatcher());
    listener.add(logic::ActionId("add_renderable"), [&](const logic::BaseAction& action) {
        if (dynamic_cast<kr::ColorFaderRenderable*>(static_cast<const kr::RenderableAction&>(action).renderable.get()))
            ++faders;
    });
    ASSERT_NO_FATAL_FAILURE(continue_in("hall"));
    EXPECT_FALSE(menu->difficulty()) << "the player has chosen before";
    EXPECT_EQ(faders, 1);
}

// A start on a manager that has learned nothing yet: four loading threads load the pictures, each
// held at the gate until the test lets them go; the loading bar's own animation is left out. With
// a player, Ada, who was here before, or (very first) with none.
class TitleFirstStart : public TitleMainMenu {
protected:
    explicit TitleFirstStart(bool with_a_player = true) : TitleMainMenu(1280, 768), with_a_player_(with_a_player)
    {
        picture_loader = held =
            std::make_shared<testsupport::HeldPictureLoader>(std::make_shared<Sexy::ResourceImageLoader>());
        loading_threads = 4;
    }
    void SetUp() override
    {
        if (with_a_player_) {
            logic::Users users(profiles.path());
            users.save_user(*users.create_user(u"Ada"));
            users.set_last_user(u"Ada");
        }
        previous_source = kr::LoadingProgressRenderable::set_animation_source(
            [](const std::string&) { return std::shared_ptr<tovak::popcap::a3d::Animation>(); });
        TitleMainMenu::SetUp();
    }
    void TearDown() override
    {
        held->release();
        TitleMainMenu::TearDown();
        kr::LoadingProgressRenderable::set_animation_source(previous_source);
    }

    // Once the logo screen shows, the real time for the loading threads to bring its pictures in.
    // The test's frames run far faster than the time they stand for, and the screen's wait for the
    // loading threads, counted in frames, would run out before the threads could have read them.
    void wait_for_the_logos()
    {
        ASSERT_TRUE(frames_until([&] {
            tovak::popcap::snapshot_screen();
            return dynamic_cast<tovak::popcap::DefaultLogoScreen*>(system->top().get()) != nullptr;
        }));
        ASSERT_TRUE(testsupport::eventually(
            [&] { return manager.is_group_loaded(tovak::BasicStrDup(std::string("default_logo_screen"))); }));
    }

    std::shared_ptr<testsupport::HeldPictureLoader> held;
    kr::LoadingProgressRenderable::AnimationSource previous_source;

private:
    bool with_a_player_;
};

// The menu asks for what its skin nodes name before it builds itself, so the loading threads take
// the menu's pictures while frames go on behind the loading bar, and the menu, built once they are
// in, loads none on the main thread.
TEST_F(TitleFirstStart, TheMenusPicturesLoadOnTheLoadingThreadsBeforeTheMenuIsBuilt)
{
    const auto group = [&](const char* name) { return manager.find_group(tovak::BasicStrDup(std::string(name))); };
    menu = std::make_shared<vl::VLMainMenu>(*system);
    system->push(menu);
    frame();
    ASSERT_TRUE(group("main_menu"));
    const auto named = group("main_menu")->resources();
    for (const char* path :
         {"data/gui/main_menu/background_wide", "data/gui/main_menu/corner_left",
          "data/gui/main_menu/buttons/start_normal.a3d", "data/gui/common/button", "data/fonts/small.txt"})
        EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](const auto& d) { return d.path.str() == path; }))
            << path;
    EXPECT_FALSE(std::any_of(named.begin(), named.end(), [](const auto& d) {
        return d.path.str() == "data/gui/main_menu/background";
    })) << "the backdrop of the other shape";

    EXPECT_TRUE(testsupport::frames_go_on_while_held(*held, 4, [&] { frame(); }))
        << "the loading threads take the menu's pictures, and no frame waits for one";
    EXPECT_EQ(held->main_thread_loads(), 0);
    EXPECT_FALSE(menu->menu_resources_started()) << "built only once its pictures are in";

    held->release();
    ASSERT_TRUE(frames_until([&] { return menu->menu_shown(); }));
    EXPECT_EQ(held->main_thread_loads(), 0);
    EXPECT_EQ(system->game_session()->user()->name(), u"Ada");
    EXPECT_TRUE(menu->foreground_control()) << "its corners and fireflies";
}

// The credits, which show at the story's end or from the menu, load on the loading threads behind
// the menu once it is built: their group holds what the screen loads before the screen was ever
// made, and the screen, made then, loads no picture on the main thread, nor reads its background
// picture a second time as an animation.
TEST_F(TitleFirstStart, TheCreditsLoadOnTheLoadingThreadsBehindTheMenu)
{
    menu = std::make_shared<vl::VLMainMenu>(*system);
    system->push(menu);
    held->release();
    ASSERT_TRUE(frames_until([&] { return menu->menu_shown(); }));
    const tovak::BasicStrDup credits(std::string("credits"));
    const auto group = manager.find_group(credits);
    ASSERT_TRUE(group);
    const auto named = group->resources();
    for (const char* path : {"data/gui/credits/background", "data/gui/credits/texts/texts.a3d"})
        EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](const auto& d) { return d.path.str() == path; }))
            << path;
    ASSERT_TRUE(testsupport::eventually([&] {
        frame();
        return manager.is_group_loaded(credits);
    }));
    EXPECT_EQ(held->main_thread_loads(), 0);

    menu->open_credits();
    ASSERT_TRUE(frames_until([&] { return dynamic_cast<kr::CreditsScreen*>(system->top().get()) != nullptr; }));
    EXPECT_EQ(held->main_thread_loads(), 0);
    EXPECT_FALSE(manager.is_loaded(tovak::resources::ResourceDesc::make_key(
        tovak::BasicStrDup(std::string("a3d")), tovak::BasicStrDup(std::string("data/gui/credits/background")),
        tovak::BasicStrDup())));
}

namespace {

// Makes resources with the program's loader of their kind (animations unless told) and notes the
// paths of those made on the main thread.
class NotingLoader : public tovak::resources::ResourceLoader {
public:
    explicit NotingLoader(
        std::shared_ptr<tovak::resources::ResourceLoader> maker = std::make_shared<tovak::popcap::ResourceA3dLoader>())
        : maker_(std::move(maker))
    {}
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override
    {
        {
            std::lock_guard lock(mutex_);
            (std::this_thread::get_id() == main_thread_ ? on_main_thread_ : elsewhere_).push_back(path);
        }
        return maker_->create(path, options);
    }
    std::vector<std::string> on_main_thread() const
    {
        std::lock_guard lock(mutex_);
        return on_main_thread_;
    }
    std::vector<std::string> elsewhere() const
    {
        std::lock_guard lock(mutex_);
        return elsewhere_;
    }

private:
    const std::shared_ptr<tovak::resources::ResourceLoader> maker_;
    const std::thread::id main_thread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::vector<std::string> on_main_thread_, elsewhere_;
};

bool holds(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

} // namespace

// A player's start, the logo first: the loading bar's animation, with its pictures, loads on the
// loading threads behind the logo, so the bar, which shows the moment the logo is over, loads it
// not on the main thread.
TEST_F(TitleFirstStart, TheLoadingBarsAnimationLoadsBehindTheLogo)
{
    app->mUpdateDuration = 32; // frames of 32 ms
    held->release();           // the logo's own pictures are read on the main thread as it shows
    kr::LoadingProgressRenderable::set_animation_source({});
    auto animations = std::make_shared<NotingLoader>();
    manager.register_loader(tovak::popcap::animation_type_name(), animations);
    menu = std::make_shared<vl::VLMainMenu>(*system);
    menu->set_intro("data/animations/intro/intro.a3d");
    system->push(menu);
    // Drawn frames: the logo's time goes on as it is drawn.
    ASSERT_TRUE(frames_until(
        [&] {
            tovak::popcap::snapshot_screen();
            return kr::LoadingProgressRenderable::shared_animation() != nullptr;
        },
        2000))
        << "the bar shows once the logo is over";
    const std::string bar = kr::LoadingProgressRenderable::animation_path();
    EXPECT_TRUE(holds(animations->elsewhere(), bar)) << testing::PrintToString(animations->elsewhere());
    EXPECT_FALSE(holds(animations->on_main_thread(), bar)) << testing::PrintToString(animations->on_main_thread());
}

// A player's start, the logo first: the logo screen shows its black background while the loading
// threads read the logo's animation and picture, and the logo once they are in; neither, nor a
// splash picture the packages do not have, is read on the main thread.
TEST_F(TitleFirstStart, TheLogoLoadsOnTheLoadingThreadsWhileTheScreenWaits)
{
    app->mUpdateDuration = 32; // frames of 32 ms
    auto animations = std::make_shared<NotingLoader>();
    manager.register_loader(tovak::popcap::animation_type_name(), animations);
    menu = std::make_shared<vl::VLMainMenu>(*system);
    menu->set_intro("data/animations/intro/intro.a3d");
    system->push(menu);
    auto logo_screen = [&] { return dynamic_cast<tovak::popcap::DefaultLogoScreen*>(system->top().get()); };
    auto drawn_frame = [&] {
        frame();
        tovak::popcap::snapshot_screen();
    };
    ASSERT_TRUE(frames_until([&] {
        tovak::popcap::snapshot_screen();
        return logo_screen() != nullptr;
    }));
    for (int i = 0; i < 20; ++i)
        drawn_frame();
    ASSERT_TRUE(logo_screen()) << "the logo screen waits for its pictures";
    EXPECT_EQ(logo_screen()->logo_count(), 0u);
    EXPECT_EQ(held->main_thread_loads(), 0);

    held->release();
    wait_for_the_logos();
    ASSERT_TRUE(frames_until([&] {
        tovak::popcap::snapshot_screen();
        return logo_screen() && logo_screen()->logo_count() > 0;
    }));
    EXPECT_EQ(held->main_thread_loads(), 0);
    EXPECT_FALSE(held->overran()) << "no frame waited for a held picture";
    const std::vector<std::string> on_main_thread = animations->on_main_thread();
    EXPECT_FALSE(std::any_of(on_main_thread.begin(), on_main_thread.end(), [](const std::string& path) {
        return path.find("/logo/") != std::string::npos;
    })) << testing::PrintToString(on_main_thread);
}

// A first start: the intro's animation, which no earlier start has taught the intro's group, is
// named in it before the group is asked for, so that it loads (with its pictures) on the loading
// threads behind the logo, not on the main thread when the intro is made; so are the fonts of its
// text and the picture of its skip button.
TEST_F(TitleFirstStart, TheIntrosAnimationLoadsOnTheLoadingThreadsBehindTheLogo)
{
    app->mUpdateDuration = 32; // frames of 32 ms
    held->release();
    auto animations = std::make_shared<NotingLoader>();
    manager.register_loader(tovak::popcap::animation_type_name(), animations);
    auto fonts = std::make_shared<NotingLoader>(std::make_shared<Sexy::ResourceFontLoader>());
    manager.register_loader(Sexy::font_type_name(), fonts);
    const std::string intro = "data/animations/intro/intro.a3d";
    menu = std::make_shared<vl::VLMainMenu>(*system);
    menu->set_intro(intro);
    system->push(menu);
    wait_for_the_logos();
    ASSERT_TRUE(frames_until(
        [&] {
            tovak::popcap::snapshot_screen();
            return menu->background_control().intro() != nullptr;
        },
        2000));
    EXPECT_TRUE(holds(animations->elsewhere(), intro)) << testing::PrintToString(animations->elsewhere());
    EXPECT_FALSE(holds(animations->on_main_thread(), intro)) << testing::PrintToString(animations->on_main_thread());
    EXPECT_EQ(held->main_thread_loads(), 0) << testing::PrintToString(held->main_thread_paths());
    EXPECT_TRUE(fonts->on_main_thread().empty()) << testing::PrintToString(fonts->on_main_thread());
}

// The very first start: no player yet, so the new-player popup opens as the menu shows. Its
// background is named in the menu's group, so that the loading threads read it with the menu's
// pictures and the popup, made then, reads no picture on the main thread.
class TitleVeryFirstStart : public TitleFirstStart {
protected:
    TitleVeryFirstStart() : TitleFirstStart(false) {}
};

TEST_F(TitleVeryFirstStart, TheNewPlayerPopupsBackgroundLoadsWithTheMenusPictures)
{
    menu = std::make_shared<vl::VLMainMenu>(*system);
    system->push(menu);
    held->release();
    ASSERT_TRUE(frames_until([&] {
        tovak::popcap::snapshot_screen();
        return menu->new_player() && system->top() == menu->new_player();
    }));
    EXPECT_EQ(held->main_thread_loads(), 0);
}

// The question before the program ends, from the demo's tree: the pause menu's board with the
// question and the buttons yes and no fades in over the darkening menu for a quarter of a second
// (main_menu_confirm_exit_half.png half way), and Escape answers "no".
TEST_F(TitleMainMenu, TheExitQuestionFadesInAndEscapeAnswersNo)
{
    app->mUpdateDuration = 10; // frames of 10 ms
    show_the_menu_to_ada();
    menu->confirm_exit();
    ASSERT_TRUE(frames_until([&] { return menu->confirm_exit_box() && system->top() == menu->confirm_exit_box(); }));
    const std::shared_ptr<tovak::popcap_game::gui::MessageBoxScreen> box = menu->confirm_exit_box();
    EXPECT_EQ(box->back_panel().spots().size(), 2u);
    EXPECT_EQ(box->buttons().size(), 3u);
    EXPECT_EQ(box->control().dimensions(), tovak::math::Dimensions2<int>(400, 420)); // the board
    const float step = system->frame_seconds();
    ASSERT_GT(step, 0.0f);
    int frames = 0;
    bool half_shown = false;
    while (box->show_effect().running() && frames < 1000) {
        EXPECT_FALSE(box->control().is_visible());
        if (!half_shown && box->show_effect().progress() >= 0.5f) {
            half_shown = true;
            expect_picture("main_menu_confirm_exit_half");
        }
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames * step, 0.25f, step + 1e-4f);
    EXPECT_TRUE(box->control().is_visible());

    tovak::popcap::Input input;
    box->control().process_event(tovak::popcap::KeyPressEvent(input, 27));
    EXPECT_EQ(box->result(), "no");
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
    EXPECT_FALSE(menu->confirm_exit_box()) << "the menu dropped the box and goes on";
}

// The question before the program ends in both screen shapes: its board lies in the middle of the
// screen from its first faded frame on, and the menu darkens behind it from edge to edge
// (main_menu_confirm_exit_half_wide.png half way; main_menu_confirm_exit_wide.png and
// main_menu_confirm_exit_4x3.png shown whole).
class TitleExitQuestionShapes : public TitleMenuFixture, public ::testing::WithParamInterface<bool> {
protected:
    TitleExitQuestionShapes() : TitleMenuFixture(GetParam() ? 1280 : 1024, 768) {}
};

TEST_P(TitleExitQuestionShapes, TheBoardLiesInTheScreensMiddleOverTheWholeDarkenedMenu)
{
    ASSERT_EQ(kr::is_wide_screen(), GetParam());
    app->mUpdateDuration = 10;
    show_the_menu_to_ada();
    frames(2);
    const std::vector<uint32_t> before = picture();
    menu->confirm_exit();
    ASSERT_TRUE(frames_until([&] { return menu->confirm_exit_box() && system->top() == menu->confirm_exit_box(); }));
    const std::shared_ptr<tovak::popcap_game::gui::MessageBoxScreen> box = menu->confirm_exit_box();
    auto expect_in_the_middle = [&](const char* when) {
        const tovak::math::Point2<int> at = box->control().absolute_position();
        const tovak::math::Dimensions2<int> size = box->control().dimensions();
        EXPECT_NEAR(at.x() + size.width() / 2, width / 2, 1) << when;
        EXPECT_NEAR(at.y() + size.height() / 2, height / 2, 1) << when;
    };
    ASSERT_TRUE(frames_until([&] { return box->show_effect().progress() >= 0.5f; }));
    ASSERT_TRUE(box->show_effect().running());
    expect_in_the_middle("fading in");
    auto lightness = [](uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
    auto expect_darkened_at_both_edges = [&](const std::vector<uint32_t>& shown, int most_of_then, const char* when) {
        for (int x : {2, width - 3}) {
            int darker = 0, lit = 0;
            for (int y = 0; y < height; y += 4) {
                const int then = lightness(before[size_t(y) * width + x]);
                lit += then > 60;
                darker += then > 60 && lightness(shown[size_t(y) * width + x]) * 100 < then * most_of_then;
            }
            EXPECT_GE(darker, lit * 9 / 10) << "the menu darkened at the column " << x << ", " << when;
        }
    };
    const std::vector<uint32_t> half = picture();
    expect_darkened_at_both_edges(half, 90, "half way");
    // The board's faded picture: the columns that change far more than the dim alone darkens them,
    // their middle the screen's.
    int first = width, last = -1;
    for (int x = 0; x < width; ++x) {
        int changed = 0;
        for (int y = 200; y < 560; y += 2)
            changed += std::abs(lightness(half[size_t(y) * width + x]) - lightness(before[size_t(y) * width + x])) > 90;
        if (changed > 20)
            first = std::min(first, x), last = std::max(last, x);
    }
    ASSERT_LE(first, last) << "the board shows half way";
    EXPECT_NEAR((first + last) / 2, width / 2, 8) << "the board half way, from " << first << " to " << last;
    if (GetParam()) // the 4:3 one is main_menu_confirm_exit_half.png, of the test above
        expect_picture("main_menu_confirm_exit_half_wide");
    ASSERT_TRUE(frames_until([&] { return !box->show_effect().running(); }));
    frames(2);
    expect_in_the_middle("shown");
    expect_darkened_at_both_edges(picture(), 75, "shown");
    expect_picture(std::string("main_menu_confirm_exit_") + (GetParam() ? "wide" : "4x3"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, TitleExitQuestionShapes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Wide" : "FourByThree";
                         });

// The title's own window, 1280 by 768, is wide: the screen covers the window with the wide backdrop
// centred on it, and the menu, laid out for 1024 by 768, is its middle, over the backdrop's middle;
// the version label (shown in design mode) takes its wide place inside the menu.
class TitleMainMenuWide : public TitleMainMenu {
protected:
    TitleMainMenuWide() : TitleMainMenu(1280, 768) {}
};

TEST_F(TitleMainMenuWide, TheMenuFillsTheWideWindowWithTheWideBackdrop)
{
    ASSERT_TRUE(kr::is_wide_screen());
    show_the_menu_to_ada();
    EXPECT_EQ(menu->control().dimensions(), tovak::math::Dimensions2<int>(1280, 768));
    EXPECT_EQ(menu->menu_control().dimensions(), tovak::math::Dimensions2<int>(1024, 768));
    EXPECT_EQ(menu->menu_control().position(), tovak::math::Point2<int>(128, 0));
    EXPECT_EQ(menu->background_control().dimensions(), tovak::math::Dimensions2<int>(1280, 768));
    expect_picture("main_menu_wide");
}

// The options switch the wide window to the 4:3 one with the menu up: its ivy corners move into
// the 4:3 screen's corners (the wide node puts them outside its middle, but for their leaves' tips),
// and back again.
TEST_F(TitleMainMenuWide, TheIvyCornersFollowASwitchOfTheScreensShape)
{
    show_the_menu_to_ada();
    const auto corners = [&] {
        const auto foreground = menu->foreground().lock();
        std::vector<int> x;
        if (foreground)
            for (const auto& spot : foreground->spots())
                if (spot->res_id.find("corner") != std::string::npos)
                    x.push_back(spot->position.x());
        return x;
    };
    ASSERT_EQ(corners(), (std::vector<int>{0, 1120}));
    for (const bool wide : {false, true}) {
        app->mWidth = wide ? 1280 : 1024; // as the options' switch of the screen mode leaves it
        ASSERT_EQ(kr::is_wide_screen(), wide);
        frames(2);
        EXPECT_EQ(corners(), wide ? (std::vector<int>{0, 1120}) : (std::vector<int>{128, 992}))
            << (wide ? "wide again" : "4:3");
    }
}

TEST_F(TitleMainMenuWide, TheVersionLabelOfTheDesignModeLiesInsideTheWideWindow)
{
    tovak::popcap::Configuration& config = tovak::popcap::application_configuration();
    config.set_bool("debug/@design_mode", true);
    config.load_values();
    show_the_menu_to_ada();
    config.set_bool("debug/@design_mode", false);
    config.load_values();
    ASSERT_TRUE(menu->version_label());
    EXPECT_EQ(menu->version_label()->path(), "root/gui/main_menu/version_wide");
    const tovak::popcap::Control& label = *menu->version_label();
    EXPECT_TRUE(menu->version_label()->font()) << "its font read";
    EXPECT_EQ(label.dimensions(), tovak::math::Dimensions2<int>(300, 16)) << "its place read";
    EXPECT_GE(label.position().x(), 0);
    EXPECT_LE(label.position().x() + label.dimensions().width(), menu->menu_control().dimensions().width());
}

// A German player of the collector's edition: the menu's texts and its buttons' words in German,
// the edition's banner clear of the longer greeting (tests/data/golden/main_menu_de.png).
class TitleMainMenuGerman : public TitleMainMenu {
protected:
    TitleMainMenuGerman() : TitleMainMenu(1024, 768, "de") {}
    void SetUp() override
    {
        TitleMainMenu::SetUp();
        if (!HasFatalFailure())
            use_publisher_settings("<app language=\"de\" edition=\"ce\"/>"
                                   "<more_games><amber_keep link=\"https://brandelore.example/games/amber_keep\"/>"
                                   "</more_games>");
    }
};

TEST_F(TitleMainMenuGerman, TheMenuIsGermanAndTheBannerClearsTheGreeting)
{
    show_the_menu_to_ada();
    ASSERT_TRUE(menu->player_button());
    ASSERT_FALSE(menu->edition_title().expired()) << "the edition's banner";
    ASSERT_TRUE(language_pictures) << "the German pictures' package";
    expect_picture("main_menu_de");
}

} // namespace
