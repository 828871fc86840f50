#pragma once
// The input mask builder: over the running scene the designer clicks the corners of an object's
// click area; Enter (or a double click) saves the polygon as the mask of the object's current
// state ("<objects folder>/inputs/<name>[_<state>]_input.om") and stores its offset in the
// object's properties; Escape leaves everything as it was.
#include "game/gui/engine/DeveloperTools.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <vector>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap_game::kr_engine {
class MaterialSceneObject;
}

namespace tovak::popcap_game::devtools {

// Fills the polygon (closed from the last point back to the first) in opaque black into a new
// transparent picture of the points' bounding box, the points taken relative to its top-left
// corner: a pixel is set when its centre lies inside. Null when the box has no width or height or
// the polygon encloses no area (all points on one line).
std::shared_ptr<Sexy::MemoryImage> fill_mask_polygon(const std::vector<math::Point2<int>>& points,
                                                     math::Point2<int>& top_left);

class CreateInputMaskControl : public kr_engine::CreateInputMaskControl {
public:
    // Covers the whole screen, shows the standard pointer with custom cursors off until it ends.
    explicit CreateInputMaskControl(const std::shared_ptr<kr_engine::MaterialSceneObject>& target);
    ~CreateInputMaskControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void draw(Sexy::Graphics& g) override;

    // Fewer than three points cancel; otherwise the mask is built and saved when the object is in
    // a scene.
    void finish();
    void cancel();

    void set_on_complete(std::function<void()> callback) { on_complete_ = std::move(callback); }
    void set_on_cancel(std::function<void()> callback) { on_cancel_ = std::move(callback); }

    const std::vector<math::Point2<int>>& points() const { return points_; }
    bool finished() const { return finished_; }
    // The mask built by `finish` (null when none) and its top-left relative to the object.
    const std::shared_ptr<Sexy::MemoryImage>& mask() const { return mask_; }
    math::Point2<int> mask_position() const { return mask_position_; }

private:
    void save_mask();
    void restore_cursors();

    std::shared_ptr<kr_engine::MaterialSceneObject> target_;
    math::Point2<int> mask_position_;
    std::shared_ptr<Sexy::MemoryImage> mask_;
    std::function<void()> on_complete_;
    std::function<void()> on_cancel_;
    bool custom_cursors_ = false;
    std::vector<math::Point2<int>> points_;
    bool finished_ = false;
};

// The control for the record "create_input_mask" (an object pointer record of a material object);
// a record without one gives the program's own control, done at once.
std::shared_ptr<kr_engine::CreateInputMaskControl> make_create_input_mask_control(const logic::BaseAction& record);

} // namespace tovak::popcap_game::devtools
