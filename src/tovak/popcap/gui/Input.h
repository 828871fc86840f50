#pragma once
// The input state the events of one input processor share: the cursor, the key table indexed
// by Windows virtual-key code (0..255) and the touch contacts.
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>
#include <set>

namespace tovak::popcap {

class Input {
public:
    Input();
    virtual ~Input();

    const math::Point2<int>& cursor_position() const;
    void set_cursor_position(const math::Point2<int>& p);
    void move_cursor(const math::Point2<int>& d);

    // Codes outside 0..255 are ignored (set) or answer false (query).
    void set_key(int code, bool down);
    bool is_key_down(int code) const;

    void touch_down(int32_t id);
    void touch_up(int32_t id);
    bool is_primary_contact(int32_t id) const;
    bool is_multi_touch() const;

private:
    struct State {
        math::Point2<int> cursor;
        uint8_t keys[256] = {};
        std::set<int32_t> contacts;
        int32_t primary_contact = -1;
        bool multi_touch = false;
    };
    std::unique_ptr<State> state_;
};

} // namespace tovak::popcap
