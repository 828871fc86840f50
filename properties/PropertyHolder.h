#pragma once
// An object's handle on one node of a property tree. Reading a missing attribute creates it with
// the default's text; an updater given with a read receives the value at once and on every change.
#include "properties/Property.h"
#include "properties/PropertyValueUpdaterBase.h"
#include "tovak/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace tovak::properties {

class Properties;
class PropertyManager;

class PropertyHolder {
public:
    // The manager's node of the path, created when absent. The manager must outlive the holder.
    PropertyHolder(PropertyManager& manager, const std::string& path);
    // A holder on a given node whose registrations belong to `owner` (may be null).
    PropertyHolder(PropertyManager& manager, PropertyHolder* owner, Properties* node);
    virtual ~PropertyHolder();
    PropertyHolder(const PropertyHolder&) = delete;
    PropertyHolder& operator=(const PropertyHolder&) = delete;

    const BasicStrDup& path() const; // the empty text without a node
    Properties* properties() const { return node_; }
    PropertyManager* manager() const { return manager_; }
    PropertyHolder* owner() const { return owner_; }

    // Without a node every reader returns its default and registers nothing.
    virtual std::string value(const std::string& name, const std::string& default_text,
                              const PropertyValueUpdaterPtr& updater = {});
    int32_t int_value(const std::string& name, int32_t default_value, const PropertyValueUpdaterPtr& updater = {});
    float float_value(const std::string& name, float default_value, const PropertyValueUpdaterPtr& updater = {});
    bool bool_value(const std::string& name, bool default_value, const PropertyValueUpdaterPtr& updater = {});
    // Text "first; second"; a text of fewer than two numbers gives the default.
    std::pair<int32_t, int32_t> pair_value(const std::string& name, std::pair<int32_t, int32_t> default_value,
                                           const PropertyValueUpdaterPtr& updater = {});

    // The attribute (from the node, its link target or bases), created with the default when
    // absent; registers the updater. The holder must have a node.
    std::shared_ptr<Property> get_property(const std::string& name, const std::string& default_text,
                                           const PropertyValueUpdaterPtr& updater);
    // Reads the attribute as the path of a base node and adds that base; none when the manager
    // has no such node (or it would make a cycle of bases).
    Properties* read_base(const std::string& name, const std::string& default_text);
    // The same, creating the base node when the manager has none of that path.
    Properties* read_base_creating(const std::string& name, const std::string& default_text);
    void set_type_name(const std::string& name);

    // Called by the manager when the node leaves it: drops this holder's registrations there and
    // forgets the node.
    void detach_();
    // Called by the manager as it ends: the holder forgets its node and the manager, so a holder
    // that outlives its manager (one a script still keeps) ends without reaching either.
    void forget_manager_();

protected:
    void record_view(const std::string& name, const char* type) const;

private:
    PropertyManager* manager_;
    std::shared_ptr<PropertyHolder> base_holder_; // no operation sets it
    Properties* node_ = nullptr;
    PropertyHolder* owner_ = nullptr;
};

} // namespace tovak::properties
