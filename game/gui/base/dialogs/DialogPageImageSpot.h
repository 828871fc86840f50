#pragma once
// A picture on a dialog page, taken from the dialog's resources by name, at the spot's position,
// aligned inside the spot's rectangle or scaled to fit it, drawn with the page's fades.
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"

#include "tovak/Dimensions2.h"
#include "tovak/popcap/gui/Spot.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class Control;
class PropertySpotHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class DialogResources;

class DialogPageImageSpot : public DialogPagePropertySpot {
public:
    DialogPageImageSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner, const std::string& path,
                        const std::string& manager_id, bool design_mode);
    ~DialogPageImageSpot() override;

    void draw(Sexy::Graphics& g) override;
    // With "unload_resource_on_die", the picture's resource is unloaded; the cached picture stays.
    void unload_resources() override;
    // On an opaque pixel of the picture where it is drawn.
    bool hit_test(const math::Point2<int>& p) override;

    // A new name: the next draw or hit test loads again.
    void set_image(const std::string& name);
    const std::string& image_name() const { return image_name_; }
    // The cached picture, loaded first when there is none or its render target was lost.
    const std::shared_ptr<Sexy::Image>& image();
    math::Dimensions2<int> dimensions() const;
    // The corner the picture is drawn at: the position moved by the alignments in the rectangle.
    math::Point2<int> draw_position();
    const math::Point2<int>& last_draw_position() const { return last_draw_position_; }

private:
    std::shared_ptr<Sexy::Image> load_image();

    std::shared_ptr<DialogResources> resources_;
    bool design_mode_;
    popcap::BasicSpot rect_;
    bool common_resource_ = false;
    bool unload_on_die_ = false;
    std::string h_align_ = "left";
    std::string v_align_ = "top";
    bool fit_in_rect_ = false;
    math::Point2<int> last_draw_position_{0, 0};
    std::string image_name_;
    std::shared_ptr<Sexy::Image> image_;
};

} // namespace tovak::popcap_game::gui
