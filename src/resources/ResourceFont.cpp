/*
 * Reads an image font when its file exists in the pak layer, and watches that file from then on. A
 * change seen by the watch re-reads the same ImageFont object and then tells the listeners, so
 * pointers already handed out by font() show the new data.
 */
#include "resources/ResourceFont.h"

#include "paklib/PakApi.h"
#include "sexy/ImageFont.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"

namespace Sexy {

tovak::BasicStrDup font_type_name()
{
    static const tovak::BasicStrDup name("sexy::font", 10);
    return name;
}

ResourceFont::ResourceFont(const std::string& path, const std::string& options)
    : Resource(tovak::BasicStrDup(path), tovak::BasicStrDup(options))
{
    // A missing file leaves font_ null, which is_empty reports, and sets no watch.
    if (!paklib::pak_file_exists(path))
        return;
    font_ = std::make_shared<ImageFont>(gSexyAppBase, path);
    watch_.set_path(path, [this] { font_changed(); });
}

ResourceFont::~ResourceFont() = default;

uint32_t ResourceFont::memory_size() const
{
    auto* font = dynamic_cast<const ImageFont*>(font_.get());
    if (!font)
        return 0;
    // The sum runs in 64 bits and is clamped at the end, so a huge font reports UINT32_MAX instead
    // of wrapping to a small number.
    uint64_t bytes = sizeof(ImageFont);
    if (const auto& data = font->GetFontData()) {
        for (const auto& page : data->mPages)
            if (page)
                bytes += static_cast<uint64_t>(std::max(0, page->memory_size()));
        bytes += data->mGlyphs.size() * sizeof(ImageFontGlyph);
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

void ResourceFont::font_changed()
{
    auto* font = dynamic_cast<ImageFont*>(font_.get());
    if (!font)
        return;
    font->reload();
    notify_listeners();
}

std::shared_ptr<tovak::resources::Resource> ResourceFontLoader::create(const std::string& path,
                                                                       const std::string& options)
{
    return std::make_shared<ResourceFont>(path, options);
}

} // namespace Sexy
