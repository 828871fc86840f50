#pragma once
// Questions asked of action lists and scene data without running anything: does an object still
// have something to do, would its actions offer a hint, which inventory items have actions of the
// common scene for objects of a scene and on which objects, where does an action lead, and is any
// object missing on which an item to find depends.
#include "game/engine/base/data/EngineServices.h"
#include "game/logic/ObjectsStaticData.h"

#include "resources/NamedProperties.h"
#include "tovak/BasicStrDup.h"

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class MaterialSceneObject;

using QueryActionPtr = std::shared_ptr<NamedProperties>;
using ScenePort = ObjectsStaticData::ScenePort;

// An "execute_once" action already run in the scene.
bool already_run(const NamedProperties& action, const ActionScene* scene);
// Some action is not already run and its "active" flag and conditions hold; false for none.
bool has_runnable_action(const std::vector<QueryActionPtr>& actions, ActionScene* scene);
// By the hint search mode: 0 the first action marked for hints that can run; 1 the only runnable
// action is a "set_hint" of a name not offered yet; 2 any runnable "set_hint" of such a name.
bool actions_offer_hint(const std::vector<QueryActionPtr>& actions, ActionScene* scene);
bool actions_offer_hint(const std::list<QueryActionPtr>& actions, ActionScene* scene);
// The hint conditions of the object's current state hold and its actions offer a hint.
bool object_offers_hint(MaterialSceneObject& object, ActionScene* scene);

// The objects of the scene on which the item has actions in the common scene.
void global_item_targets(const std::string& item, const std::string& scene_name, std::set<std::string>& out);
// The items that have actions in the common scene on objects of the scene.
void global_items_used_by_scene(const logic::BaseScene& scene, std::set<std::string>& out);

// The objects' static data hold a change of scene for the action's "prop_base" in the scene; a
// path whose conditions fail answers for its "else_actions/change_scene".
bool action_change_scene_target(const NamedProperties& action, ActionScene& scene, std::string* target = nullptr);
// The scene ports the objects' static data list for the scene (objects whose actions lead to
// another scene), and whether a port leads somewhere now: the conditions of one of its actions (or
// of an else branch) hold.
std::vector<ScenePort> scene_ports(ActionScene& scene);
bool scene_port_available(const ScenePort& port, ActionScene& scene);
// Some action of the object's current state leads to another scene (the first one's target).
bool any_property_matches(MaterialSceneObject& object, ActionScene& scene, std::string* target = nullptr);

// An item to find by name depends on a name that is no takeable object of the scene; the first
// such pair in name order.
bool check_scene_dependencies(const logic::BaseScene& scene, std::string& object_name, std::string& dependency);

} // namespace tovak::popcap_game::kr_engine
