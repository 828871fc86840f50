/*
 * Keeps one shared record of cursor, keys and touch contacts, and lets events answer questions
 * from it. Cursor and keyboard events hold no copies, so they report the state at the moment they
 * are asked, not at the moment they were made.
 */
#include "tovak/popcap/gui/Input.h"

#include "tovak/popcap/gui/Events.h"

namespace tovak::popcap {

Input::Input() : state_(std::make_unique<State>()) {}
Input::~Input() = default;

const math::Point2<int>& Input::cursor_position() const { return state_->cursor; }
void Input::set_cursor_position(const math::Point2<int>& p) { state_->cursor = p; }
void Input::move_cursor(const math::Point2<int>& d)
{
    state_->cursor = {state_->cursor.x() + d.x(), state_->cursor.y() + d.y()};
}

void Input::set_key(int code, bool down)
{
    if (code >= 0 && code < 256)
        state_->keys[code] = down ? 1 : 0;
}

bool Input::is_key_down(int code) const { return code >= 0 && code < 256 && state_->keys[code] == 1; }

void Input::touch_down(int32_t id)
{
    // The first finger down becomes the primary one. With 5 down, 7 down, 5 up, the primary stays
    // 5 and multi-touch stays set; 7 is not promoted. Both reset only when 7 lifts as well.
    if (state_->contacts.empty())
        state_->primary_contact = id;
    else
        state_->multi_touch = true;
    state_->contacts.insert(id);
}

void Input::touch_up(int32_t id)
{
    state_->contacts.erase(id);
    if (state_->contacts.empty()) {
        state_->primary_contact = -1;
        state_->multi_touch = false;
    }
}

// An id of -1 counts as primary whatever contacts are down.
bool Input::is_primary_contact(int32_t id) const { return id == -1 || id == state_->primary_contact; }
bool Input::is_multi_touch() const { return state_->multi_touch; }

namespace events {
Event::~Event() = default;
}

math::Point2<int> CursorEvent::position() const { return input().cursor_position(); }
bool CursorEvent::is_primary() const { return input().is_primary_contact(contact_); }
bool CursorEvent::is_multi_touch() const { return input().is_multi_touch(); }
bool CursorEvent::is_key_down(int code) const { return input().is_key_down(code); }

bool KeyboardEvent::is_key_down(int code) const { return input().is_key_down(code); }

bool KeyboardEvent::any_modifier_down() const
{
    return is_key_down(16) || is_key_down(17) || is_key_down(18) || is_key_down(91) || is_key_down(92);
}

bool KeyboardEvent::modifiers_down(const ModifierMask& mask) const
{
    // One selected modifier being down is enough, and an empty mask answers false. Either Windows
    // key, 91 or 92, satisfies the windows flag.
    return (mask.shift && is_key_down(16)) || (mask.control && is_key_down(17)) || (mask.alt && is_key_down(18)) ||
           (mask.windows && (is_key_down(91) || is_key_down(92)));
}

} // namespace tovak::popcap
