#include "game/logic/GameObjects.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void LeastGameObject::save(io::OStream& out) const { out.write_i32_le(0); }

void LeastGameObject::load(io::IStream& in) { io::read_block_version(in, class_name(), 0); }

void HintGameObject::add_charge(float amount) { charge_ = std::clamp(charge_ + amount, 0.0f, 1.0f); }

void InventoryShowController::show(int slot_position, float seconds)
{
    (void)seconds;
    ++holds_;
    position_ = slot_position;
}

void InventoryShowController::release()
{
    if (holds_ > 0)
        --holds_;
}

void InventoryGameObject::add_item(const std::string& name, const std::string& key, bool by_kind)
{
    for (Slot& slot : slots_)
        if (slot.key == key) {
            slot.items.push_back(name);
            return;
        }
    slots_.push_back({key, {name}, by_kind});
}

void InventoryGameObject::remove_item(const std::string& name)
{
    for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
        auto found = std::find(slot->items.begin(), slot->items.end(), name);
        if (found == slot->items.end())
            continue;
        slot->items.erase(found);
        if (slot->items.empty())
            slots_.erase(slot);
        return;
    }
}

int InventoryGameObject::find_slot(const std::string& top_item) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].items.empty() && slots_[i].items.back() == top_item)
            return int(i);
    return -1;
}

bool InventoryGameObject::holds_item(const std::string& name) const
{
    for (const Slot& slot : slots_)
        if (std::find(slot.items.begin(), slot.items.end(), name) != slot.items.end())
            return true;
    return false;
}

void InventoryGameObject::move_slot(size_t from, size_t to)
{
    if (from >= slots_.size() || to >= slots_.size())
        return;
    Slot moved = std::move(slots_[from]);
    slots_.erase(slots_.begin() + std::ptrdiff_t(from));
    slots_.insert(slots_.begin() + std::ptrdiff_t(to), std::move(moved));
}

void InventoryGameObject::set_item_takeable(const std::string& name, bool takeable)
{
    int& count = locks_[name];
    count += takeable ? -1 : 1;
    if (count <= 0)
        locks_.erase(name);
}

} // namespace tovak::popcap_game::kr_engine
