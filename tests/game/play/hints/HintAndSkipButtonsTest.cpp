/*
 * Changes the charge, the hall's skipable block, the difficulty and the kind of input, then checks
 * which of the hint button, hint tip, skip button and skip tip the control shows. The control
 * takes up a change in its update(), so a test sets the state first and then calls update(0), or a
 * real step when time matters. Both tips get animations two seconds long, so a fraction charged
 * shows as twice that number on the animation's clock. Clicks are checked through the actions and
 * statistics the world records. The touch flag, the current session and the skip confirmer are
 * process-wide, so a test that sets one affects what runs after it.
 */
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/hints/TimeLeftTipButton.h"
#include "tests/game/play/journal/JournalFixture.h"

#include "animation/Model.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace journaltest;

namespace {

// Two seconds long.
std::shared_ptr<tovak::popcap::a3d::Animation> two_seconds()
{
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    // The last key at 2 gives the animation its length, and the tests' expected times depend on
    // it.
    auto track = std::make_shared<tovak::g::LinearVectorTrack>();
    track->insert({0, 0, 0}, 0);
    track->insert({1, 1, 0}, 2);
    auto& node = animation->named_nodes["bar"];
    node.set_position_track(track);
    node.set_mode(0);
    return animation;
}

bool shown(const tovak::popcap::Control& control) { return control.is_visible(); }

// The title's hint object (a full recharge in 120 s) with its control, in the hall.
struct Buttons : ::testing::Test {
    // The confirm flag becomes part of the property text, so it counts at construction and a later
    // change has no effect on this world. The animations are set last, once the control exists.
    Buttons()
    {
        world.load(tovak::popcap::common_property_manager_id,
                   "<root><gui><interface><hint><indicator charge_time=\"120\"><hint/><skip/></indicator></hint>"
                   "</interface><game_skip_confirm enabled=\"" +
                       std::string(confirm ? "true" : "false") + "\"/></gui></root>");
        world.enter();
        hint = std::make_shared<kr::Ferrowick3HintGameObject>();
        world.game->add_game_object(hint);
        control = std::dynamic_pointer_cast<kr::Ferrowick3HintGameObjectControl>(hint->control());
        // Each of the four states gets an animation of the same length, so the expected times hold
        // whichever state a tip is in.
        for (unsigned state = 0; state < 4; ++state) {
            control->hint_tip()->set_animation(state, two_seconds());
            control->skip_tip()->set_animation(state, two_seconds());
        }
    }
    // Empties the battery before filling it, relying on the charge stopping at 0. The result is
    // then the value asked for, whatever was there before: 1 goes to 0 and then to 0.25.
    void set_charge(float charge)
    {
        hint->add_charge(-1);
        hint->add_charge(charge);
    }
    // Static because the constructor reads it: a test has to set it before its fixture exists.
    static inline bool confirm = false;
    JournalWorld world;
    std::shared_ptr<kr::Ferrowick3HintGameObject> hint;
    std::shared_ptr<kr::Ferrowick3HintGameObjectControl> control;
};

} // namespace

TEST_F(Buttons, TheChargesDecideWhatShows)
{
    ASSERT_TRUE(control);
    control->update(0);
    EXPECT_TRUE(shown(*control->hint_button()));
    EXPECT_FALSE(shown(*control->hint_tip()));
    EXPECT_FALSE(shown(*control->skip_button()));
    EXPECT_FALSE(shown(*control->skip_tip()));
    EXPECT_TRUE(world.renderables.empty()) << "no charged effect on the first update";

    set_charge(0.25f);
    control->update(0);
    EXPECT_FALSE(shown(*control->hint_button()));
    ASSERT_TRUE(shown(*control->hint_tip()));
    // A quarter charged is 0.25 * 2 s = 0.5 on the animation, and the missing three quarters of
    // 120 s leave 90.
    EXPECT_FLOAT_EQ(control->hint_tip()->time(), 0.5f);
    EXPECT_FLOAT_EQ(control->hint_tip()->time_left(), 90);

    // In a block: the skip tip while the skip charges, the skip button once full.
    world.hall->skipable_blocks().enter("hall_search", 30);
    // 15 of 30 s is half: 1 s into the animation, with 15 s left. The hint battery is still
    // charging, but the open block puts the skip tip in the hint tip's place.
    world.hall->skipable_blocks().update(15);
    control->update(0);
    EXPECT_FALSE(shown(*control->hint_tip()));
    ASSERT_TRUE(shown(*control->skip_tip()));
    EXPECT_FLOAT_EQ(control->skip_tip()->time(), 1);
    EXPECT_FLOAT_EQ(control->skip_tip()->time_left(), 15);
    // The second 15 s complete the block's time.
    world.hall->skipable_blocks().update(15);
    control->update(0);
    EXPECT_TRUE(shown(*control->skip_button()));
    EXPECT_FALSE(shown(*control->skip_tip()));
    EXPECT_FALSE(shown(*control->hint_button()));
}

TEST_F(Buttons, EachClickIsReportedOnce)
{
    int pressed = 0;
    // Listens on the session's own dispatcher, so it counts actions really sent and not calls of
    // the handler.
    tovak::popcap_game::logic::PacketActionRegistrator listener(&world.session.actions_dispatcher());
    listener.add(tovak::popcap_game::ids::hint_button_pressed,
                 [&](const tovak::popcap_game::logic::BaseAction&) { ++pressed; });
    control->hint_click();
    EXPECT_EQ(pressed, 1);
    control->inactive_hint_button()->on_click();
    control->hint_tip()->on_click();
    control->skip_tip()->on_click();
    // The entries stand in the order of the four clicks, one for each, so a click reported twice
    // or not at all breaks the comparison.
    EXPECT_EQ(world.statistics, (std::vector<std::string>{"hint&state=active", "hint&state=inactive",
                                                          "hint&state=charging", "skip&state=charging"}));
}

TEST_F(Buttons, ASkipHidesBothButtonsWhileTheSkipTipSweepsBack)
{
    // A block with a time of 0 can be skipped at once, so the button is there without any waiting.
    world.hall->skipable_blocks().enter("hall_search", 0);
    control->update(0);
    ASSERT_TRUE(shown(*control->skip_button()));
    control->skip_click();
    EXPECT_EQ(world.custom_names(), std::vector<std::string>{"skip_block"});
    // The click sends the skip and starts a sweep of 0.5 s, during which neither button may show.
    EXPECT_FLOAT_EQ(control->skip_reverse_left(), 0.5f);
    control->update(0.25f);
    EXPECT_FALSE(shown(*control->skip_button()));
    EXPECT_FALSE(shown(*control->hint_button()));
    EXPECT_TRUE(shown(*control->skip_tip()));
    // The sweep runs the animation backwards: 0.25 of the 0.5 s left puts it at half of its 2 s.
    EXPECT_FLOAT_EQ(control->skip_tip()->time(), 1) << "half way back";
    // This step uses up the rest of the sweep; the update(0) after it lets the control choose its
    // buttons again.
    control->update(0.25f);
    control->update(0);
    // The test reads whether the block has ended and does not assume it. Either way exactly one
    // button must show, and it must be the one that fits.
    const bool skipped = world.hall->skipable_blocks().current_block_name().empty();
    EXPECT_EQ(shown(*control->hint_button()), skipped) << "the charged hint button once the block is gone";
    EXPECT_EQ(shown(*control->skip_button()), !skipped);
}

// A player whose difficulty gives no hints: under touch input no hint tip at all, with a mouse the
// tip tells the mode has none.
TEST_F(Buttons, WithoutHintsTouchShowsNoTipAndAMouseTheReason)
{
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Ann", "1");
    auto holder = std::make_shared<kr::DifficultHolderProfileObject>();
    user->add_profile_object(holder);
    world.session.set_user(user);
    // current_can_hint() takes no argument and goes by the current session, so the session has to
    // be made current before it is asked.
    tovak::popcap_game::logic::set_current_game_session(&world.session);
    holder->set_rules(std::make_shared<kr::KRGameDifficultRules>(kr::KRGameDifficultRules::hardcore));
    ASSERT_FALSE(kr::current_can_hint());
    // A partly charged battery would normally show the hint tip, as in the first test, so its
    // absence below comes from the touch input.
    set_charge(0.25f);

    tovak::popcap::Skin::set_last_input_touch(true);
    control->update(0);
    EXPECT_FALSE(shown(*control->hint_tip())) << "touch";
    EXPECT_FALSE(shown(*control->hint_button())) << "touch";

    // Same charge and difficulty as before: the kind of input alone brings the tip back, now with
    // the reason as its text. The flag also ends up false for later tests.
    tovak::popcap::Skin::set_last_input_touch(false);
    control->update(0);
    ASSERT_TRUE(shown(*control->hint_tip())) << "mouse";
    EXPECT_EQ(control->hint_tip()->text_key(), "root/screens/game/@cant_hint_in_this_mode");
    world.session.set_user(nullptr);
}

TEST(HintAndSkipButtons, AConfirmedSkipRunsOnlyOnYes)
{
    // Set before the fixture is built, which is why this is a plain TEST: TEST_F would have
    // constructed Buttons before this line ran.
    Buttons::confirm = true;
    // Buttons is abstract until TestBody is defined; the empty body lets it be used as a local
    // object.
    struct Fixture : Buttons {
        void TestBody() override {}
    } t;
    // The world has already read the flag, so it can go back at once and later fixtures start
    // without confirmation.
    Buttons::confirm = false;
    std::function<void(const std::string&)> pending;
    // The confirmer keeps the answer's callback without calling it, so the test decides when the
    // player answers and what.
    kr::Ferrowick3HintGameObjectControl::set_skip_confirmer(
        [&](std::function<void(const std::string&)> answer) { pending = std::move(answer); });
    t.world.hall->skipable_blocks().enter("hall_search", 0);
    t.control->update(0);
    t.control->skip_click();
    ASSERT_TRUE(pending);
    pending("no");
    // After "no" nothing was sent and no sweep runs, so the block is as it was before the click.
    EXPECT_TRUE(t.world.custom_names().empty());
    EXPECT_EQ(t.control->skip_reverse_left(), 0);
    // The second click asks again and replaces the stored callback.
    t.control->skip_click();
    pending("yes");
    ASSERT_EQ(t.world.custom_names(), std::vector<std::string>{"skip_block"});
    std::string name;
    t.world.fired.front().get_text(tovak::BasicStrDup("name"), name);
    // The skip carries the name of the block it was asked for.
    EXPECT_EQ(name, "hall_search");
    // The confirmer refers to the local pending, so it must not outlive this test.
    kr::Ferrowick3HintGameObjectControl::set_skip_confirmer(nullptr);
}
