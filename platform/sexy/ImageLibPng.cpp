// PNG through libpng. Every picture is expanded to 8-bit B, G, R, A bytes, the memory order of an
// A8R8G8B8 pixel on a little-endian machine.
#include "pixels/PngFile.h"
#include "sexy/ImageLib.h"
#include "sexy/ImageLib_local.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "win32/LittleEndian.h"

namespace ImageLib {

// A picture's 32-bit pixels are handed to libpng as their bytes B, G, R, A.
static_assert(win32::host_is_little_endian, "A8R8G8B8 pixels are B, G, R, A in memory");

namespace {

constexpr uint64_t MAX_DEFLATE_RATIO = 1032;

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void read_source(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->pos)
        png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

void quiet_warning(png_structp, png_const_charp) {}
void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;
};

// Kept apart from its caller so that nothing the caller owns changes between setjmp and longjmp.
bool run_decode(PngDecode& job, PngSource& src)
{
    if (setjmp(png_jmpbuf(job.png)) != 0)
        return false;
    png_set_read_fn(job.png, &src, read_source);
    png_set_user_limits(job.png, MAX_SIDE, MAX_SIDE);
    png_read_info(job.png, job.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(job.png, job.info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (!SizeAllowed(width, height))
        return false;
    // Deflate gives at most 1032 bytes for one of its own, and the image data holds a filter byte
    // and the packed samples of every row: a file shorter than that bound is refused here.
    const uint64_t rowBytes = (uint64_t(width) * png_get_channels(job.png, job.info) * uint64_t(depth) + 7) / 8;
    if ((rowBytes + 1) * height > uint64_t(src.size) * MAX_DEFLATE_RATIO)
        return false;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(job.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(job.png);
    if (png_get_valid(job.png, job.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(job.png);
    if (depth == 16)
        png_set_strip_16(job.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job.png);
    png_set_bgr(job.png);
    png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != static_cast<size_t>(width) * 4)
        return false;
    job.image = NewImage(width, height);
    if (!job.image)
        return false;
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = reinterpret_cast<png_bytep>(job.image->mBits + static_cast<size_t>(y) * width);
    png_read_image(job.png, job.rows.data());
    png_read_end(job.png, nullptr);
    return true;
}

} // namespace

std::unique_ptr<Image> decode_png(const uint8_t* data, size_t size)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return nullptr;
    PngDecode job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet_warning);
    job.info = job.png ? png_create_info_struct(job.png) : nullptr;
    PngSource src{data, size, 0};
    bool ok = job.info && run_decode(job, src);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    return ok ? std::move(job.image) : nullptr;
}

bool write_png(const std::string& path, const Image& image)
{
    if (!image.mBits || image.mWidth <= 0 || image.mHeight <= 0)
        return false;
    return pixels::write_png_argb(path, image.mBits, image.mWidth, image.mHeight, image.mWidth);
}

} // namespace ImageLib
