#include "game/logic/GameObjects.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/render/BaseRenderable.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tovak::popcap_game::kr_engine {

void LeastGameObject::save(io::OStream& out) const { out.write_i32_le(0); }

void LeastGameObject::load(io::IStream& in) { io::read_block_version(in, class_name(), 0); }

std::shared_ptr<popcap::Control> ZoomedContentFactory::create(const std::string& type, const std::string& path) const
{
    auto found = creators_.find(type);
    if (type.empty() || found == creators_.end() || !found->second)
        return {};
    const auto* game = dynamic_cast<const PlayTimeSource*>(owner());
    const std::shared_ptr<logic::BaseScene> scene = game ? game->current_scene() : nullptr;
    popcap::PopCapPropertyHolder node(path, scene ? scene->name() : std::string());
    return found->second(node);
}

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

std::string InventoryItemGameObject::target_cursor(const std::string& target) const
{
    const UseEntry* e = use_entry(target);
    return e ? e->over_object_cursor : "normal";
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

void InventoryItemGameObject::add_target_scene(const std::string& target, const std::string& scene)
{
    auto found = entries_.find(target);
    if (found == entries_.end())
        return;
    UseEntry& entry = found->second;
    std::set<std::string> names(entry.scene_names.begin(), entry.scene_names.end());
    names.insert(scene);
    entry.scene_names.assign(names.begin(), names.end());
    if (entry.node_path.empty())
        return;
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : "; ") + name;
    popcap::PopCapPropertyHolder node(entry.node_path, entry.manager_id);
    if (node.properties())
        node.get_property("scene_name", joined, {})->set_value(joined);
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

namespace {

InventoryGameObject::ActionAnswer& inventory_answer()
{
    static InventoryGameObject::ActionAnswer answer;
    return answer;
}

} // namespace

static InventoryGameObject::ShowControllerMaker& show_controller_maker()
{
    static InventoryGameObject::ShowControllerMaker maker;
    return maker;
}

InventoryGameObject::InventoryGameObject()
{
    if (const ShowControllerMaker& maker = show_controller_maker())
        show_controller_ = maker(*this);
}

void InventoryGameObject::set_show_controller_maker(ShowControllerMaker maker)
{
    show_controller_maker() = std::move(maker);
}
InventoryGameObject::~InventoryGameObject() = default;

void InventoryGameObject::set_action_answer(ActionAnswer answer) { inventory_answer() = std::move(answer); }

void InventoryGameObject::attach()
{
    LeastGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    connections_ = std::make_unique<logic::PacketActionRegistrator>(&actions_dispatcher());
    const auto answer = [this](const logic::BaseAction& action) {
        if (const ActionAnswer& installed = inventory_answer())
            installed(*this, action);
    };
    connections_->add(ids::click_inventory_item, answer);
    connections_->add(ids::custom_action, answer);
}

void InventoryGameObject::detach()
{
    connections_.reset();
    LeastGameObject::detach();
}

void InventoryGameObject::add_item_object(const ItemObject& item)
{
    if (item)
        item_objects_[item->name()] = item;
}

InventoryGameObject::ItemObject InventoryGameObject::item_object(const std::string& name) const
{
    auto found = item_objects_.find(name);
    return found == item_objects_.end() ? nullptr : found->second;
}

void InventoryGameObject::remove_item_object(const std::string& name) { item_objects_.erase(name); }

void InventoryGameObject::remove_item_by_name(const std::string& name)
{
    auto found = std::find(items_.begin(), items_.end(), name);
    if (found != items_.end())
        items_.erase(found);
}

std::string TouchModeGameObject::find_exit_near(const math::Point2<int>& point, int radius) const
{
    for (const auto& [exit, at] : exit_hints_) {
        const double dx = double(at.x()) - point.x(), dy = double(at.y()) - point.y();
        if (int(std::sqrt(dx * dx + dy * dy)) <= radius)
            return exit;
    }
    return {};
}

void HintGameObject::add_charge(float amount) { charge_ = std::clamp(charge_ + amount, 0.0f, 1.0f); }

void HintGameObject::add_hint_renderable(std::shared_ptr<BaseRenderable> marker, int layer, bool with_inventory,
                                         bool with_sound)
{
    if (!marker)
        return;
    if (owner() && owner()->session())
        owner()->session()->actions_dispatcher().dispatch(RenderableAction(marker, 0, layer));
    if (with_inventory && owner())
        if (auto inventory = find_game_object<InventoryGameObject>(*owner()); inventory && inventory->show_controller())
            inventory->show_controller()->show(int(inventory->slots_count()), 1.0f);
    hint_sound_due_ = hint_sound_due_ || with_sound;
    hint_renderables_.push_back(std::move(marker));
}

void HintGameObject::hint_renderables(std::vector<std::shared_ptr<BaseRenderable>>& out)
{
    std::erase_if(hint_renderables_, [](const std::shared_ptr<BaseRenderable>& r) { return r->is_dead(); });
    out.insert(out.end(), hint_renderables_.begin(), hint_renderables_.end());
}

void InventoryControl::show_item_slot(const std::string& item, bool show)
{
    if (show)
        hidden_slots_.erase(item);
    else
        hidden_slots_.insert(item);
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
        if (!holds_item(name))
            item_objects_.erase(name);
        return;
    }
}

void InventoryGameObject::add_item(const std::shared_ptr<InventoryItemGameObject>& item, const std::string& key)
{
    if (!item)
        return;
    add_item(item->name(), key);
    item_objects_[item->name()] = item;
}

int InventoryGameObject::find_slot(const std::string& top_item) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].items.empty() && slots_[i].items.back() == top_item)
            return int(i);
    return -1;
}

void InventoryGameObject::scroll_to_slot(int index)
{
    const int window = std::max(visible_slots_, 1);
    if (index < first_visible_)
        first_visible_ = index;
    else if (index >= first_visible_ + window)
        first_visible_ = index - window + 1;
    first_visible_ = std::max(first_visible_, 0);
}

math::Box2<int> InventoryGameObject::panel_spot(int panel_index) const
{
    return panel_index >= 0 && size_t(panel_index) < spots_.size() ? spots_[size_t(panel_index)] : math::Box2<int>();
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

bool InventoryGameObject::compound_parts(const std::string& item, std::string& first, std::string& second) const
{
    auto found = compounds_.find(item);
    if (found == compounds_.end())
        return false;
    first = found->second.first;
    second = found->second.second;
    return true;
}

} // namespace tovak::popcap_game::kr_engine
