// The title's task scroll over animations a second long: it opens when a task becomes active,
// stays open while counted down or while the pointer rests on it, rolls up, and opens again for a
// change; its text texture, sounds, cursor and place in the interface.
#include "titles/velmora/VLTasksGameObject.h"

#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include "animation/render/AnimationRender.h"
#include "sexy/Image.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/title/TitleFakes.h"
#include "tests/tovak/popcap/gui/PropertyManagers.h"

#include <gtest/gtest.h>

namespace {

using namespace tovak::popcap_game;
using velmora::VLTasksControl;

// The least game the session can hold: it overrides nothing but its class name and serves as the
// place the scroll's game object is added to.
class TestGame : public logic::BaseGame {
public:
    const char* class_name() const override { return "class titletest::TestGame"; }
};

// The scroll 200 × 100 at (40, 600); each animation a 100 × 50 square at its place in the scroll.
const char* const common_xml = R"(<root><gui><tasks position="40; 600" dimensions="200; 100" normal_anim_pos="0; 0"
    active_anim_pos="0; 0" opened_anim_pos="20; 10" time_to_close="3.0"/></gui></root>)";
// Names the font by the one id for which the fixture's font source returns a font; under any other
// id the scroll would get none.
const char* const lang_xml = R"(<root><gui><tasks font="scroll_font" color="10; 20; 30"/></gui></root>)";

// Runs the scroll in a real session, with its animations, fonts and sounds replaced by functions
// that record what it asks for. Tests drive it by dispatched actions, pointer events and
// quarter-second updates, then compare its state with the recorded lists.
class Scroll : public guitest::PropertyFilesTest {
protected:
    void SetUp() override
    {
        install(lang_xml, common_xml);
        tovak::popcap::Skin::create(nullptr);
        // The part after the @ is the task's name, so activate("find_key") leads to this text.
        tovak::popcap::Skin::instance()->set_value("root/tasks/@find_key", L"Find the key");
        tovak::popcap::Skin::instance()->set_value("root/tasks/@light_lamp", L"Light the lamp");
        tovak::TextUsageLog::instance().set_enabled(true);
        // The sources are static and their functions capture this fixture, so they are set before
        // the control is made and cleared again in TearDown.
        VLTasksControl::set_sources(
            {[this](const std::string& id) {
                 // Whatever the id, the same one-second square comes back, so the states differ on
                 // screen only by the positions in common_xml.
                 asked.push_back(id);
                 return titletest::square_animation(1.0f, 100, 50);
             },
             [this](const std::string& id) { return with_font && id == "scroll_font" ? font : nullptr; },
             [this](const std::string& name) { sounds.push_back(name); }});
        session.attach_game(game, false);
        // The action's id tells its type, which is what makes the static_cast valid here and in
        // the cursor handler below.
        watch.add(logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const AttachControlAction&>(a);
            attached.push_back({attach.control, attach.host, attach.order});
        });
        watch.add(logic::actions::set_cursor(), [this](const logic::BaseAction& a) {
            cursors.push_back(static_cast<const SetCursorEvent&>(a).cursor);
        });
    }
    // The game is detached while the sources still work; after that they are emptied, so no
    // function pointing at this fixture outlives it.
    void TearDown() override
    {
        session.detach_game();
        VLTasksControl::set_sources({});
        tovak::TextUsageLog::instance().set_enabled(false);
        tovak::popcap::Skin::destroy();
        PropertyFilesTest::TearDown();
    }
    // The first call adds the object to the game; later calls find an owner and just return the
    // control. Anything that must hold from the control's start, such as with_font, has to be set
    // before that first call.
    VLTasksControl& scroll()
    {
        if (!tasks->owner())
            game->add_game_object(tasks);
        return *dynamic_cast<VLTasksControl*>(tasks->control().get());
    }
    // Sends the task as a custom action, a record named after the action with the task under
    // "name". The scroll does not open here but in its next update.
    void activate(const std::string& task)
    {
        NamedProperties record{tovak::BasicStrDup(std::string("activate_task"))};
        record.set_text(tovak::BasicStrDup(std::string("name")), task);
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    // Updates of a quarter second; the states after each.
    std::vector<int> updates(int count)
    {
        std::vector<int> states;
        for (int i = 0; i < count; ++i) {
            // A quarter is exact in binary, so four steps make exactly one second and a test can
            // name the update in which a state changes. Update n is at index n - 1.
            scroll().update(0.25f);
            states.push_back(scroll().state());
        }
        return states;
    }
    // Takes the coordinates the scroll's own position is given in, so callers add (40, 600) to a
    // point inside it. The result tells whether the scroll took the event.
    bool move_to(int x, int y)
    {
        input.set_cursor_position({x, y});
        return scroll().process_event(tovak::popcap::PositionEvent(input, 0, 0)).handled;
    }
    bool press_at(int x, int y)
    {
        input.set_cursor_position({x, y});
        return scroll().process_event(tovak::popcap::SelectPressEvent(input, false, -1)).handled;
    }

    // What an attach action carried; the control is kept only to compare its address.
    struct Attached {
        tovak::popcap::Control* control;
        int layer, priority;
    };
    logic::BaseGameSession session;
    std::shared_ptr<TestGame> game = std::make_shared<TestGame>();
    std::shared_ptr<velmora::VLTasksGameObject> tasks = std::make_shared<velmora::VLTasksGameObject>();
    std::shared_ptr<titletest::FixedFont> font = std::make_shared<titletest::FixedFont>();
    bool with_font = true;
    // Must stay below session, whose dispatcher it is given; members are destroyed in reverse
    // order, so it also goes before the session does.
    logic::PacketActionRegistrator watch{&session.actions_dispatcher()};
    std::vector<std::string> asked, sounds, cursors;
    std::vector<Attached> attached;
    tovak::popcap::Input input;
};

TEST_F(Scroll, OpensWithTheTaskStaysOpenRollsUpAndSoundsOncePerMove)
{
    VLTasksControl& s = scroll();
    EXPECT_EQ(asked,
              (std::vector<std::string>{"interface/task_normal", "interface/task_active", "interface/task_opened"}));
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].control, &s);
    EXPECT_EQ(attached[0].layer, 1);
    EXPECT_EQ(attached[0].priority, 2) << "the scroll's deep level";
    EXPECT_EQ(s.state(), VLTasksControl::normal);
    EXPECT_EQ(updates(1), std::vector<int>{0}) << "no task: it stays rolled up";

    activate("find_key");
    // Update 1 starts the opening and four more quarters end it at update 5. Three seconds open
    // are twelve updates, 5 to 16, and the closing takes four more, to update 20, at index 19.
    std::vector<int> states = updates(20);
    EXPECT_EQ(states[0], 2);
    EXPECT_EQ(states[4], 3);
    EXPECT_EQ(states[14], 3);
    EXPECT_EQ(states[15], 4);
    EXPECT_EQ(states[18], 4);
    EXPECT_EQ(states[19], 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"tasks_scroll", "tasks_scroll"})) << "at updates 1 and 16 only";

    // The text of the newest task, centred in its 512 × 64 texture, noted as shown.
    ASSERT_FALSE(font->drawn.empty());
    EXPECT_EQ(font->drawn.back().text, L"Find the key");
    // The text is 120 wide, so it starts at 196; its height of 20 leaves 22 above it, and y is 22
    // + 16 = 38.
    EXPECT_EQ(font->drawn.back().x, (512 - 120) / 2);
    EXPECT_EQ(font->drawn.back().y, (64 - 20) / 2 + 16);
    EXPECT_EQ(font->drawn.size(), 1u) << "drawn once, at the opening";
    EXPECT_TRUE(tovak::TextUsageLog::instance().texts().count(L"Find the key"));
}

TEST_F(Scroll, TheTextureIsTheNewestTasksAndAChangeRollsItUpToOpenAgain)
{
    VLTasksControl& s = scroll();
    activate("find_key");
    activate("light_lamp");
    updates(1);
    EXPECT_EQ(s.state(), VLTasksControl::opening);
    ASSERT_EQ(font->drawn.size(), 1u) << "two tasks in one frame open the scroll once";
    EXPECT_EQ(font->drawn[0].text, L"Light the lamp");
    const std::shared_ptr<Sexy::Image> texture = s.player()->texture_override(VLTasksControl::text_texture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 64);

    updates(4);
    ASSERT_EQ(s.state(), VLTasksControl::opened);
    sounds.clear();
    NamedProperties complete{tovak::BasicStrDup(std::string("set_task_complete"))};
    complete.set_text(tovak::BasicStrDup(std::string("name")), "light_lamp");
    // Unlike an activation, completing the shown task acts within the dispatch: the state is
    // closing before any update.
    session.actions_dispatcher().dispatch(logic::CustomActionEvent(complete));
    EXPECT_EQ(s.state(), VLTasksControl::closing);
    EXPECT_EQ(sounds, std::vector<std::string>{"tasks_scroll"});
    // The fourth quarter completes the closing second, and as "find_key" is still active the same
    // update goes straight to opening, with the text drawn anew.
    EXPECT_EQ(updates(4), (std::vector<int>{4, 4, 4, 2})) << "open again in the update that rolls it up";
    EXPECT_EQ(font->drawn.back().text, L"Find the key");
}

TEST_F(Scroll, ThePointerHoversOpensHoldsAndRollsUpOnlyOverTheAnimation)
{
    VLTasksControl& s = scroll();
    // Rolled up: over the square it lights and shows the hand; off it, back.
    EXPECT_FALSE(move_to(40 + 150, 600 + 20)) << "inside the scroll but off the square";
    EXPECT_TRUE(move_to(40 + 10, 600 + 10));
    EXPECT_EQ(s.state(), VLTasksControl::active);
    EXPECT_EQ(cursors, std::vector<std::string>{"hand"});
    EXPECT_FALSE(move_to(40 + 150, 600 + 80));
    EXPECT_EQ(s.state(), VLTasksControl::normal);
    EXPECT_EQ(cursors.back(), "normal");
    EXPECT_TRUE(move_to(40 + 10, 600 + 10));
    EXPECT_TRUE(press_at(40 + 10, 600 + 10));
    EXPECT_EQ(s.state(), VLTasksControl::opening);
    EXPECT_EQ(cursors.back(), "normal");

    // Four updates finish the opening and the others run the countdown, so the next move has
    // something to reset.
    updates(6);
    ASSERT_EQ(s.state(), VLTasksControl::opened);
    EXPECT_LT(s.time_left(), 3.0f);
    // The open square lies at (20, 10) in the scroll.
    EXPECT_TRUE(move_to(40 + 25, 600 + 15));
    // Resting on the open square puts the full three seconds back.
    EXPECT_FLOAT_EQ(s.time_left(), 3.0f);
    // (5, 5) is left of and above the open square, which starts at (20, 10), though a rolled-up
    // square would have covered it.
    EXPECT_FALSE(press_at(40 + 5, 600 + 5)) << "a transparent pixel";
    EXPECT_EQ(s.state(), VLTasksControl::opened);
    sounds.clear();
    EXPECT_TRUE(press_at(40 + 25, 600 + 15));
    EXPECT_EQ(s.state(), VLTasksControl::closing);
    EXPECT_EQ(sounds, std::vector<std::string>{"tasks_scroll"});

    // An event another control handled is passed on.
    input.set_cursor_position({40 + 10, 600 + 10});
    tovak::popcap::PositionEvent handled(input, 0, 0);
    // The result's flag speaks for the scroll alone: it is false although the event came in marked
    // as handled.
    handled.set_handled(1);
    EXPECT_FALSE(s.process_event(handled).handled);
}

TEST_F(Scroll, NoFontNoTextureAndAHiddenOrDisabledScrollStandsStill)
{
    // Set before scroll() makes the control, so no font is ever found; the scroll still opens,
    // only without a text texture.
    with_font = false;
    VLTasksControl& s = scroll();
    activate("find_key");
    updates(1);
    EXPECT_EQ(s.state(), VLTasksControl::opening);
    EXPECT_FALSE(s.player()->texture_override(VLTasksControl::text_texture));
    const float time = s.player()->time();
    s.set_visible(false);
    updates(2);
    EXPECT_EQ(s.player()->time(), time);
    s.set_visible(true);
    tovak::popcap::Control parent;
    parent.add_child(&s);
    // Only the parent is disabled, which shows that the scroll heeds the controls above it and not
    // just its own flag.
    parent.set_enabled(false);
    updates(2);
    EXPECT_EQ(s.player()->time(), time);
    parent.set_enabled(true);
    updates(1);
    EXPECT_GT(s.player()->time(), time);
    // The parent is a local that dies with this test while the scroll lives on in the fixture, so
    // the two are parted first.
    s.remove_from_parent();
}

} // namespace
