/*
 * Declares two abstract classes that call each other across a module boundary: the program drives
 * the window through one, and the window fetches data and sends edits back through the other. Both
 * sides are compiled against the order of the virtual functions, so adding, removing or moving one
 * requires rebuilding the module too. Standard strings and containers cross the boundary, so both
 * sides also need matching compiler settings and runtime library.
 */
#pragma once
// The contract between the program and the optional property editor module "property_wnd": the
// module exports "property_wnd_interface" (no arguments) returning its PropertyWndInterface, and
// receives the program's PropertyWndCallback through set_callback.
#include <cstddef>
#include <cstdint>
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
class PropertyValueSelecter;
class PropertyView;
class PropertyWndStyle;
} // namespace tovak::properties

namespace tovak::prop_wnd {

using NodeList = std::list<properties::Properties*>;

// What the window may ask of the program.
class PropertyWndCallback {
public:
    virtual ~PropertyWndCallback() = default;
    // Bounds node_at: with a count of 3, indices 0 to 2 are valid and 3 throws.
    virtual int32_t node_count() = 0;
    virtual properties::Properties* node_at(uint32_t index) = 0; // std::out_of_range past the end
    virtual bool has_holders(properties::Properties* node) = 0;
    virtual bool save_window_pos() = 0;
    virtual bool is_widescreen() = 0;
    virtual properties::PropertyValueSelecter* get_value_selecter(const std::string& path, const std::string& name) = 0;
    virtual properties::PropertyView* get_property_view(const std::string& path, const std::string& name) = 0;
    virtual const properties::PropertyWndStyle* get_path_style(const std::string& path) = 0;
    virtual const properties::PropertyWndStyle* get_attribute_style(const std::string& path,
                                                                    const std::string& name) = 0;
    virtual void set_value(properties::Property* attribute, const std::string& text) = 0;
    virtual void copy_subtree(const std::string& source, const std::string& destination) = 0;
    virtual void remove_path(const std::string& path) = 0;
    virtual void get_preview_size_by_key(const char* path, const char* name, const char* file, int32_t* width,
                                         int32_t* height, int32_t* stride, int32_t* format, int32_t mask) = 0;
    virtual void get_preview_size(const char* path, int32_t* width, int32_t* height, int32_t* stride, int32_t* format,
                                  int32_t mask) = 0;
    // The window supplies the buffer, so it first asks get_preview_size_by_key with the same
    // arguments and mask, then allocates height * stride bytes.
    virtual int32_t get_preview_image_by_key(const char* path, const char* name, const char* file, void* buffer,
                                             size_t size, int32_t mask) = 0;
    virtual int32_t get_preview_image(const char* path, void* buffer, size_t size, int32_t mask) = 0;
    // The list is handed out by const pointer and stays the program's; the window should copy the
    // strings it needs beyond its next request.
    virtual const std::vector<std::string>* list_values(const std::string& key) = 0;
    virtual void run_command(const std::string& key, const std::string& value) = 0;
    virtual const std::vector<std::string>* list_values_ex(const std::string& key1, const std::string& key2) = 0;
    virtual void run_command_ex(const std::string& a, const std::string& b, const std::string& c,
                                const std::string& d) = 0;
    virtual void save_all() = 0;
    virtual void refresh() = 0;
};

// The module keeps ownership of this object: the program uses the pointer from the export and must
// not delete it or put it in an owning smart pointer.
class PropertyWndInterface {
public:
    virtual ~PropertyWndInterface() = default; // not called by the program
    // The window receives a bare pointer, so the callback object has to stay alive for as long as
    // the window may call it.
    virtual void set_callback(PropertyWndCallback* callback) = 0;
    // Occupies a place in the virtual table; taking it out would shift popup and the functions
    // after it.
    virtual void reserved() {} // not called by the program
    virtual void popup(const NodeList& nodes, int x, int y) = 0;
    // Returned by pointer, so callers have to allow for null as well as for an empty vector.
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
    // Nodes are passed as raw pointers, so this is the window's cue to forget the ones it kept.
    virtual void node_removed(properties::Properties* node) = 0;
    virtual void holder_attached(properties::PropertyHolder* holder) = 0;
    virtual void holder_detached(properties::PropertyHolder* holder) = 0;
    virtual void manager_added(properties::PropertyManager* manager) = 0;
    virtual void manager_removed(properties::PropertyManager* manager) = 0;
    virtual void style_changed(const std::string& path) = 0;
    virtual void set_text(const std::string& text) = 0;
    // Passed as a shared pointer, so the window can keep the pool alive along with the program.
    virtual void set_string_pool(const std::shared_ptr<BasicStrDup::StaticData>& pool) = 0;
};

using InterfaceExport = PropertyWndInterface* (*)();

} // namespace tovak::prop_wnd
