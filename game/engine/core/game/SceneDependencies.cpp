#include "game/engine/core/game/SceneDependencies.h"

#include "game/engine/core/game/KestrelRoadGame.h"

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

} // namespace tovak::popcap_game::kr_engine
