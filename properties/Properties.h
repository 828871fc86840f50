#pragma once
// One node of a property tree: its path, its attributes in the order they were added, the base
// nodes it inherits from and the updaters that follow its attributes. Its children are the nodes
// of the same manager below its path. A node with a link (an alias) acts on the top of its link
// chain for every attribute and base operation.
#include "properties/Property.h"
#include "properties/PropertyValueUpdaterBase.h"
#include "properties/TextLess.h"
#include "tovak/BasicStrDup.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tovak::properties {

class PropertyHolder;
class PropertyManager;

// The editor's bookkeeping of a node: the attributes its templates lent it (imported into it as
// references, or own values turned into references), one entry each, in the order they came.
// Reporting an entry tells a manager's observers that the attribute changed, which marks the
// manager changed, so an open editor window shows the node with its template links.
class RootInfo {
public:
    class Entry {
    public:
        explicit Entry(const std::shared_ptr<Property>& attribute) : attribute_(attribute) {}
        std::shared_ptr<Property> attribute() const { return attribute_.lock(); }
        // Nothing once the attribute is gone.
        void report(PropertyManager& manager) const;

    private:
        std::weak_ptr<Property> attribute_;
    };

    std::vector<Entry> entries() const; // a snapshot
    // Once per attribute; entries whose attribute is gone are dropped on the way.
    void add(const std::shared_ptr<Property>& attribute);

private:
    mutable std::mutex lock_;
    std::vector<Entry> entries_;
};

class Properties : public std::enable_shared_from_this<Properties> {
public:
    using PropertyPtr = std::shared_ptr<Property>;
    using AttributeMap = std::map<BasicStrDup, PropertyPtr, TextLess>;

    // Not registered with any manager; with a link, records itself among the target's aliases.
    explicit Properties(const std::string& path, Properties* link = nullptr);
    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    const BasicStrDup& path() const { return path_; }
    const BasicStrDup& type_name() const { return type_name_; }
    void set_type_name(const std::string& name) { type_name_ = BasicStrDup(name); }
    PropertyManager* manager() const { return manager_; }
    Properties* link() const { return link_; }
    bool is_link() const { return link_ != nullptr; }
    Properties& top();
    const Properties& top() const;

    // Own attributes, then the bases' (recursively, in set order); none when absent.
    PropertyPtr find_property(const BasicStrDup& name) const;
    PropertyPtr find_property(const std::string& name) const { return find_property(BasicStrDup(name)); }
    void add_property(const PropertyPtr& attribute);
    void remove_property(const std::string& name);
    // The base of that path in the manager, or none; refused (and logged) when it would make a
    // cycle of bases.
    Properties* add_base(const std::string& path);
    Properties* remove_base(const std::string& path);

    // Called after an attribute's value changed: updaters, base switch, derived nodes, manager.
    void on_property_changed(Property& attribute, const BasicStrDup& previous);
    void import_properties(Properties& other);

    void set_transient();
    bool is_transient() const;

    // The bookkeeping record of the top of the link chain (made on first use).
    RootInfo& root_info();

    // Snapshots, taken under the locks.
    std::vector<PropertyPtr> attribute_list() const; // addition order
    AttributeMap attributes() const;                 // name order
    std::vector<Properties*> bases() const;
    std::vector<Properties*> derived() const;
    std::vector<Properties*> aliases() const;
    std::vector<BasicStrDup> base_paths() const;

    // Updater registrations of holders (under the registration lock).
    void add_updater(const BasicStrDup& name, PropertyHolder* holder, const PropertyValueUpdaterPtr& updater);
    void remove_updaters(const PropertyHolder* holder);
    size_t updater_count(const BasicStrDup& name) const;

    void set_manager_(PropertyManager* manager) { manager_ = manager; }

private:
    using UpdaterMap =
        std::map<BasicStrDup, std::map<const PropertyHolder*, std::vector<PropertyValueUpdaterPtr>>, TextLess>;

    static bool reaches(const Properties* from, const Properties* target);

    PropertyManager* manager_ = nullptr;
    BasicStrDup path_;
    BasicStrDup type_name_;
    Properties* link_ = nullptr;
    std::set<Properties*> aliases_;
    std::map<const Properties*, std::weak_ptr<Properties>> imported_;
    AttributeMap attributes_;
    std::vector<PropertyPtr> order_;
    std::set<Properties*> bases_;
    std::map<BasicStrDup, Properties*, TextLess> base_paths_;
    std::set<Properties*> derived_;
    UpdaterMap updaters_;
    bool transient_ = false;
    std::unique_ptr<RootInfo> root_info_;
};

// Sets the attribute's text when the node has it, else adds it as a plain text attribute.
void set_or_add_attribute(Properties& node, const std::string& name, const std::string& text);

} // namespace tovak::properties
