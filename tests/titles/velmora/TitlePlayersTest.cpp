// A player's profile in the title's main menu on the demo's built packages, headless through the
// renderer, with fresh profiles: Ada takes "expert" in the options and finishes the game (both
// bonuses unlocked), and each change is on disk at once, so a crash keeps it; "change player" to a
// new player Bo and back to Ada through the player list finds her difficulty and bonuses again.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/OptionsScreen.h"
#include "game/gui/menus/SelectDifficultScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

class TitlePlayers : public TitleMenuFixture {
protected:
    template <class Screen>
    Screen* wait_for_top()
    {
        Screen* screen = nullptr;
        frames_until([&] {
            screen = dynamic_cast<Screen*>(system->top().get());
            return screen != nullptr;
        });
        return screen;
    }
    kr::KestrelRoadGameSession& session() const
    {
        return dynamic_cast<kr::KestrelRoadGameSession&>(*system->game_session());
    }
    // The difficulty of the player's holder; -1 without one.
    static int difficulty_of(const logic::User& user)
    {
        auto holder =
            std::dynamic_pointer_cast<kr::DifficultHolderProfileObject>(user.profile_object("difficult_holder"));
        const auto* rules = holder ? dynamic_cast<const kr::KRGameDifficultRules*>(holder->rules().get()) : nullptr;
        return rules ? rules->difficulty() : -1;
    }
    // Ada's profile as a second process would read it from disk now.
    std::shared_ptr<logic::User> ada_on_disk() const
    {
        logic::Users users(profiles.path());
        auto ada = users.make_user(u"Ada", "0");
        EXPECT_TRUE(users.read_user(*ada));
        return ada;
    }
    // "Change player" on the menu, then the player list's own steps.
    void change_player_to(const std::u16string& name, bool make_new)
    {
        ASSERT_EQ(system->top(), menu);
        press(menu->player_button());
        auto* players = wait_for_top<kr::SelectPlayerScreen>();
        ASSERT_TRUE(players);
        if (make_new) {
            players->open_new_player_screen();
            ASSERT_TRUE(frames_until(
                [&] { return players->new_player_screen() && system->top() == players->new_player_screen(); }));
            players->new_player_screen()->set_name(name);
            press(&players->new_player_screen()->ok_button());
        } else {
            players->set_selected_name(name);
            press(&players->ok_button());
        }
        ASSERT_TRUE(frames_until([&] { return system->top() == menu; })) << typeid(*system->top()).name();
        ASSERT_TRUE(session().user());
        EXPECT_EQ(session().user()->name(), name);
    }
};

TEST_F(TitlePlayers, TheDifficultyAndTheBonusesSurviveAPlayerChangeAndACrash)
{
    show_the_menu_to_ada();
    ASSERT_TRUE(session().user());
    frames(4);

    // The options: change the difficulty, expert, then OK.
    press(menu->options_button().control.get());
    auto* options = wait_for_top<kr::OptionsScreen>();
    ASSERT_TRUE(options);
    frames(4);
    press(options->button("change_difficult"));
    auto* choice = wait_for_top<kr::KRSelectDifficultScreen>();
    ASSERT_TRUE(choice);
    choice->select(kr::KRGameDifficultRules::expert);
    choice->accept();
    ASSERT_TRUE(frames_until([&] { return system->top().get() == options; }));
    press(options->button("ok"));
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
    EXPECT_EQ(difficulty_of(*session().user()), kr::KRGameDifficultRules::expert);
    // On disk at once: a crash now keeps it.
    EXPECT_EQ(difficulty_of(*ada_on_disk()), kr::KRGameDifficultRules::expert);

    // The game's end as the game announces it: both bonuses, on disk at once too.
    session().actions_dispatcher().dispatch(kr::ScenarioCompleteAction(ids::scenario_complete, nullptr, nullptr));
    for (const char* flag : {"bonus_game_unlocked", "bonus_content_unlocked"}) {
        EXPECT_TRUE(session().user()->has_flag(flag)) << flag;
        EXPECT_TRUE(ada_on_disk()->has_flag(flag)) << flag;
    }
    // The final picture over the menu fades out by itself (and Escape closes the credits, where the
    // edition has them).
    ASSERT_TRUE(frames_until([&] { return system->top() != menu; }));
    app->mUpdateDuration = 10; // frames of 10 ms
    ASSERT_TRUE(frames_until(
        [&] {
            if (dynamic_cast<kr::CreditsScreen*>(system->top().get())) {
                tovak::popcap::Input input;
                system->dispatch_event(tovak::popcap::KeyPressEvent(input, 27));
            }
            return system->top() == menu;
        },
        1000))
        << typeid(*system->top()).name();

    // What the profile holds in memory only until it is written (the game statistics, say) is
    // written when she leaves.
    session().user()->set_flag("in_memory_only");

    // To a new player and back.
    change_player_to(u"Bo", true);
    EXPECT_TRUE(ada_on_disk()->has_flag("in_memory_only"));
    EXPECT_FALSE(session().user()->has_flag("bonus_game_unlocked"));
    change_player_to(u"Ada", false);
    const logic::User& ada = *session().user();
    EXPECT_EQ(difficulty_of(ada), kr::KRGameDifficultRules::expert);
    EXPECT_TRUE(ada.has_flag("bonus_game_unlocked"));
    EXPECT_TRUE(ada.has_flag("bonus_content_unlocked"));
    EXPECT_TRUE(ada.has_flag("in_memory_only"));
}

} // namespace
