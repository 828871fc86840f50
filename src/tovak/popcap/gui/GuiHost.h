#pragma once
// What the toolkit uses of the running application: its size and frame timing, the play area's
// offset, the cursor, the resource loading behind loading screens and the usage statistics. The
// application object implements it and installs itself; without one the toolkit uses the
// defaults below (a 800 x 600 window, 10 ms frames, nothing to load).
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <string>

namespace Sexy {
class WidgetManager;
}

namespace tovak::popcap {

class GuiHost {
public:
    virtual ~GuiHost();

    // The installed host, or the process's default host when none is installed.
    static GuiHost& get();
    static void install(GuiHost* host); // null restores the default

    virtual int width() const { return 800; }
    virtual int height() const { return 600; }
    virtual int update_interval_ms() const { return 10; } // the framework's frame time
    virtual uint64_t frame_time_ms() const { return 10; } // the last frame's duration
    virtual math::Point2<int> screen_offset() const { return {0, 0}; }
    // The size screens are laid out for (the skin's screen size).
    virtual math::Dimensions2<int> layout_size() const { return {width(), height()}; }
    // The size fixed when the window was first made: the layout size when one is set.
    virtual math::Dimensions2<int> reference_size() const { return layout_size(); }
    virtual Sexy::WidgetManager* widget_manager() const { return nullptr; }
    virtual int cursor() const { return 0; }
    virtual void set_cursor(int cursor) { (void)cursor; }
    virtual bool touch_mode() const { return false; }
    virtual int mouse_hover_time_ms() const { return 400; }
    virtual void post_usage(const std::string& text) { (void)text; }
    // On-screen property editing takes the mouse and keyboard while it is active.
    virtual bool on_screen_editing_active() const { return false; }
    // The application's custom-cursor switch, and the keyboard focus for the main window.
    virtual bool custom_cursors() const { return true; }
    virtual void set_custom_cursors(bool on) { (void)on; }
    // Whether the system cursor shows over the window, and showing or hiding it.
    virtual bool system_cursor_shown() const { return true; }
    virtual void show_system_cursor(bool shown) { (void)shown; }
    virtual void focus_main_window() {}
    // The configuration's "debug/@can_edit_text": texts may be typed in place on the screen.
    virtual bool can_edit_text() const { return false; }
    // The text on the system clipboard (the framework's clipboard by default).
    virtual std::wstring clipboard_text() const;

    virtual void set_loading_mode(bool on) { (void)on; }
    virtual void queue_resource_group(const std::string& name) { (void)name; }
    // Whether anything must be loaded, with the estimate in milliseconds and a count.
    virtual bool start_loading(int64_t& estimate_ms, int& count)
    {
        estimate_ms = 0;
        count = 0;
        return false;
    }
    virtual float loading_progress() const { return 1.0f; }
    virtual bool finish_loading() { return true; }
    // The group resource manager's current-group stack and its idle stopwatches.
    virtual void push_group(const std::string& name) { (void)name; }
    virtual void pop_group() {}
    virtual void touch_group(const std::string& name) { (void)name; }

    // Waits on the main thread (a test host counts instead of sleeping).
    virtual void sleep_ms(int ms);
};

} // namespace tovak::popcap
