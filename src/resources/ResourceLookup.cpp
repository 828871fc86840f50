/*
 * Connects callers that know a path with the application's group resource manager. Each typed
 * look-up passes its type name through load, casts the result to the expected resource class and
 * returns the object inside it. The manager is held in one atomic pointer that does not own it, so
 * it must stay alive while a look-up or a GroupScope is using it.
 */
#include "resources/ResourceLookup.h"

#include "resources/GroupResourceManager.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceOpacityMap.h"
#include "resources/SoundResources.h"

#include <atomic>

namespace tovak::popcap {

namespace {
std::atomic<resources::GroupResourceManager*> g_manager{nullptr};

std::shared_ptr<resources::Resource> load(const BasicStrDup& type, const std::string& path, const std::string& options)
{
    // The pointer is read once, so the null test and the call use the same manager even if another
    // thread replaces it in between.
    resources::GroupResourceManager* manager = g_manager.load();
    return manager ? manager->load(type, path, options) : nullptr;
}
} // namespace

void set_group_resource_manager(resources::GroupResourceManager* manager) { g_manager.store(manager); }
resources::GroupResourceManager* group_resource_manager() { return g_manager.load(); }

// The manager is remembered, so the pop in the destructor goes to the one that received the push,
// even if the global pointer has changed since. That manager must outlive the scope.
GroupScope::GroupScope(const std::string& name) : manager_(group_resource_manager())
{
    if (manager_)
        manager_->push_group(BasicStrDup(name));
}

GroupScope::~GroupScope()
{
    if (manager_)
        manager_->pop_group();
}

void register_groups(const std::map<std::string, std::shared_ptr<resources::Group>>& groups)
{
    resources::GroupResourceManager* manager = g_manager.load();
    if (!manager)
        return;
    for (const auto& [name, group] : groups)
        if (group)
            manager->publish_group(*group);
}

const char* common_resources_group_name() { return "common_resources"; }

std::shared_ptr<Sound> get_sound_resource(const std::string& path, bool create_missing)
{
    auto resource = std::dynamic_pointer_cast<ResourceSound>(load(sound_type_name(), path, ""));
    if (!resource)
        return nullptr;
    // The sound is dereferenced without a null test: a ResourceSound must hold a handle even after
    // a failed load, with id -1 marking the failure.
    if (create_missing && resource->sound()->id == -1)
        create_placeholder_sound(path);
    return resource->sound();
}

} // namespace tovak::popcap

namespace Sexy {

// The returned pointer shares ownership with the resource. One outside holder makes the use count
// 2, which is what ResourceImage::is_in_use tests for.
std::shared_ptr<Image> get_image_resource(const std::string& path, const std::string& options)
{
    auto resource = std::dynamic_pointer_cast<ResourceImage>(tovak::popcap::load(image_type_name(), path, options));
    return resource ? resource->image() : nullptr;
}

std::shared_ptr<Font> get_font_resource(const std::string& path)
{
    auto resource = std::dynamic_pointer_cast<ResourceFont>(tovak::popcap::load(font_type_name(), path, ""));
    return resource ? resource->font() : nullptr;
}

// A reload puts a new image into the resource, so a pointer kept from here goes on showing the old
// map until the caller looks it up again.
std::shared_ptr<Image> get_opacity_map_resource(const std::string& path)
{
    auto resource =
        std::dynamic_pointer_cast<ResourceOpacityMap>(tovak::popcap::load(opacity_map_type_name(), path, ""));
    return resource ? resource->map_image() : nullptr;
}

} // namespace Sexy
