#pragma once
// Which objects of a scene hide which: an object is covered by a later-drawn object of the same
// container whose shape overlaps it where they are drawn. The game's static object data asks this
// for its covers and its records of uncovered objects.
#include "game/logic/ObjectsStaticData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

// The scene's renderable objects in draw order (deep level, then the scene's order).
std::vector<std::shared_ptr<RenderableSceneObject>> objects_in_draw_order(const logic::BaseScene& scene);
// The covers of every object: the later objects of its container (or of none) that overlap it.
void build_scene_covers(const logic::BaseScene& scene, ObjectsStaticData::SceneStaticData& data);
// Covered now by a visible, clickable object drawn after it; empty when the scene lacks the object.
std::optional<bool> object_covered_now(const logic::BaseScene& scene, const std::string& name);
// Installs the two above (and the shown test of a covering object) as the static data's hooks.
void install_scene_cover_hooks();

} // namespace tovak::popcap_game::kr_engine
