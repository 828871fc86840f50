#include "game/engine/objects/ObjectHitTests.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/render/RenderLayers.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

math::Point2<int> moved(const math::Point2<int>& p, const math::Vector2<int>& v)
{
    return {p.x() + v.x(), p.y() + v.y()};
}

bool solid(Sexy::Image* image, int x, int y) { return image_hit_test(image, {x, y}); }

HitBox image_box(Sexy::Image* image, const math::Point2<int>& at)
{
    return {at.x(), at.y(), at.x() + image->GetWidth(), at.y() + image->GetHeight()};
}

HitBox clip_to_screen(HitBox box)
{
    if (Sexy::gSexyAppBase && Sexy::gSexyAppBase->mWidth > 0 && Sexy::gSexyAppBase->mHeight > 0)
        intersect_box(box, {0, 0, Sexy::gSexyAppBase->mWidth, Sexy::gSexyAppBase->mHeight});
    return box;
}

// What an object covers for the cover test: a picture at a place, or a bare box.
struct Shape {
    std::shared_ptr<Sexy::Image> image;
    math::Point2<int> position;
    HitBox box;
    bool present = false;
};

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
        shape.present = shape.image != nullptr;
        return shape;
    }
    const math::Point2<int> at = renderable->int_position();
    const math::Dimensions2<int> size = renderable->dimensions();
    shape.box = {at.x(), at.y(), at.x() + size.width(), at.y() + size.height()};
    shape.present = true;
    return shape;
}

} // namespace

void intersect_box(HitBox& box, const HitBox& other)
{
    box.left = std::max(box.left, other.left);
    box.top = std::max(box.top, other.top);
    box.right = std::min(box.right, other.right);
    box.bottom = std::min(box.bottom, other.bottom);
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
        if (i == 0 || x < min_x)
            min_x = x;
        if (i == 0 || x > max_x)
            max_x = x;
        if (i == 0 || y < min_y)
            min_y = y;
        if (i == 0 || y > max_y)
            max_y = y;
    }
    top_left = {int(std::floor(min_x)), int(std::floor(min_y))};
    bottom_right = {int(std::floor(max_x)), int(std::floor(max_y))};
}

math::Point2<int> object_hint_point(RenderableSceneObject& object)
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
    x += object.hint_offset().x();
    y += object.hint_offset().y();
    if (object.angle() != 0) {
        const float c = std::cos(object.angle()), s = std::sin(object.angle());
        const float dx = x - object.rotation_center().x(), dy = y - object.rotation_center().y();
        x = round_half_away(object.rotation_center().x() + dx * c - dy * s);
        y = round_half_away(object.rotation_center().y() + dx * s + dy * c);
    }
    return {x + object.position().x(), y + object.position().y()};
}

math::Point2<int> object_hint_screen_point(RenderableSceneObject& object)
{
    const math::Point2<int> p = object_hint_point(object);
    return object.renderable() ? object.renderable()->local_to_screen(p) : p;
}

std::shared_ptr<Sexy::Image> renderable_image(SceneObjectRenderableInterface& renderable)
{
    if (auto* one = dynamic_cast<SceneObjectRenderable*>(&renderable))
        return one->image();
    // A 3-D animation: its current frame drawn into a render target of the frame's bounds.
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(&renderable))
        if (auto frame = animated->snapshot())
            return frame;
    const math::Dimensions2<int> size = renderable.dimensions();
    auto image = std::make_shared<Sexy::MemoryImage>(std::max(size.width(), 0), std::max(size.height(), 0));
    const math::Point2<float> was = renderable.position();
    renderable.set_position(math::Point2<float>(0, 0));
    {
        Sexy::Graphics g(image.get());
        renderable.draw_if_visible(g);
    }
    renderable.set_position(was);
    return image;
}

void object_hit_image(RenderableSceneObject& object, std::shared_ptr<Sexy::Image>& image, math::Point2<int>& position,
                      math::Vector2<float>& scale)
{
    const auto& renderable = object.renderable();
    if (!renderable)
        return;
    const math::Dimensions2<float> unit = renderable->local_to_screen_size(math::Dimensions2<float>(1, 1));
    scale = {unit.width(), unit.height()};
    auto* material = dynamic_cast<MaterialSceneObject*>(&object);
    if (material)
        material->load_input_mask();
    if (material && material->input_mask()) {
        image = material->input_mask();
        position = renderable->local_to_screen(moved(renderable->int_position(), material->input_offset()));
        return;
    }
    position = renderable->local_to_screen(renderable->int_position());
    image = renderable_image(*renderable);
}

bool images_overlap(Sexy::Image* a, const math::Point2<int>& a_position, const math::Vector2<float>& a_scale,
                    Sexy::Image* b, const math::Point2<int>& b_position, const math::Vector2<float>& b_scale, int step)
{
    if (!a || !b || step < 1 || a_scale.x() <= 0 || a_scale.y() <= 0 || b_scale.x() <= 0 || b_scale.y() <= 0)
        return false;
    auto box = [](Sexy::Image* image, const math::Point2<int>& at, const math::Vector2<float>& k) {
        return HitBox{at.x(), at.y(), at.x() + int(std::ceil(image->GetWidth() * k.x())),
                      at.y() + int(std::ceil(image->GetHeight() * k.y()))};
    };
    const HitBox common = box_intersection(box(a, a_position, a_scale), box(b, b_position, b_scale));
    for (int y = common.top; y < common.bottom; y += step)
        for (int x = common.left; x < common.right; x += step)
            if (solid(a, int((x - a_position.x()) / a_scale.x()), int((y - a_position.y()) / a_scale.y())) &&
                solid(b, int((x - b_position.x()) / b_scale.x()), int((y - b_position.y()) / b_scale.y())))
                return true;
    return false;
}

bool image_covers(Sexy::Image* upper, const math::Point2<int>& upper_position, Sexy::Image* lower,
                  const math::Point2<int>& lower_position, int step)
{
    if (!upper || !lower || step < 1)
        return false;
    const HitBox up = clip_to_screen(image_box(upper, upper_position));
    const HitBox low = clip_to_screen(image_box(lower, lower_position));
    if (box_intersection(up, low) != low)
        return false;
    for (int y = low.top; y < low.bottom; y += step)
        for (int x = low.left; x < low.right; x += step)
            if (solid(lower, x - lower_position.x(), y - lower_position.y()) &&
                !solid(upper, x - upper_position.x(), y - upper_position.y()))
                return false;
    return true;
}

bool objects_overlap(RenderableSceneObject& a, RenderableSceneObject& b, bool precise)
{
    std::shared_ptr<Sexy::Image> ia, ib;
    math::Point2<int> pa, pb;
    math::Vector2<float> ka(1, 1), kb(1, 1);
    object_hit_image(a, ia, pa, ka);
    object_hit_image(b, ib, pb, kb);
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

bool object_covers(MaterialSceneObject& upper, MaterialSceneObject& lower)
{
    const Shape up = shape_of(upper), low = shape_of(lower);
    if (!up.present || !low.present)
        return false;
    if (up.image && low.image)
        return image_covers(up.image.get(), up.position, low.image.get(), low.position, 8);
    if (!up.image && low.image) {
        const HitBox lower_box = image_box(low.image.get(), low.position);
        return box_intersection(up.box, lower_box) == lower_box;
    }
    if (up.image && !low.image)
        return box_intersection(image_box(up.image.get(), up.position), low.box) == low.box;
    return box_intersection(up.box, low.box) == low.box;
}

bool is_not_covered(const std::vector<std::shared_ptr<MaterialSceneObject>>& list, const MaterialSceneObject& object)
{
    bool met = false;
    for (const auto& entry : list) {
        if (!met) {
            met = entry.get() == &object;
            continue;
        }
        if (entry && entry->is_visible() && object_covers(*entry, const_cast<MaterialSceneObject&>(object)))
            return false;
    }
    return true;
}

bool is_drawn_above(const std::shared_ptr<RenderableSceneObject>& held, const RenderableSceneObject& object)
{
    return !held || !held->is_visible() || object.deep_level() > held->deep_level();
}

bool accepts_input_in_mini_game(const logic::BaseScene& scene, const RenderableSceneObject& object)
{
    const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(&scene);
    return !engine_scene || !engine_scene->mini_game() || object.render_layer() != 0;
}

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
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() < b->deep_level(); });
    return out;
}

namespace {

const ContainerSceneObject* container_of(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* c = dynamic_cast<const ContainerSceneObject*>(scene.object_at(unsigned(i)).get());
            c && c->contains_item(name))
            return c;
    return nullptr;
}

template <class T>
std::shared_ptr<T> named(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto o = std::dynamic_pointer_cast<T>(scene.object_at(unsigned(i))); o && o->name() == name)
            return o;
    return nullptr;
}

} // namespace

void collect_change_scene_targets(const std::string& scene, std::map<std::string, std::string>& targets)
{
    auto* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(scene) : nullptr;
    if (!manager)
        return;
    auto text = [](const properties::Properties& node, const char* key, bool* present = nullptr) {
        auto attribute = node.find_property(key);
        if (present)
            *present = attribute != nullptr;
        return attribute ? attribute->value().str() : std::string();
    };
    for (const auto& node : manager->nodes()) {
        const std::string path = node->path().str();
        std::string plain = path; // without a number suffix such as "_2"
        const size_t cut = plain.find_last_not_of("0123456789");
        if (cut != std::string::npos && cut + 1 < plain.size() && plain[cut] == '_')
            plain.erase(cut);
        const std::string tail = "/change_scene";
        if (plain.size() < tail.size() || plain.compare(plain.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        bool has_active = false;
        if (text(*node, "active", &has_active) != "true" && has_active)
            continue;
        const auto owner = manager->find(plain.substr(0, plain.size() - tail.size()));
        bool has_actions = false;
        const std::string actions = owner ? text(*owner, "actions", &has_actions) : std::string();
        if (!has_actions)
            continue;
        std::vector<std::string> names;
        split_list(names, actions);
        const std::string own = path.substr(path.rfind('/') + 1);
        if (std::find(names.begin(), names.end(), own) == names.end())
            continue;
        targets[path] = text(*node, "name");
    }
}

void install_scene_cover_tests()
{
    ObjectsStaticData::set_scene_builder([](const logic::BaseScene& scene, ObjectsStaticData::SceneStaticData& data) {
        collect_change_scene_targets(scene.name(), data.change_scene_targets);
        const auto drawn = drawn_material_objects(scene);
        std::vector<const ContainerSceneObject*> containers;
        for (const auto& o : drawn) {
            o->load_input_mask();
            containers.push_back(container_of(scene, o->name()));
        }
        for (size_t a = 0; a < drawn.size(); ++a)
            for (size_t b = a + 1; b < drawn.size(); ++b)
                if (containers[b] == containers[a] && object_covers(*drawn[b], *drawn[a]))
                    data.covers[drawn[a]->name()].insert(drawn[b]->name());
    });
    ObjectsStaticData::CoverTests tests;
    tests.uncovered = [](const logic::BaseScene& scene, ObjectsStaticData::Names& out) {
        const auto drawn = drawn_material_objects(scene);
        for (const auto& o : drawn)
            if (is_not_covered(drawn, *o))
                out.insert(o->name());
    };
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
        const ContainerSceneObject* container = container_of(scene, name);
        return container && !container->contains_hidden_item(name);
    };
    ObjectsStaticData::set_cover_tests(std::move(tests));
}

} // namespace tovak::popcap_game::kr_engine
