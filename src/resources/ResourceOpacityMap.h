#pragma once
// Opacity-map resources (type "opmap"): the hit shape of an image read from its serialised form.
// With the reload switch on, the file is watched; a change replaces the map image by a new one.
#include "resources/FileWatcher.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include "tovak/BasicStrDup.h"

#include <memory>
#include <string>

namespace Sexy {

class Image;

class ResourceOpacityMap : public tovak::resources::Resource {
public:
    ResourceOpacityMap(const std::string& path, const std::string& options); // options are ignored
    ~ResourceOpacityMap() override;

    uint32_t memory_size() const override;
    bool is_empty() const override { return !map_image_; }
    bool is_in_use() const override { return !map_image_ || map_image_.use_count() > 1; }
    void refresh() override { watch_.check(); }
    // Drops the map image and reads the file again; a failed read leaves the resource empty.
    virtual void reload();

    const std::shared_ptr<Image>& map_image() const { return map_image_; }
    const tovak::resources::FileWatcher& watch() const { return watch_; }

private:
    void load();

    std::shared_ptr<Image> map_image_;
    tovak::resources::FileWatcher watch_;
};

class ResourceOpacityMapLoader : public tovak::resources::ResourceLoader {
public:
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override;
};

// "opmap"
tovak::BasicStrDup opacity_map_type_name();

} // namespace Sexy
