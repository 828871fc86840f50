#pragma once
// Small readers of shared settings: which interface panels the game switches on, where hint effects
// start, the current form of animated button data, and the outline picture of an object image by
// its contour settings.
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

// "enabled_interface_modes" of "root/common/params" ("inventory; tasks" when absent) holds the
// mode. The set is read once there are common settings, and on every call in design mode; the
// defaults answered before there are any are not kept.
bool is_interface_mode_enabled(const std::string& mode);
// Forgets the set read, so that the next call reads it again.
void forget_interface_modes();
// "hint_start_pos" of "root/gui/interface/hint/indicator", (980, 713) when absent.
math::Point2<int> hint_start_position();
// A control node with "spots": the old "animation_*" keys move to its "/animation" child under
// their new names and are flagged as converted; nothing without "spots".
void upgrade_animation_spot_keys(popcap::PopCapPropertyHolder& holder);
// The outline of the image by the contour settings of the node (colour, min_alpha, depth,
// colorize_min_alpha, contour_type), over the template "root/templates/object_types/contour"; the offset, when given, receives where the outline is drawn
// relative to the image (left alone for "inside").
std::shared_ptr<Sexy::Image> make_contour_image(Sexy::Image& image, const std::string& settings_path,
                                                const std::string& manager_id, math::Point2<float>* offset);

} // namespace tovak::popcap_game::kr_engine
