/*
 * Decides by pictures and boxes whether scene objects overlap or hide one another, and finds the
 * point at which to hint at or touch an object. Cover tests reduce an object to a CoverShape and
 * compare boxes before sampling solid pixels, in layout coordinates. Overlap tests take the path
 * through object_hit_image() to images_overlap(), which works with scaled pictures in screen
 * coordinates. Both prefer an object's input mask to its picture and load the mask first, which is
 * why even plain queries need non-const objects. install_scene_cover_tests() hands the scene-wide
 * versions to ObjectsStaticData, and these rely on the draw order that drawn_material_objects()
 * gives.
 */
#include "game/engine/objects/ObjectHitTests.h"

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/render/RenderLayers.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

math::Point2<int> moved(const math::Point2<int>& p, const math::Vector2<int>& v)
{
    return {p.x() + v.x(), p.y() + v.y()};
}

bool solid(Sexy::Image* image, int x, int y) { return image_hit_test(image, {x, y}); }

// Right and bottom are exclusive: a 40 by 30 picture at (100, 50) gives 100, 50, 140, 80. The
// sampling loops depend on this.
HitBox image_box(Sexy::Image* image, const math::Point2<int>& at)
{
    return {at.x(), at.y(), at.x() + image->GetWidth(), at.y() + image->GetHeight()};
}

// Objects lie on the wide layout; in the 4:3 shape the screen shows the layout's middle, from the
// letter-box offset on, so the part of the layout right of the screen's width is still seen.
HitBox clip_to_screen(HitBox box)
{
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    // Without an application or a known screen size the box is returned unclipped. With a
    // letter-box offset of 100 and a width of 800, the columns kept are 100 to 899.
    if (app && app->mWidth > 0 && app->mHeight > 0)
        intersect_box(
            box, {app->mLetterboxX, app->mLetterboxY, app->mLetterboxX + app->mWidth, app->mLetterboxY + app->mHeight});
    return box;
}

// What an object covers for the cover test: a picture at a place, or a bare box.
struct Shape {
    std::shared_ptr<Sexy::Image> image;
    math::Point2<int> position;
    HitBox box;
    // False means the object has nothing to compare: it neither covers nor is covered. True with a
    // null image means the bare box counts.
    bool present = false;
};

// Picks the most exact outline available: the input mask, then the single picture of the
// renderable, then the renderable's box.
Shape shape_of(MaterialSceneObject& object)
{
    Shape shape;
    object.load_input_mask();
    if (const auto& mask = object.input_mask()) {
        shape.image = mask;
        shape.position = moved(object.position(), object.input_offset());
        shape.present = true;
        return shape;
    }
    const auto& renderable = object.renderable();
    if (!renderable)
        return shape;
    if (auto* one = dynamic_cast<SceneObjectRenderable*>(renderable.get())) {
        shape.image = one->image();
        shape.position = one->int_position();
        // A picture renderable without a picture counts as absent; it does not fall back to its
        // box.
        shape.present = shape.image != nullptr;
        return shape;
    }
    const math::Point2<int> at = renderable->int_position();
    const math::Dimensions2<int> size = renderable->dimensions();
    shape.box = {at.x(), at.y(), at.x() + size.width(), at.y() + size.height()};
    shape.present = true;
    return shape;
}

// The shape with the boxes the cover test compares, worked out once per object: a picture's own
// box and that box within the screen, or the bare box for both.
struct CoverShape {
    Shape shape;
    // box is the full extent and on_screen the visible part. They differ just for pictures that
    // reach past the screen.
    HitBox box, on_screen;
};

CoverShape cover_shape_of(MaterialSceneObject& object)
{
    CoverShape cover{shape_of(object), {}, {}};
    if (cover.shape.image) {
        cover.box = image_box(cover.shape.image.get(), cover.shape.position);
        cover.on_screen = clip_to_screen(cover.box);
    } else {
        cover.box = cover.on_screen = cover.shape.box;
    }
    return cover;
}

// No sampled solid pixel of the lower picture lies under a clear pixel of the upper one, over the
// lower one's box within the screen.
bool solid_under_solid(Sexy::Image* upper, const math::Point2<int>& upper_position, Sexy::Image* lower,
                       const math::Point2<int>& lower_position, const HitBox& low, int step)
{
    // Samples a grid that starts at the lower box's corner, so with a step of 8 a smaller gap in
    // the upper picture can go unnoticed. An empty box has no samples and gives true.
    for (int y = low.top; y < low.bottom; y += step)
        for (int x = low.left; x < low.right; x += step)
            if (solid(lower, x - lower_position.x(), y - lower_position.y()) &&
                !solid(upper, x - upper_position.x(), y - upper_position.y()))
                return false;
    return true;
}

// The boxes decide first: the lower box must lie inside the upper one (pictures compare their boxes
// within the screen); only two pictures then compare their pixels.
bool shape_covers(const CoverShape& up, const CoverShape& low)
{
    if (!up.shape.present || !low.shape.present)
        return false;
    // The box test is cheap and spares most of the pixel work. It also guarantees that each
    // sampled point lies within the upper picture's own box.
    if (up.shape.image && low.shape.image)
        return box_intersection(up.on_screen, low.on_screen) == low.on_screen &&
               solid_under_solid(up.shape.image.get(), up.shape.position, low.shape.image.get(), low.shape.position,
                                 low.on_screen, 8);
    // With a bare box on either side the boxes alone decide, unclipped. A lower box of 10, 10, 50,
    // 50 within an upper one of 0, 0, 100, 100 is left unchanged by the intersection, so it is
    // covered.
    return box_intersection(up.box, low.box) == low.box;
}

} // namespace

void intersect_box(HitBox& box, const HitBox& other)
{
    box.left = std::max(box.left, other.left);
    box.top = std::max(box.top, other.top);
    box.right = std::min(box.right, other.right);
    box.bottom = std::min(box.bottom, other.bottom);
    // Boxes that do not meet collapse to zero size instead of turning inside out. Columns 0 to 10
    // against 20 to 30 give left 20 and right 10, and right is then raised to 20, so loops over
    // the result do nothing.
    if (box.right < box.left)
        box.right = box.left;
    if (box.bottom < box.top)
        box.bottom = box.top;
}

HitBox box_intersection(const HitBox& a, const HitBox& b)
{
    HitBox box = a;
    intersect_box(box, b);
    return box;
}

// Turns the four corners about the center by an angle in radians and writes the upright box around
// them back into the two points passed in.
void rotated_box_bounds(math::Point2<int>& top_left, math::Point2<int>& bottom_right, const math::Point2<float>& center,
                        float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float xs[4] = {float(top_left.x()), float(bottom_right.x()), float(bottom_right.x()), float(top_left.x())};
    const float ys[4] = {float(top_left.y()), float(top_left.y()), float(bottom_right.y()), float(bottom_right.y())};
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (int i = 0; i < 4; ++i) {
        const float dx = xs[i] - center.x(), dy = ys[i] - center.y();
        const float x = center.x() + dx * c - dy * s, y = center.y() + dx * s + dy * c;
        // The first corner sets all four limits; the zeros they start with would otherwise count
        // as a corner.
        if (i == 0 || x < min_x)
            min_x = x;
        if (i == 0 || x > max_x)
            max_x = x;
        if (i == 0 || y < min_y)
            min_y = y;
        if (i == 0 || y > max_y)
            max_y = y;
    }
    // Floor rather than a plain cast, which would round negative values towards zero: -0.3 becomes
    // -1, not 0. The far corner is floored as well, so 12.7 becomes 12.
    top_left = {int(std::floor(min_x)), int(std::floor(min_y))};
    bottom_right = {int(std::floor(max_x)), int(std::floor(max_y))};
}

namespace {

// Works relative to the object's position until the last step: middle of the mask or of the
// object, hint offset, rotation, then position. A 40 by 20 mask with input offset (5, 3) on an
// unrotated object at (100, 200) gives (125, 213) without a hint offset.
math::Point2<int> object_point(RenderableSceneObject& object, bool with_hint_offset)
{
    int x = 0, y = 0;
    auto* material = dynamic_cast<MaterialSceneObject*>(&object);
    if (material)
        material->load_input_mask();
    if (material && material->input_mask()) {
        const auto& mask = material->input_mask();
        x = mask->GetWidth() / 2 + material->input_offset().x();
        y = mask->GetHeight() / 2 + material->input_offset().y();
    } else {
        x = object.dimensions().width() / 2;
        y = object.dimensions().height() / 2;
    }
    // Added before the rotation, so the hint offset turns with the object.
    if (with_hint_offset) {
        x += object.hint_offset().x();
        y += object.hint_offset().y();
    }
    // An unrotated object skips the float arithmetic and keeps its whole-number point.
    if (object.angle() != 0) {
        const float c = std::cos(object.angle()), s = std::sin(object.angle());
        const float dx = x - object.rotation_center().x(), dy = y - object.rotation_center().y();
        x = round_half_away(object.rotation_center().x() + dx * c - dy * s);
        y = round_half_away(object.rotation_center().y() + dx * s + dy * c);
    }
    return {x + object.position().x(), y + object.position().y()};
}

} // namespace

math::Point2<int> object_hint_point(RenderableSceneObject& object) { return object_point(object, true); }

math::Point2<int> object_touch_point(RenderableSceneObject& object) { return object_point(object, false); }

math::Point2<int> object_hint_screen_point(RenderableSceneObject& object)
{
    const math::Point2<int> p = object_hint_point(object);
    // The renderable supplies the mapping to the screen; without one the scene point is returned
    // unchanged.
    return object.renderable() ? object.renderable()->local_to_screen(p) : p;
}

// Returns an existing picture where there is one and otherwise draws the renderable into a new
// one, so a call can be costly. The result is null for a picture renderable that has no image.
std::shared_ptr<Sexy::Image> renderable_image(SceneObjectRenderableInterface& renderable)
{
    if (auto* one = dynamic_cast<SceneObjectRenderable*>(&renderable))
        return one->image();
    // A 3-D animation: its current frame drawn into a render target of the frame's bounds.
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(&renderable))
        if (auto frame = animated->snapshot())
            return frame;
    const math::Dimensions2<int> size = renderable.dimensions();
    // Negative dimensions are raised to 0 before the picture is created.
    auto image = std::make_shared<Sexy::MemoryImage>(std::max(size.width(), 0), std::max(size.height(), 0));
    const math::Point2<float> was = renderable.position();
    // Moved to the origin so that the drawing lands inside the new picture, whose corner is (0,
    // 0). The old position is put back afterwards, as the renderable is the live one of the scene.
    renderable.set_position(math::Point2<float>(0, 0));
    {
        Sexy::Graphics g(image.get());
        renderable.draw_if_visible(g);
    }
    renderable.set_position(was);
    return image;
}

// Without a renderable the three outputs are left untouched, so callers pass in an empty image and
// test it afterwards.
void object_hit_image(RenderableSceneObject& object, std::shared_ptr<Sexy::Image>& image, math::Point2<int>& position,
                      math::Vector2<float>& scale)
{
    const auto& renderable = object.renderable();
    if (!renderable)
        return;
    // The scale is read off as the screen size of a 1 by 1 local square: a result of 1.5 by 1.5
    // means each picture pixel spans one and a half screen pixels.
    const math::Dimensions2<float> unit = renderable->local_to_screen_size(math::Dimensions2<float>(1, 1));
    scale = {unit.width(), unit.height()};
    auto* material = dynamic_cast<MaterialSceneObject*>(&object);
    if (material)
        material->load_input_mask();
    if (material && material->input_mask()) {
        image = material->input_mask();
        // The mask offset is added before the conversion, because it is given in local units and
        // has to be scaled along with the position.
        position = renderable->local_to_screen(moved(renderable->int_position(), material->input_offset()));
        return;
    }
    position = renderable->local_to_screen(renderable->int_position());
    image = renderable_image(*renderable);
}

bool images_overlap(Sexy::Image* a, const math::Point2<int>& a_position, const math::Vector2<float>& a_scale,
                    Sexy::Image* b, const math::Point2<int>& b_position, const math::Vector2<float>& b_scale, int step)
{
    // A step below 1 would keep the loops from advancing, and the scales are used as divisors
    // below.
    if (!a || !b || step < 1 || a_scale.x() <= 0 || a_scale.y() <= 0 || b_scale.x() <= 0 || b_scale.y() <= 0)
        return false;
    auto box = [](Sexy::Image* image, const math::Point2<int>& at, const math::Vector2<float>& k) {
        // Rounded up so that a partly filled last column or row still counts: 10 pixels at scale
        // 0.75 make 7.5 and take 8.
        return HitBox{at.x(), at.y(), at.x() + int(std::ceil(image->GetWidth() * k.x())),
                      at.y() + int(std::ceil(image->GetHeight() * k.y()))};
    };
    const HitBox common = box_intersection(box(a, a_position, a_scale), box(b, b_position, b_scale));
    // Each screen point is mapped back into both pictures. For a picture at x 100 with scale 2,
    // screen column 107 is 3.5 and reads picture column 3. One point solid in both is enough.
    for (int y = common.top; y < common.bottom; y += step)
        for (int x = common.left; x < common.right; x += step)
            if (solid(a, int((x - a_position.x()) / a_scale.x()), int((y - a_position.y()) / a_scale.y())) &&
                solid(b, int((x - b_position.x()) / b_scale.x()), int((y - b_position.y()) / b_scale.y())))
                return true;
    return false;
}

// The picture part of shape_covers() for callers that have pictures instead of objects and choose
// their own step. Missing pictures or a step below 1 give false.
bool image_covers(Sexy::Image* upper, const math::Point2<int>& upper_position, Sexy::Image* lower,
                  const math::Point2<int>& lower_position, int step)
{
    if (!upper || !lower || step < 1)
        return false;
    const HitBox up = clip_to_screen(image_box(upper, upper_position));
    const HitBox low = clip_to_screen(image_box(lower, lower_position));
    if (box_intersection(up, low) != low)
        return false;
    return solid_under_solid(upper, upper_position, lower, lower_position, low, step);
}

bool objects_overlap(RenderableSceneObject& a, RenderableSceneObject& b, bool precise)
{
    std::shared_ptr<Sexy::Image> ia, ib;
    math::Point2<int> pa, pb;
    math::Vector2<float> ka(1, 1), kb(1, 1);
    object_hit_image(a, ia, pa, ka);
    object_hit_image(b, ib, pb, kb);
    // The precise test looks at every pixel. The quick one samples every eighth in both directions
    // and can miss a contact smaller than that.
    return ia && ib && images_overlap(ia.get(), pa, ka, ib.get(), pb, kb, precise ? 1 : 8);
}

bool object_overlaps_renderable(RenderableSceneObject& object, SceneObjectRenderableInterface& renderable, bool precise)
{
    std::shared_ptr<Sexy::Image> image;
    math::Point2<int> at;
    math::Vector2<float> k(1, 1);
    object_hit_image(object, image, at, k);
    const std::shared_ptr<Sexy::Image> other = renderable_image(renderable);
    return image && other &&
           images_overlap(image.get(), at, k, other.get(), renderable.int_position(),
                          {renderable.scale_x(), renderable.scale_y()}, precise ? 1 : 8);
}

// Both shapes are built anew on each call; code that compares many pairs keeps its CoverShapes
// instead.
bool object_covers(MaterialSceneObject& upper, MaterialSceneObject& lower)
{
    return shape_covers(cover_shape_of(upper), cover_shape_of(lower));
}

// The list must be in draw order, lowest first, because just the entries after the object are
// taken as lying above it. An object that is not in the list counts as not covered.
bool is_not_covered(const std::vector<std::shared_ptr<MaterialSceneObject>>& list, const MaterialSceneObject& object)
{
    bool met = false;
    for (const auto& entry : list) {
        if (!met) {
            met = entry.get() == &object;
            continue;
        }
        // Hidden entries cover nothing, while the visibility of the object itself plays no part.
        // The const_cast is needed because building a shape may load the input mask.
        if (entry && entry->is_visible() && object_covers(*entry, const_cast<MaterialSceneObject&>(object)))
            return false;
    }
    return true;
}

bool is_drawn_above(const std::shared_ptr<RenderableSceneObject>& held, const RenderableSceneObject& object)
{
    // With nothing visible held, the answer is true for any object. Otherwise the object must lie
    // strictly higher: two objects at level 5 give false.
    return !held || !held->is_visible() || object.deep_level() > held->deep_level();
}

bool accepts_input_in_mini_game(const logic::BaseScene& scene, const RenderableSceneObject& object)
{
    const auto* host = dynamic_cast<const MiniGameHost*>(&scene);
    // Input is refused in a single case: the scene is a host now playing a mini-game and the
    // object is on render layer 0.
    return !host || !host->plays_mini_game() || object.render_layer() != 0;
}

// An empty result means there is no zoom to apply: the renderable has no layers, the layer is
// negative or unknown, or zoom_chain() reports none.
std::shared_ptr<TransformationScope> make_auto_zoom_state(SceneObjectRenderableInterface& renderable, int layer)
{
    RenderLayers* layers = renderable.owner();
    if (!layers || layer < 0)
        return {};
    Renderer::ZoomChain chain;
    try {
        if (!layers->zoom_chain(layer, renderable.deep_level(), chain))
            return {};
    } catch (const std::out_of_range&) { // no such layer
        return {};
    }
    return std::make_shared<TransformationScope>(renderable, Renderer::ZoomMapping(chain));
}

// Gives the material objects from lowest to highest, without container frames. An object's index
// thus tells what lies above it, which the cover tests below rely on.
std::vector<std::shared_ptr<MaterialSceneObject>> drawn_material_objects(const logic::BaseScene& scene)
{
    std::vector<std::shared_ptr<MaterialSceneObject>> out;
    for (size_t i = 0; i < scene.objects_count(); ++i) {
        const auto& object = scene.object_at(unsigned(i));
        if (dynamic_cast<ContainerFrameSceneObject*>(object.get()))
            continue;
        if (auto material = std::dynamic_pointer_cast<MaterialSceneObject>(object))
            out.push_back(material);
    }
    // The sort must be stable so that objects on one level keep their scene order: levels 3, 1, 3
    // become 1, then the first 3, then the second.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() < b->deep_level(); });
    return out;
}

namespace {

// The scene's containers in scene order: an object lies in the first one that holds its name.
std::vector<const ContainerSceneObject*> scene_containers(const logic::BaseScene& scene)
{
    std::vector<const ContainerSceneObject*> out;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* c = dynamic_cast<const ContainerSceneObject*>(scene.object_at(unsigned(i)).get()))
            out.push_back(c);
    return out;
}

// Null means the object lies free in the scene. Comparing two results therefore also puts all free
// objects into one group.
const ContainerSceneObject* holder_of(const std::vector<const ContainerSceneObject*>& containers,
                                      const std::string& name)
{
    for (const ContainerSceneObject* c : containers)
        if (c->contains_item(name))
            return c;
    return nullptr;
}

// Gathers the containers on every call, which suits a single lookup; for many names, gather them
// once and use holder_of().
const ContainerSceneObject* container_of(const logic::BaseScene& scene, const std::string& name)
{
    return holder_of(scene_containers(scene), name);
}

// Objects of another type are passed over even if they bear the name, so the search goes on to the
// first match of type T.
template <class T>
std::shared_ptr<T> named(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto o = std::dynamic_pointer_cast<T>(scene.object_at(unsigned(i))); o && o->name() == name)
            return o;
    return nullptr;
}

} // namespace

void install_scene_cover_tests()
{
    // Records which objects could cover which, whatever is visible at the moment. The tests
    // further down ask about the present state.
    ObjectsStaticData::set_scene_builder([](const logic::BaseScene& scene, ObjectsStaticData::SceneStaticData& data) {
        const auto drawn = drawn_material_objects(scene);
        const auto containers = scene_containers(scene);
        std::vector<CoverShape> shapes;
        // Parallel to drawn and shapes: the same index means the same object in all three.
        std::vector<const ContainerSceneObject*> held_by;
        shapes.reserve(drawn.size());
        held_by.reserve(drawn.size());
        for (const auto& o : drawn) {
            o->load_input_mask();
            shapes.push_back(cover_shape_of(*o));
            held_by.push_back(holder_of(containers, o->name()));
        }
        // Names are compared once, in one sort: the objects are taken in name order, both as the
        // covered and as the covering ones, so the map and each of its sets grow at their ends.
        std::vector<size_t> by_name(drawn.size());
        std::iota(by_name.begin(), by_name.end(), size_t(0));
        std::stable_sort(by_name.begin(), by_name.end(),
                         [&](size_t x, size_t y) { return drawn[x]->name() < drawn[y]->name(); });
        for (size_t a : by_name) {
            ObjectsStaticData::Names* names = nullptr;
            for (size_t b : by_name) {
                // Both a and b are draw positions, so b <= a drops the object itself and
                // everything below it. Objects in different containers are not compared. The pixel
                // test is the dearest check and comes last.
                if (b <= a || held_by[b] != held_by[a] || !shape_covers(shapes[b], shapes[a]))
                    continue;
                // The entry is made at the first cover found, so an object that nothing covers
                // gets no entry in the map.
                if (!names)
                    names = &data.covers.try_emplace(data.covers.end(), drawn[a]->name())->second;
                names->emplace_hint(names->end(), drawn[b]->name());
            }
        }
    });
    ObjectsStaticData::CoverTests tests;
    tests.uncovered = [](const logic::BaseScene& scene, ObjectsStaticData::Names& out) {
        const auto drawn = drawn_material_objects(scene);
        // A shape is made when a test first needs it, so the masks of objects that nothing visible
        // lies over stay unloaded.
        std::vector<std::optional<CoverShape>> shapes(drawn.size());
        // The references stay valid while a second shape is built, because the vector has its full
        // size from the start and is never resized.
        auto shape = [&](size_t i) -> const CoverShape& {
            if (!shapes[i])
                shapes[i] = cover_shape_of(*drawn[i]);
            return *shapes[i];
        };
        for (size_t i = 0; i < drawn.size(); ++i) {
            bool covered = false;
            // Visibility is tested before shape() is called, and the search stops at the first
            // cover, so no more masks are loaded than needed.
            for (size_t j = i + 1; j < drawn.size() && !covered; ++j)
                covered = drawn[j]->is_visible() && shape_covers(shape(j), shape(i));
            if (!covered)
                out.insert(drawn[i]->name());
        }
    };
    // Three answers: -1 when the scene has no material object of that name, 0 when it is not
    // covered, 1 when it is.
    tests.covered_now = [](const logic::BaseScene& scene, const std::string& name) {
        const auto object = named<MaterialSceneObject>(scene, name);
        if (!object)
            return -1;
        return is_not_covered(drawn_material_objects(scene), *object) ? 0 : 1;
    };
    tests.cover_shows = [](const logic::BaseScene& scene, const std::string& name) {
        const auto object = named<RenderableSceneObject>(scene, name);
        if (!object)
            return false;
        if (object->is_visible())
            return true;
        // An invisible object still counts as showing if it lies in a container that does not list
        // it as hidden. One that lies in no container does not.
        const ContainerSceneObject* container = container_of(scene, name);
        return container && !container->contains_hidden_item(name);
    };
    ObjectsStaticData::set_cover_tests(std::move(tests));
}

} // namespace tovak::popcap_game::kr_engine
