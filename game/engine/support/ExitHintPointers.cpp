/*
 * Chooses and builds the pointer that leads the player to an exit. The hint text is tried first as
 * the source of an animation id, then the target's place on the screen, and if neither gives an
 * animation the default pointer is made. The overloads that take a game only fetch its resources
 * and pass them on.
 */
#include "game/engine/support/ExitHintPointers.h"

#include "game/engine/core/data/EngineConstants.h"
#include "game/engine/core/data/Screen.h"
#include "game/engine/support/HintRenderables.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"

#include <boost/algorithm/string/trim.hpp>

#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr float margin = 250;

std::shared_ptr<GameResources> resources_of(const logic::BaseGame& game)
{
    const logic::BaseGameSession* session = game.session();
    // A game without a session gives null, which the callers accept: the result is then a default
    // pointer with no animations loaded.
    return session ? session->resources() : nullptr;
}

math::Point2<float> hint_start()
{
    popcap::PopCapPropertyHolder holder("root/gui/interface/hint/indicator", true); // the common manager
    const math::Point2<int> p = holder.position_value("hint_start_pos", math::Point2<int>(980, 713));
    return {float(p.x()), float(p.y())};
}

} // namespace

std::string exit_hint_animation_id(const std::string& hint_text)
{
    // Reads the third argument of a "text(...)" hint: "text(a, b, left)" gives the prefix and
    // "left". Two arguments give the bare prefix. With fewer, or without the word and both
    // brackets, the whole hint text follows the prefix. Each search starts at the previous find,
    // so a bracket before the word is ignored.
    const size_t word = hint_text.find("text");
    const size_t open = word == std::string::npos ? word : hint_text.find('(', word);
    const size_t close = open == std::string::npos ? open : hint_text.find(')', open);
    if (close != std::string::npos) {
        std::vector<std::string> parts;
        const std::string inside = hint_text.substr(open + 1, close - open - 1);
        for (size_t from = 0;;) {
            const size_t comma = inside.find(',', from);
            // For the last part comma is npos, and substr cuts the oversized count at the end of
            // the string. The loop has to stop before the next step, because npos + 1 wraps to 0
            // and would start over.
            parts.push_back(boost::algorithm::trim_copy(inside.substr(from, comma - from)));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        if (parts.size() >= 2)
            return ids::exit_hint_prefix + (parts.size() > 2 ? parts[2] : std::string());
    }
    return ids::exit_hint_prefix + hint_text;
}

std::string exit_hint_direction_id(float x, float y, int width, int height)
{
    const char* where;
    // The bottom band is tested first and ignores x, so there are no bottom corners. On a screen
    // of 1024 by 768, a y above 518 is "bottom", (100, 100) is "left_top" and (900, 300) is
    // "right". The middle of the screen counts as "top".
    if (y > float(height) - margin)
        where = "bottom";
    else if (y < margin)
        where = x < margin ? "left_top" : x > float(width) - margin ? "right_top" : "top";
    else
        where = x < margin ? "left" : x > float(width) - margin ? "right" : "top";
    return ids::exit_hint_prefix + where;
}

std::string exit_hint_direction_id(float x, float y)
{
    const ScreenMetrics screen = screen_metrics(); // the initial size is the logical one
    return exit_hint_direction_id(x, y, screen.initial_width, screen.initial_height);
}

std::shared_ptr<BaseHintRenderable>
make_exit_hint_pointer(const logic::BaseGame& game, const math::Point2<float>& target, const std::string& hint_text)
{
    const std::shared_ptr<GameResources> resources = resources_of(game);
    HintAnimations animations;
    // The lambda holds resources by reference, which is enough because it is called only within
    // the call below. Without resources the function stays empty and the default pointer is
    // chosen.
    if (resources)
        animations = [&resources](const std::string& id) { return resources->animation(id); };
    return make_exit_hint_pointer(animations, target, hint_text, resources);
}

std::shared_ptr<BaseHintRenderable> make_exit_hint_pointer(const HintAnimations& animations,
                                                           const math::Point2<float>& target,
                                                           const std::string& hint_text,
                                                           const std::shared_ptr<GameResources>& resources)
{
    std::shared_ptr<popcap::a3d::Animation> animation;
    if (animations) {
        animation = animations(exit_hint_animation_id(hint_text));
        // The direction is tried only when the hint's own animation is not found, so a specific
        // animation wins over the general one.
        if (!animation)
            animation = animations(exit_hint_direction_id(target.x(), target.y()));
    }
    if (!animation)
        return make_default_hint_pointer(resources, target);
    auto pointer = std::make_shared<Animation3DHintRenderable>(std::move(animation));
    pointer->set_target_position(target.x(), target.y());
    return pointer;
}

std::shared_ptr<BaseHintRenderable> make_default_hint_pointer(const logic::BaseGame& game,
                                                              const math::Point2<float>& target)
{
    return make_default_hint_pointer(resources_of(game), target);
}

std::shared_ptr<BaseHintRenderable> make_default_hint_pointer(const std::shared_ptr<GameResources>& resources,
                                                              const math::Point2<float>& target)
{
    auto pointer = std::make_shared<Ferrowick3HintRenderable>();
    pointer->set_target_position(target.x(), target.y());
    const math::Point2<float> start = hint_start();
    pointer->set_start_position(start.x(), start.y());
    // Without resources the pointer is still returned with its start and target set, so the caller
    // gets an object in either case.
    if (resources)
        pointer->load_animations(*resources);
    return pointer;
}

} // namespace tovak::popcap_game::kr_engine
