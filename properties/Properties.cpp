/*
 * Keeps a node's attributes, its ties to base and derived nodes, and the updaters that run when an
 * attribute changes. Attribute and base calls resolve to the top of the link chain and work there
 * under recursive locks for attributes, bases, registrations or imports. Ties are raw pointers
 * held on both sides, so adding, removing and destruction must update both nodes. A change runs
 * through on_property_changed, which calls updaters, swaps bases, descends into derived nodes and
 * tells the manager last. Getters such as bases() and derived() return copies, so callers can
 * iterate while the node changes.
 */
#include "properties/Properties.h"

#include "properties/PropertyManager.h"
#include "properties/properties_local.h"

#include <stdexcept>
#include <unordered_set>

namespace tovak::properties {

using detail::attribute_lock;
using detail::base_lock;
using detail::import_lock;
using detail::registration_lock;
using Lock = std::lock_guard<std::recursive_mutex>;

Properties::Properties(const std::string& path, Properties* link) : path_(path), link_(link)
{
    if (link_)
        link_->aliases_.insert(this);
}

Properties::~Properties()
{
    if (link_)
        link_->aliases_.erase(this);
    // An alias that outlives its target becomes a plain node: with no link, top() stops at the
    // alias itself.
    for (Properties* alias : aliases_)
        alias->link_ = nullptr;
    {
        Lock lock(base_lock());
        for (Properties* b : bases_)
            b->derived_.erase(this);
        // Derived nodes hold this address in both bases_ and base_paths_; leaving it in either
        // would give later lookups a dangling pointer.
        for (Properties* d : derived_) {
            d->bases_.erase(this);
            for (auto it = d->base_paths_.begin(); it != d->base_paths_.end();)
                it = it->second == this ? d->base_paths_.erase(it) : std::next(it);
        }
    }
    Lock lock(attribute_lock());
    // Attributes are shared and may outlive the node, so their back pointer is cleared, unless it
    // already names another node.
    for (const PropertyPtr& a : order_)
        a->detach_(this);
}

Properties& Properties::top()
{
    Properties* n = this;
    while (n->link_)
        n = n->link_;
    return *n;
}

const Properties& Properties::top() const { return const_cast<Properties*>(this)->top(); }

// The result may belong to a base. The recursion ends because add_base refuses cycles; base_lock
// is taken again at each level, which a recursive mutex permits.
Properties::PropertyPtr Properties::find_property(const BasicStrDup& name) const
{
    if (link_)
        return link_->find_property(name);
    {
        Lock lock(attribute_lock());
        auto it = attributes_.find(name);
        if (it != attributes_.end())
            return it->second;
    }
    Lock lock(base_lock());
    for (const Properties* b : bases_)
        if (PropertyPtr p = b->find_property(name))
            return p;
    return {};
}

void Properties::add_property(const PropertyPtr& attribute)
{
    Properties& t = top();
    {
        Lock lock(attribute_lock());
        const BasicStrDup name = attribute->name();
        if (t.attributes_.count(name))
            return; // the first attribute of a name stays; a second would double it in the file
        if (t.order_.size() >= 1073741822u)
            throw std::length_error("list<T> too long");
        t.attributes_.emplace(name, attribute);
        t.order_.push_back(attribute);
        attribute->attach_(&t);
    }
    if (t.manager_)
        t.manager_->property_added(*attribute);
}

void Properties::remove_property(const std::string& name_text)
{
    Properties& t = top();
    const BasicStrDup name(name_text);
    PropertyPtr keep;
    {
        Lock lock(attribute_lock());
        auto it = t.attributes_.find(name);
        if (it == t.attributes_.end())
            return;
        keep = it->second;
        // The manager hears of it while the attribute is still listed and attached, so node()
        // still answers; keep holds it alive through the erasures below.
        if (t.manager_)
            t.manager_->property_removed(*keep);
        for (auto o = t.order_.begin(); o != t.order_.end(); ++o)
            if (*o == keep) {
                t.order_.erase(o);
                break;
            }
        t.attributes_.erase(name);
        keep->detach_(&t);
    }
    Lock lock(registration_lock());
    // The registrations of all holders for this name go too: an attribute added again under it has
    // no followers until they register again.
    t.updaters_.erase(name);
}

// Depth-first walk up the bases with its own stack. Tops are compared, since an alias stands for
// its top; seen stops a base shared by two paths from being walked twice.
bool Properties::reaches(const Properties* from, const Properties* target)
{
    std::unordered_set<const Properties*> seen;
    std::vector<const Properties*> todo{from};
    while (!todo.empty()) {
        const Properties* n = &todo.back()->top();
        todo.pop_back();
        if (n == target)
            return true;
        if (!seen.insert(n).second)
            continue;
        for (const Properties* b : n->bases_)
            todo.push_back(b);
    }
    return false;
}

Properties* Properties::add_base(const std::string& path)
{
    Properties& t = top();
    Lock lock(base_lock());
    const BasicStrDup key(path);
    auto it = t.base_paths_.find(key);
    if (it != t.base_paths_.end())
        return it->second;
    if (!t.manager_)
        return nullptr;
    const std::shared_ptr<Properties> base = t.manager_->find(key);
    if (!base)
        return nullptr;
    // A node offered as its own base is refused here too, as reaches succeeds at its first step.
    // If A inherits from B, then B cannot take A.
    if (reaches(base.get(), &t)) {
        if (auto s = detail::error_channel().stream())
            s << "base cycle: '" << t.path_.c_str() << "' cannot take the base '" << path
              << "', which already inherits from it" << std::endl;
        return nullptr;
    }
    t.bases_.insert(base.get());
    t.base_paths_.emplace(key, base.get());
    base->derived_.insert(&t);
    return base.get();
}

Properties* Properties::remove_base(const std::string& path)
{
    Properties& t = top();
    Lock lock(base_lock());
    auto it = t.base_paths_.find(BasicStrDup(path));
    if (it == t.base_paths_.end())
        return nullptr;
    Properties* base = it->second;
    t.bases_.erase(base);
    t.base_paths_.erase(it);
    base->derived_.erase(&t);
    return base;
}

void Properties::on_property_changed(Property& attribute, const BasicStrDup& previous)
{
    Properties& t = top();
    const BasicStrDup name = attribute.name();

    std::vector<PropertyValueUpdaterPtr> updaters;
    {
        // Updaters are copied out and run after this scope ends, so one that registers or removes
        // updaters does not disturb the iteration.
        Lock lock(registration_lock());
        auto it = t.updaters_.find(name);
        if (it != t.updaters_.end())
            for (const auto& [holder, list] : it->second)
                updaters.insert(updaters.end(), list.begin(), list.end());
    }
    if (!updaters.empty()) {
        const std::string value = attribute.value().str();
        for (const PropertyValueUpdaterPtr& u : updaters)
            u->apply(value);
    }

    // Only the node's own base reference switches its bases; a base's "prop_base" reaching a
    // derived node through step below must not graft the base's bases onto it.
    Properties* owner = attribute.node();
    if (attribute.is_base_reference() && owner && &owner->top() == &t) {
        // Removal must come first: the announcement below passes the current value as previous, so
        // old and new path are equal there, and adding first would end with the base removed.
        t.remove_base(previous.str());
        if (Properties* base = t.add_base(attribute.value().str())) {
            // A new base makes its own attributes visible here, so the base announces them and
            // they travel down through its derived nodes. If one is the base's own base reference,
            // the same switch runs there and the announcement climbs to the next base.
            const AttributeMap inherited = base->attributes();
            for (const auto& [n, a] : inherited)
                base->on_property_changed(*a, a->value());
        }
    }

    // Walks a snapshot, because updaters run during these calls may switch bases and so alter the
    // set.
    for (Properties* d : t.derived())
        d->on_property_changed(attribute, previous);

    if (t.manager_)
        t.manager_->property_changed(attribute);
}

void Properties::import_properties(Properties& other)
{
    Lock lock(import_lock());
    // The weak pointer tells the node once imported from a later one at the same address. A source
    // that no shared_ptr owns has an expired pointer from the start and is imported once.
    auto [it, fresh] = imported_.try_emplace(&other, other.weak_from_this());
    if (!fresh) {
        if (!it->second.expired() || other.weak_from_this().expired())
            return;
        it->second = other.weak_from_this(); // a new node where a destroyed one used to be
    }
    // Each attribute lent here is kept in the bookkeeping of the node that now holds it.
    auto note = [](const PropertyPtr& lent) {
        // The holder can be a base, since find_property also searches bases, and make_reference
        // may have refused, which leaves an own value that is not noted.
        if (Properties* holder = lent->node(); holder && lent->is_derived())
            holder->root_info().add(lent);
    };
    for (const PropertyPtr& a : other.attribute_list()) {
        const PropertyPtr found = find_property(a->name());
        if (!found) {
            auto reference = std::make_shared<Property>(a);
            add_property(reference);
            note(reference);
        } else if (!found->is_derived() && found->own_text() == a->value() && !a->has_link()) {
            // An own value equal to the source's becomes a reference and follows it from now on;
            // an own "7" against "5" stays as an override.
            found->make_reference(a);
            note(found);
        }
    }
}

RootInfo& Properties::root_info()
{
    Properties& t = top();
    Lock lock(attribute_lock());
    if (!t.root_info_)
        t.root_info_ = std::make_unique<RootInfo>();
    return *t.root_info_;
}

void RootInfo::Entry::report(PropertyManager& manager) const
{
    if (const std::shared_ptr<Property> a = attribute_.lock())
        manager.property_changed(*a);
}

std::vector<RootInfo::Entry> RootInfo::entries() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return entries_;
}

void RootInfo::add(const std::shared_ptr<Property>& attribute)
{
    if (!attribute)
        return;
    std::lock_guard<std::mutex> lock(lock_);
    std::erase_if(entries_, [](const Entry& e) { return !e.attribute(); });
    for (const Entry& e : entries_)
        if (e.attribute() == attribute)
            return;
    entries_.emplace_back(attribute);
}

void Properties::set_transient()
{
    Properties& t = top();
    t.transient_ = true;
    if (t.manager_)
        t.manager_->set_modified();
}

bool Properties::is_transient() const { return top().transient_; }

std::vector<Properties::PropertyPtr> Properties::attribute_list() const
{
    const Properties& t = top();
    Lock lock(attribute_lock());
    return t.order_;
}

Properties::AttributeMap Properties::attributes() const
{
    const Properties& t = top();
    Lock lock(attribute_lock());
    return t.attributes_;
}

std::vector<Properties*> Properties::bases() const
{
    const Properties& t = top();
    Lock lock(base_lock());
    return {t.bases_.begin(), t.bases_.end()};
}

std::vector<Properties*> Properties::derived() const
{
    const Properties& t = top();
    Lock lock(base_lock());
    return {t.derived_.begin(), t.derived_.end()};
}

std::vector<Properties*> Properties::aliases() const { return {aliases_.begin(), aliases_.end()}; }

std::vector<BasicStrDup> Properties::base_paths() const
{
    const Properties& t = top();
    Lock lock(base_lock());
    std::vector<BasicStrDup> paths;
    for (const auto& [p, b] : t.base_paths_)
        paths.push_back(p);
    return paths;
}

void Properties::add_updater(const BasicStrDup& name, PropertyHolder* holder, const PropertyValueUpdaterPtr& updater)
{
    Lock lock(registration_lock());
    // There is no check for duplicates: the same updater registered twice runs twice per change.
    top().updaters_[name][holder].push_back(updater);
}

void Properties::remove_updaters(const PropertyHolder* holder)
{
    Lock lock(registration_lock());
    UpdaterMap& map = top().updaters_;
    for (auto it = map.begin(); it != map.end();) {
        it->second.erase(holder);
        it = it->second.empty() ? map.erase(it) : std::next(it);
    }
}

size_t Properties::updater_count(const BasicStrDup& name) const
{
    Lock lock(registration_lock());
    const UpdaterMap& map = top().updaters_;
    auto it = map.find(name);
    size_t n = 0;
    if (it != map.end())
        for (const auto& [h, list] : it->second)
            n += list.size();
    return n;
}

// The lookup includes bases, so an inherited attribute is changed where it lives and no own one is
// added.
void set_or_add_attribute(Properties& node, const std::string& name, const std::string& text)
{
    if (auto attribute = node.find_property(name))
        attribute->set_value(text);
    else
        node.add_property(std::make_shared<Property>(name, text));
}

} // namespace tovak::properties
