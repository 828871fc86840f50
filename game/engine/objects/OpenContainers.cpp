#include "game/engine/objects/OpenContainers.h"

#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/util/Lookups.h"

namespace tovak::popcap_game::kr_engine {

// The open close-up is asked for every frame (the inventory panel, the hints): the faders among the
// scene's objects are collected once for each revision of its objects, in the scene's order; which
// of them is open is worked out on every call.
std::shared_ptr<ContainerFaderSceneObject> find_open_container_fader(const logic::BaseScene& scene)
{
    struct Collected {
        uint64_t revision = 0;
        std::vector<std::weak_ptr<ContainerFaderSceneObject>> faders;
    };
    thread_local Collected collected;
    if (collected.revision != scene.objects_revision()) {
        std::vector<std::shared_ptr<ContainerFaderSceneObject>> faders;
        collect_scene_objects<ContainerFaderSceneObject>(scene, faders);
        collected.faders.assign(faders.begin(), faders.end());
        collected.revision = scene.objects_revision();
    }
    std::vector<std::shared_ptr<ContainerFaderSceneObject>> faders;
    faders.reserve(collected.faders.size());
    for (const auto& weak : collected.faders)
        if (auto fader = weak.lock())
            faders.push_back(std::move(fader));
    return open_fader_of(faders);
}

std::shared_ptr<ContainerSceneObject> find_open_container(const logic::BaseScene& scene)
{
    return find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(scene);
}

bool is_container_fader(const logic::BaseSceneObject* object)
{
    return dynamic_cast<const ContainerFaderSceneObject*>(object) != nullptr;
}

} // namespace tovak::popcap_game::kr_engine
