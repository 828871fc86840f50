#pragma once
// The contract between the program and the optional property editor module "property_wnd": the
// module exports "property_wnd_interface" (no arguments) returning its PropertyWndInterface, and
// receives the program's PropertyWndCallback through set_callback.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tovak/BasicStrDup.h"

namespace tovak::properties {
class Properties;
class Property;
class PropertyHolder;
class PropertyManager;
} // namespace tovak::properties

namespace tovak::prop_wnd {

using NodeList = std::list<properties::Properties*>;

// What the window may ask of the program.
class PropertyWndCallback {
public:
    virtual ~PropertyWndCallback() = default;
    // The entries the program offers for a key (the registered list handlers, in id order).
    virtual void list(const std::string& key, std::vector<std::string>& out) = 0;
    virtual void command(const std::string& key, const std::string& value) = 0;
    virtual void list_ex(const std::string& key1, const std::string& key2, std::vector<std::string>& out) = 0;
    virtual void command_ex(const std::string& a, const std::string& b, const std::string& c, const std::string& d) = 0;
};

class PropertyWndInterface {
public:
    virtual ~PropertyWndInterface() = default; // not called by the program
    virtual void set_callback(PropertyWndCallback* callback) = 0;
    virtual void reserved() {} // not called by the program
    virtual void popup(const NodeList& nodes, int x, int y) = 0;
    virtual const std::vector<properties::Properties*>* selection() = 0;
    virtual void select(const NodeList& nodes) = 0;
    virtual void add_to_selection(const NodeList& nodes) = 0;
    virtual void clear_selection() = 0;
    virtual void* show() = 0;
    virtual void hide() = 0;
    virtual void pages_changed() = 0;
    virtual void page_changed(void* page) = 0;
    virtual void property_changed(properties::Property* property) = 0;
    virtual void node_added(properties::Properties* node) = 0;
    virtual void node_removed(properties::Properties* node) = 0;
    virtual void holder_attached(properties::PropertyHolder* holder) = 0;
    virtual void holder_detached(properties::PropertyHolder* holder) = 0;
    virtual void manager_added(properties::PropertyManager* manager) = 0;
    virtual void manager_removed(properties::PropertyManager* manager) = 0;
    virtual void style_changed(const std::string& path) = 0;
    virtual void set_text(const std::string& text) = 0;
    virtual void set_string_pool(const std::shared_ptr<BasicStrDup::StaticData>& pool) = 0;
};

using InterfaceExport = PropertyWndInterface* (*)();

} // namespace tovak::prop_wnd
