#pragma once
// The registry of the value types attributes were read as. It exists only while the property
// editor is on; readers ask for the instance first, so with the editor off they record nothing.
#include "properties/PropertyView.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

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

private:
    std::map<std::string, std::map<std::string, std::shared_ptr<PropertyView>>> views_;
    mutable std::recursive_mutex lock_;
};

// The view of the instance, or none when there is no instance.
std::shared_ptr<PropertyView> property_view(const std::string& path, const std::string& name);

} // namespace tovak::properties
