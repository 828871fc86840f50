#pragma once
// The title's main menu and the screens around it on the demo's built packages, headless through
// the renderer, with fresh profiles and the sound system's silent stand-ins: a window of the given
// size, the title's screens made and the demo's resources given to its session (a fixture may give
// its own in `give_resources`). A frame updates the screens and the controls; `expect_picture`
// compares the window with its reference, or writes it with VELMORA_UPDATE_GOLDEN=1 and goes on, so
// one test may make several pictures. A player's steps through the menus: Ada made through the
// new-player popup, a new game started with a difficulty, saved through the pause menu's "exit to
// menu" and continued from the menu's start. The menu tests derive from it and add their own set-up
// around its `SetUp` and `TearDown`.
#include "titles/velmora/TitleHarness.h"
#include "titles/velmora/TitleSceneChange.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"

#include "app/ResourceSetup.h"
#include "app/ScreenCapture.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/menus/BonusContentScreen.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/GameMenuScreen.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/SelectDifficultScreen.h"
#include "game/logic/GameSession.h"
#include "game/logic/Publisher.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "media/RTImage.h"
#include "resources/DataPathReplacer.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace titletest {

class TitleMenuFixture : public rendertest::RendererTest {
protected:
    using PropertyManagerSelecter = tovak::popcap::PropertyManagerSelecter;

    // The menus in the language given (its package mounted, its texts and language properties read).
    explicit TitleMenuFixture(int window_width = 1024, int window_height = 768, std::string language = "en")
        : width(window_width), height(window_height), language(std::move(language))
    {}
    void SetUp() override
    {
        RendererTest::SetUp();
        open(width, height);
        ASSERT_TRUE(demo.mounted());
        // The language's own pictures before the common ones, as the program looks them up.
        language_pictures = tovak::popcap::make_language_replacer(language);
        if (language_pictures)
            manager.add_path_localizer(language_pictures);
        selecter = set_up_demo(manager, loading_threads, language, picture_loader);
        Sexy::DSoundManager::Options options;
        options.backend = "null";
        options.update_thread = false;
        sound = std::make_unique<Sexy::DSoundManager>(options);
        music = std::make_unique<Sexy::DMusicInterface>(*sound);
        tovak::popcap::set_sound_system(sound.get(), music.get());
        app = std::make_unique<TitleApp>(width, height);
        shape(*app);
        window = std::make_unique<TitleWindow>(*app, manager);
        tovak::popcap::GuiHost::install(window.get());
        system = std::make_unique<TitleSystem>(*app, profiles.path());
        system->init();
        tovak::popcap_game::logic::set_current_game_session(system->game_session().get());
        give_resources();
    }
    void TearDown() override
    {
        if (publisher_set)
            tovak::popcap_game::kr_engine::read_publisher_settings(publisher.file("none.xml")); // the defaults
        menu.reset();
        if (system) {
            system->game_session()->detach_game();
            system->reset();
        }
        tovak::popcap_game::logic::set_current_game_session(nullptr);
        system.reset();
        tovak::popcap::GuiHost::install(nullptr);
        window.reset();
        app.reset();
        tovak::popcap::reset_sound_playback();
        tovak::popcap::set_sound_system(nullptr, nullptr);
        music.reset();
        sound.reset();
        tear_down_demo(manager);
        RendererTest::TearDown();
    }
    // The window's shape, before the screen system is made: a 4:3 window is the program's 4:3 shape,
    // the screens laid out on the wide size, 1280 by 768, the screen showing its middle.
    virtual void shape(TitleApp& shaped)
    {
        if (width * 3 != height * 4)
            return;
        shaped.mWideWidth = shaped.mWindowWidth = height * 5 / 3;
        shaped.mWideHeight = shaped.mWindowHeight = height;
        shaped.mLetterboxX = (height * 5 / 3 - width) / 2;
    }
    // The session's game resources; the demo's unless a fixture gives its own.
    virtual void give_resources() { give_demo_resources(*system->game_session()); }

    // Publisher settings of the test's own, read from a file in a folder of its own: the shared
    // working folder's "publisher/app.xml" is read by the tests running beside this one.
    void use_publisher_settings(const std::string& text)
    {
        testsupport::write_file(publisher.file("app.xml"), text);
        tovak::popcap_game::kr_engine::read_publisher_settings(publisher.file("app.xml"));
        publisher_set = true;
    }

    // One frame: the screens, then the controls (the fader, the slides).
    void frame()
    {
        wait_for_scene_preparations(*system->game_session());
        system->update();
        app->mWidgetManager->UpdateFrame();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // Frames until the condition holds (at most the count given).
    bool frames_until(const std::function<bool()>& done, int most = 400)
    {
        for (int i = 0; i < most; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    // The window as the widget manager draws it.
    std::vector<uint32_t> picture()
    {
        std::shared_ptr<Sexy::ExtendedMemoryImage> shot = tovak::popcap::snapshot_screen_image();
        std::vector<uint32_t> pixels(size_t(width) * height);
        EXPECT_TRUE(shot) << "nothing drawn";
        if (!shot)
            return pixels;
        const uint32_t* bits = shot->get_bits();
        for (int y = 0; y < height; ++y)
            std::copy(bits + size_t(y) * shot->mWidth, bits + size_t(y) * shot->mWidth + width,
                      pixels.begin() + size_t(y) * width);
        return pixels;
    }
    // The picture against its reference; written (and the test goes on) with VELMORA_UPDATE_GOLDEN=1.
    void expect_picture(const std::string& name)
    {
        std::vector<uint32_t> shown = picture();
        const char* update = std::getenv("VELMORA_UPDATE_GOLDEN");
        if (update && *update == '1')
            EXPECT_TRUE(testsupport::write_argb_png(std::string(VELMORA_TEST_DATA) + "/golden/" + name + ".png", shown,
                                                    width, height));
        else
            testsupport::expect_matches_reference(shown, width, height, name);
    }

    // The menu of the first start, with the new player popup on top.
    void first_start()
    {
        menu = std::make_shared<tovak::popcap_game::velmora::VLMainMenu>(*system);
        system->push(menu);
        ASSERT_TRUE(frames_until([&] { return menu->menu_shown(); }));
        ASSERT_TRUE(frames_until([&] { return menu->new_player() && system->top() == menu->new_player(); }));
    }
    // The menu shown to a new player named Ada, who pressed OK.
    void show_the_menu_to_ada()
    {
        first_start();
        if (HasFatalFailure())
            return;
        menu->new_player()->set_name(u"Ada");
        menu->new_player()->ok_button().on_click();
        ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
    }
    // The menu shown to Ada with the story done, and its bonus content opened: its screen, null when
    // it did not come.
    tovak::popcap_game::kr_engine::BonusContentScreen* open_the_unlocked_bonus_content()
    {
        show_the_menu_to_ada();
        if (HasFatalFailure())
            return nullptr;
        tovak::popcap_game::kr_engine::unlock_bonus_content();
        dynamic_cast<tovak::popcap::BasicButton&>(*menu->bonus_content_button().control).on_click();
        tovak::popcap_game::kr_engine::BonusContentScreen* screen = nullptr;
        EXPECT_TRUE(frames_until([&] {
            return (screen = dynamic_cast<tovak::popcap_game::kr_engine::BonusContentScreen*>(system->top().get()));
        }));
        return screen;
    }

    tovak::popcap_game::kr_engine::Ferrowick3Game* game() const
    {
        return dynamic_cast<tovak::popcap_game::kr_engine::Ferrowick3Game*>(system->game_session()->game().get());
    }
    tovak::popcap_game::velmora::VLGameScreen* game_screen() const
    {
        return dynamic_cast<tovak::popcap_game::velmora::VLGameScreen*>(system->game_screen().get());
    }
    // The scene of that name entered and loaded under the in-game screen.
    bool in_scene(const std::string& name) const
    {
        return game() && game()->current_scene() && game()->current_scene()->name() == name && game_screen() &&
               !game_screen()->is_loading() && system->top().get() == game_screen();
    }
    bool in_the_hall() const { return in_scene("hall"); }

    // A click of the button (the control is one).
    static void press(tovak::popcap::Control* control)
    {
        auto* button = dynamic_cast<tovak::popcap::BasicButton*>(control);
        ASSERT_TRUE(button);
        button->on_click();
    }
    static void press(const std::shared_ptr<tovak::popcap::Control>& control) { press(control.get()); }
    // The menu's start for a new game and, on the difficulty screen it opens, the second difficulty
    // chosen: the game starts loading.
    void start_a_new_game()
    {
        press(menu->start_button().control);
        ASSERT_TRUE(frames_until([&] { return menu->difficulty() && system->top() == menu->difficulty(); }));
        auto* difficulty =
            dynamic_cast<tovak::popcap_game::kr_engine::KRSelectDifficultScreen*>(menu->difficulty().get());
        ASSERT_TRUE(difficulty);
        difficulty->select(1);
        difficulty->accept();
    }
    // Ada's new game from the main menu, loaded in the hall.
    void new_game_in_the_hall()
    {
        show_the_menu_to_ada();
        ASSERT_FALSE(HasFatalFailure());
        start_a_new_game();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(frames_until([&] { return in_the_hall(); }));
    }
    // The pause menu (Escape, as the player opens it, or else shown by the in-game screen) and its
    // "exit to menu", answered yes: the game is saved through the session and the main menu is back.
    enum class PauseBy { escape, the_game_screen };
    void save_and_exit(PauseBy pause = PauseBy::escape)
    {
        ASSERT_TRUE(game_screen());
        if (pause == PauseBy::escape) {
            tovak::popcap::Input input;
            system->dispatch_event(tovak::popcap::KeyPressEvent(input, 27));
        } else {
            game_screen()->show_game_menu();
        }
        frame();
        std::shared_ptr<tovak::popcap_game::kr_engine::GameMenuScreen> game_menu = game_screen()->game_menu();
        ASSERT_TRUE(game_menu);
        game_menu->choose(tovak::popcap_game::kr_engine::GameMenuScreen::to_main_menu);
        ASSERT_TRUE(game_menu->confirmation()) << "the demo asks first";
        frame();
        game_menu->confirmation()->button("yes")->on_click();
        ASSERT_TRUE(frames_until([&] { return system->top() == menu && !system->game_session()->game(); }));
    }
    // The main menu's start, which continues the saved game, in the scene of that name.
    void continue_in(const std::string& name)
    {
        press(menu->start_button().control);
        ASSERT_TRUE(frames_until([&] { return in_scene(name); })) << name;
    }

    const int width, height;
    const std::string language;
    logictest::DemoPackages demo{language};
    testsupport::TempDir profiles;
    testsupport::TempDir publisher;
    bool publisher_set = false;
    // The manager's loading threads and its pictures' loader (the program's when none), which a
    // derived fixture may set in its constructor.
    int loading_threads = 0;
    std::shared_ptr<tovak::resources::ResourceLoader> picture_loader;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<tovak::popcap::DataPathReplacer> language_pictures; // the manager keeps it weakly
    std::unique_ptr<Sexy::DSoundManager> sound;
    std::unique_ptr<Sexy::DMusicInterface> music;
    std::unique_ptr<TitleApp> app;
    std::unique_ptr<TitleWindow> window;
    std::unique_ptr<TitleSystem> system;
    std::shared_ptr<tovak::popcap_game::velmora::VLMainMenu> menu;
};

} // namespace titletest
