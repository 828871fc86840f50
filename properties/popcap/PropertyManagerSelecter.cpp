/*
 * Maps ids to property managers and hands out shared path holders made on them. An id goes through
 * one alias step, then to its entry, which owns the manager and the holders made so far; a Holders
 * object keeps the result of that lookup and repeats it when changes_ has moved on. The selecter's
 * lookups and changes run under its recursive lock. The free functions at the end work through the
 * installed selecter and move properties between the common and language managers.
 */
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/HookSlot.h"

#include "properties/popcap/PopCapPropertyManager.h"

#include <atomic>

namespace tovak::popcap {

using properties::PropertyManager;
using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// Built on the first call, so code that runs during static initialisation can already use it.
std::shared_ptr<PropertyManagerSelecter>& instance_slot()
{
    static std::shared_ptr<PropertyManagerSelecter> s;
    return s;
}

// constinit has the slot ready before any dynamic initialiser runs, so a hook can be set from
// another static constructor.
constinit tovak::HookSlot<PropertyManagerSelecter::ManagerHook> manager_hook;

PropertyManager& default_manager()
{
    static PropertyManager m;
    return m;
}

} // namespace

PropertyManagerSelecter* PropertyManagerSelecter::instance() { return instance_slot().get(); }
void PropertyManagerSelecter::set_instance(std::shared_ptr<PropertyManagerSelecter> s)
{
    instance_slot() = std::move(s);
}
PropertyManagerSelecter::ManagerHook PropertyManagerSelecter::set_manager_hook(ManagerHook h)
{
    return manager_hook.set(std::move(h));
}

PropertyManagerSelecter::~PropertyManagerSelecter()
{
    // Holders go before their managers.
    for (auto& [id, entry] : entries_)
        entry.holders.clear();
}

// The list is a copy, but its pointers keep no manager alive: each is good while its id stays
// registered.
std::vector<properties::PropertyManager*> PropertyManagerSelecter::managers()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<properties::PropertyManager*> out;
    for (auto& [id, entry] : entries_)
        if (entry.manager)
            out.push_back(entry.manager.get());
    return out;
}

std::vector<std::string> PropertyManagerSelecter::ids()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<std::string> out;
    for (auto& [id, entry] : entries_)
        if (entry.manager)
            out.push_back(id);
    return out;
}

// Follows one alias and stops: with a -> b and b -> c, a gives b, not c. An alias wins over an
// entry of the same name. The result refers either to the argument or to the map's own string, so
// the argument has to outlive its use.
const std::string& PropertyManagerSelecter::resolve(const std::string& id) const
{
    auto it = aliases_.find(id);
    return it == aliases_.end() ? id : it->second;
}

PropertyManager* PropertyManagerSelecter::manager(const std::string& id)
{
    Lock lock(lock_);
    return find_manager(id);
}

PropertyManager* PropertyManagerSelecter::find_manager(const std::string& id)
{
    // The empty id is answered before the alias step, so an alias of "" has no effect here.
    if (id.empty()) {
        PropertyManager& m = default_manager();
        m.set_read_only();
        return &m;
    }
    auto it = entries_.find(resolve(id));
    return it == entries_.end() ? nullptr : it->second.manager.get();
}

bool PropertyManagerSelecter::add(const std::string& id, const std::string& file_name)
{
    Lock lock(lock_);
    if (entries_.count(id) || aliases_.count(id))
        return false;
    auto manager = std::make_shared<PopCapPropertyManager>();
    // Opening comes before the first write to the maps, so an exception thrown here leaves the
    // selecter as it was.
    manager->open(file_name);
    if (read_only_)
        manager->set_read_only();
    entries_[id].manager = manager;
    // A file added under a second id now answers with that later id.
    files_[file_name] = id;
    managers_.push_back(manager);
    ++changes_;
    // The hook runs with the lock held and the entry complete. The lock is recursive, so the hook
    // may call back into the selecter on this thread.
    if (manager_hook())
        manager_hook()(id, *manager, true);
    return true;
}

bool PropertyManagerSelecter::remove(const std::string& id)
{
    Lock lock(lock_);
    if (aliases_.count(id))
        return false;
    auto it = entries_.find(id);
    if (it == entries_.end())
        return false;
    // The cached holders were built on the manager, so they are dropped while it still exists. m
    // then keeps it alive for the hook, after both the list and the entry have given it up.
    it->second.holders.clear();
    if (std::shared_ptr<PropertyManager> m = it->second.manager) {
        if (manager_hook())
            manager_hook()(id, *m, false);
        managers_.remove(m);
        it->second.manager.reset();
    }
    entries_.erase(it);
    ++changes_;
    for (auto f = files_.begin(); f != files_.end(); ++f)
        if (f->second == id) {
            files_.erase(f);
            break;
        }
    return true;
}

void PropertyManagerSelecter::import(const std::string& target_path, const std::string& target_id,
                                     const std::string& source_path, const std::string& source_id)
{
    Lock lock(lock_);
    PropertyManager* target = find_manager(target_id);
    PropertyManager* source = find_manager(source_id);
    if (!target || !source)
        return;
    // The source is looked up before the target node is made, so a missing source leaves no empty
    // node behind.
    const PropertyManager::NodePtr from = source->find(source_path);
    if (!from)
        return;
    PropertyManager::NodePtr to = target->find(target_path);
    if (!to)
        to = target->create_node(target_path);
    to->import_properties(*from);
}

// The target is not checked, so an alias may be set before its manager is added. A second call for
// the same alias replaces the first.
void PropertyManagerSelecter::add_alias(const std::string& target_id, const std::string& alias_id)
{
    Lock lock(lock_);
    aliases_[alias_id] = target_id;
}

std::string PropertyManagerSelecter::id_of_file(const std::string& file_name)
{
    Lock lock(lock_);
    auto it = files_.find(file_name);
    return it == files_.end() ? std::string() : it->second;
}

// The returned reference points into a std::map, whose elements stay put when others are inserted,
// so it holds until the id is removed. The default manager has no entry: manager("") finds it, but
// it gets no shared holders here.
const PropertyManagerSelecter::HolderPtr& PropertyManagerSelecter::holder(const std::string& path,
                                                                          const std::string& id)
{
    static const HolderPtr none;
    Lock lock(lock_);
    const std::string& key = resolve(id);
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.manager)
        return none;
    HolderPtr& slot = it->second.holders[path];
    if (!slot) // this selecter's manager, which need not be the installed selecter's
        slot.reset(new PopCapPropertyHolder(it->second.manager.get(), path, key));
    return slot;
}

PropertyManagerSelecter::Holders PropertyManagerSelecter::holders(const std::string& id)
{
    Lock lock(lock_);
    Holders found;
    found.selecter_ = this;
    found.id_ = id;
    found.find();
    return found;
}

void PropertyManagerSelecter::Holders::find()
{
    // The count is stored with the pointers it vouches for. If they were found at 3 and a removal
    // makes it 4, the next call sees the difference and searches again before touching entry_,
    // which the removal may have freed.
    changes_ = selecter_->changes_;
    manager_ = selecter_->find_manager(id_);
    key_ = selecter_->resolve(id_);
    auto it = selecter_->entries_.find(key_);
    entry_ = it != selecter_->entries_.end() && it->second.manager ? &it->second : nullptr;
}

PropertyManager* PropertyManagerSelecter::Holders::manager()
{
    if (!selecter_)
        return nullptr;
    Lock lock(selecter_->lock_);
    if (changes_ != selecter_->changes_)
        find();
    return manager_;
}

// Reads the same cache as the selecter's holder(), so both give the same holder for a path. The
// selecter must outlive this object, which keeps a plain pointer to it.
const PropertyManagerSelecter::HolderPtr& PropertyManagerSelecter::Holders::holder(const std::string& path)
{
    static const HolderPtr none;
    if (!selecter_)
        return none;
    Lock lock(selecter_->lock_);
    if (changes_ != selecter_->changes_)
        find();
    if (!entry_)
        return none;
    HolderPtr& slot = entry_->holders[path];
    if (!slot)
        slot.reset(new PopCapPropertyHolder(entry_->manager.get(), path, key_));
    return slot;
}

PropertyManagerSelecter::HolderPtr PropertyManagerSelecter::Holders::fresh_holder(const std::string& path)
{
    return HolderPtr(new PopCapPropertyHolder(manager(), path, id_));
}

void PropertyManagerSelecter::save_all()
{
    Lock lock(lock_);
    if (read_only_)
        return;
    for (auto& [id, entry] : entries_)
        if (entry.manager)
            entry.manager->save_if_modified();
}

void PropertyManagerSelecter::set_read_only_all()
{
    Lock lock(lock_);
    // Remembered as well as applied, so managers added later become read-only in add().
    read_only_ = true;
    for (auto& [id, entry] : entries_)
        if (entry.manager)
            entry.manager->set_read_only();
}

// Without an installed selecter even the empty id gives null.
PropertyManager* property_manager(const std::string& id)
{
    PropertyManagerSelecter* s = PropertyManagerSelecter::instance();
    return s ? s->manager(id) : nullptr;
}

PropertyManager* common_property_manager() { return property_manager(std::string(common_property_manager_id)); }
PropertyManager* lang_property_manager() { return property_manager(std::string(lang_property_manager_id)); }
PropertyManager* property_manager(bool common) { return common ? common_property_manager() : lang_property_manager(); }

void import_node(const std::string& target_path, const std::string& target_id, const std::string& source_path,
                 const std::string& source_id)
{
    if (PropertyManagerSelecter* s = PropertyManagerSelecter::instance())
        s->import(target_path, target_id, source_path, source_id);
}

bool move_property(const std::string& path, const std::string& name, bool to_common)
{
    PropertyManager* source = to_common ? lang_property_manager() : common_property_manager();
    PropertyManager* target = to_common ? common_property_manager() : lang_property_manager();
    if (!source || !target)
        return false;
    const PropertyManager::NodePtr from = source->find(path);
    if (!from)
        return false;
    const std::shared_ptr<properties::Property> p = from->find_property(name);
    if (!p)
        return false;
    // The value is taken as text before the property leaves its node; the target gets a new
    // property made from it.
    const std::string value = p->value().str();
    from->remove_property(name);
    if (from->attribute_list().empty())
        source->remove(path);
    PropertyManager::NodePtr to = target->find(path);
    if (!to)
        to = target->create_node(path);
    // A property already in the target keeps its value: moving 10 onto an existing 12 leaves 12,
    // removes the 10 from the source and still returns true.
    if (!to->find_property(name))
        to->add_property(std::make_shared<properties::Property>(name, value));
    return true;
}

namespace {
std::atomic<uint32_t> adopted_count{0};
} // namespace

void adopt_attribute(const std::string& path, const std::string& name, bool common)
{
    // Counts successful moves in both directions together.
    if (move_property(path, name, common))
        ++adopted_count;
}

uint32_t adopted_attribute_count() { return adopted_count; }

} // namespace tovak::popcap
