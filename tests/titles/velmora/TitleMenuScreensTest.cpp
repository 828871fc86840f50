// The menu screens around the title's main menu on the demo's built packages, headless through the
// renderer, with fresh profiles: the new player popup of the first start (its Cancel disabled, the
// default name selected, over the menu's background, foreground and edition spots:
// tests/data/golden/menu_new_player.png) and a typed name; the difficulty asked at the first new
// game (tests/data/golden/menu_difficulty.png); the credits and the publisher's other games opened from the menu and closed; the intro's
// skip button fading in on a move and skipping the intro.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/engine/objects/MovieSkipControl.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/Ferrowick3IntroLoader.h"
#include "game/gui/menus/MenuRenderable.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/MenuSpotButtons.h"
#include "game/gui/menus/MoreGamesScreen.h"
#include "game/logic/GameSession.h"
#include "game/logic/Publisher.h"

#include "app/ScreenCapture.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "resources/GroupResourceManager.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/EditBox.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace logic = tovak::popcap_game::logic;
using tovak::popcap::PropertyManagerSelecter;

class TitleMenuScreens : public TitleMenuFixture {
protected:
    void SetUp() override
    {
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The demo's publisher settings (its edition and its other games), read from a copy.
        use_publisher_settings(testsupport::read_file(std::string(VELMORA_BUILD_DIR) + "/app/publisher/app.xml"));
        kr::MoreGamesScreen::set_link_opener([this](const std::string& link) {
            opened.push_back(link);
            return true;
        });
    }
    void TearDown() override
    {
        kr::MoreGamesScreen::set_link_opener(nullptr);
        TitleMenuFixture::TearDown();
    }
    // A player made, the menu on top again.
    void with_a_player()
    {
        first_start();
        if (HasFatalFailure())
            return;
        menu->new_player()->set_name(u"Ada");
        menu->new_player()->accept();
        ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
        frames(4);
    }

    std::vector<std::string> opened;
    tovak::popcap::Input input;
};

TEST_F(TitleMenuScreens, TheFirstStartAsksForANameOverTheMenusSpotsAndATypedNameMakesThePlayer)
{
    first_start();
    std::shared_ptr<kr::NewPlayerScreen> popup = menu->new_player();
    EXPECT_FALSE(popup->can_cancel());
    EXPECT_FALSE(popup->cancel_button().is_enabled());
    EXPECT_EQ(popup->edit_box().text(), L"Player");
    EXPECT_EQ(popup->edit_box().mHilitePos, 0);
    // The menu's spots: its background, its foreground with the fireflies, the edition's title.
    for (const std::weak_ptr<kr::MenuRenderable>& spots : {menu->foreground(), menu->edition_title()}) {
        const auto shown = spots.lock();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->shows_anything()) << shown->path();
    }
    EXPECT_EQ(menu->edition_title().lock()->spots().size(), 2u);
    for (int i = 0; i < 8; ++i)
        frame();
    expect_picture("menu_new_player");

    // Typed over the selected default name, then Enter in the field.
    for (const wchar_t c : std::wstring(L"Ada"))
        popup->edit_box().KeyChar(c);
    popup->edit_box().KeyChar(L' '); // a blank is refused
    EXPECT_EQ(popup->edit_box().text(), L"Ada");
    popup->edit_box().notify_enter();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
    ASSERT_TRUE(system->game_session()->user());
    EXPECT_EQ(system->game_session()->user()->name(), u"Ada");
}

TEST_F(TitleMenuScreens, TheFirstNewGameAsksTheDifficulty)
{
    with_a_player();
    ASSERT_TRUE(menu->start_button().control);
    dynamic_cast<tovak::popcap::BasicButton&>(*menu->start_button().control).on_click();
    ASSERT_TRUE(frames_until([&] { return menu->difficulty() && system->top() == menu->difficulty(); }));
    auto* difficulty = dynamic_cast<kr::KRSelectDifficultScreen*>(menu->difficulty().get());
    ASSERT_TRUE(difficulty);
    EXPECT_TRUE(difficulty->background());
    EXPECT_EQ(difficulty->checked_mode(), 0);
    // Its question, the modes and the checked mode's description, each readable in full.
    frames(8);
    expect_picture("menu_difficulty");
}

TEST_F(TitleMenuScreens, CreditsAndMoreGamesOpenFromTheMenuAndClose)
{
    with_a_player();
    dynamic_cast<tovak::popcap::BasicButton&>(*menu->credits_button().control).on_click();
    ASSERT_TRUE(frames_until([&] { return dynamic_cast<kr::CreditsScreen*>(system->top().get()); }));
    auto credits = std::dynamic_pointer_cast<kr::CreditsScreen>(system->top());
    EXPECT_TRUE(credits->background().picture());
    EXPECT_EQ(credits->animation_path(), "data/gui/credits/texts/texts_ce.a3d");
    EXPECT_TRUE(credits->credits_text().player()) << "the credits' rising text";
    EXPECT_TRUE(credits->copyright());
    credits->on_escape_key();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));

    ASSERT_TRUE(kr::publisher_more_games());
    ASSERT_TRUE(menu->more_games_button().control) << "the menu's \"/more_games/button\"";
    dynamic_cast<tovak::popcap::BasicButton&>(*menu->more_games_button().control).on_click();
    ASSERT_TRUE(frames_until([&] { return dynamic_cast<kr::MoreGamesScreen*>(system->top().get()); }));
    auto more = std::dynamic_pointer_cast<kr::MoreGamesScreen>(system->top());
    ASSERT_EQ(more->entries().size(), 1u);
    EXPECT_TRUE(more->background());
    EXPECT_EQ(kr::menu_skin_text("root/more_games/amber_keep/@title"), L"Amber Keep");
    more->entries()[0]->play_button().on_click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://brandelore.example/games/amber_keep"});
    more->exit_button().on_click();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
}

TEST_F(TitleMenuScreens, TheIntrosSkipButtonFadesInOnAMoveAndSkipsIt)
{
    menu = std::make_shared<vl::VLMainMenu>(*system);
    menu->set_intro("data/animations/intro/intro.a3d");
    menu->set_show_logo(false); // the logo has its own tests
    system->push(menu);
    kr::FW3Intro* intro = nullptr;
    ASSERT_TRUE(frames_until([&] {
        intro = dynamic_cast<kr::FW3Intro*>(menu->background_control().intro().get());
        return intro && intro->skip_control().parent();
    }));
    kr::MovieSkipControl& skip = intro->skip_control();
    EXPECT_EQ(skip.state(), kr::MovieSkipControl::resting);
    for (int i = 0; i < 200 && skip.timer() < 1.0f; ++i)
        frame();
    input.set_cursor_position({500, 400});
    system->dispatch_event(tovak::popcap::PositionEvent(input, 3, 3));
    EXPECT_EQ(skip.state(), kr::MovieSkipControl::fading_in);
    ASSERT_TRUE(frames_until([&] { return skip.state() == kr::MovieSkipControl::shown; }));
    skip.button().on_click();
    ASSERT_TRUE(frames_until([&] { return !menu->background_control().intro(); }));
    EXPECT_TRUE(menu->intro_finished_seen());
}

} // namespace
