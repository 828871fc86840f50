#pragma once
// The hint pointers the engine builds: a pointer at a target (the base), a 3-D animation shown at its
// target, and the title's generic flying pointer that starts at a point and shows its pointer
// animations ("game/hint_anim", "game/hint_anim_star", "game/hint_anim_track"). These are the small
// forms the scene services need; the hints' own subsystem gives them their whole behaviour.
#include "game/render/BaseRenderable.h"
#include "tovak/Point2.h"

#include <memory>

namespace tovak::popcap::a3d {
class Animation;
}
namespace tovak::popcap_game {
class Animation3DRenderable;
class GameResources;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class BaseHintRenderable : public BaseRenderable {
public:
    virtual void set_target_position(float x, float y) { target_ = {x, y}; }
    const math::Point2<float>& target_position() const { return target_; }
    // The hint's position as an integer point: where the pointer stands now (its anchor).
    virtual math::Point2<int> position() const;
    void draw(Sexy::Graphics& g) override { (void)g; }
    // Set: the renderable fades out over `fade_time` and dies.
    static constexpr float fade_time = 0.25f;
    void set_finish(bool finish) { finish_ = finish; }
    bool finish() const { return finish_; }
    float fade() const { return fade_; } // 1 while shown, down to 0 while finishing
    // The fade of a finishing hint; the hints below call it from their own update.
    void update(float dt) override;

private:
    math::Point2<float> target_;
    bool finish_ = false;
    float fade_ = 1;
};

class Animation3DHintRenderable : public BaseHintRenderable {
public:
    explicit Animation3DHintRenderable(std::shared_ptr<popcap::a3d::Animation> animation);
    ~Animation3DHintRenderable() override;

    void set_target_position(float x, float y) override;
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    const std::shared_ptr<popcap::a3d::Animation>& animation() const { return animation_; }

private:
    std::shared_ptr<popcap::a3d::Animation> animation_;
    std::unique_ptr<Animation3DRenderable> shown_;
};

class Ferrowick3HintRenderable : public BaseHintRenderable {
public:
    Ferrowick3HintRenderable();
    ~Ferrowick3HintRenderable() override;

    void set_start_position(float x, float y) { start_ = {x, y}; }
    const math::Point2<float>& start_position() const { return start_; }
    // Takes the pointer animations from the resources; a missing one is left out.
    void load_animations(const GameResources& resources);
    bool has_pointer() const { return pointer_ != nullptr; }
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

private:
    math::Point2<float> start_;
    std::shared_ptr<popcap::a3d::Animation> pointer_, star_, track_;
    std::unique_ptr<Animation3DRenderable> shown_;
};

} // namespace tovak::popcap_game::kr_engine
