#pragma once
// The behaviour of every button: hovering and pressing from pointer events (mouse and touch),
// what counts as a click, the state sounds, the hand cursor and the owner's callbacks. It draws
// nothing; the drawing buttons derive from it and draw according to state().
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap {

class BasicButton : public Control {
public:
    BasicButton();
    BasicButton(Control* parent, const std::string& path, const std::string& manager_id = lang_property_manager_id);
    ~BasicButton() override;

    bool hit_test(const math::Point2<int>& p) const override;
    std::shared_ptr<Control> tooltip() const override { return Control::tooltip(); }
    EventInterest wants_event(const events::Event& e) override;
    EventResult process_event(const events::Event& e) override;
    void on_visibility_changed() override;
    void on_enabled_changed() override;

    virtual void on_selected();
    virtual void on_deselected();
    virtual void on_activated();
    virtual void on_deactivated();
    virtual void on_click();
    virtual void on_double_click();

    void set_on_click(std::function<void()> f);
    void set_on_double_click(std::function<void()> f);
    void set_on_hover(std::function<void(bool)> f);
    void set_sound(const std::string& pattern);
    void set_sound_player(std::function<void(const std::string&)> f);
    void set_input_mask(std::shared_ptr<Sexy::MemoryImage> image);
    void use_manual_finger_cursor();
    void use_widget_finger_cursor();

    bool is_selected() const;
    bool is_active() const;
    // 3 disabled, 2 selected, 1 active (never in touch input mode), 0 normal.
    int state() const;
    static std::string state_name(int state);
    void set_selected(bool on);
    void deselect();

    // The application's touch input mode (set while input comes from touch).
    static bool touch_input_mode();

private:
    void play_state_sound(const char* word);
    void show_arrow();

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
