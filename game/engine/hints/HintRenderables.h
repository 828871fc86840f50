#pragma once
// The highlights a hint ends with, drawn over the scene or the inventory panel: the base (a target
// point, a hiding flag, its own controllers); a ring of small copies of one picture turning round
// the target, which fades in, holds and fades out (or holds while looped), on a scene object or on
// the inventory slot of an item; a 3-D animation played once at the target; the picture shrinking
// into the target of the item in hand; the star that flies from a start to the target leaving a
// trail, then plays the hint animation there (with a second one at the start: the double); and the
// controller that slides a highlight to another object. Objects and items are held weakly; each
// highlight hides itself when they go.
#include "game/render/BaseController.h"
#include "game/render/BaseRenderable.h"
#include "game/render/ControllerManager.h"
#include "game/render/ImageRenderable.h"
#include "tovak/Point2.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}
namespace tovak::popcap::a3d {
class Animation;
}
namespace tovak::popcap_game {
class Animation3DRenderable;
class GameResources;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::kr_engine {

class BaseInventorySlotGameObject;
class RenderableSceneObject;

// The animations by id (empty when unknown), as the game resources give them.
using HintAnimationLookup = std::function<std::shared_ptr<popcap::a3d::Animation>(const std::string& id)>;

class BaseHintRenderable : public BaseRenderable {
public:
    void update(float dt) override { controllers_.update(dt); }
    void set_target_position(const math::Point2<int>& target);
    // Rounded half away from zero.
    void set_target_position(float x, float y);
    const math::Point2<int>& target_position() const { return target_; }
    // There is no way back: the highlight fades out and ends.
    void start_hiding() { hiding_ = true; }
    bool is_hiding() const { return hiding_; }
    void add_controller(std::shared_ptr<BaseController> controller) { controllers_.add(std::move(controller)); }

protected:
    virtual void on_target_position_changed() {}

private:
    ControllerManager controllers_;
    bool hiding_ = false;
    math::Point2<int> target_;
};

class HintRenderable : public BaseHintRenderable {
public:
    static constexpr float default_duration = 20;
    void set_image(std::shared_ptr<Sexy::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    void set_looped(bool looped) { looped_ = looped; }
    bool looped() const { return looped_; }
    void set_radius(unsigned radius) { radius_ = radius; }
    unsigned radius() const { return radius_; }
    float alpha() const { return alpha_; }
    float angle() const { return angle_; }
    float time_left() const { return time_left_; }
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    // The top-left corner of copy i (of `count`) as drawn.
    math::Point2<int> copy_position(unsigned i) const;

private:
    float duration_ = default_duration;
    float time_left_ = default_duration;
    bool looped_ = false;
    float angle_ = 0;
    float alpha_ = 0;
    std::shared_ptr<Sexy::Image> image_;
    unsigned radius_ = 125;
    unsigned count_ = 20;
    float scale_ = 0.25f;
};

// On the centre of a scene object (of its input mask when it has one) plus its "hint_offset"; hides
// when the object is gone, detached or invisible, or when a mini-game opens over its scene while it
// is drawn below the interface.
class RenderableSceneObjectHintRenderable : public HintRenderable {
public:
    explicit RenderableSceneObjectHintRenderable(std::weak_ptr<RenderableSceneObject> object);
    // The target moves by a MoveHintRenderableToObject, not by this call.
    void set_object(std::weak_ptr<RenderableSceneObject> object) { object_ = std::move(object); }
    std::shared_ptr<RenderableSceneObject> object() const { return object_.lock(); }
    void update(float dt) override;

private:
    std::weak_ptr<RenderableSceneObject> object_;
};

// On the inventory slot that shows the item, following it; hides when the item is gone.
class InventoryItemSceneObjectHintRenderable : public HintRenderable {
public:
    explicit InventoryItemSceneObjectHintRenderable(std::weak_ptr<BaseInventorySlotGameObject> item);
    std::shared_ptr<BaseInventorySlotGameObject> item() const { return item_.lock(); }
    void update(float dt) override;

private:
    void follow_slot();
    std::weak_ptr<BaseInventorySlotGameObject> item_;
};

class Animation3DHintRenderable : public BaseHintRenderable {
public:
    explicit Animation3DHintRenderable(std::shared_ptr<popcap::a3d::Animation> animation);
    ~Animation3DHintRenderable() override;
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    const std::shared_ptr<popcap::a3d::Animation>& animation() const { return animation_; }
    Animation3DRenderable& player() { return *player_; }

protected:
    void on_target_position_changed() override;

private:
    std::shared_ptr<popcap::a3d::Animation> animation_;
    std::unique_ptr<Animation3DRenderable> player_;
};

// The picture "game/item_in_hand_target_hint" shrinking into the point while it turns half opaque;
// ends at once without the picture or a duration.
class ItemInHandTargetHintRenderable : public ImageRenderable {
public:
    ItemInHandTargetHintRenderable(float duration, const math::Point2<int>& point, const GameResources* resources);
    ItemInHandTargetHintRenderable(float duration, const math::Point2<int>& point, std::shared_ptr<Sexy::Image> image);
    void update(float dt) override;
    const math::Point2<int>& point() const { return point_; }

private:
    math::Point2<int> point_;
    float duration_;
    float time_left_;
};

class Ferrowick3HintRenderable : public BaseHintRenderable {
public:
    Ferrowick3HintRenderable();
    ~Ferrowick3HintRenderable() override;

    void set_start_position(const math::Point2<float>& start) { start_ = start; }
    void set_start_position(float x, float y) { start_ = {x, y}; }
    const math::Point2<float>& start_position() const { return start_; }
    // "game/hint_anim", "game/hint_anim_star" and "game/hint_anim_track" (without it, no trail);
    // before the first update.
    void load_animations(const GameResources& resources);
    void load_animations(const HintAnimationLookup& animations);
    void set_scale(float scale);
    float fade_time_left() const { return fade_time_left_; }
    bool flying() const { return fly_time_left_ > 0; }
    bool has_pointer() const { return hint_player_ != nullptr; }
    const std::shared_ptr<Animation3DRenderable>& hint_player() const { return hint_player_; }
    const std::shared_ptr<Animation3DRenderable>& star_player() const { return star_player_; }
    const std::list<std::shared_ptr<Animation3DRenderable>>& trail() const { return trail_; }
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

protected:
    virtual void on_animations_loaded(const HintAnimationLookup& animations) { (void)animations; }

private:
    math::Point2<float> start_;
    float fly_time_ = 1, fly_time_left_ = 1;
    float hold_time_ = 5, hold_time_left_ = 5;
    float trail_interval_ = 0.05f, trail_countdown_ = 0.05f;
    float fade_time_left_ = 1;
    std::shared_ptr<Animation3DRenderable> hint_player_;
    std::shared_ptr<Animation3DRenderable> star_player_;
    std::shared_ptr<popcap::a3d::Animation> trail_animation_;
    std::list<std::shared_ptr<Animation3DRenderable>> trail_;
};

// With a second hint animation at half size on the start.
class Ferrowick3DoubleHintRenderable : public Ferrowick3HintRenderable {
public:
    const std::shared_ptr<Animation3DRenderable>& second_player() const { return second_player_; }
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

protected:
    void on_animations_loaded(const HintAnimationLookup& animations) override;

private:
    std::shared_ptr<Animation3DRenderable> second_player_;
};

// Slides the highlight's target to the centre of the object in half a second; finishes when either
// is gone or the object hides.
class MoveHintRenderableToObject : public BaseController {
public:
    MoveHintRenderableToObject(std::weak_ptr<BaseHintRenderable> hint_renderable,
                               std::weak_ptr<RenderableSceneObject> object);
    void step(float dt) override;
    float progress() const { return progress_; }

private:
    math::Point2<float> from_;
    std::weak_ptr<BaseHintRenderable> hint_renderable_;
    std::weak_ptr<RenderableSceneObject> object_;
    float progress_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
