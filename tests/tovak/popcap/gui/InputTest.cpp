// The input road: the processor's events, the dispatch order of the screen system and the input
// state the events read.
#include "GuiFixture.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;
using namespace guitest;

namespace {

// What a recording control saw of each event.
struct Seen {
    std::string kind;
    bool second = false;
    int delta = 0;
    int key = 0;
    bool key_down_during = false;
    int contact = -1;
    bool primary = false;
    bool multi = false;
};

std::string kind_of(const events::Event& e)
{
    if (dynamic_cast<const SelectPressEvent*>(&e))
        return "SelectPress";
    if (dynamic_cast<const SelectReleaseEvent*>(&e))
        return "SelectRelease";
    if (dynamic_cast<const WheelEvent*>(&e))
        return "Wheel";
    if (dynamic_cast<const KeyPressEvent*>(&e))
        return "KeyPress";
    if (dynamic_cast<const KeyReleaseEvent*>(&e))
        return "KeyRelease";
    if (dynamic_cast<const PositionEvent*>(&e))
        return "Position";
    if (dynamic_cast<const CharEvent*>(&e))
        return "Char";
    return "other";
}

struct InputFixture : ::testing::Test {
    void SetUp() override
    {
        screen = std::make_shared<LoggingScreen>("A", log);
        screen->control().set_dimensions({100, 100});
        gui.system.push(screen);
        gui.system.update();
        screen->control().set_process_hook([this](const events::Event& e, Control&) {
            Seen s;
            s.kind = kind_of(e);
            if (auto* p = dynamic_cast<const PressEvent*>(&e))
                s.second = p->second_click();
            if (auto* w = dynamic_cast<const WheelEvent*>(&e))
                s.delta = w->delta();
            if (auto* k = dynamic_cast<const KeyEvent*>(&e)) {
                s.key = k->key();
                s.key_down_during = k->is_key_down(k->key());
            }
            if (auto* c = dynamic_cast<const tovak::popcap::CursorEvent*>(&e)) {
                s.contact = c->contact();
                s.primary = c->is_primary();
                s.multi = c->is_multi_touch();
            }
            if (auto* c = dynamic_cast<const CharEvent*>(&e))
                chars += static_cast<char>(c->character());
            seen.push_back(s);
            return EventResult{true};
        });
    }
    Log log;
    Gui gui;
    std::shared_ptr<LoggingScreen> screen;
    std::vector<Seen> seen;
    std::string chars; // what the character events spelt
};

TEST_F(InputFixture, MouseAndKeyCallsBecomeEvents)
{
    SexyInputProcessor& in = gui.input();
    in.MouseDown(5, 5, 1);
    in.MouseUp(5, 5, 1);
    in.MouseDown(5, 5, 2);
    in.MouseUp(5, 5, 1);
    in.MouseUp(5, 5, 2); // no event
    in.MouseWheel(-1);
    in.KeyDown(65);
    ASSERT_EQ(seen.size(), 6u);
    const char* kinds[] = {"SelectPress", "SelectRelease", "SelectPress", "SelectRelease", "Wheel", "KeyPress"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(seen[i].kind, kinds[i]) << i;
    EXPECT_FALSE(seen[0].second);
    EXPECT_TRUE(seen[2].second);
    EXPECT_EQ(seen[4].delta, -120);
    EXPECT_EQ(seen[5].key, 65);
    EXPECT_FALSE(seen[5].key_down_during);
    EXPECT_TRUE(in.input().is_key_down(65));
    EXPECT_TRUE(seen[0].primary);
    EXPECT_EQ(seen[0].contact, -1);
}

// Typed characters reach the controls as the code page's bytes (UTF-8 here), one event each: a
// wide character is no longer cut to its low 8 bits ("Ł" arrived as "A").
TEST_F(InputFixture, TypedCharactersArriveInTheCodePage)
{
    SexyInputProcessor& in = gui.input();
    for (const wchar_t c : {L'a', L'\u0141', L'\u0416', wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0xDC00)})
        in.KeyChar(c);
    EXPECT_EQ(chars, "a\u0141\u0416\U0001F600?"); // a lone second half of a pair is no character
    EXPECT_EQ(seen.size(), chars.size());
}

// The cursor hand-over to on-screen editing keeps the host's cursor state, shows the plain system
// pointer, and puts the state back in the order cursor number, custom cursors, system cursor.
TEST(SexyInputProcessor, HandsTheCursorOverToOnScreenEditingAndBack)
{
    struct CursorHost : GuiHost {
        int cursor() const override { return number; }
        void set_cursor(int c) override { calls.push_back("cursor " + std::to_string(number = c)); }
        bool custom_cursors() const override { return custom; }
        void set_custom_cursors(bool on) override
        {
            calls.push_back(std::string("custom ") + ((custom = on) ? "on" : "off"));
        }
        bool system_cursor_shown() const override { return shown; }
        void show_system_cursor(bool on) override
        {
            calls.push_back(std::string("system ") + ((shown = on) ? "on" : "off"));
        }
        int number = 1;
        bool custom = true, shown = false;
        Log calls;
    } host;
    GuiHost::install(&host);
    {
        Gui gui;
        ASSERT_EQ(PopCapVisualHoldersManager::cursor_hand_over(), static_cast<VisualEditingCursor*>(&gui.input()));
        PopCapVisualHoldersManager::cursor_hand_over()->save_cursor_state();
        EXPECT_EQ(host.calls, (Log{"cursor 0", "custom off", "system on"}));
        host.calls.clear();
        gui.input().restore_cursor_state();
        EXPECT_EQ(host.calls, (Log{"cursor 1", "custom on", "system off"}));
    }
    EXPECT_EQ(PopCapVisualHoldersManager::cursor_hand_over(), nullptr); // gone with its processor
    GuiHost::install(nullptr);
}

TEST_F(InputFixture, TheSecondFingerIsNotPrimaryUntilBothAreUp)
{
    SexyInputProcessor& in = gui.input();
    in.TouchDown(10, 10, 7);
    in.TouchDown(20, 20, 8);
    in.TouchMove(21, 21, 8);
    in.TouchUp(21, 21, 8);
    in.TouchUp(10, 10, 7);
    in.TouchDown(30, 30, 8);
    // 7: position, press; 8: position, press, position, release; 7: release; 8: position, press.
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_TRUE(seen[0].primary);
    EXPECT_EQ(seen[0].kind, "Position");
    EXPECT_FALSE(seen[1].multi);
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(seen[i].contact, 8);
        EXPECT_FALSE(seen[i].primary) << i;
        EXPECT_TRUE(seen[i].multi) << i;
    }
    EXPECT_TRUE(seen[6].primary); // 7's release, while 7 is still down
    EXPECT_TRUE(seen[6].multi);   // 8 was down with it
    EXPECT_TRUE(seen[8].primary); // a new first finger
    EXPECT_FALSE(seen[8].multi);
}

TEST(Dispatch, ChildrenBeforeParentsAndFirstAtTheFront)
{
    Log log, order;
    Gui gui;
    auto screen = std::make_shared<LoggingScreen>("S", log);
    Control& root = screen->control();
    root.set_dimensions({100, 100});
    Probe c1("C1", order, true), c2("C2", order), d("D", order);
    root.add_child(&c1);
    root.add_child(&c2);
    c2.add_child(&d);
    gui.system.push(screen);
    gui.system.update();
    root.set_process_hook([&order](const events::Event&, Control&) {
        order.push_back("R");
        return EventResult{true};
    });

    SelectPressEvent press(gui.input().input(), false, -1);
    gui.system.dispatch_event(press);
    EXPECT_EQ(order, (Log{"C1", "D", "C2", "R"}));
    EXPECT_EQ(press.handled(), reinterpret_cast<uintptr_t>(static_cast<Control*>(&c1)));

    // A control destroyed during the dispatch is skipped; the others still receive the event.
    order.clear();
    auto doomed = std::make_unique<Probe>("X", order);
    c2.add_child(doomed.get());
    c1.action = [&doomed](const events::Event&) { doomed.reset(); };
    gui.system.dispatch_event(press);
    EXPECT_EQ(order, (Log{"C1", "D", "C2", "R"}));
    c1.action = nullptr;

    // A root with add flags 15 (drawn, updated, no input) receives nothing.
    order.clear();
    root.widget()->mWidgetFlagsMod.mAddFlags = 15;
    gui.system.dispatch_event(press);
    EXPECT_TRUE(order.empty());
}

TEST(Dispatch, PendingRequestsDropEventsButEndPresses)
{
    Log log, order;
    Gui gui;
    auto screen = std::make_shared<LoggingScreen>("S", log);
    screen->control().set_dimensions({100, 100});
    Probe button("B", order);
    screen->control().add_child(&button);
    gui.system.push(screen);
    gui.system.update();
    uintptr_t release_handled = 0;
    button.action = [&release_handled](const events::Event& e) {
        if (dynamic_cast<const SelectReleaseEvent*>(&e))
            release_handled = e.handled();
    };

    gui.input().MouseDown(5, 5, 1);
    ASSERT_EQ(order.size(), 1u);
    gui.system.push(std::make_shared<LoggingScreen>("T", log)); // pending until the next update
    gui.input().MouseMove(6, 6);
    gui.input().KeyDown(27);
    EXPECT_EQ(order.size(), 1u);
    gui.input().MouseUp(6, 6, 1);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_NE(release_handled, 0u); // delivered as already handled: the press ends without a click
}

TEST(Input, KeyboardModifiersAndRangeChecks)
{
    Input input;
    input.set_key(17, true);
    input.set_key(300, true); // outside the table: ignored
    EXPECT_FALSE(input.is_key_down(300));
    KeyPressEvent e(input, 65);
    EXPECT_TRUE(e.any_modifier_down());
    EXPECT_TRUE(e.modifiers_down());
    ModifierMask shift_only{true, false, false, false};
    EXPECT_FALSE(e.modifiers_down(shift_only));
    KeyReleaseEvent r(input, 65);
    EXPECT_TRUE(e.pressed());
    EXPECT_FALSE(r.pressed());
    EXPECT_EQ(e.handled(), 0u);
}

} // namespace
