/*
 * Lets other code plug in a condition evaluator and an input mask refresh, and tests whether two
 * objects touch where they are drawn. Each hook has a defined behaviour while it is unset, so
 * callers need not check. For the crossing test both sides are reduced to a Footprint in screen
 * coordinates, and the shared area is then sampled point by point.
 */
#include "game/engine/objects/ObjectSceneHooks.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "sexy/Image.h"
#include "tovak/HookSlot.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

constinit tovak::HookSlot<ConditionsTest> conditions_hook;

constinit tovak::HookSlot<InputMaskLayerRefresh> refresh_hook;

// The picture by which an object is tested where it is drawn: its box on the screen and its image
// (none: the whole box counts).
struct Footprint {
    int left = 0, top = 0, width = 0, height = 0;
    Sexy::Image* image = nullptr;
    // Owns the image behind the raw pointer, so the pointer stays valid as long as the footprint
    // does.
    std::shared_ptr<Sexy::Image> keep;
};

void footprint_of(SceneObjectRenderableInterface& renderable, Footprint& out);

bool footprint_of(RenderableSceneObject& object, Footprint& out)
{
    const auto& renderable = object.renderable();
    if (!renderable)
        return false;
    const math::Point2<int> at = renderable->int_position();
    if (auto* material = dynamic_cast<MaterialSceneObject*>(&object)) {
        // Must come before input_mask() is read, so that a mask not yet loaded is used as well.
        material->load_input_mask();
        if (const std::shared_ptr<Sexy::Image>& mask = material->input_mask()) {
            const math::Vector2<int>& offset = material->input_offset();
            out = {at.x() + offset.x(), at.y() + offset.y(), mask->GetWidth(), mask->GetHeight(), mask.get(), mask};
            return true;
        }
    }
    // Reached by material objects without a mask too; they are tested by their picture or box like
    // other objects.
    footprint_of(*renderable, out);
    return true;
}

void footprint_of(SceneObjectRenderableInterface& renderable, Footprint& out)
{
    const math::Point2<int> at = renderable.int_position();
    if (auto* picture = dynamic_cast<SceneObjectRenderable*>(&renderable))
        if (const std::shared_ptr<Sexy::Image>& image = picture->image()) {
            out = {at.x(), at.y(), image->GetWidth(), image->GetHeight(), image.get(), image};
            return;
        }
    const math::Dimensions2<int> size = renderable.dimensions();
    out = {at.x(), at.y(), size.width(), size.height(), nullptr, nullptr};
}

bool opaque_at(const Footprint& f, int x, int y)
{
    // The screen point is made relative to the image's corner. Without an image each point of the
    // box counts as hit.
    return !f.image || image_hit_test(f.image, {x - f.left, y - f.top});
}

} // namespace

ConditionsTest set_conditions_test(ConditionsTest test) { return conditions_hook.set(std::move(test)); }

InputMaskLayerRefresh set_input_mask_layer_refresh(InputMaskLayerRefresh refresh)
{
    return refresh_hook.set(std::move(refresh));
}

// Without an evaluator a record holds only when its "conditions" text is missing or empty, so an
// actual condition counts as not met.
bool test_object_conditions(const NamedProperties& record, logic::BaseScene* scene)
{
    if (conditions_hook())
        return conditions_hook()(record, scene);
    static const BasicStrDup conditions_key(std::string("conditions"));
    std::string conditions;
    return !record.get_text(conditions_key, conditions) || conditions.empty();
}

void refresh_input_mask_layer(logic::BaseScene& scene)
{
    if (refresh_hook())
        refresh_hook()(scene);
}

namespace {

bool footprints_cross(const Footprint& a, const Footprint& b, bool exact)
{
    // The quick test looks at every eighth pixel in both directions: a shared area from 0 to 20 is
    // tried at 0, 8 and 16. It can miss a small contact that the exact test finds.
    const int step = exact ? 1 : 8;
    const int left = std::max(a.left, b.left), top = std::max(a.top, b.top);
    const int right = std::min(a.left + a.width, b.left + b.width);
    const int bottom = std::min(a.top + a.height, b.top + b.height);
    // If the boxes do not meet, bottom <= top or right <= left, so no point is tried and the
    // result is false.
    for (int y = top; y < bottom; y += step)
        for (int x = left; x < right; x += step)
            if (opaque_at(a, x, y) && opaque_at(b, x, y))
                return true;
    return false;
}

} // namespace

// False when either object has no renderable.
bool objects_crossing(RenderableSceneObject& first, RenderableSceneObject& second, bool exact)
{
    Footprint a, b;
    return footprint_of(first, a) && footprint_of(second, b) && footprints_cross(a, b, exact);
}

bool objects_crossing(RenderableSceneObject& object, SceneObjectRenderableInterface& renderable, bool exact)
{
    Footprint a, b;
    if (!footprint_of(object, a))
        return false;
    // A bare renderable has no input mask to consult, so its picture or box is used.
    footprint_of(renderable, b);
    return footprints_cross(a, b, exact);
}

} // namespace tovak::popcap_game::kr_engine
