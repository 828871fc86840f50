#pragma once
// On-screen editing of rectangle holders: while shown, a widget over the whole screen frames the
// rectangles selected in the property editor window, highlights the one under the mouse, lets the
// designer drag one, move or align the selection with the keyboard, cycle stacked rectangles with
// the wheel, and undo (Ctrl+Z) and redo (Ctrl+Shift+Z) moves. Moves go through set_position.
#include "properties/popcap/RectangleHolderRegistry.h"

#include <cstdint>
#include <memory>

namespace Sexy {
class Widget;
}

namespace tovak::popcap {

class RectanglePropertyHolderBase;

// Game objects follow the editing of their holder through this.
class PopCapVisualHoldersEventListener {
public:
    virtual ~PopCapVisualHoldersEventListener() = default;
    virtual void on_key_down(RectanglePropertyHolderBase&, int32_t /*key*/) {}
    virtual void on_key_char(RectanglePropertyHolderBase&, char16_t /*c*/) {}
    virtual void on_selected(RectanglePropertyHolderBase&) {}
    virtual void on_deselected(RectanglePropertyHolderBase&) {}

    void set_ctrl_down(bool down) { ctrl_down_ = down; }
    void set_shift_down(bool down) { shift_down_ = down; }
    bool is_ctrl_down() const { return ctrl_down_; }
    bool is_shift_down() const { return shift_down_; }

private:
    bool ctrl_down_ = false;
    bool shift_down_ = false;
};

// What the program does with its cursor when on-screen editing takes the input over (keep the
// cursor state and show the plain system pointer) and when it gives it back (the state as kept).
// The toolkit's input side installs one; without one showing and hiding leave the cursor alone.
class VisualEditingCursor {
public:
    virtual ~VisualEditingCursor() = default;
    virtual void save_cursor_state() = 0;
    virtual void restore_cursor_state() = 0;
};

class PopCapVisualHoldersManager : public RectangleHolderRegistry {
public:
    class Impl;

    PopCapVisualHoldersManager();
    ~PopCapVisualHoldersManager() override;

    static void set_instance(PopCapVisualHoldersManager* manager);
    static PopCapVisualHoldersManager* instance();
    static bool is_active();
    // The cursor hand-over used by every manager; not owned, null to remove it.
    static void set_cursor_hand_over(VisualEditingCursor* cursor);
    static VisualEditingCursor* cursor_hand_over();

    bool is_shown() const;
    void show();
    void hide();
    void register_holder(RectanglePropertyHolderBase& holder) override;
    void unregister_holder(RectanglePropertyHolderBase& holder) override;
    void add_listener(RectanglePropertyHolderBase& holder, std::shared_ptr<PopCapVisualHoldersEventListener> listener);

    // The widget that takes the input while shown.
    Sexy::Widget& widget();
    size_t undo_count() const;
    size_t redo_count() const;

private:
    Impl* impl_;
};

} // namespace tovak::popcap
