/*
 * Finds the loader for a type and has it create the resource, preferring localized variants of the
 * path. Localizers are asked in the order they were added, so that order is their priority. Both
 * do_load and localize_path fall back to the path as given, and both test files through
 * file_exists, which a caller can redirect.
 */
#include "resources/ResourceManager.h"

#include "tovak/Exception.h"
#include "tovak/FilePlacement.h"

#include <algorithm>

namespace tovak::resources {

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

void ResourceManager::register_loader(const BasicStrDup& type, std::shared_ptr<ResourceLoader> loader)
{
    loaders_[type.str()] = std::move(loader);
}

void ResourceManager::add_path_localizer(const std::shared_ptr<PathLocalizer>& localizer)
{
    localizers_.push_back(localizer);
}

std::shared_ptr<ResourceLoader> ResourceManager::find_loader(const std::string& type) const
{
    auto it = loaders_.find(type);
    return it == loaders_.end() ? nullptr : it->second;
}

std::shared_ptr<Resource> ResourceManager::load(const BasicStrDup& type, const std::string& path,
                                                const std::string& options)
{
    return do_load(type, path, options);
}

std::shared_ptr<Resource> ResourceManager::do_load(const BasicStrDup& type, const std::string& path,
                                                   const std::string& options)
{
    // The loader is looked up before any path work, so an unknown type raises even when no file
    // exists.
    const std::shared_ptr<ResourceLoader> loader = find_loader(type.str());
    if (!loader)
        TOVAK_RAISE("tovak::resources::ResourceManager::do_load", Exception("no loader for type" + type.str()));

    for (const auto& weak : localizers_) {
        // Locking holds the localizer alive for this pass, even if its owner drops it meanwhile.
        const std::shared_ptr<PathLocalizer> localizer = weak.lock();
        if (!localizer)
            continue;
        const std::string localized = localizer->localize(path);
        // A variant that is not there is passed over before the loader reports it missing.
        const std::vector<std::string> files = loader->files_of(localized);
        // One existing file is enough to try the variant: if the loader names two files and just
        // the second exists, none_of is false and create runs. An empty list skips the test,
        // because the loader could not say what it reads.
        if (!files.empty() &&
            std::none_of(files.begin(), files.end(), [this](const std::string& file) { return file_exists(file); }))
            continue;
        std::shared_ptr<Resource> made = loader->create(localized, options);
        // A variant that loads as empty does not end the search; the next localizer gets its turn.
        if (made && !made->is_empty())
            return made;
    }
    // The plain path is created without a file test, so the caller may receive an empty resource
    // here.
    return loader->create(path, options);
}

std::vector<std::string> ResourceManager::localized_paths(const std::string& path) const
{
    std::vector<std::string> out;
    for (const auto& weak : localizers_)
        if (const auto localizer = weak.lock())
            out.push_back(localizer->localize(path));
    return out;
}

std::string ResourceManager::localize_path(const std::string& path) const
{
    // This tests the localized path itself and asks no loader for its files, so it can choose
    // differently from do_load. If the first variant is missing and the second exists, the second
    // is returned.
    for (const std::string& candidate : localized_paths(path))
        if (file_exists(candidate))
            return candidate;
    return path;
}

void ResourceManager::set_file_exists(FileExists exists) { file_exists_ = std::move(exists); }

bool ResourceManager::file_exists(const std::string& path) const
{
    return file_exists_ ? file_exists_(path) : tovak::file_exists(path);
}

} // namespace tovak::resources
