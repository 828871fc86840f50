// JPEG through libjpeg(-turbo), decoding straight into B, G, R, A bytes. A file that ends before
// its image data does is refused rather than shown half grey.
#include "sexy/ImageLib.h"
#include "sexy/ImageLib_local.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace ImageLib {

namespace {

// The library is handed only base; the callbacks cast cinfo->err back to the whole struct, which
// works because base is the first member. Each job carries its own, so the jump target and the
// truncated flag belong to a single decode or encode.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    bool truncated = false;
};

// libjpeg requires that error_exit does not return. The jump lands in the setjmp of run_decode or
// run_encode, which then returns false and leaves the clean-up to its caller.
void error_exit(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

void emit_message(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // A negative level is a warning about damaged data. After JWRN_JPEG_EOF the library carries on
    // with a made-up end marker, so this flag is how the decoder learns of the early end; other
    // warnings are tolerated.
    if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

void output_message(j_common_ptr) {}

void install(ErrorManager& err)
{
    // Fills the whole table with defaults, so the overrides have to come after it.
    jpeg_std_error(&err.base);
    err.base.error_exit = error_exit;
    err.base.emit_message = emit_message;
    err.base.output_message = output_message;
}

// With inverted set and p = 255, 128, 0, 128, red is 255 * 128 / 255 = 128, green 128 * 128 / 255
// = 64 and blue 0, giving 0xFF804000.
inline uint32_t cmyk_to_argb(const uint8_t* p, bool inverted)
{
    // Adobe writes CMYK inverted; either way each colour is the ink's complement times black.
    uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return 0xFF000000u | (c * k / 255) << 16 | (m * k / 255) << 8 | (y * k / 255);
}

// The caller owns this state, outside the frame that longjmp returns to, so the picture and the
// row buffer are still released normally after an error.
struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    std::unique_ptr<Image> image;
    std::vector<uint8_t> row;
};

bool run_decode(JpegDecode& job, const uint8_t* data, size_t size)
{
    // Has to be set before the first library call, since any of them may end in error_exit.
    if (setjmp(job.err.jump) != 0)
        return false;
    jpeg_create_decompress(&job.cinfo);
    jpeg_mem_src(&job.cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK || job.err.truncated)
        return false;
    // Huffman-coded data spends at least a bit on every 8 x 8 block; arithmetic coding has no such
    // floor, so the general bound applies before the library allocates its coefficient buffers.
    if (!DataCanHold(job.cinfo.image_width, job.cinfo.image_height, size))
        return false;
    bool cmyk = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
    // The library turns YCCK into CMYK but not CMYK into RGB, so those files take the cmyk_to_argb
    // path. Both output formats have four bytes a pixel.
    job.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&job.cinfo);
    int width = static_cast<int>(job.cinfo.output_width), height = static_cast<int>(job.cinfo.output_height);
    if (job.cinfo.output_components != 4 || !SizeAllowed(width, height))
        return false;
    job.image = NewImage(width, height);
    if (!job.image)
        return false;
    if (cmyk)
        job.row.resize(static_cast<size_t>(width) * 4);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        // Computed before the read, because jpeg_read_scanlines advances output_scanline.
        uint32_t* out = job.image->mBits + static_cast<size_t>(job.cinfo.output_scanline) * width;
        JSAMPROW row = cmyk ? job.row.data() : reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&job.cinfo, &row, 1) != 1)
            return false;
        if (cmyk)
            for (int x = 0; x < width; ++x)
                out[x] = cmyk_to_argb(&job.row[static_cast<size_t>(x) * 4], job.cinfo.saw_Adobe_marker);
    }
    // Finishing reads on to the end marker and can still raise the end-of-data warning, so the
    // flag is tested afterwards.
    jpeg_finish_decompress(&job.cinfo);
    return !job.err.truncated;
}

struct JpegEncode {
    jpeg_compress_struct cinfo{};
    ErrorManager err;
};

bool run_encode(JpegEncode& job, FILE* f, const Image& image, int quality)
{
    if (setjmp(job.err.jump) != 0)
        return false;
    jpeg_create_compress(&job.cinfo);
    jpeg_stdio_dest(&job.cinfo, f);
    job.cinfo.image_width = static_cast<JDIMENSION>(image.mWidth);
    job.cinfo.image_height = static_cast<JDIMENSION>(image.mHeight);
    job.cinfo.input_components = 4;
    job.cinfo.in_color_space = JCS_EXT_BGRX;
    // Needs in_color_space already set, and chooses a default quality itself, so jpeg_set_quality
    // follows it.
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&job.cinfo, TRUE);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        // The cast only satisfies the library's non-const row type; the rows are read, not
        // written. The fourth byte is ignored, so alpha is not saved.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(image.mBits + static_cast<size_t>(job.cinfo.next_scanline) * image.mWidth));
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

} // namespace

std::unique_ptr<Image> decode_jpeg(const uint8_t* data, size_t size)
{
    if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8)
        return nullptr;
    JpegDecode job;
    install(job.err);
    // Must be in place before the create call, which reports its own errors through it.
    job.cinfo.err = &job.err.base;
    bool ok = run_decode(job, data, size);
    // Runs after success and failure alike; cinfo starts zeroed, so this also holds if creation
    // itself failed.
    jpeg_destroy_decompress(&job.cinfo);
    return ok ? std::move(job.image) : nullptr;
}

bool write_jpeg(const std::string& path, const Image& image, int quality)
{
    if (!image.mBits || image.mWidth <= 0 || image.mHeight <= 0 || image.mWidth > 65500 || image.mHeight > 65500)
        return false;
    // Returning false from the callback makes WriteThroughTemp drop the temporary file, so a
    // failed encode leaves no partial picture at path.
    return WriteThroughTemp(path, [&](FILE* f) {
        JpegEncode job;
        install(job.err);
        job.cinfo.err = &job.err.base;
        bool ok = run_encode(job, f, image, quality);
        jpeg_destroy_compress(&job.cinfo);
        return ok;
    });
}

} // namespace ImageLib
