#pragma once
// The finders of the engine's look-ups (util/Lookups.h) over the engine's own container and fader
// classes: the open close-up of a scene and the container it shows.
#include <memory>

namespace tovak::popcap_game::logic {
class BaseScene;
class BaseSceneObject;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject;
class ContainerFaderSceneObject;

std::shared_ptr<ContainerFaderSceneObject> find_open_container_fader(const logic::BaseScene& scene);
std::shared_ptr<ContainerSceneObject> find_open_container(const logic::BaseScene& scene);
bool is_container_fader(const logic::BaseSceneObject* object);

} // namespace tovak::popcap_game::kr_engine
