// The menu screens and the diary in the 4:3 window (1024 by 768, the screens laid out on the wide
// size with the window showing its middle), on the demo's built packages, headless: every screen the
// main menu's buttons open (each button the menu shows, its custom buttons among them) covers the
// window, or as a popup stands in its middle, and every button on it lies within the window; the
// rate-now page hides the menu behind its panel, its screenshots passing with Close
// under them (tests/data/golden/rate_now_four_by_three.png, and in German rate_now_de.png); the diary opened in the hall covers the window with its book whole
// (tests/data/golden/diary_four_by_three.png).
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/MoreGamesScreen.h"
#include "game/gui/menus/RateNowScreen.h"
#include "game/gui/menus/TrophyRoomScreen.h"
#include "game/play/journal/DiaryGameObject.h"

#include "app/ScreenCapture.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace popcap = tovak::popcap;
namespace math = tovak::math;

class TitleNarrowScreens : public TitleMenuFixture {
protected:
    explicit TitleNarrowScreens(std::string language = "en") : TitleMenuFixture(1024, 768, std::move(language)) {}
    void SetUp() override
    {
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        use_publisher_settings(testsupport::read_file(std::string(VELMORA_BUILD_DIR) + "/app/publisher/app.xml"));
        kr::MoreGamesScreen::set_link_opener([](const std::string&) { return true; });
    }
    void TearDown() override
    {
        kr::MoreGamesScreen::set_link_opener(nullptr);
        TitleMenuFixture::TearDown();
    }

    // The visible buttons below the control, with their places in the window.
    static void collect_buttons(const popcap::Control& control, std::vector<const popcap::Control*>& found)
    {
        if (!control.is_visible())
            return;
        if (dynamic_cast<const popcap::BasicButton*>(&control))
            found.push_back(&control);
        for (const Sexy::Widget* child : control.widget()->mWidgets)
            if (const popcap::Control* c = popcap::Control::control_of_widget(child))
                collect_buttons(*c, found);
    }
    // The screen on top covers the window or, as a popup, stands in its middle, and its buttons lie
    // within the window.
    void expect_on_the_window(const std::string& what)
    {
        const std::shared_ptr<popcap::BasicScreen> top = std::dynamic_pointer_cast<popcap::BasicScreen>(system->top());
        ASSERT_TRUE(top) << what;
        const popcap::Control& root = top->control();
        const math::Point2<int> at = root.absolute_position();
        const int w = root.dimensions().width(), h = root.dimensions().height();
        if (top->is_popup()) {
            EXPECT_NEAR(at.x() + w / 2, width / 2, 1) << what << ": the popup off the window's middle";
        } else {
            EXPECT_LE(at.x(), 0) << what;
            EXPECT_GE(at.x() + w, width) << what << ": the screen ends short of the window's right edge";
            EXPECT_LE(at.y(), 0) << what;
            EXPECT_GE(at.y() + h, height) << what;
        }
        std::vector<const popcap::Control*> buttons;
        collect_buttons(root, buttons);
        EXPECT_FALSE(buttons.empty()) << what << ": nothing to click";
        for (const popcap::Control* button : buttons) {
            const math::Point2<int> p = button->absolute_position();
            const math::Dimensions2<int> d = button->dimensions();
            EXPECT_TRUE(p.x() >= 0 && p.y() >= 0 && p.x() + d.width() <= width && p.y() + d.height() <= height)
                << what << ": a button at " << p.x() << ", " << p.y() << " (" << d.width() << " by " << d.height()
                << ") off the window";
        }
    }

    tovak::popcap::Input input;
};

TEST_F(TitleNarrowScreens, EveryScreenTheMenuOpensLiesOnTheWindowWithItsButtons)
{
    ASSERT_NO_FATAL_FAILURE(show_the_menu_to_ada());
    frames(4);
    // The buttons the content gives the menu, but for those that leave it (the game, the program),
    // asked again after each screen: a closed screen may have the menu build its buttons anew.
    const auto openers = [&] {
        std::vector<std::pair<std::string, popcap::Control*>> found;
        const std::pair<const char*, const kr::MainMenuScreen::ButtonPair*> named[] = {
            {"options", &menu->options_button()},
            {"high scores", &menu->high_scores_button()},
            {"credits", &menu->credits_button()},
            {"trophy room", &menu->trophy_room_button()},
            {"players", &menu->change_player_button()},
            {"bonus game", &menu->bonus_game_button()},
            {"bonus content", &menu->bonus_content_button()},
            {"more games", &menu->more_games_button()}};
        for (const auto& [name, pair] : named)
            if (pair->control && pair->control->is_visible_in_tree())
                found.emplace_back(name, pair->control.get());
        if (menu->player_button() && menu->player_button()->is_visible_in_tree())
            found.emplace_back("player", menu->player_button());
        for (const std::shared_ptr<tovak::popcap_game::gui::ButtonWithSpots>& custom : menu->custom_buttons())
            found.emplace_back("custom button " + std::to_string(found.size()), custom.get());
        return found;
    };
    const size_t count = openers().size();
    ASSERT_GE(count, 6u);

    std::vector<std::string> walked;
    bool rate_now_seen = false;
    for (size_t i = 0; i < count; ++i) {
        const auto [name, opener] = openers().at(i);
        auto* button = dynamic_cast<popcap::BasicButton*>(opener);
        ASSERT_TRUE(button) << name;
        if (!button->is_enabled())
            continue; // the locked bonus game
        button->on_click();
        // The program's application opens the trophy room the menu asks for; the harness's has
        // none of its own.
        if (name == "trophy room")
            system->push(kr::make_trophy_room_screen(*system, {}));
        ASSERT_TRUE(frames_until([&] { return system->top() != menu; })) << name;
        if (const auto room = std::dynamic_pointer_cast<kr::TrophyRoomScreen>(system->top()))
            ASSERT_TRUE(frames_until([&] { return room->room() != nullptr; })) << name;
        frames(30);
        expect_on_the_window(name);
        walked.push_back(name);
        if (std::dynamic_pointer_cast<kr::RateNowScreen>(system->top())) {
            rate_now_seen = true;
            expect_picture("rate_now_four_by_three");
        }
        // Escape closes each but the player list, which its OK leaves, and the publisher's other
        // games, which their exit button leaves.
        system->dispatch_event(popcap::KeyPressEvent(input, 27));
        frame();
        if (auto players = std::dynamic_pointer_cast<kr::SelectPlayerScreen>(system->top()))
            players->ok_button().on_click();
        else if (auto more = std::dynamic_pointer_cast<kr::MoreGamesScreen>(system->top()))
            more->exit_button().on_click();
        ASSERT_TRUE(frames_until([&] { return system->top() == menu; }))
            << name << " did not close: " << typeid(*system->top()).name();
        frames(4);
    }
    for (const char* screen : {"options", "credits", "trophy room", "bonus content", "more games", "player"})
        EXPECT_NE(std::find(walked.begin(), walked.end(), screen), walked.end()) << screen << " not walked";
    EXPECT_TRUE(rate_now_seen) << "the menu's custom button of the rate-now page";
}

TEST_F(TitleNarrowScreens, TheDiaryInTheHallCoversTheWindowWithItsBookWhole)
{
    ASSERT_NO_FATAL_FAILURE(new_game_in_the_hall());
    frames(8);
    const auto diary = kr::find_game_object<kr::DiaryGameObject>(*game());
    ASSERT_TRUE(diary && diary->button_control());
    const popcap::Control& opener = *diary->button_control();
    const math::Point2<int> at = opener.absolute_position();
    click_window(*app, at.x() + opener.dimensions().width() / 2, at.y() + opener.dimensions().height() / 2,
                 [&] { frame(); });
    ASSERT_TRUE(frames_until([&] {
        tovak::popcap::snapshot_screen();
        return diary->is_open() && diary->diary_control() && !diary->open_close_effect();
    }));
    for (int i = 0; i < 10; ++i) {
        frame();
        tovak::popcap::snapshot_screen();
    }
    const popcap::Control& book = *diary->diary_control();
    EXPECT_LE(book.absolute_position().x(), 0);
    EXPECT_GE(book.absolute_position().x() + book.dimensions().width(), width) << "the diary cut off";
    expect_picture("diary_four_by_three");
}

class TitleNarrowScreensInGerman : public TitleNarrowScreens {
protected:
    TitleNarrowScreensInGerman() : TitleNarrowScreens("de") {}
};

TEST_F(TitleNarrowScreensInGerman, TheRateNowPageAsksInGerman)
{
    ASSERT_NO_FATAL_FAILURE(show_the_menu_to_ada());
    frames(4);
    ASSERT_EQ(menu->custom_buttons().size(), 1u);
    menu->custom_buttons().front()->on_click();
    ASSERT_TRUE(frames_until([&] { return std::dynamic_pointer_cast<kr::RateNowScreen>(system->top()) != nullptr; }));
    frames(30);
    expect_picture("rate_now_de");
}

} // namespace
