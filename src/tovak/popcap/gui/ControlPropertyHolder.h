#pragma once
// The rectangle holders of controls. They live with the toolkit, not with the framework-layer
// property code, because they read the control and its screen (a higher layer than the
// property library).
#include "properties/popcap/RectanglePropertyHolder.h"

namespace tovak::popcap {

class Control;

// A control's rectangle whose defaults are the control's position (relative to its parent) and
// size; the stored rectangle and later edits move and size the control. Editable on screen while
// the control is visible on the current screen.
class PropertyControlHolder : public RectanglePropertyHolder {
public:
    PropertyControlHolder(Control* control, const std::string& path, const std::string& manager_id);
    PropertyControlHolder(Control* control, const std::string& path, const char* manager_id); // not the bool form
    PropertyControlHolder(Control* control, const math::Point2<int>& position, const math::Dimensions2<int>& size,
                          const std::string& path, const std::string& manager_id);
    PropertyControlHolder(Control* control, const math::Point2<int>& position, const math::Dimensions2<int>& size,
                          const std::string& path, const char* manager_id);
    PropertyControlHolder(Control* control, const std::string& path, bool common);
    PropertyControlHolder(Control* control, const math::Point2<int>& position, const math::Dimensions2<int>& size,
                          const std::string& path, bool common);
    ~PropertyControlHolder() override;

    math::Point2<int> screen_position() const override; // the control in window coordinates
    bool is_editable_on_screen() const override;

private:
    void register_geometry();

    Control* control_;
};

// The holder a named control keeps: its size is the control's, and on-screen editing also asks
// the control's flag query.
class ControlPropertyHolder : public RectanglePropertyHolder {
public:
    ControlPropertyHolder(Control* control, const std::string& path, const std::string& manager_id);
    ControlPropertyHolder(Control* control, const std::string& path);
    ~ControlPropertyHolder() override;

    math::Dimensions2<int> dimensions() const override;
    math::Point2<int> screen_position() const override;
    bool is_editable_on_screen() const override;

private:
    Control* control_;
};

} // namespace tovak::popcap
