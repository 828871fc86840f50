#pragma once
// Image resources (type "img"): a picture found by the image-file rules, or the sub-image of an
// atlas texture named by an image link. The options "premultiply" (anywhere in the text)
// premultiply the picture's alpha. With the reload switch on, the picture's colour and alpha files
// are watched and a change reloads the pixels into the same image object.
#include "resources/FileWatcher.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include "tovak/BasicStrDup.h"

#include <memory>
#include <string>

namespace Sexy {

class Image;

class ResourceImage : public tovak::resources::Resource {
public:
    ResourceImage(const std::string& path, const std::string& options);
    ~ResourceImage() override;

    uint32_t memory_size() const override;
    bool is_empty() const override { return !image_; }
    bool is_in_use() const override { return !image_ || image_.use_count() > 1; }
    void refresh() override;
    // Loads the picture again into the image object; a failed load clears it to transparent black.
    // A linked sub-image never reloads.
    virtual void reload();

    const std::shared_ptr<Image>& image() const { return image_; }
    const tovak::resources::FileWatcher& colour_watch() const { return colour_watch_; }
    const tovak::resources::FileWatcher& alpha_watch() const { return alpha_watch_; }

private:
    bool premultiplies() const;

    std::shared_ptr<Image> image_;
    tovak::resources::FileWatcher colour_watch_;
    tovak::resources::FileWatcher alpha_watch_;
    std::string options_;
};

class ResourceImageLoader : public tovak::resources::ResourceLoader {
public:
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override;
};

// "img"
tovak::BasicStrDup image_type_name();

// The application's image-packing switch: reloaded images pack their pixels while it is on.
void set_image_packing(bool on);
bool image_packing();

} // namespace Sexy
