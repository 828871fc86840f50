/*
 * Turns mouse, touch and keyboard calls into events that carry the shared input_ state and passes
 * them to the screen system. Whether a handler changes input_ before or after its dispatch decides
 * which state a receiver finds there. Mouse and touch share one cursor position in input_, and
 * movement is worked out from it. The object also registers itself as the one that saves and
 * restores the cursor around on-screen editing.
 */
#include "tovak/popcap/gui/SexyInputProcessor.h"

#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"

namespace tovak::popcap {

SexyInputProcessor::SexyInputProcessor(ScreenSystem* screen_system) : screen_system_(screen_system)
{
    PopCapVisualHoldersManager::set_cursor_hand_over(this);
}

SexyInputProcessor::~SexyInputProcessor()
{
    // A processor made later may have taken the hand-over already; clearing it without this test
    // would cut that one off.
    if (PopCapVisualHoldersManager::cursor_hand_over() == this)
        PopCapVisualHoldersManager::set_cursor_hand_over(nullptr);
}

bool SexyInputProcessor::is_on_screen_editing_on() { return GuiHost::get().on_screen_editing_active(); }
bool SexyInputProcessor::guarded() const { return is_on_screen_editing_on(); }

void SexyInputProcessor::save_cursor_state()
{
    GuiHost& host = GuiHost::get();
    saved_cursor_ = {host.system_cursor_shown(), host.custom_cursors(), host.cursor()};
    host.set_cursor(0);
    host.set_custom_cursors(false);
    host.show_system_cursor(true);
}

// Pairs with save_cursor_state; without an earlier save it applies the SavedCursor defaults:
// cursor 0, custom cursors off, system cursor shown.
void SexyInputProcessor::restore_cursor_state()
{
    GuiHost& host = GuiHost::get();
    host.set_cursor(saved_cursor_.number);
    host.set_custom_cursors(saved_cursor_.custom);
    host.show_system_cursor(saved_cursor_.system_shown);
}

void SexyInputProcessor::dispatch(const events::Event& event)
{
    if (screen_system_)
        screen_system_->dispatch_event(event);
}

void SexyInputProcessor::MouseMove(int x, int y)
{
    if (guarded())
        return;
    // The old position has to be read before it is overwritten: a move from (100, 50) to (110, 45)
    // sends the difference 10, -5.
    const math::Point2<int> was = input_.cursor_position();
    input_.set_cursor_position({x, y});
    PositionEvent e(input_, x - was.x(), y - was.y());
    dispatch(e);
    if (screen_system_)
        screen_system_->on_cursor_moved(x, y);
}

void SexyInputProcessor::MouseDown(int, int, int clickCount)
{
    if (guarded())
        return;
    // The sign and size of clickCount choose the button: 1 and 2 are a single and a double select
    // press, 3 the middle button, -1 and -2 a single and a double context press. Other values send
    // nothing.
    switch (clickCount) {
    case 1: dispatch(SelectPressEvent(input_, false, -1)); break;
    case 2: dispatch(SelectPressEvent(input_, true, -1)); break;
    case 3: dispatch(MiddlePressEvent(input_, false)); break;
    case -1: dispatch(ContextPressEvent(input_, false)); break;
    case -2: dispatch(ContextPressEvent(input_, true)); break;
    default: break;
    }
}

void SexyInputProcessor::MouseUp(int, int, int clickCount)
{
    if (guarded())
        return;
    switch (clickCount) {
    case 1: dispatch(SelectReleaseEvent(input_, -1)); break;
    case -1: dispatch(ContextReleaseEvent(input_)); break;
    case 3: dispatch(MiddleReleaseEvent(input_)); break;
    default: break;
    }
}

void SexyInputProcessor::MouseWheel(int amount)
{
    if (guarded())
        return;
    // One step of the wheel becomes 120 units, so an amount of -2 is sent as -240.
    dispatch(WheelEvent(input_, amount * 120));
}

void SexyInputProcessor::MouseHover(int x, int y)
{
    if (screen_system_)
        screen_system_->on_cursor_hover(x, y);
}

void SexyInputProcessor::RequestHoverTracking()
{
    if (screen_system_)
        screen_system_->track_hover();
}

void SexyInputProcessor::TouchDown(int x, int y, int contactId)
{
    input_.touch_down(contactId);
    input_.set_cursor_position({x, y});
    // A position event without movement goes first, so that receivers know where the finger is
    // before the press reaches them.
    dispatch(PositionEvent(input_, 0, 0, contactId));
    dispatch(SelectPressEvent(input_, false, contactId));
}

void SexyInputProcessor::TouchMove(int x, int y, int contactId)
{
    const math::Point2<int> was = input_.cursor_position();
    input_.set_cursor_position({x, y});
    dispatch(PositionEvent(input_, x - was.x(), y - was.y(), contactId));
}

void SexyInputProcessor::TouchUp(int x, int y, int contactId)
{
    input_.set_cursor_position({x, y});
    dispatch(SelectReleaseEvent(input_, contactId));
    // The contact is taken out only after the dispatch, so input_ still lists it while the release
    // is handled.
    input_.touch_up(contactId);
}

void SexyInputProcessor::KeyDown(int keyCode)
{
    if (guarded())
        return;
    // During the dispatch input_ still holds the key's earlier state; a receiver can tell a first
    // press from a repeat by it.
    dispatch(KeyPressEvent(input_, keyCode));
    input_.set_key(keyCode, true);
}

void SexyInputProcessor::KeyUp(int keyCode)
{
    if (guarded())
        return;
    dispatch(KeyReleaseEvent(input_, keyCode));
    input_.set_key(keyCode, false);
}

void SexyInputProcessor::KeyChar(wchar_t ch)
{
    if (guarded())
        return;
    // The framework types UTF-16 code units: the two halves of a pair make one character.
    wchar_t c = ch;
    if (ch >= 0xD800 && ch <= 0xDBFF) {
        high_surrogate_ = ch;
        return;
    }
    // For example 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A second half
    // without a stored first half goes on unchanged.
    if (ch >= 0xDC00 && ch <= 0xDFFF && high_surrogate_ != 0)
        c = static_cast<wchar_t>(0x10000 + ((high_surrogate_ - 0xD800) << 10) + (ch - 0xDC00));
    high_surrogate_ = 0;
    // Characters are 8-bit text of the code page: one event per byte, so a character of more
    // than one byte arrives whole, in order; one the code page cannot hold arrives as "?".
    std::string bytes;
    if (to_narrow(&c, 1, bytes, code_page_ansi) <= 0)
        bytes.assign(1, '?'); // (an assignment of the literal trips a false -Wrestrict)
    for (const char b : bytes)
        dispatch(CharEvent(input_, static_cast<uint8_t>(b)));
}

} // namespace tovak::popcap
