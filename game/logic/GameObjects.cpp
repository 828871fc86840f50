#include "game/logic/GameObjects.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void LeastGameObject::save(io::OStream& out) const { out.write_i32_le(0); }

void LeastGameObject::load(io::IStream& in) { io::read_block_version(in, class_name(), 0); }

const InventoryItemGameObject::UseEntry* InventoryItemGameObject::use_entry(const std::string& target) const
{
    auto found = entries_.find(target);
    return found == entries_.end() ? nullptr : &found->second;
}

bool InventoryItemGameObject::empties_hand_after_use(const std::string& target) const
{
    const UseEntry* e = use_entry(target);
    return !e || e->remove_after_use || e->remove_from_inventory;
}

bool InventoryItemGameObject::flies_back_after_use(const std::string& target) const
{
    const UseEntry* e = use_entry(target);
    return !e || (e->need_fly_back && e->remove_after_use && !e->remove_from_inventory);
}

bool InventoryItemGameObject::removed_after_use(const std::string& target) const
{
    const UseEntry* e = use_entry(target);
    return e && e->remove_from_inventory;
}

bool InventoryItemGameObject::applies_in_scene(const std::string& target, const std::string& scene) const
{
    const UseEntry* e = use_entry(target);
    return !e || e->scene_names.empty() ||
           std::find(e->scene_names.begin(), e->scene_names.end(), scene) != e->scene_names.end();
}

const InventoryItemGameObject::ActionList& InventoryItemGameObject::over_actions(const std::string& target) const
{
    static const ActionList none;
    auto found = over_.find(target);
    return found == over_.end() ? none : found->second;
}

const InventoryItemGameObject::ActionList& InventoryItemGameObject::leave_actions(const std::string& target) const
{
    static const ActionList none;
    auto found = leave_.find(target);
    return found == leave_.end() ? none : found->second;
}

void InventoryGameObject::remove_item_by_name(const std::string& name)
{
    auto found = std::find(items_.begin(), items_.end(), name);
    if (found != items_.end())
        items_.erase(found);
}

void HintGameObject::add_charge(float amount) { charge_ = std::clamp(charge_ + amount, 0.0f, 1.0f); }

} // namespace tovak::popcap_game::kr_engine
