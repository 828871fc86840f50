#pragma once
// The registry of the value types attributes were read as. It exists only while the property
// editor is on; readers ask for the instance first, so with the editor off they record nothing.
#include "properties/PropertyView.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace tovak::properties {

class PropertyViewHolder {
public:
    static void create();                  // a new empty instance replaces (and destroys) the earlier one
    static PropertyViewHolder* instance(); // none while the editor is off
    static void destroy();
    static std::shared_ptr<PropertyView> make_view(const std::string& type_name);

    virtual ~PropertyViewHolder() = default;
    void set_view(const std::string& path, const std::string& name, std::shared_ptr<PropertyView> view);
    std::shared_ptr<PropertyView> view(const std::string& path, const std::string& name) const;
    // The template node (of the templates manager) that describes the node of the manager; the
    // last one told wins.
    void set_template(const std::string& path, const std::string& manager_id, const std::string& template_path);
    std::string template_of(const std::string& path, const std::string& manager_id) const; // empty when none

private:
    std::map<std::string, std::map<std::string, std::shared_ptr<PropertyView>>> views_;
    std::map<std::pair<std::string, std::string>, std::string> templates_; // by manager id and path
    mutable std::recursive_mutex lock_;
};

// The view of the instance, or none when there is no instance.
std::shared_ptr<PropertyView> property_view(const std::string& path, const std::string& name);

} // namespace tovak::properties
