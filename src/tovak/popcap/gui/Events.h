#pragma once
// Input events: one object per framework input call, dispatched once and destroyed. Controls tell
// the kinds apart by class (dynamic_cast, most specific first) and read the data through the
// accessors. The handled word is writable through a const event: the dispatch stores the address
// of the first control that handled it (0: not handled).
#include "tovak/Point2.h"

#include <cstdint>

namespace tovak::popcap {

class Input;

namespace events {

class Event {
public:
    Event() = default;
    explicit Event(uintptr_t handled) : handled_(handled) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event();

    uintptr_t handled() const { return handled_; }
    void set_handled(uintptr_t word) const { handled_ = word; }

private:
    mutable uintptr_t handled_ = 0;
};

class CursorEvent : public Event {};
class KeyboardEvent : public Event {};

// Nothing in the toolkit raises activation events.
class ActivatedEvent : public Event {
public:
    explicit ActivatedEvent(void* target) : target_(target) {}
    void* target() const { return target_; }

private:
    void* target_;
};
class CursorActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
};
class KeyboardActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
};

} // namespace events

// The input state an event refers to (not owned).
class BasicEvent {
public:
    explicit BasicEvent(const Input& input) : input_(&input) {}
    const Input& input() const { return *input_; }

private:
    const Input* input_;
};

class CursorEvent : public events::CursorEvent, public BasicEvent {
public:
    explicit CursorEvent(const Input& input, int32_t contact = -1) : BasicEvent(input), contact_(contact) {}
    math::Point2<int> position() const; // the input state's cursor now
    int32_t contact() const { return contact_; }
    bool is_touch() const { return contact_ != -1; }
    bool is_primary() const;
    bool is_multi_touch() const;
    bool is_key_down(int code) const;

private:
    int32_t contact_;
};

class PressEvent : public CursorEvent {
public:
    PressEvent(const Input& input, bool second_click, int32_t contact = -1)
        : CursorEvent(input, contact), second_click_(second_click)
    {}
    bool second_click() const { return second_click_; }

private:
    bool second_click_;
};

class SelectPressEvent : public PressEvent {
public:
    SelectPressEvent(const Input& input, bool second_click, int32_t contact) : PressEvent(input, second_click, contact)
    {}
};
class ContextPressEvent : public PressEvent {
public:
    ContextPressEvent(const Input& input, bool second_click) : PressEvent(input, second_click) {}
};
class MiddlePressEvent : public PressEvent {
public:
    MiddlePressEvent(const Input& input, bool second_click) : PressEvent(input, second_click) {}
};
class SelectReleaseEvent : public CursorEvent {
public:
    SelectReleaseEvent(const Input& input, int32_t contact) : CursorEvent(input, contact) {}
};
class ContextReleaseEvent : public CursorEvent {
public:
    explicit ContextReleaseEvent(const Input& input) : CursorEvent(input) {}
};
class MiddleReleaseEvent : public CursorEvent {
public:
    explicit MiddleReleaseEvent(const Input& input) : CursorEvent(input) {}
};

class WheelEvent : public CursorEvent {
public:
    WheelEvent(const Input& input, int32_t delta) : CursorEvent(input), delta_(delta) {}
    int32_t delta() const { return delta_; } // 120 per notch

private:
    int32_t delta_;
};

struct Movement {
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t contact = -1;
};

class PositionEvent : public CursorEvent {
public:
    PositionEvent(const Input& input, int32_t dx, int32_t dy, int32_t contact = -1)
        : CursorEvent(input, contact), movement_{dx, dy, contact}
    {}
    const Movement& movement() const { return movement_; }

private:
    Movement movement_;
};

// The modifiers a keyboard event asks about; all of them by default.
struct ModifierMask {
    bool shift = true;
    bool control = true;
    bool alt = true;
    bool windows = true;
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent {
public:
    explicit KeyboardEvent(const Input& input) : BasicEvent(input) {}
    bool is_key_down(int code) const;
    bool any_modifier_down() const;
    bool modifiers_down(const ModifierMask& mask = {}) const;
};

class KeyEvent : public KeyboardEvent {
public:
    KeyEvent(const Input& input, int32_t key, bool pressed) : KeyboardEvent(input), key_(key), pressed_(pressed) {}
    int32_t key() const { return key_; } // a Windows virtual-key code
    bool pressed() const { return pressed_; }

private:
    int32_t key_;
    bool pressed_;
};

class KeyPressEvent : public KeyEvent {
public:
    KeyPressEvent(const Input& input, int32_t key) : KeyEvent(input, key, true) {}
};
class KeyReleaseEvent : public KeyEvent {
public:
    KeyReleaseEvent(const Input& input, int32_t key) : KeyEvent(input, key, false) {}
};

class CharEvent : public KeyboardEvent {
public:
    CharEvent(const Input& input, uint8_t character) : KeyboardEvent(input), character_(character) {}
    uint8_t character() const { return character_; }

private:
    uint8_t character_;
};

} // namespace tovak::popcap
