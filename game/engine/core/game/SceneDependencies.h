#pragma once
// The conditions a scene depends on, with their state now, as the developer's scene restart lists
// them: the marks of the scene's marks holder, the game's global marks, the visibility of the
// scene's objects and the global inventory items the scene uses. Each list takes the names of the scene's condition nodes in its level file and
// of the matching attribute of its control list, one record per name in name order.
#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class BaseInventoryGameObject;
class KestrelRoadGame;
class KestrelRoadScene;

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
// The global inventory items used by the scene and those of its control list's "global_inv_items",
// each 1 when the inventory (which may be null) holds it. With the property editor on, the
// attribute "global_inv_items" of the control list offers the global items.
void list_global_item_dependencies(const KestrelRoadScene& scene, const BaseInventoryGameObject* inventory,
                                   SceneDependencies& out);

// The global inventory items (cleared first) whose inventory actions name a material object of the
// scene: every node of the common scene's tree whose path ends in "/inventory_actions" and whose
// "objects" list holds such a name gives the path element before "/inventory_actions".
void global_items_used_by_scene(const KestrelRoadScene& scene, std::set<std::string>& items);

// The scenes the scene leads to (cleared first): those of change_scene_names and, when the scene's
// tree is registered, the target of every exit the scene has read. None without a registered tree.
void neighbour_scene_names(const logic::BaseScene& scene, std::set<std::string>& names);

} // namespace tovak::popcap_game::kr_engine
