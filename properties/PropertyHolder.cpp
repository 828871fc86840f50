/*
 * Gives typed access to one node's attributes. A read passes through value() to get_property,
 * which creates a missing attribute from the default and registers the updater; value() then
 * applies the updater once with the current text, and the typed readers convert the text it
 * returns. A holder with an owner registers updaters on the owner's node, under the owner. Once
 * the manager is forgotten, node_ is null and the readers return their defaults.
 */
#include "properties/PropertyHolder.h"

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyViewHolder.h"
#include "properties/ValueText.h"
#include "properties/properties_local.h"

namespace tovak::properties {

PropertyHolder::PropertyHolder(PropertyManager& manager, const std::string& path) : manager_(&manager)
{
    std::shared_ptr<Properties> node = manager.find(path);
    if (!node)
        node = manager.create_node(path);
    node_ = node.get();
    manager.add_holder(this);
}

PropertyHolder::PropertyHolder(PropertyManager& manager, PropertyHolder* owner, Properties* node)
    : manager_(&manager), node_(node), owner_(owner)
{
    manager.add_holder(this);
}

PropertyHolder::~PropertyHolder()
{
    // A holder with an owner registered its updaters under that owner, so it has none of its own
    // to remove; the owner's removal drops them.
    if (node_ && !owner_)
        node_->remove_updaters(this);
    base_holder_.reset();
    if (manager_)
        manager_->remove_holder(this);
}

void PropertyHolder::forget_manager_()
{
    detach_();
    manager_ = nullptr;
}

void PropertyHolder::detach_()
{
    // Withdrawn before node_ is cleared, as the node's table would otherwise keep this holder as a
    // key and go on calling its updaters.
    if (node_ && !owner_)
        node_->remove_updaters(this);
    node_ = nullptr;
}

const BasicStrDup& PropertyHolder::path() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const BasicStrDup empty;
    return node_ ? node_->path() : empty;
}

std::shared_ptr<Property> PropertyHolder::get_property(const std::string& name, const std::string& default_text,
                                                       const PropertyValueUpdaterPtr& updater)
{
    const BasicStrDup key(name);
    // node_ must not be null here; value() checks it first. An attribute inherited from a base
    // counts as found, so no own one is added with the default.
    std::shared_ptr<Property> attribute = node_->find_property(key);
    if (!attribute) {
        attribute = std::make_shared<Property>(key, BasicStrDup(default_text));
        node_->add_property(attribute);
    }
    std::lock_guard<std::recursive_mutex> lock(detail::registration_lock());
    // The owner's node gets the default as well when it lacks the attribute, so the updater placed
    // there has something to follow.
    if (owner_) {
        if (Properties* owner_node = owner_->properties()) {
            if (!owner_node->find_property(key))
                owner_node->add_property(std::make_shared<Property>(key, BasicStrDup(default_text)));
            if (updater)
                owner_node->add_updater(key, owner_, updater);
        }
    } else if (updater) {
        node_->add_updater(key, this, updater);
    }
    return attribute;
}

void PropertyHolder::record_view(const std::string& name, const char* type) const
{
    if (PropertyViewHolder* views = PropertyViewHolder::instance())
        views->set_view(path().str(), name, PropertyViewHolder::make_view(type));
}

std::string PropertyHolder::value(const std::string& name, const std::string& default_text,
                                  const PropertyValueUpdaterPtr& updater)
{
    if (!node_)
        return default_text;
    const std::shared_ptr<Property> attribute = get_property(name, default_text, updater);
    if (updater)
        updater->apply(attribute->value().str());
    record_view(name, "string");
    // Read afresh, because the updater just run may have set another value.
    return attribute->value().str();
}

int32_t PropertyHolder::int_value(const std::string& name, int32_t default_value,
                                  const PropertyValueUpdaterPtr& updater)
{
    if (!node_)
        return default_value;
    const std::string text = value(name, int_text(default_value), updater);
    // value() has already recorded "string" for this name; this later record gives the actual
    // type.
    record_view(name, "integer");
    return text_to_int(text);
}

float PropertyHolder::float_value(const std::string& name, float default_value, const PropertyValueUpdaterPtr& updater)
{
    if (!node_)
        return default_value;
    const std::string text = value(name, float_text(default_value), updater);
    record_view(name, "float");
    return static_cast<float>(text_to_double(text));
}

bool PropertyHolder::bool_value(const std::string& name, bool default_value, const PropertyValueUpdaterPtr& updater)
{
    if (!node_)
        return default_value;
    const std::string text = value(name, default_value ? "true" : "false", updater);
    record_view(name, "bool");
    return text_to_bool(text);
}

std::pair<int32_t, int32_t> PropertyHolder::pair_value(const std::string& name,
                                                       std::pair<int32_t, int32_t> default_value,
                                                       const PropertyValueUpdaterPtr& updater)
{
    if (!node_)
        return default_value;
    const std::string text = value(name, pair_text(default_value.first, default_value.second), updater);
    const std::vector<int32_t> numbers = int_list(text);
    // One number yields the whole default pair, not a mix; of three, the first two count.
    if (numbers.size() < 2)
        return default_value;
    return {numbers[0], numbers[1]};
}

Properties* PropertyHolder::read_base(const std::string& name, const std::string& default_text)
{
    if (!node_)
        return nullptr;
    const std::string path = value(name, default_text);
    // The flag makes later changes of this text switch the base in on_property_changed; without it
    // they would leave the old base in place.
    if (std::shared_ptr<Property> attribute = node_->find_property(name))
        attribute->set_base_reference();
    return node_->add_base(path);
}

Properties* PropertyHolder::read_base_creating(const std::string& name, const std::string& default_text)
{
    if (Properties* base = read_base(name, default_text))
        return base;
    if (!node_)
        return nullptr;
    std::shared_ptr<Property> attribute = node_->find_property(name);
    const std::string path = attribute ? attribute->value().str() : std::string();
    // No node for an empty path, and never a fresh node over an existing one (a refused cycle).
    if (path.empty() || manager_->find(path))
        return nullptr;
    manager_->create_node(path);
    // Second try, now that the node has been created; the attribute already exists, so the path
    // passed as default goes unused.
    return read_base(name, path);
}

void PropertyHolder::set_type_name(const std::string& name)
{
    if (node_)
        node_->set_type_name(name);
}

} // namespace tovak::properties
