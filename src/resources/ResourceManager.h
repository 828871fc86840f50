#pragma once
// The registry of resource loaders by type name and of path localizers. do_load creates a resource
// through its type's loader, trying each localizer's variant of the path before the path itself.
// Loaders and localizers are registered before loading starts and not changed afterwards, so the
// manager takes no lock; do_load may run on several threads at once.
#include "resources/PathLocalizer.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include "tovak/BasicStrDup.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::resources {

class ResourceManager {
public:
    // Tells whether a file exists; the default asks the disk. The pak layer installs one that asks
    // the mounted archives first.
    using FileExists = std::function<bool(const std::string& path)>;

    ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    // Replaces (and releases) a loader registered earlier under the same type name.
    void register_loader(const BasicStrDup& type, std::shared_ptr<ResourceLoader> loader);
    // Kept weakly: a localizer destroyed elsewhere is skipped.
    void add_path_localizer(const std::shared_ptr<PathLocalizer>& localizer);
    std::shared_ptr<ResourceLoader> find_loader(const std::string& type) const; // null when none

    // The resource of a type, path and options; the base creates a new one on every call.
    virtual std::shared_ptr<Resource> load(const BasicStrDup& type, const std::string& path,
                                           const std::string& options);
    // Creates the resource: the first non-empty one of the localized variants (of those whose files
    // are there, when the loader names its files), else whatever the loader makes of the path itself. Raises tovak::Exception "no loader for type<type>".
    std::shared_ptr<Resource> do_load(const BasicStrDup& type, const std::string& path, const std::string& options);

    // Every live localizer's variant of the path, in order.
    std::vector<std::string> localized_paths(const std::string& path) const;
    // The first variant that exists as a file, else the path itself.
    std::string localize_path(const std::string& path) const;

    void set_file_exists(FileExists exists); // an empty function restores the disk test
    bool file_exists(const std::string& path) const;

private:
    std::map<std::string, std::shared_ptr<ResourceLoader>> loaders_;
    std::vector<std::weak_ptr<PathLocalizer>> localizers_;
    FileExists file_exists_;
};

} // namespace tovak::resources
