#pragma once
// What the player sees while a menu screen's resource groups load: the whole application area in
// the back colour with the loading animation ("<game data>/loading/loading.a3d") played at the
// loading progress, or, without that animation, the plain white bar in its red outline centred in
// the application area. It finishes once the progress reaches 0.999. The animation is shared by
// the live instances and released with the last of them. Every draw gives the loading threads
// 50 ms.
#include "game/render/BaseProgressRenderable.h"

#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::kr_engine {

class LoadingProgressRenderable : public BaseProgressRenderable {
public:
    using AnimationSource = std::function<std::shared_ptr<popcap::a3d::Animation>(const std::string& path)>;
    using Sleeper = std::function<void(uint32_t ms)>;

    // Takes the shared animation when there is none yet and reads "position" and "back_color" of
    // "root/gui/loading" once.
    LoadingProgressRenderable();
    ~LoadingProgressRenderable() override;

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    const math::Point2<int>& position() const { return position_; }
    const Sexy::Color& back_color() const { return back_color_; }
    static const std::shared_ptr<popcap::a3d::Animation>& shared_animation();
    static std::string animation_path(); // "<game data>/loading/loading.a3d"

    // The animation resources and the sleep of the draw (the resource manager's and the system's
    // unless replaced); an empty function puts the default back. Each returns the previous one.
    static AnimationSource set_animation_source(AnimationSource source);
    static Sleeper set_sleeper(Sleeper sleeper);

protected:
    // Draws the animation at the position at that time, scale 1, opaque white.
    virtual void draw_animation(Sexy::Graphics& g, popcap::a3d::Animation& animation, float time);

private:
    math::Point2<int> position_{0, 0};
    Sexy::Color back_color_{0, 0, 0, 255};
};

} // namespace tovak::popcap_game::kr_engine
