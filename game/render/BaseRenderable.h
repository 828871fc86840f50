#pragma once
// A drawable element with its own update and draw. Renderables are held by shared pointers; one
// render layer list at a time holds a renderable (its owner), in one layer, sorted there by its deep
// level. A renderable can be hidden (still updated, not drawn) and killed (neither updated nor
// drawn), after which its owner drops it at its next update. A renderable never deletes itself.
#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <cstdint>

namespace Sexy {
class Graphics;
}

namespace tovak::popcap_game {

class RenderLayers;
class TransformationRenderable;

class BaseRenderable {
public:
    BaseRenderable(); // no owner, deep level 0, layer -1, visible, not dead
    BaseRenderable(const BaseRenderable&) = delete;
    BaseRenderable& operator=(const BaseRenderable&) = delete;
    virtual ~BaseRenderable();

    // Once per update pass of an active layer, after update, and also when update was skipped because
    // the deep level lies below the layer's minimum priority.
    virtual void after_update() {}
    virtual void update(float dt) { (void)dt; } // dt in seconds
    virtual void on_inserted() {}               // right after a layer list put it into a layer
    virtual void on_kill() {}                   // once, when kill sets the dead flag
    virtual void on_visibility_changed() {}     // after the visible flag changed
    virtual void draw(Sexy::Graphics& g) = 0;

    void kill();   // sets the dead flag and runs on_kill, once
    void revive(); // clears the dead flag, calling nothing
    bool is_dead() const { return dead_; }
    void set_visible(bool visible); // on_visibility_changed when the flag changes
    void hide();
    bool is_visible() const { return visible_; }
    int deep_level() const { return deep_level_; }
    // A change makes the owner sort its layers at its next update; the draw order follows from then.
    void set_deep_level(int deep_level);
    void set_layer(int layer) { layer_ = layer; } // the layer list calls it when adding
    int layer() const { return layer_; }
    RenderLayers* owner() const { return owner_; } // written by the layer list alone
    void do_update(float dt) { update(dt); }
    void draw_if_visible(Sexy::Graphics& g) // draws when visible, dead or not
    {
        if (visible_)
            draw(g);
    }

    // Points and sizes of the renderable's own coordinates on the screen and back, through the zoom
    // blocks of its owner's layer that cover its deep level; unchanged without owner or blocks.
    // Integer points are mapped as floats and rounded half away from zero.
    math::Point2<float> local_to_screen(const math::Point2<float>& p) const;
    math::Point2<float> screen_to_local(const math::Point2<float>& p) const;
    math::Point2<int> local_to_screen(const math::Point2<int>& p) const;
    math::Point2<int> screen_to_local(const math::Point2<int>& p) const;
    math::Dimensions2<float> local_to_screen_size(const math::Dimensions2<float>& size) const; // scaled only
    math::Box2<int> local_to_screen_box(const math::Box2<int>& box) const;                     // both corners mapped

private:
    friend class RenderLayers;
    friend class TransformationRenderable;

    // This renderable as a movable one; null when it is not (cheaper than a dynamic cast per draw).
    TransformationRenderable* as_transformation() const { return transformation_; }

    RenderLayers* owner_ = nullptr;
    TransformationRenderable* transformation_ = nullptr; // set by the movable kind's constructor
    int32_t deep_level_ = 0;
    int32_t layer_ = -1;
    bool visible_ = true;
    bool dead_ = false;
};

} // namespace tovak::popcap_game
