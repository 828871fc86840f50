/*
 * Keeps one optional registry of attribute views and node templates. An owning slot controls its
 * lifetime, and an atomic pointer beside it is what readers see. Lookups and updates of the maps
 * take the instance's lock, but creating and destroying the instance do not.
 */
#include "properties/PropertyViewHolder.h"

#include <atomic>

namespace tovak::properties {

namespace {
std::unique_ptr<PropertyViewHolder>& slot()
{
    static std::unique_ptr<PropertyViewHolder> s;
    return s;
}
std::atomic<PropertyViewHolder*> g_instance{nullptr};
} // namespace

void PropertyViewHolder::create()
{
    // Readers see no instance while the old one is replaced; the new one is published once fully
    // built. A pointer from instance() must not be kept across create() or destroy().
    g_instance = nullptr;
    slot() = std::make_unique<PropertyViewHolder>();
    g_instance = slot().get();
}

PropertyViewHolder* PropertyViewHolder::instance() { return g_instance; }

void PropertyViewHolder::destroy()
{
    g_instance = nullptr;
    slot().reset();
}

std::shared_ptr<PropertyView> PropertyViewHolder::make_view(const std::string& type_name)
{
    return std::make_shared<PropertyView>(type_name);
}

void PropertyViewHolder::set_view(const std::string& path, const std::string& name, std::shared_ptr<PropertyView> view)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    views_[path][name] = std::move(view);
}

void PropertyViewHolder::set_template(const std::string& path, const std::string& manager_id,
                                      const std::string& template_path)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The key puts the manager id before the path, the reverse of the parameter order.
    templates_[{manager_id, path}] = template_path;
}

std::string PropertyViewHolder::template_of(const std::string& path, const std::string& manager_id) const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    auto found = templates_.find({manager_id, path});
    return found == templates_.end() ? std::string() : found->second;
}

std::shared_ptr<PropertyView> PropertyViewHolder::view(const std::string& path, const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    auto p = views_.find(path);
    // Uses find() because operator[] would add an empty entry for each unknown path.
    if (p == views_.end())
        return {};
    auto n = p->second.find(name);
    return n == p->second.end() ? nullptr : n->second;
}

std::shared_ptr<PropertyView> property_view(const std::string& path, const std::string& name)
{
    PropertyViewHolder* h = PropertyViewHolder::instance();
    // Null means either no instance or no recorded view.
    return h ? h->view(path, name) : nullptr;
}

} // namespace tovak::properties
