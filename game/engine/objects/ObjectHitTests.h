#pragma once
// Where a scene object really is and which pixels it covers: the bounds of a turned box, the point
// hints aim at, a picture of any object renderable, the hit picture of an object, pixel overlap of
// two objects, and whether objects drawn above an object hide it.
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/ObjectTree.h"
#include "game/render/TransformationRenderable.h"

#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

// Left, top, right, bottom; right and bottom exclusive.
struct HitBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const HitBox&) const = default;
};
// The common part; an empty one keeps a zero size at its corner.
void intersect_box(HitBox& box, const HitBox& other);
HitBox box_intersection(const HitBox& a, const HitBox& b);

// Replaces the points by the floored bounds of their box turned about the centre.
void rotated_box_bounds(math::Point2<int>& top_left, math::Point2<int>& bottom_right, const math::Point2<float>& center,
                        float angle);
// The scene point hints aim at: the middle of the input mask (or of the object), plus its hint
// offset, turned with the object, plus its position.
math::Point2<int> object_hint_point(RenderableSceneObject& object);
// The same point without the hint offset: where a finger uses the object.
math::Point2<int> object_touch_point(RenderableSceneObject& object);
math::Point2<int> object_hint_screen_point(RenderableSceneObject& object);

// The picture of a renderable: a one-image renderable's own image, else a new picture it is drawn
// into at (0, 0).
std::shared_ptr<Sexy::Image> renderable_image(SceneObjectRenderableInterface& renderable);
// The hit picture, its screen position and the render layers' scale; outputs untouched without a
// renderable.
void object_hit_image(RenderableSceneObject& object, std::shared_ptr<Sexy::Image>& image, math::Point2<int>& position,
                      math::Vector2<float>& scale);

// A pixel with alpha of at least 1 in both pictures where they overlap, sampled every step pixels.
bool images_overlap(Sexy::Image* a, const math::Point2<int>& a_position, const math::Vector2<float>& a_scale,
                    Sexy::Image* b, const math::Point2<int>& b_position, const math::Vector2<float>& b_scale, int step);
// The lower picture's rectangle lies inside the upper one's (both clipped to the screen) and no
// sampled solid pixel of the lower lies under a clear pixel of the upper.
bool image_covers(Sexy::Image* upper, const math::Point2<int>& upper_position, Sexy::Image* lower,
                  const math::Point2<int>& lower_position, int step = 8);

bool objects_overlap(RenderableSceneObject& a, RenderableSceneObject& b, bool precise);
bool object_overlaps_renderable(RenderableSceneObject& object, SceneObjectRenderableInterface& renderable,
                                bool precise);
bool object_covers(MaterialSceneObject& upper, MaterialSceneObject& lower);
// No visible object after it in the drawing-order list covers it.
bool is_not_covered(const std::vector<std::shared_ptr<MaterialSceneObject>>& list, const MaterialSceneObject& object);
bool is_drawn_above(const std::shared_ptr<RenderableSceneObject>& held, const RenderableSceneObject& object);
// While the scene shows a mini-game only objects drawn above the interface take input.
bool accepts_input_in_mini_game(const logic::BaseScene& scene, const RenderableSceneObject& object);
// The zoom blocks of the given layer of the renderable's render layers that cover its deep level,
// applied to the renderable's position and scale until the state ends; empty without render layers
// or such blocks.
std::shared_ptr<TransformationScope> make_auto_zoom_state(SceneObjectRenderableInterface& renderable, int layer);

// The scene's material objects in drawing order (by deep level, equal levels in scene order),
// container frames left out.
std::vector<std::shared_ptr<MaterialSceneObject>> drawn_material_objects(const logic::BaseScene& scene);
// Installs the objects' static data's builder and cover tests over live scenes: the covers of each
// drawn object (the objects drawn after it, in its container, that cover it); the uncovered set and
// the covered-now test. The static data itself takes the change-scene targets of the level data.
void install_scene_cover_tests();

} // namespace tovak::popcap_game::kr_engine
