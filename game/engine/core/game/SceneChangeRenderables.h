#pragma once
// The renderables of a scene change as the game makes them: the one that takes the old picture
// away and the one that brings the new scene in. These forms keep what they are made with; the
// drawing ones replace them and keep the names and arguments.
#include "tovak/Point2.h"

#include <memory>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;

class BaseChangeSceneRenderable {
public:
    virtual ~BaseChangeSceneRenderable() = default;
};

class FadeOutCurrentSceneRenderable : public BaseChangeSceneRenderable {
public:
    explicit FadeOutCurrentSceneRenderable(float time) : time(time) {}
    float time;
};

class FadeInCurrentSceneRenderable : public BaseChangeSceneRenderable {
public:
    explicit FadeInCurrentSceneRenderable(float time) : time(time) {}
    float time;
};

// The captured screen fading out over the new scene, its cover fading after it.
class ShowSceneRenderable : public BaseChangeSceneRenderable {
public:
    ShowSceneRenderable(std::shared_ptr<Sexy::Image> snapshot, float snapshot_fade_time, float cover_fade_time,
                        math::Point2<int> position)
        : snapshot(std::move(snapshot)), snapshot_fade_time(snapshot_fade_time), cover_fade_time(cover_fade_time),
          position(position)
    {}
    std::shared_ptr<Sexy::Image> snapshot;
    float snapshot_fade_time;
    float cover_fade_time;
    math::Point2<int> position;
};

// The new scene's snapshot growing from the focus point ("zoom") or through a lens ("fish_eye").
class ShowSceneFocusRenderable : public BaseChangeSceneRenderable {
public:
    ShowSceneFocusRenderable(KestrelRoadGame* game, std::shared_ptr<Sexy::Image> snapshot,
                             std::shared_ptr<Sexy::Image> second, math::Point2<int> focus, int width, float time,
                             float fade_time)
        : game(game), snapshot(std::move(snapshot)), second(std::move(second)), focus(focus), width(width), time(time),
          fade_time(fade_time)
    {}
    KestrelRoadGame* game;
    std::shared_ptr<Sexy::Image> snapshot;
    std::shared_ptr<Sexy::Image> second;
    math::Point2<int> focus;
    int width;
    float time;
    float fade_time;
};

class ShowSceneZoomInRenderable : public ShowSceneFocusRenderable {
public:
    using ShowSceneFocusRenderable::ShowSceneFocusRenderable;
};

class ShowSceneFishEyeRenderable : public ShowSceneFocusRenderable {
public:
    using ShowSceneFocusRenderable::ShowSceneFocusRenderable;
};

} // namespace tovak::popcap_game::kr_engine
