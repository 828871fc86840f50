/*
 * Checks the screen that lists other games from the publisher settings. A test writes the list
 * with games(), opens the screen through the stack and clicks its buttons; the links end in a
 * vector instead of a browser, because SetUp replaces the link opener. The names reported to the
 * statistics and the requests to close arrive in the fixture's log.
 */
#include "game/gui/menus/MoreGamesScreen.h"

#include "MenuPictures.h"
#include "MenusFixture.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "sexy/Image.h"

#include <algorithm>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

class MoreGamesTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // The opener is set on the class, not on one screen, and captures this fixture; TearDown
        // therefore clears it before the members go. Returning true reports the link as opened.
        kr::MoreGamesScreen::set_link_opener([this](const std::string& link) {
            opened.push_back(link);
            return true;
        });
    }
    void TearDown() override
    {
        kr::MoreGamesScreen::set_link_opener(nullptr);
        MenusTest::TearDown();
    }
    // Overwrites the app.xml of the base fixture and reads it at once. The list stands beside the
    // app element, not inside it, and has to be in place before open().
    void games(const std::string& children)
    {
        testsupport::write_file(dir.file("app.xml"), "<app/><more_games>" + children + "</more_games>");
        kr::read_publisher_settings(dir.file("app.xml"));
    }
    std::shared_ptr<kr::MoreGamesScreen> open()
    {
        auto screen = std::make_shared<kr::MoreGamesScreen>(*system);
        system->push(screen);
        frame();
        // Drops what the opening itself logged, so that tests see their own clicks alone.
        log.clear();
        return screen;
    }
    std::vector<std::string> opened;
};

TEST_F(MoreGamesTest, APlayButtonReportsTheNameAndOpensTheLinkEachTime)
{
    games("<Amber_Keep link=\"https://games.example/amber\"/><Second link=\"https://games.example/2\"/>");
    auto screen = open();
    ASSERT_EQ(screen->entries().size(), 2u);
    EXPECT_EQ(screen->entries()[0]->name(), "Amber_Keep");
    // Two clicks have to give two events and two openings: nothing is held back as a repeat.
    screen->entries()[0]->play_button().on_click();
    screen->entries()[0]->play_button().on_click();
    EXPECT_EQ(log, (std::vector<std::string>{"event more_games&open_url=Amber_Keep",
                                             "event more_games&open_url=Amber_Keep"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://games.example/amber", "https://games.example/amber"}));
}

TEST_F(MoreGamesTest, EscapeAndEnterDoNothingAndTheExitButtonCloses)
{
    games("<One link=\"https://games.example/1\"/>");
    auto screen = open();
    screen->on_escape_key();
    screen->on_enter_key();
    EXPECT_TRUE(log.empty());
    screen->exit_button().on_click();
    EXPECT_EQ(log, std::vector<std::string>{"pop"});
}

TEST_F(MoreGamesTest, WithoutAListOnlyTheBackgroundAndTheExitButton)
{
    menustest::MenuPictures pictures;
    pictures.picture("more_games/background", 20, 10);
    // Given to the session before the screen opens; the width of 20 then identifies this picture
    // as the background.
    system->game_session()->set_resources(pictures.make());
    games("");
    auto screen = open();
    EXPECT_TRUE(screen->entries().empty());
    ASSERT_TRUE(screen->background());
    EXPECT_EQ(screen->background()->GetWidth(), 20);
    EXPECT_EQ(screen->resource_group(), "more_games");
}

// The links come from a settings file: only web addresses reach the desktop's handler.
TEST_F(MoreGamesTest, OnlyHttpsLinksAreOpened)
{
    // F alone passes: its scheme matches in capitals too, and the link is handed on unchanged. C
    // has the right scheme but contains a blank, G lacks the "s", and H has no host.
    games("<A link=\"file:///etc/passwd\"/><B link=\"--help\"/><C link=\"https://x.example/a b\"/>"
          "<D link=\"javascript:alert(1)\"/><E link=\"\"/><F link=\"HTTPS://Games.example/f\"/>"
          "<G link=\"http://games.example/g\"/><H link=\"https:///nohost\"/>");
    auto screen = open();
    for (const auto& entry : screen->entries())
        entry->play_button().on_click();
    EXPECT_EQ(opened, std::vector<std::string>{"HTTPS://Games.example/f"});
    // The click is reported even when its link is refused, hence 8 events for one opened link.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("open_url") != l.npos; }),
              8);
}

} // namespace
