#pragma once
// The marks of the global map: which scenes still hold work for the player and why (the reason a
// marker shows), and which show a hidden-object-scene entrance. A scene off the map leaves its
// reason on the last map scene of the way to it, as "scene[reason]". Computed when the map opens.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/support/GlobalMapResources.h"

#include <map>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;
class MapWalkGame;
class MaterialSceneObject;

struct GlobalMapScene {
    std::string map_scene; // where the player stands on the map
    std::string chapter;   // the chapter shown; empty when none is found
};

struct GlobalMapMarks {
    std::map<std::string, std::string> scene_reasons; // map scene -> reason text
    std::set<std::string> hos_scenes;
};

bool is_hos_object(const MaterialSceneObject& object);
bool is_map_scene(const GlobalMapResourcesParser& map, const std::string& scene);
bool has_unmapped_scene(const GlobalMapResourcesParser& map, const std::set<std::string>& scenes);
// The first runnable action shows a hidden-object entrance of the scene or starts it blinking.
bool actions_reveal_hos(KestrelRoadScene& scene, const ActionList& actions);
// A visible entrance, or the waiting or visit actions reveal one.
bool scene_has_hos_to_do(const MapWalkGame& game, KestrelRoadScene& scene);

// The current scene, else the last map scene the map object remembers; the chapter told by
// "set_global_map_chapter" wins over the scene's own.
GlobalMapScene find_map_scene(const GlobalMapResourcesParser& map, const std::string& current_scene,
                              const std::string& remembered_map_scene, const std::string& told_chapter);

GlobalMapMarks find_scene_marks(MapWalkGame& game, const GlobalMapResourcesParser& map, const std::string& map_scene);

} // namespace tovak::popcap_game::kr_engine
