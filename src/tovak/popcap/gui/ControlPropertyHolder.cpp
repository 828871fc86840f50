#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap {

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolder(path, control->position(), control->dimensions(), manager_id), control_(control)
{}

PropertyControlHolder::PropertyControlHolder(Control* control, const math::Point2<int>& position,
                                             const math::Dimensions2<int>& size, const std::string& path,
                                             const std::string& manager_id)
    : RectanglePropertyHolder(path, position, size, manager_id), control_(control)
{}

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path, bool common)
    : RectanglePropertyHolder(path, control->position(), control->dimensions(), common), control_(control)
{}

PropertyControlHolder::PropertyControlHolder(Control* control, const math::Point2<int>& position,
                                             const math::Dimensions2<int>& size, const std::string& path, bool common)
    : RectanglePropertyHolder(path, position, size, common), control_(control)
{}

PropertyControlHolder::~PropertyControlHolder() = default;

math::Point2<int> PropertyControlHolder::screen_position() const { return control_->absolute_position(); }

bool PropertyControlHolder::is_editable_on_screen() const
{
    return control_->is_visible() && control_->is_on_current_screen();
}

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolder(path, manager_id), control_(control)
{}

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& path)
    : RectanglePropertyHolder(path, false), control_(control)
{}

ControlPropertyHolder::~ControlPropertyHolder() = default;

math::Dimensions2<int> ControlPropertyHolder::dimensions() const { return control_->dimensions(); }
math::Point2<int> ControlPropertyHolder::screen_position() const { return control_->absolute_position(); }

bool ControlPropertyHolder::is_editable_on_screen() const
{
    return control_->is_flagged() && control_->is_visible() && control_->is_on_current_screen();
}

} // namespace tovak::popcap
