#pragma once
// A dock: lays its child controls out in one row (or column) of square slots and magnifies the
// children near the pointer. Each slot's side is the panel's cross size (height of a horizontal
// panel, width of a vertical one) times the child's scale; children within reach of the pointer
// grow toward max_scale, the others rest at start_scale, and when the row is longer than the
// panel the resting children shrink together. The panel draws nothing and never deletes a child.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {

class MacOSLikePanel : public Control {
public:
    enum : int { horizontal = 0, vertical = 1 };
    enum : int { align_start = 0, align_center = 1, align_end = 2 };

    // Laid-out size and position of a child, relative to the content offset.
    struct Box {
        float width = 0, height = 0, x = 0, y = 0;
        bool operator==(const Box&) const = default;
    };

    struct Item {
        bool animating = false;      // the target changed and the scale has not settled yet
        float scale = 0;             // current scale
        bool pointer_driven = false; // the target comes from the pointer's distance
        bool keep_size = false;      // the next update re-derives the scale from the box
        Control* control = nullptr;  // not owned
        float target = 0;
        Box box;
        VitalityRef alive; // a destroyed child is no longer touched
    };

    MacOSLikePanel(); // no settings registered
    // The name is the skin path; registers the settings with the control's property holder.
    MacOSLikePanel(const std::string& name, const std::string& manager_id);
    ~MacOSLikePanel() override;

    EventInterest wants_event(const events::Event& e) override; // every pointer move
    EventResult process_event(const events::Event& e) override; // never marks the event handled
    void update(float seconds) override;

    void add_control(Control* control); // becomes a child, resting at start_scale
    void clear_controls();              // the controls stay children
    void reset_scales();
    Box item_box(const Control* control) const; // zeros when the control has no item
    const Item& item(size_t index) const;
    void set_frozen(bool frozen);
    bool is_frozen() const;
    const math::Dimensions2<float>& content_size() const;
    const math::Point2<float>& content_offset() const;
    size_t count() const;

    // The setters only store; the next pointer event and update use the values.
    int panel_type() const;
    void set_panel_type(int type);
    float start_scale() const;
    void set_start_scale(float v);
    float max_scale() const;
    void set_max_scale(float v);
    bool flipped() const;
    void set_flipped(bool v);
    bool centered() const;
    void set_centered(bool v);
    float control_offset() const;
    void set_control_offset(float v);
    int scaled_count() const;
    void set_scaled_count(int v);
    float anim_speed_koef() const;
    void set_anim_speed_koef(float v);
    int content_alignment() const;
    void set_content_alignment(int v);

    // "horiziontal_panel_type" 0, "vertical_panel_type" 1; anything else 0.
    static int parse_panel_type(const std::string& text);
    // "left" 0, "center" 1, "right" 2; anything else 1.
    static int parse_content_alignment(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
