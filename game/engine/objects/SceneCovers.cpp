/*
 * Finds which renderable objects of a scene lie over others, from their draw order and whether
 * their shapes cross. build_scene_covers records the pairs for the static data, while
 * object_covered_now answers for one object from what is visible at the moment. Both reach
 * ObjectsStaticData as hooks, so install_scene_cover_hooks has to run before that data can use
 * them.
 */
#include "game/engine/objects/SceneCovers.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectSceneHooks.h"

#include "game/logic/ObjectTree.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

const ContainerSceneObject* container_of(const std::vector<std::shared_ptr<RenderableSceneObject>>& objects,
                                         const std::string& name)
{
    // The first container that lists the name wins; null means the object lies in no container.
    for (const auto& o : objects)
        if (auto* c = dynamic_cast<const ContainerSceneObject*>(o.get()); c && c->items().count(name))
            return c;
    return nullptr;
}

void load_masks(RenderableSceneObject& object)
{
    // A mask already present is kept, so calling this again for each pair does not load it twice.
    if (auto* material = dynamic_cast<MaterialSceneObject*>(&object); material && !material->input_mask())
        material->load_input_mask();
}

} // namespace

std::vector<std::shared_ptr<RenderableSceneObject>> objects_in_draw_order(const logic::BaseScene& scene)
{
    std::vector<std::shared_ptr<RenderableSceneObject>> out;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto o = std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(static_cast<unsigned>(i))))
            out.push_back(o);
    // The sort must be stable: objects of equal deep level keep the scene's order, which decides
    // which of them counts as later.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() < b->deep_level(); });
    return out;
}

void build_scene_covers(const logic::BaseScene& scene, ObjectsStaticData::SceneStaticData& data)
{
    const auto objects = objects_in_draw_order(scene);
    for (size_t i = 0; i < objects.size(); ++i) {
        RenderableSceneObject& a = *objects[i];
        load_masks(a);
        const ContainerSceneObject* holder = container_of(objects, a.name());
        for (size_t j = i + 1; j < objects.size(); ++j) {
            RenderableSceneObject& b = *objects[j];
            load_masks(b);
            // Two objects outside any container both give null and so count as one group. An
            // object that nothing covers gets no entry in covers.
            if (container_of(objects, b.name()) == holder && objects_crossing(b, a))
                data.covers[a.name()].insert(b.name());
        }
    }
}

std::optional<bool> object_covered_now(const logic::BaseScene& scene, const std::string& name)
{
    const auto objects = objects_in_draw_order(scene);
    auto at = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o->name() == name; });
    if (at == objects.end())
        return std::nullopt;
    // Containers are not compared here, unlike in build_scene_covers; a hidden object or one that
    // is no MaterialSceneObject covers nothing.
    for (auto later = at + 1; later != objects.end(); ++later)
        if ((*later)->is_visible() && dynamic_cast<MaterialSceneObject*>(later->get()) &&
            objects_crossing(**later, **at))
            return true;
    return false;
}

void install_scene_cover_hooks()
{
    ObjectsStaticData::set_scene_builder(build_scene_covers);
    ObjectsStaticData::CoverQueries queries;
    queries.draw_order = [](const logic::BaseScene& scene) {
        std::vector<std::string> names;
        for (const auto& o : objects_in_draw_order(scene))
            names.push_back(o->name());
        return names;
    };
    queries.covered_now = object_covered_now;
    queries.covering_shown = [](const logic::BaseScene& scene, const std::string& name) {
        const auto objects = objects_in_draw_order(scene);
        auto at = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o->name() == name; });
        if (at == objects.end())
            return false;
        if ((*at)->is_visible())
            return true;
        const ContainerSceneObject* c = container_of(objects, name);
        // An object that is not visible itself still counts as shown while its container lists it
        // and does not have it among the hidden items.
        return c && !c->hidden_items().count(name);
    };
    ObjectsStaticData::set_cover_queries(std::move(queries));
}

} // namespace tovak::popcap_game::kr_engine
