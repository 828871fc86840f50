/*
 * Checks how the difficulty screen turns a checked mode into game rules, and how the high scores
 * screen closes. Each difficulty test writes its settings, may give the user rules from an earlier
 * choice, and then opens the screen, which has to come last because both shape its initial state.
 * Checking a mode and accepting it are separate steps: checked_mode follows the first, and rules
 * stays empty until the second succeeds.
 */
#include "game/gui/menus/SelectDifficultScreen.h"
#include "game/gui/menus/HighScoresScreen.h"

#include "MenuPictures.h"
#include "MenusFixture.h"
#include "game/gui/base/StringPushButtonProp.h"
#include "game/logic/User.h"

#include <algorithm>

namespace kr = tovak::popcap_game::kr_engine;
using Rules = kr::KRGameDifficultRules;

namespace {

class DifficultyTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        pictures.picture("game_difficult/background", 16, 12);
        // The old system is destroyed before the new one is constructed; a plain assignment would
        // build the new one while the old still lived.
        system.reset();
        system = std::make_unique<menustest::TestSystem>(app, log, dir.file("profiles"));
        system->init();
        system->game_session()->set_resources(pictures.make());
        auto& users = static_cast<kr::KestrelRoadGameSession&>(*system->game_session()).users();
        user = users.create_user(u"Ann");
        system->game_session()->set_user(user);
    }
    void settings(const std::string& attributes)
    {
        write_properties("<root><gui><game_difficult " + attributes + "/></gui></root>");
    }
    // Reuses the holder the user already has, so a second call in one test replaces the earlier
    // rules instead of adding another object.
    void give(int mode)
    {
        auto holder =
            std::dynamic_pointer_cast<kr::DifficultHolderProfileObject>(user->profile_object("difficult_holder"));
        if (!holder) {
            holder = std::make_shared<kr::DifficultHolderProfileObject>();
            user->add_profile_object(holder);
        }
        holder->set_rules(std::make_shared<Rules>(mode));
    }
    // Returns null if the screen could not be made. The log is cleared after the first frame, so a
    // test sees only what its own actions cause.
    std::shared_ptr<kr::KRSelectDifficultScreen> open()
    {
        auto screen = kr::make_select_difficult_screen(*system);
        if (!screen)
            return nullptr;
        system->push_popup(screen);
        frame();
        log.clear();
        return screen;
    }
    // Gives -1 as long as no choice has been accepted, which no mode uses.
    static int rules_of(const kr::KRSelectDifficultScreen& s) { return s.rules() ? s.rules()->difficulty() : -1; }
    menustest::MenuPictures pictures;
    std::shared_ptr<tovak::popcap_game::logic::User> user;
};

TEST_F(DifficultyTest, HardcoreIsConfirmedOnlyWhenThePlayerSwitchesToIt)
{
    settings("confirm_hardcore=\"true\"");
    give(Rules::hardcore);
    auto keeping = open();
    ASSERT_TRUE(keeping);
    EXPECT_EQ(keeping->checked_mode(), Rules::hardcore);
    // Hardcore was already the user's mode, so this is no switch and the rules are set without a
    // question.
    keeping->accept();
    EXPECT_EQ(rules_of(*keeping), Rules::hardcore);
    EXPECT_FALSE(keeping->pending_confirmation());
    system->pop_top_now();

    give(Rules::casual);
    auto switching = open();
    switching->select(Rules::hardcore);
    switching->accept();
    // The box asked for by accept appears once the pending requests have run.
    system->run_requests();
    EXPECT_EQ(std::count(log.begin(), log.end(), "popup box confirm_hardcore_difficult"), 1);
    ASSERT_TRUE(switching->pending_confirmation());
    EXPECT_TRUE(switching->pending_confirmation()->button("yes") && switching->pending_confirmation()->button("no"));
    switching->pending_confirmation()->on_escape_key(); // "no"
    frame();
    // A "no" leaves the rules unset but the check on hardcore, so the next accept asks again.
    EXPECT_EQ(rules_of(*switching), -1);
    EXPECT_FALSE(switching->pending_confirmation());
    EXPECT_EQ(switching->checked_mode(), Rules::hardcore);
    switching->accept();
    system->run_requests();
    switching->pending_confirmation()->on_enter_key(); // "yes"
    frame();
    EXPECT_EQ(rules_of(*switching), Rules::hardcore);
}

TEST_F(DifficultyTest, OkFollowsTheChecksAndAnEmptyChoiceChecksCasual)
{
    settings("default_difficult=\"5\"");
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->checked_mode(), -1); // 5 checks nothing
    frame();
    EXPECT_FALSE(screen->ok_button().is_enabled());
    // With nothing checked, accept only checks casual and sets no rules; a further OK would be
    // needed to take it.
    screen->accept();
    EXPECT_EQ(screen->checked_mode(), Rules::casual);
    EXPECT_EQ(rules_of(*screen), -1);
    // The OK button is read after a frame, to give it the chance to follow the new check.
    frame();
    EXPECT_TRUE(screen->ok_button().is_enabled());
    screen->mode_button(Rules::expert).on_click();
    screen->mode_button(Rules::expert).on_click(); // a checked mode stays checked
    EXPECT_EQ(screen->checked_mode(), Rules::expert);
    EXPECT_FALSE(screen->mode_button(Rules::casual).toggled());
    screen->ok_button().on_click();
    EXPECT_EQ(rules_of(*screen), Rules::expert);
    screen->cancel_button().on_click();
    EXPECT_TRUE(screen->cancelled());
}

TEST_F(DifficultyTest, OneDescriptionAtATimeShowsTheHoveredElseTheCheckedMode)
{
    settings("single_info=\"true\"");
    give(Rules::advanced);
    auto screen = open();
    // Nothing is hovered yet, so the checked mode, taken from the user's rules, supplies the one
    // description.
    EXPECT_EQ(screen->shown_infos(), std::vector<int>{Rules::advanced});
    screen->mode_button(Rules::expert).set_selected(true); // pressed
    EXPECT_EQ(screen->shown_infos(), std::vector<int>{Rules::expert});
    screen->mode_button(Rules::expert).set_selected(false);
    // Selecting -1 clears the check, and with no button selected either there is nothing left to
    // describe.
    screen->select(-1);
    EXPECT_TRUE(screen->shown_infos().empty());
    settings("");
    // Without single_info all four descriptions show at once. A new screen is opened because the
    // settings have changed.
    EXPECT_EQ(open()->shown_infos(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(DifficultyTest, WithoutABackgroundThereIsNoScreen)
{
    // SetUp registers one picture, game_difficult/background, so this name finds none and the
    // maker returns null.
    settings("background=\"nothing\"");
    EXPECT_FALSE(kr::make_select_difficult_screen(*system));
}

TEST_F(DifficultyTest, HighScoresCloseOnOkEnterAndEscape)
{
    const std::vector<std::function<void(kr::HighScoresScreen&)>> ways = {
        [](kr::HighScoresScreen& s) { s.ok_button().button.on_click(); },
        [](kr::HighScoresScreen& s) { s.on_enter_key(); }, [](kr::HighScoresScreen& s) { s.on_escape_key(); }};
    for (const auto& way : ways) {
        auto screen = std::make_shared<kr::HighScoresScreen>(*system);
        system->push_popup(screen);
        frame();
        log.clear();
        way(*screen);
        EXPECT_EQ(log, std::vector<std::string>{"pop"});
        // Runs the pending requests so that the close of this screen does not spill into the next
        // round.
        system->run_requests();
    }
}

} // namespace
