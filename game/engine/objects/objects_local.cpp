/*
 * Gives scene objects their shared lookups: pixel tests, debug switches, and the way from an
 * object to its scene, action bus or property node. The lookups answer null when a link is absent,
 * so callers test the result before use. The two overrides are process-wide and affect every
 * caller until set back.
 */
#include "game/engine/objects/objects_local.h"

#include <typeinfo>

#include "game/engine/objects/ObjectScene.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include "app/ConfigValue.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "tovak/CachedCast.h"

namespace tovak::popcap_game::kr_engine {

bool image_hit_test(Sexy::Image* image, const math::Point2<int>& point)
{
    // The upper bounds are exclusive: an image 10 wide accepts x from 0 to 9. This check also
    // keeps the index into the bits in range, as point (3, 2) there reads element 23.
    if (!image || point.x() < 0 || point.y() < 0 || point.x() >= image->GetWidth() || point.y() >= image->GetHeight())
        return false;
    // A plain memory image answers only through its bits.
    if (auto* memory = dynamic_cast<Sexy::MemoryImage*>(image); memory && typeid(*memory) == typeid(Sexy::MemoryImage))
        return (memory->GetBits()[point.y() * memory->GetWidth() + point.x()] >> 24) != 0;
    return image->is_opaque_at(point.x(), point.y());
}

namespace {
// A negative value defers to the configuration, 1 means on, and other non-negative values mean
// off.
int g_design_override = -1;
int g_whole_group_override = -1;
} // namespace

bool in_design_mode() { return g_design_override >= 0 ? g_design_override == 1 : popcap::config::design_mode.value(); }
void override_design_mode(int value) { g_design_override = value; }
bool want_whole_group()
{
    return g_whole_group_override >= 0 ? g_whole_group_override == 1 : popcap::config::collect_whole_group.value();
}
void override_collect_whole_group(int value) { g_whole_group_override = value; }

logic::ActionDispatcher* dispatcher_of(const logic::BaseSceneObject& object)
{
    // The chain runs from object to scene to game to session, and each link may be missing. The
    // returned bus belongs to the session, so it must not be kept beyond it.
    logic::BaseScene* scene = object.owner();
    if (!scene || !scene->owner() || !scene->owner()->session())
        return nullptr;
    return &scene->owner()->session()->actions_dispatcher();
}

ObjectScene* object_scene(const logic::BaseSceneObject& object)
{
    return cached_dynamic_cast<ObjectScene>(object.owner());
}

std::shared_ptr<popcap::PopCapPropertyHolder> existing_holder(const std::string& path, const std::string& manager_id)
{
    properties::PropertyManager* manager = popcap::property_manager(manager_id);
    if (!manager || !manager->find(path))
        return nullptr;
    return std::make_shared<popcap::PopCapPropertyHolder>(path, manager_id);
}

} // namespace tovak::popcap_game::kr_engine
