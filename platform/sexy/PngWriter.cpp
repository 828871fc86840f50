/*
 * Checks the arguments, opens the file, prepares libpng's structs and a table of row pointers, and
 * only then encodes. libpng reports an error by jumping back to the setjmp line, so failed and
 * finished writes share the same cleanup at the end.
 */
#include "sexy/PngWriter_local.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace Sexy {

bool WritePngArgb(const std::string& path, const uint32_t* pixels, int width, int height, int pitch)
{
    if (!pixels || width <= 0 || height <= 0 || pitch < width)
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    // Built before setjmp because a longjmp runs no destructors: the table must outlive the jump.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Rows start pitch pixels apart: with pitch 100, row 2 starts at pixel 200.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch));
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        // Frames are written often: fast compression, no filtering.
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // In memory an A8R8G8B8 pixel is the bytes B, G, R, A (little-endian).
        png_set_bgr(png);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that it runs even when encoding failed; flushing the last bytes can
    // fail too.
    return std::fclose(f) == 0 && ok;
}

} // namespace Sexy
