#pragma once
// A real button on a dialog page, made of its own sub-spots (texts, pictures, 3-D animations) and
// placed as a child of the dialog control; a click runs the button's actions through the dialog's
// dispatcher. A live control cannot be faded, so while the spot's alpha is below 1 the button is
// taken off the control and the spot draws a captured picture of it instead.
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class Control;
class PopCapPropertyHolder;
class PropertyControlHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class ButtonWithSpots;
class DialogResources;

class DialogPageButtonSpot : public DialogPagePropertySpot {
public:
    DialogPageButtonSpot(std::shared_ptr<DialogResources> resources, DialogSpotDispatcher* dispatcher,
                         DialogActionsReader actions_reader, popcap::Control* owner, const std::string& path,
                         const std::string& manager_id, bool design_mode);
    ~DialogPageButtonSpot() override;

    // Below alpha 1 the button leaves the dialog control; at 1 it joins it again.
    void update(float dt) override;
    // The captured picture while the button is not live; the live button is drawn by the controls.
    void draw(Sexy::Graphics& g) override;
    bool hit_test(const math::Point2<int>& p) override;

    void run_actions();
    void set_button_position(const math::Point2<int>& p);
    void reload_actions(const std::string& value);
    void rebuild_spots(const std::string& value);
    void make_snapshot();

    ButtonWithSpots& button() const { return *button_; }
    const DialogActionList& actions() const { return actions_; }
    const std::shared_ptr<Sexy::Image>& snapshot() const { return snapshot_; }

private:
    std::shared_ptr<DialogResources> resources_;
    DialogSpotDispatcher* dispatcher_;
    DialogActionsReader actions_reader_;
    popcap::Control* owner_;
    std::unique_ptr<ButtonWithSpots> button_;
    DialogActionList actions_;
    std::unique_ptr<popcap::PopCapPropertyHolder> actions_holder_;
    std::shared_ptr<popcap::PropertyControlHolder> button_holder_;
    std::shared_ptr<Sexy::Image> snapshot_;
};

} // namespace tovak::popcap_game::gui
