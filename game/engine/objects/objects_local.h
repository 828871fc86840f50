#pragma once
// Helpers of the scene-object files alone: rounding and turning of points, the pixel test of an
// image, the action bus of an object and the names of the actions these files raise and answer.
#include "game/logic/Actions.h"

#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap_game::logic {
class BaseSceneObject;
}
namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io
namespace tovak::popcap_game {
class NamedProperties;
}
namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

inline int round_half_away(float v) { return static_cast<int>(std::lround(v)); }
inline math::Point2<int> round_point(const math::Point2<float>& p)
{
    return {round_half_away(p.x()), round_half_away(p.y())};
}
// Turned as the framework's rotated draws turn (SexyMatrix3::rotation).
inline math::Vector2<float> rotate_vector(const math::Vector2<float>& v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x() + s * v.y(), -s * v.x() + c * v.y()};
}
// The image's pixel at the point is set (alpha above 0); a point outside the image is not.
bool image_hit_test(Sexy::Image* image, const math::Point2<int>& point);

// The engine's design mode ("debug/@design_mode"), unless an override is set.
bool in_design_mode();
void override_design_mode(int value); // 0 off, 1 on, -1 back to the configuration
// "debug/@collect_whole_group": every object of a group or kind is wanted, whatever its need.
bool want_whole_group();
void override_collect_whole_group(int value); // as override_design_mode

// The session's action bus of an object whose scene stands in an attached game; null otherwise.
logic::ActionDispatcher* dispatcher_of(const logic::BaseSceneObject& object);

// An action list in a saved game: a count, then per record a 1, a presence byte and the record.
void write_action_list(io::OStream& out, const std::vector<std::shared_ptr<NamedProperties>>& list);
void read_action_list(io::IStream& in, std::vector<std::shared_ptr<NamedProperties>>& list);

// A holder on the node when the manager's tree has it; none otherwise, so that nothing is bound to a
// node the level data does not hold.
std::shared_ptr<popcap::PopCapPropertyHolder> existing_holder(const std::string& path, const std::string& manager_id);

} // namespace tovak::popcap_game::kr_engine
