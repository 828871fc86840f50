#pragma once
// Clicks on the demo's scenes as a player makes them: the engine's input handler among the screen's
// layers, a point of an object that the scene's hit test gives to it, and a press and release there.
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"

#include "support/engine/vocabulary/LayerHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace enginetest {

// A story game started past the hall is given the hall's mark, as the story's way there gives it:
// the demo's scenes play a game that never saw the hall as the bonus content's replay.
inline void mark_the_hall_seen(tovak::popcap_game::logic::ActionDispatcher& game_actions)
{
    tovak::popcap_game::NamedProperties seen(tovak::BasicStrDup(std::string("set_global_mark")));
    seen.set_text(tovak::BasicStrDup(std::string("name")), "hall_seen");
    game_actions.dispatch(tovak::popcap_game::logic::CustomActionEvent(seen));
}

inline tovak::popcap_game::kr_engine::KestrelRoadSceneInputHandler* engine_input_handler(const LayerHost& screen)
{
    for (auto* h : screen.input_handlers())
        if (auto* engine = dynamic_cast<tovak::popcap_game::kr_engine::KestrelRoadSceneInputHandler*>(h))
            return engine;
    return nullptr;
}

inline std::optional<tovak::math::Point2<int>>
hit_point_of(const tovak::popcap_game::kr_engine::KestrelRoadScene& scene,
             const std::shared_ptr<tovak::popcap_game::kr_engine::MaterialSceneObject>& object)
{
    using tovak::popcap_game::kr_engine::KestrelRoadSceneInputHandler;
    if (!object->renderable())
        return std::nullopt;
    auto search = [&](const tovak::math::Point2<int>& at, int w, int h) -> std::optional<tovak::math::Point2<int>> {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const tovak::math::Point2<int> p{at.x() + x, at.y() + y};
                if (KestrelRoadSceneInputHandler::hit_test(scene, p, nullptr, false) == object)
                    return p;
            }
        return std::nullopt;
    };
    const auto size = object->renderable()->dimensions();
    if (auto p = search(object->renderable()->int_position(), size.width(), size.height()))
        return p;
    // An item in an open container shows in its close-up, within the container's frame.
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto frame = std::dynamic_pointer_cast<tovak::popcap_game::kr_engine::ContainerFrameSceneObject>(
                scene.object_at(unsigned(i)));
            frame && frame->is_visible())
            if (auto p = search(frame->frame_position(), frame->frame_dimensions().width(),
                                frame->frame_dimensions().height()))
                return p;
    return std::nullopt;
}

// A press and a release of the pointer at the point, as a player's click.
inline void press_and_release_at(tovak::popcap_game::kr_engine::KestrelRoadSceneInputHandler& handler,
                                 const tovak::math::Point2<int>& p)
{
    handler.set_cursor_position(p, false);
    handler.mouse_down(false);
    handler.set_cursor_position(p, false);
    handler.mouse_up(false);
}

// False (with a failure) when the object, the handler or a point of it is missing.
inline bool press_and_release(const LayerHost& screen, const tovak::popcap_game::kr_engine::KestrelRoadScene& scene,
                              const std::string& name)
{
    using namespace tovak::popcap_game::kr_engine;
    auto object = find_scene_object<MaterialSceneObject>(scene, name);
    KestrelRoadSceneInputHandler* handler = engine_input_handler(screen);
    if (!object || !handler)
        return ADD_FAILURE() << name << (object ? " no handler" : " no object"), false;
    const auto p = hit_point_of(scene, object);
    if (!p)
        return ADD_FAILURE() << name << " is not hit", false;
    press_and_release_at(*handler, *p);
    return true;
}

// The neighbour scenes, prepared on a thread of their own, taken in: the scene's input waits for
// them. The thread needs the game's lock, which a frame holds: a frame of no time (the scene's
// clocks stand) each millisecond.
template <class Game, class Frame>
void wait_for_neighbours(const Game& game, Frame frame)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (game.preparing_scenes() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frame();
    }
    EXPECT_FALSE(game.preparing_scenes());
}

} // namespace enginetest
