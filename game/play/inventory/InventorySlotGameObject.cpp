/*
 * Reads a slot's settings from property nodes and keeps them as action lists and per-target rules,
 * from which the query methods answer. attach() opens the holders under property_path(), and their
 * updaters pass text to the read methods, which open a further holder for each listed target. The
 * current state has a node of its own, which update() reads again after set_state(). detach()
 * releases the slot's own holders and its use targets.
 */
#include "game/play/inventory/InventorySlotGameObject.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/logic/Constants.h"
#include "game/logic/GameResourcesSetup.h"

#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string normal_state = "normal";
const std::string item_in_hand_path = "root/common/item_in_hand";

// One shared empty list lets the over and leave look-ups return a reference even when the object
// has no entry.
const InventorySlotGameObject::ActionList& no_actions()
{
    static const InventorySlotGameObject::ActionList none;
    return none;
}

// T cannot be deduced from the callable, so callers name it: bool for flags, const std::string&
// for text.
template <class T, class F>
properties::PropertyValueUpdaterPtr updater(F f)
{
    return std::make_shared<properties::PropertyValueUpdater<T>>(std::move(f));
}

} // namespace

InventorySlotGameObject::InventorySlotGameObject() : state_(normal_state) {}

// An updater can hold the shared cell locked while the slot is destroyed, so the cell's pointer is
// nulled too. This is why the updaters test both the lock and the pointer behind it.
InventorySlotGameObject::~InventorySlotGameObject() { *self_ = nullptr; }

// Only the state's name is saved. Targets and action lists are read from the properties again by
// attach().
void InventorySlotGameObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_string(state_.str());
}

void InventorySlotGameObject::load(io::IStream& in)
{
    io::read_block_version(in, "InventorySlotGameObject", 0);
    std::string state;
    in.read_string(state);
    state_ = BasicStrDup(state);
    // A pending reread is dropped because attach() reads the node of the loaded state itself.
    state_changed_ = false;
}

void InventorySlotGameObject::update(float dt)
{
    (void)dt;
    if (state_changed_) {
        // The flag is cleared before reading, so a set_state() made during the read is kept for
        // the next update.
        state_changed_ = false;
        read_state();
    }
}

// The reread waits for the next update(), so several calls in between cost one read, of the last
// state. Until then click_actions_ still belongs to the previous state's node. Setting the same
// state again also causes a reread.
void InventorySlotGameObject::set_state(const std::string& state)
{
    state_ = BasicStrDup(state);
    state_changed_ = true;
}

// The path and scene come from virtual methods of the derived classes, so their item must be set
// or loaded before this runs.
void InventorySlotGameObject::attach()
{
    BaseInventorySlotGameObject::attach();
    const std::string path = property_path().str();
    const std::string manager = scene_name().str();
    read_state();
    // Each list's node is paired with the template node of the same name before the holders below
    // open it.
    for (const char* list :
         {"inventory_actions", "inventory_on_leave_actions", "inventory_on_over_actions", "inventory_take_actions"})
        popcap::register_property_view(path + "/" + list, manager,
                                       std::string("root/templates/object_types/inventory_object/") + list);
    // Captured weakly, so an updater neither keeps the cell alive nor reaches a slot that is gone.
    const std::weak_ptr<InventorySlotGameObject*> self = self_;
    take_actions_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path + "/inventory_take_actions", manager);
    take_actions_holder_->value("actions", std::string(), updater<const std::string&>([self](const std::string& t) {
                                    if (auto s = self.lock(); s && *s)
                                        (*s)->read_take_actions(t);
                                }));
    // The holder is stored in its member before the value is requested, because read_use_targets()
    // takes the base path from that member. With no holder the base would be empty and a target
    // "door" would get the path "/door".
    inventory_actions_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path + "/inventory_actions", manager);
    inventory_actions_holder_->value("objects", std::string(),
                                     updater<const std::string&>([self](const std::string& t) {
                                         if (auto s = self.lock(); s && *s)
                                             (*s)->read_use_targets(t);
                                     }));
    on_over_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path + "/inventory_on_over_actions", manager);
    on_over_holder_->value("objects", std::string(), updater<const std::string&>([self](const std::string& t) {
                               if (auto s = self.lock(); s && *s)
                                   (*s)->read_over_targets(t);
                           }));
    on_leave_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path + "/inventory_on_leave_actions", manager);
    on_leave_holder_->value("objects", std::string(), updater<const std::string&>([self](const std::string& t) {
                                if (auto s = self.lock(); s && *s)
                                    (*s)->read_leave_targets(t);
                            }));
    // The editor offers the scene's material objects as use targets.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(
            *registry, inventory_actions_holder_->path().str(), "objects",
            std::make_shared<MaterialSceneObjectsPropertyValueSelecter>(false, true, false));
}

// Once the use targets are cleared, use_entry() finds nothing and the queries give their answers
// for unknown targets.
void InventorySlotGameObject::detach()
{
    use_targets_.clear();
    state_holder_.reset();
    take_actions_holder_.reset();
    inventory_actions_holder_.reset();
    on_over_holder_.reset();
    on_leave_holder_.reset();
    BaseInventorySlotGameObject::detach();
}

void InventorySlotGameObject::read_state()
{
    const std::string manager = scene_name().str();
    // Replacing the holder lets go of the previous state's node. State "normal" is read from
    // "states/normal" under the slot's path.
    state_holder_ =
        std::make_shared<popcap::PopCapPropertyHolder>(property_path().str() + "/states/" + state_.str(), manager);
    properties::Properties* node = state_holder_->properties();
    if (design_mode() && node) {
        // An older "click_actions" becomes the default of "actions" once.
        if (auto older = node->find_property("click_actions"); older && !older->is_converted()) {
            state_holder_->value("actions", older->value().str());
            older->set_link_flag(true);
        }
        // Only the normal state gets a starter action, and only if its node still has no "actions"
        // after the step above. The action's own subnode carries this slot's item name.
        if (state_.str() == normal_state && !node->find_property("actions")) {
            state_holder_->value("actions", "take_from_inventory");
            popcap::PopCapPropertyHolder take(state_holder_->path().str() + "/take_from_inventory",
                                              state_holder_->manager_id());
            take.value("name", item_name().str());
            take.value("just_select", "false");
            take.value("drag", "true");
            take.float_value("action_delay", -1.0f);
        }
    }
    const std::weak_ptr<InventorySlotGameObject*> self = self_;
    state_holder_->value("actions", std::string(), updater<const std::string&>([self](const std::string& t) {
                             if (auto s = self.lock(); s && *s)
                                 (*s)->read_click_actions(t);
                         }));
}

void InventorySlotGameObject::read_click_actions(const std::string& text)
{
    // Without a holder there is no path to read the actions against, so the text is ignored and
    // click_actions_ stays as it was.
    if (!state_holder_)
        return;
    read_actions(text, state_holder_->path().str(), scene_name().str(), click_actions_);
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, state_holder_->path().str(), "click_actions",
                                            ActionsPropertyValueSelecter::instance());
}

void InventorySlotGameObject::read_take_actions(const std::string& text)
{
    if (take_actions_holder_)
        read_actions(text, take_actions_holder_->path().str(), scene_name().str(), take_actions_);
}

void InventorySlotGameObject::read_target_actions(const std::string& text, ObjectData& entry)
{
    // The result goes into the list the entry points at, so both the holder and the list must be
    // present.
    if (entry.holder && entry.actions)
        read_actions(text, entry.holder->path().str(), scene_name().str(), *entry.actions);
}

// Brings the use targets in line with the text: new names are added, known ones keep their entry
// and holder, and names no longer listed are dropped at the end. Going from "door; key" to "key;
// lamp" leaves key untouched, adds lamp and erases door.
void InventorySlotGameObject::read_use_targets(const std::string& text)
{
    std::vector<std::string> names;
    split_list(names, text);
    // These two names are added to every list, so they get entries even for empty text and survive
    // the final clean-up.
    names.push_back("default");
    names.push_back("any_click");
    std::set<std::string> listed(names.begin(), names.end());
    const std::string manager = scene_name().str();
    const std::string base = inventory_actions_holder_ ? inventory_actions_holder_->path().str() : std::string();
    popcap::PopCapPropertyHolder common(item_in_hand_path, ids::common_property_manager_id);
    if (design_mode())
        common.value("over_object_cursor", normal_state);
    const std::weak_ptr<InventorySlotGameObject*> self = self_;
    for (const std::string& name : names) {
        const BasicStrDup key(name);
        // The count check skips known targets and also a name that occurs twice in the same text.
        if (name.empty() || use_targets_.count(key))
            continue;
        ObjectData& entry = use_targets_[key];
        entry.name = key;
        // The entry only points at its list, which stays in use_actions_ when the entry is erased.
        // A target that is listed again later gets the same list back.
        entry.actions = &use_actions_[name];
        entry.remove_after_use = true;
        entry.need_fly_back = true;
        entry.over_object_cursor = BasicStrDup(normal_state);
        const std::string path = base + "/" + name;
        popcap::register_property_view(path, manager, "root/templates/inventory_action");
        popcap::register_property_view(path, manager,
                                       "root/templates/object_types/inventory_object/inventory_actions/" + name);
        entry.holder = std::make_shared<popcap::PopCapPropertyHolder>(path, manager);
        popcap::PopCapPropertyHolder& holder = *entry.holder;
        // An attribute missing in the target's node takes the common node's value.
        const auto inherited = [&](const char* attribute, const std::string& fallback) {
            // The result only serves as the default handed to the holder, so the fallback will do
            // when the target has the attribute itself. If only the common node has need_fly_back,
            // as "false", that text is returned and the default becomes false.
            properties::Properties* own = holder.properties();
            properties::Properties* shared = common.properties();
            if (own && own->find_property(attribute))
                return fallback;
            if (shared)
                if (auto found = shared->find_property(attribute))
                    return found->value().str();
            return fallback;
        };
        if (design_mode() && name == "default" && holder.properties() && !holder.properties()->find_property("actions"))
            holder.value("actions", "random_hint");
        // The updater keeps the target's name, not a reference to its entry, and looks it up on
        // each call, since the entry may have been erased by then.
        const BasicStrDup target = key;
        holder.value("actions", std::string(), updater<const std::string&>([self, target](const std::string& t) {
                         if (auto s = self.lock(); s && *s)
                             if (auto found = (*s)->use_targets_.find(target); found != (*s)->use_targets_.end())
                                 (*s)->read_target_actions(t, found->second);
                     }));
        // Special targets take no attributes from their node. The scene "not_target" makes
        // is_target_in_scene() false for a scene of any other name.
        if (is_special_target(name)) {
            entry.scene_name = BasicStrDup(std::string("not_target"));
            continue;
        }
        // Wraps a setter into an updater body: it checks that the slot is alive, finds the
        // target's entry by name, and only then applies the setter. If either is gone, the value
        // is ignored.
        const auto field = [self, target](auto member) {
            return [self, target, member](auto value) {
                if (auto s = self.lock(); s && *s)
                    if (auto found = (*s)->use_targets_.find(target); found != (*s)->use_targets_.end())
                        member(found->second, value);
            };
        };
        holder.bool_value("remove_after_use", inherited("remove_after_use", "true") == "true",
                          updater<bool>(field([](ObjectData& e, bool v) { e.remove_after_use = v; })));
        holder.bool_value("need_fly_back", inherited("need_fly_back", "true") == "true",
                          updater<bool>(field([](ObjectData& e, bool v) { e.need_fly_back = v; })));
        holder.bool_value("remove_from_inventory", inherited("remove_from_inventory", "false") == "true",
                          updater<bool>(field([](ObjectData& e, bool v) { e.remove_from_inventory = v; })));
        holder.value("scene_name", inherited("scene_name", std::string()),
                     updater<const std::string&>(
                         field([](ObjectData& e, const std::string& v) { e.scene_name = BasicStrDup(v); })));
        holder.value("over_object_cursor", inherited("over_object_cursor", normal_state),
                     updater<const std::string&>(
                         field([](ObjectData& e, const std::string& v) { e.over_object_cursor = BasicStrDup(v); })));
        if (design_mode()) {
            // Design mode writes contradictory flags back in agreement: leaving the inventory
            // implies leaving the hand, and flying back requires leaving the hand but staying in
            // the inventory. With remove_from_inventory true, remove_after_use false and
            // need_fly_back true, the first step writes remove_after_use as "true" and the second
            // need_fly_back as "false".
            if (entry.remove_from_inventory && !entry.remove_after_use)
                holder.get_property("remove_after_use", "true", {})->set_value("true");
            if (entry.need_fly_back && (!entry.remove_after_use || entry.remove_from_inventory))
                holder.get_property("need_fly_back", "false", {})->set_value("false");
        }
    }
    // erase() returns the following iterator, so the loop can go on after dropping an entry.
    for (auto it = use_targets_.begin(); it != use_targets_.end();)
        it = listed.count(it->first.str()) ? std::next(it) : use_targets_.erase(it);
}

void InventorySlotGameObject::read_over_targets(const std::string& text)
{
    read_side_targets(text, over_targets_, over_actions_, on_over_holder_.get());
}

void InventorySlotGameObject::read_leave_targets(const std::string& text)
{
    read_side_targets(text, leave_targets_, leave_actions_, on_leave_holder_.get());
}

// Adds and drops entries as read_use_targets() does, but without the two built-in names, the
// templates and the flags; a target here has only actions.
void InventorySlotGameObject::read_side_targets(const std::string& text, Targets& targets,
                                                std::map<std::string, ActionList>& lists,
                                                const popcap::PopCapPropertyHolder* node)
{
    std::vector<std::string> names;
    split_list(names, text);
    const std::set<std::string> listed(names.begin(), names.end());
    const std::string base = node ? node->path().str() : std::string();
    const std::weak_ptr<InventorySlotGameObject*> self = self_;
    Targets* which = &targets;
    for (const std::string& name : names) {
        const BasicStrDup key(name);
        if (name.empty() || targets.count(key))
            continue;
        ObjectData& entry = targets[key];
        entry.name = key;
        entry.actions = &lists[name];
        entry.holder = std::make_shared<popcap::PopCapPropertyHolder>(base + "/" + name, scene_name().str());
        // The updater captures which map is meant as a flag and picks that map from the live slot,
        // so it holds no reference into a slot that may be gone.
        const bool over = which == &over_targets_;
        entry.holder->value("actions", std::string(),
                            updater<const std::string&>([self, key, over](const std::string& t) {
                                if (auto s = self.lock(); s && *s) {
                                    Targets& in = over ? (*s)->over_targets_ : (*s)->leave_targets_;
                                    if (auto found = in.find(key); found != in.end())
                                        (*s)->read_target_actions(t, found->second);
                                }
                            }));
    }
    for (auto it = targets.begin(); it != targets.end();)
        it = listed.count(it->first.str()) ? std::next(it) : targets.erase(it);
}

// The pointer leads into use_targets_, so it must not be kept across a reread of the targets or a
// detach().
const InventorySlotGameObject::ObjectData* InventorySlotGameObject::use_entry(const std::string& target) const
{
    auto found = use_targets_.find(BasicStrDup(target));
    return found == use_targets_.end() ? nullptr : &found->second;
}

// An unknown target counts as removing the item. A known one keeps it in the hand only when both
// flags are false.
bool InventorySlotGameObject::removes_from_hand(const std::string& target) const
{
    const ObjectData* e = use_entry(target);
    return !e || e->remove_after_use || e->remove_from_inventory;
}

// True for an unknown target. Otherwise all three flags must agree: with need_fly_back true but
// remove_after_use false the item stays in the hand, so the answer is false.
bool InventorySlotGameObject::flies_back(const std::string& target) const
{
    const ObjectData* e = use_entry(target);
    return !e || (e->need_fly_back && e->remove_after_use && !e->remove_from_inventory);
}

// Unlike the two queries above, an unknown target gives false here, so the item stays in the
// inventory.
bool InventorySlotGameObject::removes_from_inventory(const std::string& target) const
{
    const ObjectData* e = use_entry(target);
    return e && e->remove_from_inventory;
}

BasicStrDup InventorySlotGameObject::over_object_cursor(const std::string& target) const
{
    const ObjectData* e = use_entry(target);
    return e ? e->over_object_cursor : BasicStrDup(normal_state);
}

std::shared_ptr<popcap::PopCapPropertyHolder> InventorySlotGameObject::target_holder(const std::string& target) const
{
    // The caller shares ownership, so the holder stays usable even if the entry is erased later.
    const ObjectData* e = use_entry(target);
    return e ? e->holder : nullptr;
}

void InventorySlotGameObject::target_scenes(const std::string& target, std::set<std::string>& out) const
{
    // Clearing first means an unknown target yields an empty set, not the caller's old contents.
    out.clear();
    if (const ObjectData* e = use_entry(target))
        set_string_list(out, e->scene_name.str());
}

bool InventorySlotGameObject::is_target_in_scene(const std::string& target, const std::string& scene) const
{
    std::set<std::string> scenes;
    target_scenes(target, scenes);
    // An empty set means no restriction. With hall and attic recorded, hall gives true and cellar
    // false; with nothing recorded, or an unknown target, each scene gives true.
    return scenes.empty() || scenes.count(scene) != 0;
}

// Adding a scene to a target that had none restricts it to that scene.
void InventorySlotGameObject::add_target_scene(const std::string& target, const std::string& scene)
{
    const ObjectData* e = use_entry(target);
    if (!e || !e->holder)
        return;
    std::set<std::string> scenes;
    target_scenes(target, scenes);
    // The set drops duplicates and sorts the names, so adding attic to hall is written as "attic;
    // hall".
    scenes.insert(scene);
    std::string joined;
    for (const std::string& each : scenes)
        joined += (joined.empty() ? "" : "; ") + each;
    // The text goes to the property, not to the entry; the entry's scene_name is set by the
    // updater that read_use_targets() installed.
    e->holder->get_property("scene_name", std::string(), {})->set_value(joined);
}

// Null means the target is unknown, while a known target without actions gives an empty list.
const InventorySlotGameObject::ActionList* InventorySlotGameObject::target_actions(const std::string& target) const
{
    const ObjectData* e = use_entry(target);
    return e ? e->actions : nullptr;
}

// The built-in "default" and "any_click" are among the names once the targets have been read.
std::vector<std::string> InventorySlotGameObject::use_target_names() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : use_targets_)
        names.push_back(name.str());
    return names;
}

// An object without an entry gives the shared empty list, so callers can loop over the result
// without a check.
const InventorySlotGameObject::ActionList& InventorySlotGameObject::over_actions_of(const std::string& object) const
{
    auto found = over_targets_.find(BasicStrDup(object));
    return found == over_targets_.end() || !found->second.actions ? no_actions() : *found->second.actions;
}

const InventorySlotGameObject::ActionList& InventorySlotGameObject::leave_actions_of(const std::string& object) const
{
    auto found = leave_targets_.find(BasicStrDup(object));
    return found == leave_targets_.end() || !found->second.actions ? no_actions() : *found->second.actions;
}

} // namespace tovak::popcap_game::kr_engine
