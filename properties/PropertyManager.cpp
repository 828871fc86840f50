/*
 * Keeps the map from paths to nodes in step with holders, listeners and the file. Opening drops
 * the old nodes, loads the file, then opens a second manager for the overlay and links attributes
 * here to those there. Structural changes run under manager_lock_, while map_lock_ covers just the
 * map access and is released before holders and listeners are called. Changes set modified_, which
 * save_if_modified() consumes.
 */
#include "properties/PropertyManager.h"

#include "properties/PropertyHolder.h"
#include "properties/PropertySwitches.h"
#include "properties/properties_local.h"
#include "tovak/FilePlacement.h"

#include <exception>

namespace tovak::properties {

using Lock = std::lock_guard<std::recursive_mutex>;

PropertyManager::PropertyManager() = default;

PropertyManager::~PropertyManager()
{
    close();
    {
        // Holders are told first, while nodes_ still owns the nodes they point at.
        Lock lock(holder_lock_);
        for (PropertyHolder* holder : holders_)
            holder->forget_manager_();
        holders_.clear();
    }
    // Swapping into a local lets the nodes be destroyed after map_lock_ is released. A node shared
    // elsewhere lives on, so its pointer to this manager is cleared below.
    NodeMap nodes;
    {
        Lock lock(map_lock_);
        nodes.swap(nodes_);
    }
    for (auto& [path, node] : nodes)
        node->set_manager_(nullptr);
}

void PropertyManager::close()
{
    // A derived destructor may already have called this; the call from the base destructor then
    // does nothing.
    if (closed_)
        return;
    closed_ = true;
    try {
        if (overlay_) {
            overlay_->save_if_modified();
            overlay_.reset();
        }
        // Forces the save even when nothing changed; save_if_modified() still declines when
        // read-only or without a file name.
        modified_ = true;
        save_if_modified();
    } catch (const std::exception& e) {
        // Close runs from destructors, where an escaping exception would end the program, so the
        // failure is only logged.
        if (auto s = detail::error_channel().stream())
            s << "'" << file_name_ << "' was not saved: " << e.what() << std::endl;
    }
    release_file_lock();
}

void PropertyManager::load(const char*) {}
void PropertyManager::save(const char*) {}
// load_overlay() builds the overlay through this. A derived class that reads a file must override
// it, or its overlay would be a base manager that loads nothing.
std::unique_ptr<PropertyManager> PropertyManager::new_instance() const { return std::make_unique<PropertyManager>(); }

// The shared pointer keeps the node alive for the caller even if it is removed once the lock is
// released.
PropertyManager::NodePtr PropertyManager::find(const BasicStrDup& path) const
{
    Lock lock(map_lock_);
    auto it = nodes_.find(path);
    return it == nodes_.end() ? NodePtr() : it->second;
}

PropertyManager::NodePtr PropertyManager::create_node(const std::string& path, Properties* link)
{
    auto node = std::make_shared<Properties>(path, link);
    register_node(node);
    return node;
}

template <class Fn>
void PropertyManager::notify(Fn fn)
{
    Lock lock(listener_lock_);
    // The copy lets a listener add or remove listeners during its call without upsetting the loop.
    // One removed midway is still called in this round.
    const std::vector<PropertyManagerEvents*> listeners(listeners_.begin(), listeners_.end());
    for (PropertyManagerEvents* l : listeners)
        fn(*l);
}

// Matches by node address, not path. The holders stay in holders_ without a node, which is why
// holder_nodes() tests for null.
void PropertyManager::detach_holders(const Properties* node)
{
    Lock lock(holder_lock_);
    for (PropertyHolder* h : holders_)
        if (h->properties() == node)
            h->detach_();
}

void PropertyManager::register_node(const NodePtr& node)
{
    Lock lock(manager_lock_);
    // Moving a node goes through the full remove(), so it arrives without its former bases and
    // holders, and its registered aliases are removed as well.
    if (PropertyManager* previous = node->manager())
        previous->remove(node->path().str());
    // Keeps the displaced node alive until its holders have let go of it. Listeners get no
    // on_node_removed for it, only on_node_added for the new one.
    NodePtr replaced;
    {
        Lock map(map_lock_);
        NodePtr& slot = nodes_[node->path()];
        replaced = slot;
        slot = node;
    }
    if (replaced && replaced != node) {
        detach_holders(replaced.get());
        replaced->set_manager_(nullptr);
    }
    // Set before the notification, so a listener already finds this manager on the node.
    node->set_manager_(this);
    modified_ = true;
    notify([&](PropertyManagerEvents& l) { l.on_node_added(*node); });
}

void PropertyManager::remove(const std::string& path)
{
    Lock lock(manager_lock_);
    NodePtr node;
    {
        Lock map(map_lock_);
        auto it = nodes_.find(BasicStrDup(path));
        if (it == nodes_.end())
            return;
        node = it->second;
        // Erased before the aliases are followed, so a nested remove() of the same path finds
        // nothing and returns. The local pointer keeps the node alive to the end.
        nodes_.erase(it);
    }
    for (Properties* alias : node->aliases())
        if (PropertyManager* m = alias->manager())
            m->remove(alias->path().str());
    // Listeners still see the node's manager, holders and bases here, though find() no longer
    // returns it.
    notify([&](PropertyManagerEvents& l) { l.on_node_removed(*node); });
    detach_holders(node.get());
    for (std::vector<Properties*> derived = node->derived(); !derived.empty(); derived = node->derived())
        if (!derived.front()->remove_base(path))
            break; // the derived node names it by another path; its destructor bookkeeping stays
    // An empty list is the only exit, so the loop relies on remove_base() taking out the path just
    // listed.
    for (std::vector<BasicStrDup> bases = node->base_paths(); !bases.empty(); bases = node->base_paths())
        node->remove_base(bases.front().str());
    node->set_manager_(nullptr);
    modified_ = true;
}

void PropertyManager::release_file_lock()
{
    if (file_lock_) {
        file_lock_->close();
        file_lock_.reset();
    }
}

void PropertyManager::take_file_lock()
{
    // Holding the file open keeps it from being replaced behind the manager's back where the
    // system honours share modes; failing to take it is no error.
    if (read_only_ || file_name_.empty() || file_lock_ || !file_exists(file_name_))
        return;
    // Stored only after a successful open, so a non-null file_lock_ means the file is held.
    auto f = std::make_unique<File>();
    if (f->open(file_name_, file_read | file_binary))
        file_lock_ = std::move(f);
}

// Unsaved changes of the previous tree are dropped, not saved; a caller that wants them must save
// first.
void PropertyManager::open(const std::string& file_name)
{
    Lock lock(manager_lock_);
    release_file_lock();
    file_name_ = file_name;
    NodeMap discarded;
    {
        Lock map(map_lock_);
        discarded.swap(nodes_);
    }
    // Holders of the discarded nodes must not keep pointing at them.
    for (auto& [path, node] : discarded) {
        detach_holders(node.get());
        node->set_manager_(nullptr);
    }
    discarded.clear();

    try {
        load(file_name_.c_str());
        load_overlay();
    } catch (...) {
        set_read_only();
        throw;
    }
    // Registering nodes during the load marked the manager modified, so the flag is cleared last.
    modified_ = false;
    take_file_lock();
}

void PropertyManager::load_overlay()
{
    const std::string folder = overlay_folder();
    // Stops the recursion, since the overlay's own open() comes here too. With folder "ov" and
    // file "a.txt" the overlay opens "ov/a.txt", which starts with "ov" and gets no overlay.
    if (folder.empty() || (!file_name_.empty() && file_name_.compare(0, folder.size(), folder) == 0))
        return;
    overlay_.reset();
    overlay_ = new_instance();
    overlay_->open(folder + "/" + file_name_);
    if (read_only_)
        overlay_->set_read_only();
    // A node or attribute found only in the overlay is created here first, so that each listed
    // overlay attribute has one here to link from.
    for (const NodePtr& overlay_node : overlay_->nodes()) {
        NodePtr here = find(overlay_node->path());
        if (!here)
            here = create_node(overlay_node->path().str());
        for (const Properties::PropertyPtr& a : overlay_node->attribute_list()) {
            Properties::PropertyPtr found = here->find_property(a->name());
            if (!found) {
                found = std::make_shared<Property>(a);
                here->add_property(found);
            }
            found->set_link(a);
        }
    }
}

void PropertyManager::save_if_modified()
{
    // Reading and clearing in one atomic step means a change made by another thread during the
    // save sets the flag again and is not lost.
    const bool was_modified = modified_.exchange(false);
    if (read_only_ || !was_modified || file_name_.empty())
        return;
    Lock lock(manager_lock_);
    // The manager's own open handle could block the write. Both the normal and the failing path
    // take it again and restore the process-wide link switch.
    release_file_lock();
    const bool links = follow_links();
    set_follow_links(false); // the file receives the tree's own values, not the overlay's
    try {
        save(file_name_.c_str());
    } catch (...) {
        set_follow_links(links);
        take_file_lock();
        throw;
    }
    set_follow_links(links);
    take_file_lock();
}

// One-way: nothing sets the flag back, not even another open(), and take_file_lock() declines from
// then on.
void PropertyManager::set_read_only()
{
    if (overlay_)
        overlay_->set_read_only();
    read_only_ = true;
    release_file_lock();
}

bool PropertyManager::is_overlay_file() const
{
    const std::string folder = overlay_folder();
    // An empty folder is a prefix of any name, so without the first test every file would count as
    // an overlay.
    return !folder.empty() && !file_name_.empty() && file_name_.compare(0, folder.size(), folder) == 0;
}

// A snapshot that callers can walk without the lock; nodes removed meanwhile stay alive in it.
std::vector<PropertyManager::NodePtr> PropertyManager::nodes() const
{
    Lock lock(map_lock_);
    std::vector<NodePtr> out;
    out.reserve(nodes_.size());
    for (const auto& [path, node] : nodes_)
        out.push_back(node);
    return out;
}

size_t PropertyManager::node_count() const
{
    Lock lock(map_lock_);
    return nodes_.size();
}

void PropertyManager::add_listener(PropertyManagerEvents* listener)
{
    Lock lock(listener_lock_);
    listeners_.insert(listener);
}

void PropertyManager::remove_listener(PropertyManagerEvents* listener)
{
    Lock lock(listener_lock_);
    listeners_.erase(listener);
}

void PropertyManager::add_holder(PropertyHolder* holder)
{
    {
        Lock lock(holder_lock_);
        holders_.insert(holder);
    }
    // Sent after holder_lock_ is released, and also when the holder was already in the set.
    notify([&](PropertyManagerEvents& l) { l.on_holder_added(*holder); });
}

std::vector<Properties*> PropertyManager::holder_nodes() const
{
    // Under the lock a holder cannot finish its detaching, so each one read here is alive.
    Lock lock(holder_lock_);
    std::vector<Properties*> nodes;
    nodes.reserve(holders_.size());
    for (const PropertyHolder* holder : holders_)
        if (holder->properties())
            nodes.push_back(holder->properties());
    return nodes;
}

void PropertyManager::remove_holder(PropertyHolder* holder)
{
    {
        Lock lock(holder_lock_);
        holders_.erase(holder);
    }
    // The holder is passed by reference, so it must still exist here even though it has left the
    // set.
    notify([&](PropertyManagerEvents& l) { l.on_holder_removed(*holder); });
}

// Without an overlay the edit is dropped silently.
void PropertyManager::write_to_overlay(Property& attribute, const std::string& text)
{
    if (!overlay_)
        return;
    const std::string path = attribute.node_path().str();
    NodePtr node = overlay_->find(path);
    if (!node)
        node = overlay_->create_node(path);
    const BasicStrDup name = attribute.name();
    Properties::PropertyPtr target = node->attributes().count(name) ? node->attributes().at(name) : nullptr;
    if (!target) {
        target = std::make_shared<Property>(name, BasicStrDup(text));
        node->add_property(target);
    }
    // An overlay attribute that already existed has not received the text yet, so the link must be
    // in place before set_value() carries it.
    attribute.set_link(target);
    attribute.set_value(text);
}

void PropertyManager::property_added(Property& attribute)
{
    // Listeners run before the flag is set, so is_modified() may still be false inside the
    // callback.
    notify([&](PropertyManagerEvents& l) { l.on_property_added(attribute); });
    modified_ = true;
}

void PropertyManager::property_removed(Property& attribute)
{
    notify([&](PropertyManagerEvents& l) { l.on_property_removed(attribute); });
    modified_ = true;
}

void PropertyManager::property_changed(Property& attribute)
{
    notify([&](PropertyManagerEvents& l) { l.on_property_changed(attribute); });
    modified_ = true;
}

// Adds to the set without clearing it, so the children from several managers can be merged.
void child_names(const PropertyManager& manager, const std::string& path, std::set<std::string>& names)
{
    for (const PropertyManager::NodePtr& node : manager.nodes()) {
        const std::string p = node->path().str();
        // For path "root/scenes" (11 characters), "root/scenesx/a" matches as a prefix but has "x"
        // at index 11 and is skipped.
        if (p.size() <= path.size() || p.compare(0, path.size(), path) != 0 || p[path.size()] != '/')
            continue;
        const size_t start = path.size() + 1;
        // In "root/scenes/hall/objects" start is 12 and end is 16, giving "hall". A deeper node
        // thus yields its ancestor's name even when that ancestor has no node; the set absorbs
        // repeats.
        const size_t end = p.find('/', start);
        std::string name = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty())
            names.insert(std::move(name));
    }
}

} // namespace tovak::properties
