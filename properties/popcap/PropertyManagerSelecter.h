#pragma once
// The process-wide registry of property managers by id, with aliases between ids, the file each
// id was added with and a cache of shared holders per manager.
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovak::popcap {

inline constexpr const char* common_property_manager_id = "common_property_manager_id";
inline constexpr const char* lang_property_manager_id = "lang_property_manager_id";
inline constexpr const char* templates_property_manager_id = "templates_property_manager_id";

class PropertyManagerSelecter {
    struct Entry;

public:
    using HolderPtr = std::shared_ptr<PopCapPropertyHolder>;
    // Hears managers being added (true) and removed (false); the property editor link sets it.
    using ManagerHook = std::function<void(const std::string& id, properties::PropertyManager&, bool added)>;

    static PropertyManagerSelecter* instance();
    static void set_instance(std::shared_ptr<PropertyManagerSelecter> selecter);
    static ManagerHook set_manager_hook(ManagerHook hook);

    PropertyManagerSelecter() = default;
    virtual ~PropertyManagerSelecter();

    // The manager of the id after one alias step; the read-only default manager for the empty id.
    virtual properties::PropertyManager* manager(const std::string& id);
    // Opens a new XML property manager on the file; false when the id is a manager or an alias.
    // A load error leaves the operation and registers nothing.
    virtual bool add(const std::string& id, const std::string& file_name);
    virtual bool remove(const std::string& id);
    virtual void import(const std::string& target_path, const std::string& target_id, const std::string& source_path,
                        const std::string& source_id);
    void add_alias(const std::string& target_id, const std::string& alias_id);
    std::string id_of_file(const std::string& file_name);
    // The shared holder of the path in the id's manager (after one alias step), made on the first
    // request and kept until the id is removed; an empty pointer for an id without entry.
    virtual const HolderPtr& holder(const std::string& path, const std::string& id);

    // The manager of one id and its shared holders, found once for the reading of many nodes:
    // manager() as manager(id) answers, holder(path) as holder(path, id) does.
    // Both are found again after a manager is added or removed; an empty Holders has neither.
    class Holders {
    public:
        properties::PropertyManager* manager();
        const HolderPtr& holder(const std::string& path);
        // A holder of the path made afresh on the manager and kept by no one, as
        // PopCapPropertyHolder(path, id) makes it.
        HolderPtr fresh_holder(const std::string& path);

    private:
        friend class PropertyManagerSelecter;
        void find(); // under the selecter's lock

        PropertyManagerSelecter* selecter_ = nullptr;
        std::string id_;
        std::string key_; // the id after the alias step
        properties::PropertyManager* manager_ = nullptr;
        Entry* entry_ = nullptr;
        uint64_t changes_ = 0; // the selecter's changes when the two were found
    };
    virtual Holders holders(const std::string& id);
    void save_all();
    // Every manager, in id order.
    std::vector<properties::PropertyManager*> managers();
    // The ids of every manager, in id order.
    std::vector<std::string> ids();
    void set_read_only_all();

private:
    struct Entry {
        std::map<std::string, HolderPtr> holders;
        std::shared_ptr<properties::PropertyManager> manager;
    };
    const std::string& resolve(const std::string& id) const;
    properties::PropertyManager* find_manager(const std::string& id); // under the lock

    std::list<std::shared_ptr<properties::PropertyManager>> managers_;
    std::map<std::string, std::string> aliases_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, std::string> files_;
    uint64_t changes_ = 0; // managers added and removed: a Holders finds its entry again
    bool read_only_ = false;
    std::recursive_mutex lock_;
};

properties::PropertyManager* common_property_manager();
properties::PropertyManager* lang_property_manager();
properties::PropertyManager* property_manager(const std::string& id);
properties::PropertyManager* property_manager(bool common);
void import_node(const std::string& target_path, const std::string& target_id, const std::string& source_path,
                 const std::string& source_id);
// Moves the property from the language manager to the common one (to_common) or back; true when
// the other manager had it at that node path.
bool move_property(const std::string& path, const std::string& name, bool to_common);
// move_property into the common tree (common) or the language tree, counting every attribute moved.
void adopt_attribute(const std::string& path, const std::string& name, bool common);
uint32_t adopted_attribute_count();

} // namespace tovak::popcap
