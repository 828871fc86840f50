#pragma once
// The conditions a scene depends on, with their state now, as the developer's scene restart lists
// them: the marks of the scene's marks holder, the game's global marks and the visibility of the
// scene's objects. Each list takes the names of the scene's condition nodes in its level file and
// of the matching attribute of its control list, one record per name in name order.
#include "game/engine/core/data/LevelData.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;

// What the listing asks of a scene's marks holder.
class MarksHolder {
public:
    virtual ~MarksHolder() = default;
    virtual bool has_mark(const std::string& mark) const = 0;
};

void list_marks_dependencies(const MarksHolder& holder, const std::string& scene, SceneDependencies& out);
void list_global_marks_dependencies(const KestrelRoadGame& game, const std::string& scene, SceneDependencies& out);
// The scene's container objects, in the scene's order, may show items that start hidden.
void list_object_visibility_dependencies(const std::string& scene, const std::vector<std::string>& containers,
                                         SceneDependencies& out);

} // namespace tovak::popcap_game::kr_engine
