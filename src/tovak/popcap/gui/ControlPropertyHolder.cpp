/*
 * Links a control's rectangle to stored properties, so that stored values and later edits move and
 * size the control, and reports where the control lies for on-screen editing.
 * PropertyControlHolder registers the position and dimensions itself in each constructor.
 * ControlPropertyHolder leaves that to the control that creates it and just answers queries. Both
 * keep a plain pointer to a control they do not own.
 */
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap {

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolder(path, control->position(), control->dimensions(), manager_id), control_(control)
{
    register_geometry();
}

PropertyControlHolder::PropertyControlHolder(Control* control, const math::Point2<int>& position,
                                             const math::Dimensions2<int>& size, const std::string& path,
                                             const std::string& manager_id)
    : RectanglePropertyHolder(path, position, size, manager_id), control_(control)
{
    register_geometry();
}

// Without this overload a string literal would choose the bool form, since a pointer converts to
// bool ahead of a conversion to std::string.
PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path, const char* manager_id)
    : PropertyControlHolder(control, path, std::string(manager_id))
{}

PropertyControlHolder::PropertyControlHolder(Control* control, const math::Point2<int>& position,
                                             const math::Dimensions2<int>& size, const std::string& path,
                                             const char* manager_id)
    : PropertyControlHolder(control, position, size, path, std::string(manager_id))
{}

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path, bool common)
    : RectanglePropertyHolder(path, control->position(), control->dimensions(), common), control_(control)
{
    register_geometry();
}

PropertyControlHolder::PropertyControlHolder(Control* control, const math::Point2<int>& position,
                                             const math::Dimensions2<int>& size, const std::string& path, bool common)
    : RectanglePropertyHolder(path, position, size, common), control_(control)
{
    register_geometry();
}

PropertyControlHolder::~PropertyControlHolder() = default;

void PropertyControlHolder::register_geometry()
{
    // The updaters capture the control's address, not the holder's, so they must not run once the
    // control is gone.
    Control* c = control_;
    position_value("position", c->position(),
                   properties::make_point_updater([c](const math::Point2<int>& p) { c->set_position(p); }));
    dimensions_value(
        "dimensions", c->dimensions(),
        properties::make_dimensions_updater([c](const math::Dimensions2<int>& d) { c->set_dimensions(d); }));
}

math::Point2<int> PropertyControlHolder::screen_position() const { return control_->absolute_position(); }

bool PropertyControlHolder::is_editable_on_screen() const
{
    // Looks at the control's own visible flag, not at its ancestors', and requires its screen to
    // be on top.
    return control_->is_visible() && control_->is_on_current_screen();
}

// Nothing is registered here: Control::register_properties adds the position and dimensions right
// after it creates the holder.
ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolder(path, manager_id), control_(control)
{}

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& path)
    : RectanglePropertyHolder(path, false), control_(control)
{}

ControlPropertyHolder::~ControlPropertyHolder() = default;

// Read from the control on each call, so the answer follows every resize.
math::Dimensions2<int> ControlPropertyHolder::dimensions() const { return control_->dimensions(); }
math::Point2<int> ControlPropertyHolder::screen_position() const { return control_->absolute_position(); }

bool ControlPropertyHolder::is_editable_on_screen() const
{
    // is_flagged is virtual, so a derived control can decide for itself whether it may be edited.
    return control_->is_flagged() && control_->is_visible() && control_->is_on_current_screen();
}

} // namespace tovak::popcap
