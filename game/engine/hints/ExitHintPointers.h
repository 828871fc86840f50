#pragma once
// The pointer a hint shows at a scene exit: a 3-D animation chosen by the exit's hint text or, failing
// that, by where the exit lies on the screen; without either, the title's generic flying pointer.
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap::a3d {
class Animation;
}
namespace tovak::popcap_game {
class GameResources;
}
namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::kr_engine {

class BaseHintRenderable;

// "game/exit_hint_" + the third argument of a hint text of the form text(a, b, c) (empty with two
// arguments), or + the whole text when it has not that form.
std::string exit_hint_animation_id(const std::string& hint_text);
// "game/exit_hint_" + where the point lies on a screen of the size, with a margin of 250 pixels:
// "bottom", "left_top", "right_top", "top", "left" or "right". Without a size, the application's.
std::string exit_hint_direction_id(float x, float y, int width, int height);
std::string exit_hint_direction_id(float x, float y);

// The animations by id (empty when unknown): the game's resources, or what a caller gives.
using HintAnimations = std::function<std::shared_ptr<popcap::a3d::Animation>(const std::string& id)>;

std::shared_ptr<BaseHintRenderable>
make_exit_hint_pointer(const logic::BaseGame& game, const math::Point2<float>& target, const std::string& hint_text);
std::shared_ptr<BaseHintRenderable> make_exit_hint_pointer(const HintAnimations& animations,
                                                           const math::Point2<float>& target,
                                                           const std::string& hint_text,
                                                           const std::shared_ptr<GameResources>& resources);
// The generic pointer: flies from the setting "hint_start_pos" (default 980, 713) to the target.
std::shared_ptr<BaseHintRenderable> make_default_hint_pointer(const logic::BaseGame& game,
                                                              const math::Point2<float>& target);
std::shared_ptr<BaseHintRenderable> make_default_hint_pointer(const std::shared_ptr<GameResources>& resources,
                                                              const math::Point2<float>& target);

} // namespace tovak::popcap_game::kr_engine
