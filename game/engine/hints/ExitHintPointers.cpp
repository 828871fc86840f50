/*
 * Builds the pointer that leads the player to an exit, choosing the most specific animation
 * available. The game overload wraps the session's resources in a lookup function and hands over
 * to the overload that does the choosing. That one tries an animation named after the hint text,
 * then one for the target's place on the screen, and finally falls back to the default pointer.
 * The returned pointer already has its target position.
 */
#include "game/engine/hints/ExitHintPointers.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/util/EngineNames.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The width of the border zones: on a 1024 x 768 screen, left is x below 250, right is x above 774
// and bottom is y above 518.
constexpr float margin = 250;

std::shared_ptr<GameResources> resources_of(const logic::BaseGame& game)
{
    const logic::BaseGameSession* session = game.session();
    return session ? session->resources() : nullptr;
}

math::Point2<float> hint_start()
{
    // The position is read again for each default pointer, with (980, 713) used when the property
    // gives none.
    popcap::PopCapPropertyHolder holder("root/gui/interface/hint/indicator", true); // the common manager
    const math::Point2<int> p = holder.position_value("hint_start_pos", math::Point2<int>(980, 713));
    return {float(p.x()), float(p.y())};
}

} // namespace

std::string exit_hint_animation_id(const std::string& hint_text)
{
    std::string first, second, third;
    // From a text that parses as a cursor spec only the third part names the animation; any other
    // text is used whole.
    if (parse_text_cursor_spec(hint_text, first, second, third))
        return ids::exit_hint_prefix + third;
    return ids::exit_hint_prefix + hint_text;
}

std::string exit_hint_direction_id(float x, float y, int width, int height)
{
    const char* where;
    // Bottom is tested first and has no corner variants, so on 1024 x 768 the point (100, 700)
    // gives "bottom" while (100, 100) gives "left_top". The middle of the screen, such as (500,
    // 400), gives "top".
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
    // Capturing by reference is enough because the lookup is called only during the call below and
    // isn't kept. Without resources it stays empty, which leads to the default pointer.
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
        // The direction is looked up only when the text has no animation of its own.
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
    // Without resources the pointer is still returned with its target and start positions, but no
    // animations are loaded into it.
    if (resources)
        pointer->load_animations(*resources);
    return pointer;
}

} // namespace tovak::popcap_game::kr_engine
