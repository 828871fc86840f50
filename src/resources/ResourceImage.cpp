/*
 * Turns a path into an image object, trying an image link first and a decoded picture second.
 * Decoded pixels are copied into an ExtendedMemoryImage and premultiplied if the options ask for
 * it. With reloading enabled, refresh polls the two watches, whose callbacks run reload; that
 * rewrites the pixels in place, so holders of the image pointer need not fetch it again.
 */
#include "resources/ResourceImage.h"

#include "resources/ImageLinkFile.h"

#include "media/ExtendedMemoryImage.h"
#include "media/ImageLoader.h"

#include <atomic>
#include <cstring>

namespace Sexy {

namespace {

std::atomic<bool> g_image_packing{false};

// Create must come first, because the buffer from get_bits has to match the new size. A 64 by 32
// picture copies 64 * 32 * 4 = 8192 bytes; the factors are widened to size_t before multiplying so
// that large pictures do not overflow int.
void set_pixels(ExtendedMemoryImage& image, const ImageLib::Image& picture)
{
    image.Create(picture.mWidth, picture.mHeight);
    uint32_t* bits = image.get_bits();
    if (bits && picture.mBits)
        std::memcpy(bits, picture.mBits,
                    static_cast<size_t>(picture.mWidth) * static_cast<size_t>(picture.mHeight) * sizeof(uint32_t));
    image.bits_changed();
}

} // namespace

void set_image_packing(bool on) { g_image_packing.store(on); }
bool image_packing() { return g_image_packing.load(); }

tovak::BasicStrDup image_type_name()
{
    static const tovak::BasicStrDup name("img", 3);
    return name;
}

ResourceImage::ResourceImage(const std::string& path, const std::string& options)
    : Resource(tovak::BasicStrDup(path), tovak::BasicStrDup(options)), options_(options)
{
    // A linked image returns before the watches are set, so refresh has no path of its own to
    // follow for it.
    if (std::shared_ptr<MemoryImage> linked = tovak::popcap::load_image_link(path)) {
        image_ = std::move(linked);
        return;
    }
    std::unique_ptr<ImageLib::Image> picture = ImageLib::get_image(path, true);
    if (!picture)
        return;
    auto image = std::make_shared<ExtendedMemoryImage>();
    image->mFilePath = path;
    set_pixels(*image, *picture);
    if (premultiplies()) {
        image->mPremultiplied = false;
        image->premultiply_alpha();
    }
    image_ = std::move(image);

    if (tovak::resources::resources_reload_enabled()) {
        const auto [colour, alpha] = tovak::popcap::resolve_image_files(path, true);
        colour_watch_.set_path(colour, [this] { reload(); });
        alpha_watch_.set_path(alpha, [this] { reload(); });
    }
}

ResourceImage::~ResourceImage() = default;

bool ResourceImage::premultiplies() const { return options_.find("premultiply") != std::string::npos; }

uint32_t ResourceImage::memory_size() const
{
    return image_ ? static_cast<uint32_t>(std::max(0, image_->memory_size())) : 0;
}

void ResourceImage::refresh()
{
    // The watches have separate callbacks, so a change to both files can run reload twice in one
    // refresh.
    colour_watch_.check();
    alpha_watch_.check();
}

void ResourceImage::reload()
{
    auto* image = dynamic_cast<ExtendedMemoryImage*>(image_.get());
    // An image with a parent is left untouched, and its listeners are not notified.
    if (!image || image->mParent)
        return;
    std::unique_ptr<ImageLib::Image> picture = ImageLib::get_image(path().str(), true);
    if (picture) {
        set_pixels(*image, *picture);
        if (premultiplies()) {
            // The object is reused, so the flag may still describe the previous pixels; it is
            // cleared before the new ones are multiplied.
            image->mPremultiplied = false;
            image->premultiply_alpha();
        }
        // Purging comes last, once the pixels have been written and premultiplied.
        if (image_packing())
            image->purge_bits();
    } else if (uint32_t* bits = image->get_bits()) {
        // The image keeps its old size here, since no picture came back to give a new one.
        std::memset(bits, 0,
                    static_cast<size_t>(image->mWidth) * static_cast<size_t>(image->mHeight) * sizeof(uint32_t));
        image->bits_changed();
    }
    notify_listeners();
}

std::shared_ptr<tovak::resources::Resource> ResourceImageLoader::create(const std::string& path,
                                                                        const std::string& options)
{
    return std::make_shared<ResourceImage>(path, options);
}

} // namespace Sexy
