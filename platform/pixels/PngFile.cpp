/*
 * Turns a block of 32-bit pixels into a PNG by lending libpng pointers to the caller's rows, so
 * the picture is not copied first. The public function checks the sizes and builds the row table,
 * and the atomic writer's callback opens the temporary file and runs the encoder on it. Libpng
 * errors come back as a plain false through setjmp and longjmp, and the callback's result tells
 * the atomic writer whether the file is complete.
 */
#include "pixels/PngFile.h"

#include "win32/AtomicFile.h"
#include "win32/LittleEndian.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace pixels {

namespace {

// libpng is handed each 0xAARRGGBB pixel as its bytes in memory: B, G, R, A.
static_assert(win32::host_is_little_endian, "A8R8G8B8 pixels are B, G, R, A in memory");

// Libpng requires that an error handler does not return; this one jumps to the setjmp in encode.
void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

bool encode(png_structp png, png_infop info, std::FILE* f, std::vector<png_bytep>& rows, int width, int height,
            const PngOptions& options)
{
    // The jump skips destructors, so encode keeps no local objects that own anything; the rows,
    // the file and the libpng structs belong to the caller.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, f);
    if (options.compression >= 0)
        png_set_compression_level(png, options.compression);
    if (!options.filter)
        png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 options.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    if (!options.alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // the fourth byte of each pixel is dropped
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool write_png_argb(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
                    const PngOptions& options)
{
    if (!pixels || width <= 0 || height <= 0 || pitch < width)
        return false;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // The pitch counts pixels, not bytes: with a pitch of 640, row 2 starts at pixel 1280.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            reinterpret_cast<png_bytep>(const_cast<uint32_t*>(pixels + static_cast<size_t>(y) * size_t(pitch)));
    win32::AtomicWriteOptions atomic;
    atomic.sync = false; // pictures, not saved data
    return win32::write_file_atomically(
        path,
        [&](const std::string& temp) {
            std::FILE* f = std::fopen(temp.c_str(), "wb");
            if (!f)
                return false;
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet_warning);
            png_infop info = png ? png_create_info_struct(png) : nullptr;
            const bool ok = info && encode(png, info, f, rows, width, height, options);
            png_destroy_write_struct(&png, &info);
            // fclose stands first so that the file is closed even when encoding failed, and a
            // failed final flush also counts as failure.
            return std::fclose(f) == 0 && ok;
        },
        atomic);
}

} // namespace pixels
