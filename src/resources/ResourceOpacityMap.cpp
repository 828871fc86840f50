/*
 * Reads a serialised run map through the pak stream and wraps it in an OpacityMapImage. The
 * constructor loads once and, with reloading enabled, sets a watch whose callback loads again and
 * notifies the listeners.
 */
#include "resources/ResourceOpacityMap.h"

#include "media/AlphaRunMap.h"
#include "media/OpacityMapImage.h"
#include "paklib/PakIFStream.h"

#include <exception>

namespace Sexy {

tovak::BasicStrDup opacity_map_type_name()
{
    static const tovak::BasicStrDup name("opmap", 5);
    return name;
}

ResourceOpacityMap::ResourceOpacityMap(const std::string& path, const std::string& options)
    : Resource(tovak::BasicStrDup(path), tovak::BasicStrDup(options))
{
    load();
    // The watch is set even when the load above failed, so a later change can still fill the
    // resource.
    if (tovak::resources::resources_reload_enabled())
        watch_.set_path(path, [this] { reload(); });
}

ResourceOpacityMap::~ResourceOpacityMap() = default;

void ResourceOpacityMap::load()
{
    // A missing, damaged or truncated file leaves the resource empty.
    try {
        tovak::popcap::PakIFStream in(path().str(), 0);
        if (!in.is_open())
            return;
        AlphaRunMap map;
        map.load(in);
        auto image = std::make_shared<OpacityMapImage>();
        image->set(path().str(), map);
        // The member is assigned after everything that can throw, so a damaged file never leaves a
        // half-built image in it.
        map_image_ = std::move(image);
    } catch (const std::exception&) {
    }
}

uint32_t ResourceOpacityMap::memory_size() const
{
    return map_image_ ? static_cast<uint32_t>(std::max(0, map_image_->memory_size())) : 0;
}

void ResourceOpacityMap::reload()
{
    // load leaves the member alone on failure, so without this reset a failed read would keep the
    // old map. Outside holders keep the old image alive.
    map_image_.reset();
    load();
    notify_listeners();
}

std::shared_ptr<tovak::resources::Resource> ResourceOpacityMapLoader::create(const std::string& path,
                                                                             const std::string& options)
{
    return std::make_shared<ResourceOpacityMap>(path, options);
}

} // namespace Sexy
