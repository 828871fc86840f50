#pragma once
// A filled rectangle of one colour on a dialog page (by default translucent black, dimming what
// lies behind the dialog); the page's fades scale the colour's alpha.
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"

#include "sexy/Color.h"
#include "tovak/popcap/gui/Spot.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class Control;
class PropertySpotHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class DialogResources;

class DialogPageColorSpot : public DialogPagePropertySpot {
public:
    DialogPageColorSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner, const std::string& path,
                        const std::string& manager_id);
    ~DialogPageColorSpot() override;

    void draw(Sexy::Graphics& g) override;
    // Inside the rectangle, its right and bottom edges outside; the colour does not matter.
    bool hit_test(const math::Point2<int>& p) override;

    const Sexy::Color& color() const { return color_; }
    const popcap::BasicSpot& rect() const { return rect_; }

private:
    std::shared_ptr<DialogResources> resources_;
    Sexy::Color color_{0, 0, 0, 150};
    popcap::BasicSpot rect_;
};

} // namespace tovak::popcap_game::gui
