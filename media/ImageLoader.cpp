#include "media/ImageLoader.h"

#include <webp/decode.h>

#include <atomic>
#include <cctype>
#include <vector>

#include "paklib/PakApi.h"
#include "tovak/StringHelpers.h"

namespace ImageLib {

namespace {

std::atomic<bool> gAlphaLookup{true};
std::atomic<uint32_t> gAlphaColor{0xFFFFFF};

// The whole file through the archive file layer; false when it cannot be read whole.
bool read_whole(const std::string& path, std::vector<uint8_t>& bytes)
{
    paklib::PakFile* f = paklib::pak_fopen(path, "rb");
    if (!f)
        return false;
    bool ok = paklib::pak_fseek(f, 0, 2) == 0;
    int32_t size = ok ? paklib::pak_ftell(f) : -1;
    ok = size > 0 && paklib::pak_fseek(f, 0, 0) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = paklib::pak_fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    paklib::pak_fclose(f);
    return ok;
}

using Reader = std::unique_ptr<Image> (*)(const std::string&);

struct Format {
    const char* extension;
    Reader read;
};

const Format FORMATS[] = {
    {".webp", load_webp}, {".png", read_png}, {".jpg", read_jpeg}, {".gif", read_gif}, {".tga", read_tga},
};

} // namespace

void set_alpha_image_lookup(bool on) { gAlphaLookup = on; }
bool alpha_image_lookup() { return gAlphaLookup; }
void set_alpha_color(uint32_t rgb) { gAlphaColor = rgb & 0xFFFFFF; }
uint32_t alpha_color() { return gAlphaColor; }

std::unique_ptr<Image> load_webp(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!read_whole(path, bytes))
        return nullptr;
    return decode_webp(bytes.data(), bytes.size());
}

std::unique_ptr<Image> decode_webp(const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    if (!data || !WebPGetInfo(data, size, &width, &height) || !DataCanHold(width, height, size))
        return nullptr;
    auto image = std::make_unique<Image>();
    if (!image->Create(width, height))
        return nullptr;
    size_t stride = static_cast<size_t>(width) * 4;
    // Blue, green, red, alpha in memory: the library's 32-bit pixels on a little-endian machine.
    if (!WebPDecodeBGRAInto(data, size, reinterpret_cast<uint8_t*>(image->GetBits()),
                            stride * static_cast<size_t>(height), static_cast<int>(stride)))
        return nullptr;
    return image;
}

std::unique_ptr<Image> get_image(const std::string& name, bool look_for_alpha)
{
    size_t slash = name.find_last_of("/\\");
    size_t dot = name.rfind('.');
    bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string base = has_extension ? name.substr(0, dot) : name;
    std::string extension = has_extension ? name.substr(dot) : std::string();

    std::unique_ptr<Image> image;
    for (const Format& format : FORMATS) {
        if (!extension.empty() && !tovak::equal_no_case(extension, format.extension))
            continue;
        image = format.read(base + format.extension);
        if (image)
            break;
    }

    if (!gAlphaLookup || !look_for_alpha)
        return image;
    size_t file_start = slash == std::string::npos ? 0 : slash + 1;
    std::unique_ptr<Image> alpha = get_image(name.substr(0, file_start) + "_" + name.substr(file_start), false);
    if (!alpha)
        alpha = get_image(base + "_", false);
    if (!alpha)
        return image;

    size_t count = static_cast<size_t>(alpha->mWidth) * static_cast<size_t>(alpha->mHeight);
    const uint32_t* a = alpha->GetBits();
    if (image) {
        if (image->mWidth == alpha->mWidth && image->mHeight == alpha->mHeight && image->GetBits() && a) {
            uint32_t* c = image->GetBits();
            for (size_t i = 0; i < count; ++i)
                c[i] = (c[i] & 0x00FFFFFFu) | (a[i] & 0xFFu) << 24;
        }
        return image;
    }
    if (a) {
        uint32_t rgb = gAlphaColor;
        uint32_t* p = alpha->GetBits();
        for (size_t i = 0; i < count; ++i)
            p[i] = (a[i] & 0xFFu) << 24 | rgb;
    }
    return alpha;
}

} // namespace ImageLib
