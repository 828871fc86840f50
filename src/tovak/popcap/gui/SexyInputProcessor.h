#pragma once
// The input processor the screen system installs in the widget manager: it keeps the input state,
// turns every framework input call into one event (a typed character into one per byte of its
// code-page text) and hands it to the screen system's dispatch.
// Mouse and keyboard calls do nothing while on-screen property editing is active; touch calls
// always pass.
#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "sexy/InputProcessorBase.h"
#include "tovak/popcap/gui/Input.h"

namespace tovak::popcap {

namespace events {
class Event;
}
class ScreenSystem;

// It also hands the cursor over to on-screen property editing: made, it is the editing's cursor
// hand-over until it is destroyed or another processor is made.
class SexyInputProcessor : public Sexy::InputProcessorBase, public VisualEditingCursor {
public:
    explicit SexyInputProcessor(ScreenSystem* screen_system);
    ~SexyInputProcessor() override;

    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseWheel(int amount) override;
    void MouseHover(int x, int y) override;
    void RequestHoverTracking() override;
    void TouchDown(int x, int y, int contactId) override;
    void TouchMove(int x, int y, int contactId) override;
    void TouchUp(int x, int y, int contactId) override;
    void KeyUp(int keyCode) override;
    void KeyDown(int keyCode) override;
    void KeyChar(wchar_t ch) override;

    void dispatch(const events::Event& event);
    const Input& input() const { return input_; }

    // Keeps whether the system cursor shows, the custom-cursor switch and the cursor number, then
    // shows the plain system pointer (cursor 0, custom cursors off, system cursor shown).
    void save_cursor_state() override;
    // Puts back the cursor number, the custom-cursor switch and the system cursor, in this order.
    void restore_cursor_state() override;
    // Whether on-screen property editing is switched on: mouse and keyboard calls then do nothing.
    static bool is_on_screen_editing_on();

private:
    struct SavedCursor {
        bool system_shown = true;
        bool custom = false;
        int number = 0;
    };
    bool guarded() const;
    ScreenSystem* screen_system_;
    Input input_;
    SavedCursor saved_cursor_;
    wchar_t high_surrogate_ = 0; // the first half of a pair typed last
};

} // namespace tovak::popcap
