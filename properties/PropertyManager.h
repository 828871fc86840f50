#pragma once
// Owns one property tree by path and binds it to one file, which derived classes read and write.
// An overlay manager, opened on the same file name below the overlay folder, overrides the tree's
// attributes and receives the design tools' edits.
#include "properties/Properties.h"
#include "properties/PropertyManagerEvents.h"
#include "properties/TextLess.h"
#include "tovak/BasicStrDup.h"
#include "tovak/File.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tovak::properties {

class PropertyHolder;

class PropertyManager {
public:
    using NodePtr = std::shared_ptr<Properties>;
    using NodeMap = std::map<BasicStrDup, NodePtr, TextLess>;

    PropertyManager();
    // Saves the overlay and then this manager unless read-only; a derived class whose save does
    // the writing calls close() in its own destructor, while its save can still run.
    virtual ~PropertyManager();
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;

    virtual void load(const char* file_name);                      // this class reads nothing
    virtual void save(const char* file_name);                      // this class writes nothing
    virtual std::unique_ptr<PropertyManager> new_instance() const; // an empty manager of this class

    NodePtr find(const std::string& path) const { return find(BasicStrDup(path)); }
    NodePtr find(const BasicStrDup& path) const;
    // A new node (an alias of `link` when given), registered here; the map keeps it alive.
    NodePtr create_node(const std::string& path, Properties* link = nullptr);
    // Takes the node from its manager first; a node of the same path here is replaced.
    void register_node(const NodePtr& node);
    void remove(const std::string& path);

    // Empties the tree, loads the file and the overlay. A file that fails to load leaves the
    // manager read-only, so the empty tree can never be written over it.
    void open(const std::string& file_name);
    void save_if_modified();
    void set_read_only();
    bool is_read_only() const { return read_only_; }
    bool is_modified() const { return modified_; }
    void set_modified() { modified_ = true; }
    const std::string& file_name() const { return file_name_; }
    PropertyManager* overlay() const { return overlay_.get(); }
    bool is_overlay_file() const;
    std::vector<NodePtr> nodes() const; // path order
    size_t node_count() const;

    void add_listener(PropertyManagerEvents* listener);
    void remove_listener(PropertyManagerEvents* listener);
    void add_holder(PropertyHolder* holder);
    void remove_holder(PropertyHolder* holder);
    // The node of every holder attached now, one entry per holder (a holder without a node: none).
    std::vector<Properties*> holder_nodes() const;

    // The edit of an attribute goes to a new attribute of the overlay, which the attribute links to.
    void write_to_overlay(Property& attribute, const std::string& text);

    // Events of the attributes of this tree; each also marks the manager modified.
    void property_added(Property& attribute);
    void property_removed(Property& attribute);
    void property_changed(Property& attribute);

protected:
    void close();

private:
    template <class Fn>
    void notify(Fn fn);
    void release_file_lock();
    void take_file_lock();
    // Holders of the node lose it, together with their updater registrations on it.
    void detach_holders(const Properties* node);
    void load_overlay();

    NodeMap nodes_;
    std::atomic<bool> modified_{false};
    std::atomic<bool> read_only_{false};
    std::unique_ptr<File> file_lock_;
    std::string file_name_;
    std::set<PropertyManagerEvents*> listeners_;
    std::set<PropertyHolder*> holders_;
    mutable std::recursive_mutex manager_lock_, map_lock_, holder_lock_, listener_lock_;
    std::unique_ptr<PropertyManager> overlay_;
    bool closed_ = false;
};

// Adds the names of the direct children of the path ("hall" for root/scenes/hall, not for
// root/scenes/hall/objects nor root/scenesx/a).
void child_names(const PropertyManager& manager, const std::string& path, std::set<std::string>& names);

} // namespace tovak::properties
