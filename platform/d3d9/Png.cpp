// Presented frames as PNG files: 8-bit RGB, stored (uncompressed) deflate blocks, since frames are
// written often and read by people and tests.
#include <vector>

#include "d3d9/Control.h"
#include "d3d9/Formats_local.h"
#include "pixels/PngFile.h"

namespace d3d9 {

bool write_png(const std::string& path, const PresentedFrame& f)
{
    const int32_t w = f.source.right - f.source.left, h = f.source.bottom - f.source.top;
    if (!f.pixels || w <= 0 || h <= 0 || f.source.left < 0 || f.source.top < 0 || f.source.right > f.width ||
        f.source.bottom > f.height || !detail::is_sampled_format(f.format))
        return false;
    const int32_t bytes = detail::format_bytes(f.format);

    std::vector<uint32_t> argb(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = f.pixels + size_t(f.source.top + y) * size_t(f.pitch) + size_t(f.source.left) * bytes;
        detail::decode_row(f.format, src, argb.data() + size_t(y) * size_t(w), w, nullptr);
    }
    pixels::PngOptions options;
    options.alpha = false;
    options.compression = 0;
    options.filter = false;
    return pixels::write_png_argb(path, argb.data(), w, h, w, options);
}

} // namespace d3d9
