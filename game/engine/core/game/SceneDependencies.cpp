#include "game/engine/core/game/SceneDependencies.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/objects/TakeableSceneObject.h"

#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

std::set<std::string> names_of(const std::string& scene, const char* kind, const char* control_attribute)
{
    std::set<std::string> names;
    level_condition_names(scene, kind, names);
    control_list_names(scene, control_attribute, names);
    return names;
}

} // namespace

void list_marks_dependencies(const MarksHolder& holder, const std::string& scene, SceneDependencies& out)
{
    append_dependencies(
        "marks", names_of(scene, "marks", "local_marks"),
        [&](const std::string& name) { return holder.has_mark(name); }, out);
}

void list_global_marks_dependencies(const KestrelRoadGame& game, const std::string& scene, SceneDependencies& out)
{
    append_dependencies(
        "global_marks", names_of(scene, "global_marks", "global_marks"),
        [&](const std::string& name) { return game.has_global_mark(name); }, out);
}

void list_object_visibility_dependencies(const std::string& scene, const std::vector<std::string>& containers,
                                         SceneDependencies& out)
{
    append_dependencies(
        "object_visibility", names_of(scene, "object_visibility", "object_visibility"),
        [&](const std::string& name) { return object_visible_at_start(scene, name, containers); }, out);
}

bool check_scene_dependencies(const logic::BaseScene& scene, std::string& object, std::string& missing)
{
    std::set<std::string> drawn;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto renderable = std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(unsigned(i))))
            drawn.insert(renderable->name());
    for (size_t i = 0; i < scene.objects_count(); ++i) {
        auto item = std::dynamic_pointer_cast<ItemByNameSceneObject>(scene.object_at(unsigned(i)));
        if (!item)
            continue;
        for (const std::string& dependency : item->dependencies())
            if (!drawn.count(dependency)) {
                object = item->name();
                missing = dependency;
                return true;
            }
    }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
