// Buttons: hover, press and release from pointer events, masks, touch and the state sounds.
#include "tovak/popcap/gui/BasicButton.h"
#include "TableSkin.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovak::popcap;

namespace {

// Drives buttons with hand-made pointer events and checks their states, callbacks and sounds. The
// logging button writes to a list owned by the test before it passes a call on to its base, which
// makes the order of callbacks visible. The fixture's helpers build position, press and release
// events on one shared input, send them through process_event and return whether the button took
// them; hover comes from a position event, so a test moves before it presses when hover matters.
// The state numbers are 0 at rest, 1 hovered, 2 pressed and 3 disabled.
class LoggingButton : public BasicButton {
public:
    explicit LoggingButton(std::vector<std::string>& log) : log(log)
    {
        // At (10, 10) the button covers x 10 to 49 and y 10 to 29, so (15, 15) is inside and (100,
        // 100) is not.
        set_dimensions({40, 20});
        set_position({10, 10});
        // The lambda captures this and names the member; the constructor's parameter of the same
        // name is gone by the time a click comes.
        set_on_click([this] { this->log.push_back("click"); });
    }
    void on_selected() override
    {
        log.push_back("selected");
        BasicButton::on_selected();
    }
    void on_deselected() override
    {
        log.push_back("deselected");
        BasicButton::on_deselected();
    }
    std::vector<std::string>& log;
};

struct ButtonFixture : ::testing::Test {
    // The touch flag is shared by the whole process. Without this reset the touch test would take
    // hover away from the tests after it.
    ~ButtonFixture() override { Skin::set_last_input_touch(false); }
    bool move_to(int x, int y, bool handled = false)
    {
        // The cursor is set before the event is made from the input, and it stays there for later
        // presses and releases.
        input.set_cursor_position({x, y});
        PositionEvent e(input, 0, 0);
        // Any handler mark will do here: it stands for a control in front that has already taken
        // the event.
        if (handled)
            e.set_handled(1);
        return button.process_event(e).handled;
    }
    bool press(bool second = false)
    {
        SelectPressEvent e(input, second, -1);
        return button.process_event(e).handled;
    }
    bool release()
    {
        SelectReleaseEvent e(input, -1);
        return button.process_event(e).handled;
    }
    Input input;
    // Declared before the button, which keeps a reference to it and so must be destroyed first.
    std::vector<std::string> log;
    LoggingButton button{log};
};

TEST_F(ButtonFixture, AFullClickGivesTheStatesInOrder)
{
    std::vector<std::string> sounds;
    button.set_sound_player([&](const std::string& s) { sounds.push_back(s); });
    EXPECT_TRUE(move_to(15, 15));
    EXPECT_EQ(button.state(), 1);
    EXPECT_TRUE(press());
    EXPECT_EQ(button.state(), 2);
    EXPECT_TRUE(release());
    // The click comes before the deselection, so an action runs while the button still counts as
    // pressed.
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "click", "deselected"}));
    EXPECT_FALSE(move_to(100, 100));
    // Without a sound name of its own, the button asks for the bare state names. Leaving it after
    // the release adds the last one.
    EXPECT_EQ(sounds, (std::vector<std::string>{"activated", "selected", "deselected", "deactivated"}));

    sounds.clear();
    // The marker %state% in a name is replaced by the state, giving btn_activated for a hover.
    button.set_sound("btn_%state%");
    move_to(15, 15);
    EXPECT_EQ(sounds, std::vector<std::string>{"btn_activated"});
}

// A click whose action removes the button (a dialog's answer that turns its page) ends there.
TEST(ButtonLifetime, AClickThatRemovesTheButtonEndsTheReleaseThere)
{
    Input input;
    std::vector<std::string> log;
    // Made with new because its own click deletes it; the release event must not touch the button
    // after that.
    auto* button = new LoggingButton(log);
    button->set_on_click([&] {
        // Logged before the delete, since the callback belongs to the button and may be destroyed
        // with it.
        log.push_back("click");
        delete button;
    });
    input.set_cursor_position({20, 20});
    PositionEvent over(input, 0, 0);
    button->process_event(over);
    SelectPressEvent press(input, false, -1);
    EXPECT_TRUE(button->process_event(press).handled);
    SelectReleaseEvent release(input, -1);
    EXPECT_TRUE(button->process_event(release).handled);
    // No deselected entry follows: it would be a call on a deleted object. The release still
    // reports itself as handled.
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "click"}));
}

TEST_F(ButtonFixture, AReleaseElsewhereEndsThePressWithoutAClick)
{
    move_to(15, 15);
    press();
    move_to(200, 200);
    // The button does not take a release outside its area, yet it leaves the pressed state, or it
    // would stay down with the pointer elsewhere.
    EXPECT_FALSE(release());
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "deselected"}));
    EXPECT_FALSE(button.is_selected());
}

TEST_F(ButtonFixture, AnEventHandledInFrontEndsHoverAndGivesNoClick)
{
    move_to(15, 15);
    EXPECT_FALSE(move_to(16, 16, true));
    EXPECT_FALSE(button.is_active());
    // The press still selects, although hover has ended, because the cursor lies over the button
    // at (16, 16). The release already handled elsewhere then ends the press without a click.
    press();
    SelectReleaseEvent e(input, -1);
    e.set_handled(1);
    EXPECT_FALSE(button.process_event(e).handled);
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "deselected"}));
}

TEST_F(ButtonFixture, DoubleClickCallbackTakesTheSecondPress)
{
    int doubles = 0;
    button.set_on_double_click([&] { ++doubles; });
    move_to(15, 15);
    press();
    release();
    press(true);
    release();
    EXPECT_EQ(doubles, 1);
    // The second press goes to the double-click callback in place of a normal press, so the log
    // holds one selection and one click, not two.
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "click", "deselected"}));
}

TEST_F(ButtonFixture, AMaskPixelWithAlphaZeroIsNotClickable)
{
    auto mask = std::make_shared<Sexy::MemoryImage>();
    mask->Create(40, 20);
    uint32_t* bits = mask->GetBits();
    // The left half is opaque black and the right half is white with alpha 0, so a check of the
    // colour instead of the alpha would give the opposite result.
    for (int i = 0; i < 40 * 20; ++i)
        bits[i] = (i % 40) < 20 ? 0xFF000000u : 0x00FFFFFFu;
    // Tells the image that its pixels were written directly through the pointer.
    mask->BitsChanged();
    button.set_input_mask(mask);
    input.set_cursor_position({45, 15}); // offset 35: transparent
    EXPECT_FALSE(press());
    EXPECT_FALSE(button.is_selected());
    // x 15 is offset 5 in the mask, in the opaque half. No position event is sent, so the press
    // tests the mask by itself.
    input.set_cursor_position({15, 15});
    EXPECT_TRUE(press());
}

// A button of a node takes its mask from the node's "input_mask"; a button without a node asks the
// skin for none (its "/input_mask" is no picture, and looking for it would load on the drawing thread).
TEST(ButtonMaskTest, OnlyAButtonOfANodeAsksTheSkinForItsMask)
{
    struct AskedSkin : guitest::TableSkin {
        std::shared_ptr<Sexy::Image> find_image(const std::string& path) const override
        {
            asked.push_back(path);
            return TableSkin::find_image(path);
        }
        // Mutable because the lookup it records is a const method.
        mutable std::vector<std::string> asked;
    } skin;
    SkinAccess::install(&skin, &skin);
    {
        // The mask is looked up during construction, so building the two buttons is the whole
        // test. One skin fills both places and is still asked just once.
        BasicButton unnamed(nullptr, "", "lang_property_manager_id");
        BasicButton named(nullptr, "menu/start", "lang_property_manager_id");
    }
    SkinAccess::install(nullptr, nullptr);
    EXPECT_EQ(skin.asked, std::vector<std::string>{"menu/start/input_mask"});
}

TEST_F(ButtonFixture, TouchNeverShowsTheActiveState)
{
    Skin::set_last_input_touch(true);
    // The cursor is inside the button, where a mouse would give state 1; with touch there is no
    // pointer resting on it.
    move_to(15, 15);
    EXPECT_EQ(button.state(), 0);
    EXPECT_FALSE(button.is_active());
    button.disable();
    EXPECT_EQ(button.state(), 3);
    EXPECT_EQ(BasicButton::state_name(3), "disabled");
    // A number without a state gives an empty name.
    EXPECT_EQ(BasicButton::state_name(7), "");
}

TEST_F(ButtonFixture, DisablingEndsHoverAndDisabledButtonsWantNothing)
{
    move_to(15, 15);
    // Hover ends at once, without waiting for a move. The cursor is still over the button, so the
    // refusal below comes from its being disabled and not from the place.
    button.disable();
    EXPECT_FALSE(button.is_active());
    PositionEvent e(input, 0, 0);
    EXPECT_FALSE(button.wants_event(e).interested);
}

} // namespace
