#pragma once
// Listener of a property manager; every operation does nothing unless overridden. Listeners are
// called on the changing thread with the manager's listener lock held.
namespace tovak::properties {

class Properties;
class Property;
class PropertyHolder;

class PropertyManagerEvents {
public:
    virtual ~PropertyManagerEvents() = default;
    virtual void on_node_added(Properties& /*node*/) {}
    virtual void on_node_removed(Properties& /*node*/) {}
    virtual void on_property_added(Property& /*attribute*/) {}
    virtual void on_property_removed(Property& /*attribute*/) {}
    virtual void on_property_changed(Property& /*attribute*/) {}
    virtual void on_holder_added(PropertyHolder& /*holder*/) {}
    virtual void on_holder_removed(PropertyHolder& /*holder*/) {}
};

} // namespace tovak::properties
