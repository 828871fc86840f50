/*
 * Turns pointer events into hover, press and click for the buttons that derive from it.
 * process_event() keeps two flags, selected and active, and calls the matching virtual hook when
 * one changes; the hooks play the state sounds and run the owner's callbacks. hit_test() decides
 * what counts as over the button, by the mask's pixels if there is one. state() reduces the flags
 * and the enabled state to the single number that the drawing classes use. Callbacks may destroy
 * the button, so code that runs after a click has to allow for that.
 */
#include "tovak/popcap/gui/BasicButton.h"

#include "resources/SoundPlayback.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap {

struct BasicButton::Impl {
    std::function<void()> on_click;
    std::function<void()> on_double_click;
    std::function<void(bool)> on_hover;
    // Pressed, either by the pointer or through set_selected().
    bool selected = false;
    // The pointer hovers over the button. Touch moves never set it.
    bool active = false;
    std::shared_ptr<Sexy::MemoryImage> input_mask;
    // A sound name in which each "%state%" is replaced by the state word, or empty for none.
    std::string sound;
    std::function<void(const std::string&)> sound_player;
    // The button sets the hand cursor itself from process_event() instead of leaving it to the
    // widget.
    bool manual_finger = false;
    // This button put the hand up and so has to take it down again when the pointer leaves or the
    // button is hidden, disabled or destroyed.
    bool finger_shown = false;
    // Expires with the button: a click whose action removes the button (a dialog's answer that
    // turns its page) ends the release there.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

namespace {

void set_app_cursor(int cursor)
{
    if (Sexy::gSexyAppBase)
        Sexy::gSexyAppBase->SetCursor(cursor);
}

int app_cursor() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mCursorNum : 0; }

} // namespace

BasicButton::BasicButton() : impl(std::make_unique<Impl>()) { set_finger_cursor(true); }

BasicButton::BasicButton(Control* parent, const std::string& path, const std::string& manager_id)
    : Control(parent, path, manager_id), impl(std::make_unique<Impl>())
{
    set_finger_cursor(true);
    SkinAccess& skin = SkinAccess::skin();
    // A button without a node has no mask to look for.
    if (std::shared_ptr<Sexy::Image> mask = path.empty() ? nullptr : skin.find_image(path + "/input_mask")) {
        // Copied into a MemoryImage because hit_test() reads the pixels through GetBits().
        auto copy = std::make_shared<Sexy::MemoryImage>();
        copy->Create(mask->mWidth, mask->mHeight);
        Sexy::Graphics g(copy.get());
        g.DrawImage(mask.get(), 0, 0);
        impl->input_mask = std::move(copy);
    }
    if (skin.has_value(path + "/sound", "path"))
        impl->sound = skin.value(path + "/sound", "path");
}

BasicButton::~BasicButton()
{
    // No further move event will reach this button, so the hand it put up is taken down here.
    if (impl->manual_finger && impl->finger_shown)
        set_app_cursor(0);
}

bool BasicButton::touch_input_mode() { return Skin::last_input_touch(); }

bool BasicButton::hit_test(const math::Point2<int>& p) const
{
    if (!impl->input_mask)
        return Control::hit_test(p);
    if (!Control::hit_test(p))
        return false;
    const math::Point2<int> a = absolute_position();
    // The unsigned casts fold the lower bound into the check below: a point 3 pixels left of the
    // button gives 4294967293, which is not less than any mask width and so misses.
    const auto dx = static_cast<unsigned>(p.x() - a.x()), dy = static_cast<unsigned>(p.y() - a.y());
    Sexy::MemoryImage* mask = impl->input_mask.get();
    if (dx >= static_cast<unsigned>(mask->mWidth) || dy >= static_cast<unsigned>(mask->mHeight))
        return false;
    const uint32_t* bits = mask->GetBits();
    // Rows are stored one after another: in a mask 40 wide, the point (5, 2) is pixel 85. The top
    // byte is alpha, so any pixel that is not fully transparent counts as a hit.
    return bits && (bits[dy * mask->mWidth + dx] >> 24) != 0;
}

EventInterest BasicButton::wants_event(const events::Event& e)
{
    if (is_enabled_in_tree() && dynamic_cast<const events::CursorEvent*>(&e))
        return {true, false};
    return {};
}

EventResult BasicButton::process_event(const events::Event& e)
{
    EventResult result;
    if (const auto* move = dynamic_cast<const PositionEvent*>(&e)) {
        const bool hit = hit_test(move->position());
        // As selected is true here, the test holds only when the finger has left the button. The
        // press is then dropped without a click, and sliding back does not restore it.
        if (impl->selected && move->is_touch() && move->is_primary() && hit != impl->selected) {
            impl->selected = false;
            on_deselected();
        }
        if (move->is_touch())
            return result;
        // A move already handled by another control counts as being outside, so two overlapping
        // buttons are not both hovered.
        const bool claim = hit && !e.handled();
        if (claim) {
            if (!impl->active) {
                impl->active = true;
                on_activated();
            }
            result.handled = true;
        } else if (impl->active) {
            impl->active = false;
            on_deactivated();
        }
        if (impl->manual_finger) {
            if (claim) {
                // Asks the application for its present cursor, so that the hand is set again if
                // something else changed it, but not on every move.
                if (!(impl->finger_shown && app_cursor() == 1))
                    set_app_cursor(1);
                impl->finger_shown = true;
            } else if (impl->finger_shown) {
                show_arrow();
            }
        }
        return result;
    }
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&e)) {
        if (e.handled() || !hit_test(press->position()) || !press->is_primary())
            return result;
        result.handled = true;
        // Only a button with a double-click callback treats the second press specially; otherwise
        // it is an ordinary press, so fast clicking still gives one click per press.
        if (press->second_click() && impl->on_double_click) {
            on_double_click();
        } else {
            // Toggles, so a press on a button already selected, for example through
            // set_selected(true), deselects it.
            impl->selected = !impl->selected;
            if (impl->selected)
                on_selected();
            else
                on_deselected();
        }
        return result;
    }
    if (const auto* release = dynamic_cast<const SelectReleaseEvent*>(&e)) {
        // The press ends wherever the pointer is released, but it is a click only over the button
        // and if nobody handled the event before.
        if (impl->selected && release->is_primary()) {
            if (!e.handled() && hit_test(release->position())) {
                result.handled = true;
                // Held as a local because the member is gone if the click destroys the button.
                // Once it has expired, no member may be touched, and only the local result is
                // returned.
                const std::weak_ptr<int> alive = impl->alive;
                on_click();
                if (alive.expired())
                    return result;
            }
            on_deselected();
            impl->selected = false;
        }
        return result;
    }
    return result;
}

void BasicButton::show_arrow()
{
    set_app_cursor(0);
    impl->finger_shown = false;
}

void BasicButton::on_visibility_changed()
{
    if (is_visible())
        return;
    if (impl->manual_finger && impl->finger_shown)
        show_arrow();
    if (impl->active) {
        impl->active = false;
        impl->selected = false;
        impl->finger_shown = false;
    }
}

void BasicButton::on_enabled_changed()
{
    if (is_enabled())
        return;
    // Disabling ends the hover through the normal hook, so the owner's hover callback hears false.
    if (impl->active) {
        impl->active = false;
        on_deactivated();
    }
    if (impl->manual_finger && impl->finger_shown)
        show_arrow();
}

void BasicButton::on_selected() { play_state_sound("selected"); }
void BasicButton::on_deselected() { play_state_sound("deselected"); }
void BasicButton::on_activated()
{
    play_state_sound("activated");
    if (impl->on_hover)
        impl->on_hover(true);
}
void BasicButton::on_deactivated()
{
    play_state_sound("deactivated");
    if (impl->on_hover)
        impl->on_hover(false);
}
void BasicButton::on_click()
{
    if (impl->on_click)
        impl->on_click();
}
void BasicButton::on_double_click()
{
    if (impl->on_double_click)
        impl->on_double_click();
}

void BasicButton::play_state_sound(const char* word)
{
    // Without a pattern the bare word, such as "selected", goes to the sound player, and with no
    // player either there is silence.
    if (impl->sound.empty()) {
        if (impl->sound_player)
            impl->sound_player(word);
        return;
    }
    std::string name = impl->sound;
    const std::string key = "%state%", value = word;
    // "btn_%state%" becomes "btn_selected". The search goes on behind the inserted word, so
    // inserted text is never searched again.
    for (size_t at = name.find(key); at != std::string::npos; at = name.find(key, at + value.size()))
        name.replace(at, key.size(), value);
    if (impl->sound_player)
        impl->sound_player(name);
    else
        play_sound_file(name, false, false, 0);
}

void BasicButton::set_on_click(std::function<void()> f) { impl->on_click = std::move(f); }
void BasicButton::set_on_double_click(std::function<void()> f) { impl->on_double_click = std::move(f); }
void BasicButton::set_on_hover(std::function<void(bool)> f) { impl->on_hover = std::move(f); }
void BasicButton::set_sound(const std::string& pattern) { impl->sound = pattern; }
void BasicButton::set_sound_player(std::function<void(const std::string&)> f) { impl->sound_player = std::move(f); }

void BasicButton::set_input_mask(std::shared_ptr<Sexy::MemoryImage> image)
{
    impl->input_mask = std::move(image);
    if (impl->input_mask) {
        // The hand must follow the mask's shape, so process_event() takes it over and shows it
        // only where hit_test() succeeds.
        set_finger_cursor(false);
        impl->manual_finger = true;
    } else {
        set_finger_cursor(true);
    }
}

void BasicButton::use_manual_finger_cursor()
{
    set_finger_cursor(false);
    impl->manual_finger = true;
}

void BasicButton::use_widget_finger_cursor()
{
    set_finger_cursor(true);
    impl->manual_finger = false;
}

bool BasicButton::is_selected() const { return impl->selected; }
bool BasicButton::is_active() const { return !touch_input_mode() && impl->active; }

int BasicButton::state() const
{
    // The order sets the priority: disabled hides a press, and a press hides hovering. A button
    // pressed under the mouse is both selected and active and gives 2.
    if (!is_enabled())
        return 3;
    if (impl->selected)
        return 2;
    if (impl->active && !touch_input_mode())
        return 1;
    return 0;
}

std::string BasicButton::state_name(int state)
{
    switch (state) {
    case 0: return "normal";
    case 1: return "active";
    case 2: return "selected";
    case 3: return "disabled";
    default: return {};
    }
}

void BasicButton::set_selected(bool on)
{
    if (on == impl->selected)
        return;
    // Changed before the hooks run, so a hook that calls set_selected() with the same value
    // returns at once.
    impl->selected = on;
    if (on) {
        on_selected();
        // Selecting from code counts as a full click. It comes last because the click's action may
        // destroy the button.
        on_click();
    } else {
        on_deselected();
    }
}

// Drops a press without a click, whereas set_selected(true) runs one.
void BasicButton::deselect()
{
    if (!impl->selected)
        return;
    impl->selected = false;
    on_deselected();
}

} // namespace tovak::popcap
