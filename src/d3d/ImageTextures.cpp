/*
 * Cuts a memory image into a grid of Direct3D textures and fills them with its pixels. A create
 * call picks a pixel format, lays the grid out again when the size, format or flags differ from
 * the last call, and then copies the image into each piece, converting on the way. A caller then
 * asks piece_at for one piece at a time and learns how much of its rectangle that piece covers.
 * Piece sizes follow one process-wide limits object, so a change there shows only at the next
 * layout.
 */
#include "d3d/ImageTextures.h"

#include <algorithm>
#include <cstring>

#include "d3d/CheckDXError.h"
#include "d3d/Device.h"

namespace Sexy {

namespace {

constexpr int good_size_count = 2048;
// A grid beyond this many pieces is refused rather than allocated.
constexpr int64_t max_pieces = 1 << 20;

// Values of 1 or less give 1, and the result stops at 2^30 so that the doubling cannot overflow an
// int.
int next_pow2(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p *= 2;
    return p;
}

bool is_pow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Built on first use. A size at most 64 below the next power of two takes that power: 450 gives
// 512. Otherwise the largest smaller power is taken whose remainder is under 64 or itself a power
// of two: 300 gives 256 (44 left), 384 gives 256 (128 left), and 400 gives 128, because 256 would
// leave 144.
const int* good_sizes()
{
    static const auto table = [] {
        std::vector<int> t(good_size_count);
        for (int i = 0; i < good_size_count; ++i) {
            const int p = next_pow2(i);
            if (p - i <= 64) {
                t[i] = p;
                continue;
            }
            int d = p / 2;
            // Ends at d = 64 at the latest, since a remainder of 64 is below 64.
            for (;;) {
                const int r = i % d;
                if (r < 64 || is_pow2(r))
                    break;
                d /= 2;
            }
            t[i] = d;
        }
        return t;
    }();
    return table.data();
}

D3DFORMAT d3d_format_of(int format)
{
    switch (format) {
    case piece_format_8888: return D3DFMT_A8R8G8B8;
    case piece_format_4444: return D3DFMT_A4R4G4B4;
    case piece_format_565: return D3DFMT_R5G6B5;
    default: return D3DFMT_UNKNOWN;
    }
}

bool has_pixels(const ImagePixels& image)
{
    return image.width > 0 && image.height > 0 && (image.bits || (image.color_indices && image.color_table));
}

} // namespace

TextureLimits& texture_limits()
{
    static TextureLimits limits;
    return limits;
}

// A size outside the table is rounded up to a power of two, and a negative one gives 1.
int good_texture_size(int size) { return size >= 0 && size < good_size_count ? good_sizes()[size] : next_pow2(size); }

// Takes the wanted size in w and h and replaces it with the texture size. Edge pieces round up so
// that one texture holds the whole remainder; inner pieces may come out smaller than asked, which
// is what splits the image into a grid.
void get_best_texture_dimensions(int& w, int& h, bool edge, bool power_of_two, int flags)
{
    // This flag fixes the size before the limits are looked at.
    if (flags & texture_pieces_64) {
        w = h = 64;
        return;
    }
    const TextureLimits& l = texture_limits();
    const int max_w = std::max(l.max_width, 1), max_h = std::max(l.max_height, 1);
    if (power_of_two) {
        if (edge || (flags & texture_fewest_pieces)) {
            w = w >= max_w ? max_w : next_pow2(w);
            h = h >= max_h ? max_h : next_pow2(h);
        } else {
            w = w >= max_w ? max_w : good_texture_size(w);
            h = h >= max_h ? max_h : good_texture_size(h);
        }
    }
    w = std::min(std::max(w, l.min_width), max_w);
    h = std::min(std::max(h, l.min_height), max_h);
    const int64_t a = std::max(l.max_aspect_ratio, 1);
    // The short side grows until the ratio holds, so no image pixels are lost: 512 x 64 with a
    // ratio of 2 becomes 512 x 256.
    if (h < w)
        while (w > a * h)
            h *= 2;
    else if (w < h)
        while (h > a * w)
            w *= 2;
    // The doubling may pass the maximum: keep within it and shrink the other side to the ratio.
    if (h > max_h) {
        // With a ratio of 1 and a maximum of 1024 x 256, a 1024 x 256 piece has grown to 1024 x
        // 1024 by now; it is cut to a height of 256 and its width halved to 256.
        h = max_h;
        while (w > a * h && w > 1)
            w /= 2;
    }
    if (w > max_w) {
        w = max_w;
        while (h > a * w && h > 1)
            h /= 2;
    }
}

ImageTextures::~ImageTextures() { release(); }

// Leaves the size, format and grid counts as they were; the empty piece list is what makes the
// next create call start over.
void ImageTextures::release()
{
    for (TexturePiece& p : pieces)
        if (p.texture)
            p.texture->Release();
    pieces.clear();
    texture_memory = 0;
}

// Only lays out the grid, leaving the texture pointers null for create to fill. An empty image or
// a grid that is too large leaves the list empty, which create reports as failure.
void ImageTextures::create_dimensions(const ImagePixels& image)
{
    release();
    columns = rows = 0;
    max_u = max_v = 0;
    const int W = image.width, H = image.height;
    if (W <= 0 || H <= 0)
        return;
    const bool pow2 = texture_limits().power_of_two;
    int pw = W, ph = H;
    get_best_texture_dimensions(pw, ph, false, pow2, image.texture_flags);
    if (pw <= 0 || ph <= 0)
        return;
    const int64_t cols = (int64_t(W) + pw - 1) / pw, rws = (int64_t(H) + ph - 1) / ph;
    if (cols * rws > max_pieces)
        return;
    piece_width = pw;
    piece_height = ph;

    int right_w = W % pw, right_h = ph;
    if (right_w != 0)
        get_best_texture_dimensions(right_w, right_h, true, pow2, image.texture_flags);
    else
        right_w = pw;
    int bottom_w = pw, bottom_h = H % ph;
    if (bottom_h != 0)
        get_best_texture_dimensions(bottom_w, bottom_h, true, pow2, image.texture_flags);
    else
        bottom_h = ph;
    // The corner starts from the right column's width and the bottom row's height, then is fitted
    // again because that pair may break the aspect ratio.
    int corner_w = right_w, corner_h = bottom_h;
    get_best_texture_dimensions(corner_w, corner_h, true, pow2, image.texture_flags);

    columns = int(cols);
    rows = int(rws);
    pieces.assign(size_t(columns) * rows, TexturePiece{nullptr, pw, ph});
    // The order matters: the bottom row overwrites the right column's last entry, and the corner
    // then overwrites both. In a grid of one row or column the later sizes win.
    for (int r = 0; r < rows; ++r) {
        TexturePiece& p = pieces[size_t(r) * columns + columns - 1];
        p.width = right_w;
        p.height = right_h;
    }
    for (int c = 0; c < columns; ++c) {
        TexturePiece& p = pieces[size_t(rows - 1) * columns + c];
        p.width = bottom_w;
        p.height = bottom_h;
    }
    pieces.back().width = corner_w;
    pieces.back().height = corner_h;
    // Image size in units of a full piece, so it passes 1 when there are several: 300 pixels over
    // 256 give about 1.17.
    max_u = float(W) / float(pw);
    max_v = float(H) / float(ph);
}

// Copies all pixels on each successful call, whether or not they changed; change_count is recorded
// here but not compared.
bool ImageTextures::create(const ImagePixels& image, tovak::g::d3d::Device& device)
{
    if (!has_pixels(image)) {
        release();
        format = piece_format_none;
        return false;
    }
    const int supported = texture_limits().supported_formats;
    const int flags = image.texture_flags;
    // Alpha or transparency rules out 565, which has no alpha bits.
    int fmt = (image.has_alpha || image.has_trans || !(supported & piece_format_565) || (flags & texture_prefer_8888))
                  ? piece_format_8888
                  : piece_format_565;
    // 4444 replaces only 8888, so an opaque image that got 565 keeps it even when 4444 is
    // preferred. It is also the last resort: with no supported bits set, the result is 4444.
    if (!(flags & texture_prefer_4444)) {
        if (fmt == piece_format_8888 && !(supported & piece_format_8888))
            fmt = piece_format_4444;
    } else if (fmt == piece_format_8888 && ((supported & piece_format_4444) || !(supported & piece_format_8888))) {
        fmt = piece_format_4444;
    }

    bool creating = false;
    if (width != image.width || height != image.height || format != fmt || texture_flags != flags || pieces.empty()) {
        release();
        format = fmt;
        texture_flags = flags;
        create_dimensions(image);
        creating = true;
        if (pieces.empty()) {
            format = piece_format_none;
            return false;
        }
    }
    const int bytes = format == piece_format_8888 ? 4 : 2;
    const D3DFORMAT d3d_format = d3d_format_of(format);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            TexturePiece& p = pieces[size_t(r) * columns + c];
            if (creating) {
                if (device.texture(0))
                    device.set_texture(0, nullptr);
                p.texture =
                    device.create_direct3d_texture(UINT(p.width), UINT(p.height), d3d_format, 1, 0, D3DPOOL_MANAGED);
                if (!p.texture) {
                    // The chosen format is never 0, so this mismatch forces the next call to
                    // rebuild, and its release frees the pieces already made.
                    format = piece_format_none;
                    return false;
                }
                texture_memory += p.width * p.height * bytes;
            }
            copy_image_to_texture(p.texture, image, c * piece_width, r * piece_height, p.width, p.height, format);
        }
    }
    width = image.width;
    height = image.height;
    change_count = image.change_count;
    return true;
}

// On entry w and h are the wanted extent. With 256-pixel pieces, x = 250 and w = 100 return w = 6
// and u from 250/256 to 1; the caller goes on at x = 256. The coordinates are left untouched when
// null is returned.
IDirect3DTexture9* ImageTextures::piece_at(int x, int y, int& w, int& h, float& u1, float& v1, float& u2,
                                           float& v2) const
{
    if (x < 0 || y < 0 || piece_width <= 0 || piece_height <= 0) {
        w = h = 0;
        return nullptr;
    }
    const int c = x / piece_width, r = y / piece_height;
    // The size test is needed because release empties the list but keeps the counts.
    if (c >= columns || r >= rows || pieces.size() < size_t(columns) * rows) {
        w = h = 0;
        return nullptr;
    }
    const TexturePiece& p = pieces[size_t(r) * columns + c];
    const int lx = x % piece_width, ly = y % piece_height;
    const int right = std::min(lx + w, p.width), bottom = std::min(ly + h, p.height);
    w = right - lx;
    h = bottom - ly;
    u1 = float(lx) / float(p.width);
    v1 = float(ly) / float(p.height);
    u2 = float(right) / float(p.width);
    v2 = float(bottom) / float(p.height);
    return p.texture;
}

// Keeps the top four bits of each channel: 0x80FF4020 becomes 0x8F42.
uint16_t convert_to_a4r4g4b4(uint32_t p)
{
    return uint16_t(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F));
}

// Drops alpha and keeps the top 5, 6 and 5 bits: 0xFFFF8040 becomes 0xFC08.
uint16_t convert_to_r5g6b5(uint32_t p)
{
    return uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

namespace {

// Needs copy_w of at least 1, and room for one more column when right_open is set. The pitch is in
// bytes, so rows are stepped on the byte pointer before the cast.
template <class Px, class Convert>
void copy_rows(uint8_t* bits, int pitch, const ImagePixels& image, int x, int y, int copy_w, int copy_h,
               bool right_open, Convert convert)
{
    for (int row = 0; row < copy_h; ++row) {
        Px* out = reinterpret_cast<Px*>(bits + int64_t(row) * pitch);
        const size_t src = size_t(y + row) * size_t(image.width) + size_t(x);
        if (image.bits) {
            const uint32_t* in = image.bits + src;
            for (int i = 0; i < copy_w; ++i)
                out[i] = convert(in[i]);
        } else {
            const uint8_t* in = image.color_indices + src;
            for (int i = 0; i < copy_w; ++i)
                out[i] = convert(image.color_table[in[i]]);
        }
        // One repeated column is enough to keep linear filtering at the image's edge from blending
        // in texels that were not written.
        if (right_open)
            out[copy_w] = out[copy_w - 1];
    }
}

} // namespace

// Arguments it rejects return false with nothing copied, so false alone does not prove that pixels
// were written.
bool copy_image_to_texture(IDirect3DTexture9* texture, const ImagePixels& image, int x, int y, int width, int height,
                           int format)
{
    if (!texture || !has_pixels(image) || x < 0 || y < 0)
        return false;
    // Never write past the texture, whatever size the caller believes it has.
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(texture->GetLevelDesc(0, &desc))) {
        width = std::min(width, int(desc.Width));
        height = std::min(height, int(desc.Height));
    }
    D3DLOCKED_RECT locked{};
    bool failed = CheckDXError(texture->LockRect(0, &locked, nullptr, 0), "Lock Texture");
    if (failed || !locked.pBits)
        return true;
    // A 300-pixel image at x = 256 in a 64-wide texture copies 44 columns and leaves the right
    // side open.
    const int copy_w = std::min(image.width - x, width), copy_h = std::min(image.height - y, height);
    if (copy_w >= 1 && copy_h >= 1) {
        uint8_t* bits = static_cast<uint8_t*>(locked.pBits);
        const bool right_open = copy_w < width, bottom_open = copy_h < height;
        int bytes = 4;
        if (format == piece_format_8888) {
            copy_rows<uint32_t>(bits, locked.Pitch, image, x, y, copy_w, copy_h, right_open,
                                [](uint32_t p) { return p; });
        } else if (format == piece_format_4444) {
            bytes = 2;
            copy_rows<uint16_t>(bits, locked.Pitch, image, x, y, copy_w, copy_h, right_open, convert_to_a4r4g4b4);
        } else if (format == piece_format_565) {
            bytes = 2;
            copy_rows<uint16_t>(bits, locked.Pitch, image, x, y, copy_w, copy_h, right_open, convert_to_r5g6b5);
        } else {
            bytes = 0;
        }
        // Runs after the rows so that the repeated row includes the repeated column, which covers
        // the corner texel too.
        if (bottom_open && bytes)
            std::memcpy(bits + int64_t(copy_h) * locked.Pitch, bits + int64_t(copy_h - 1) * locked.Pitch,
                        size_t(width) * bytes);
    }
    failed = CheckDXError(texture->UnlockRect(0), "Texture Unlock") || failed;
    return failed;
}

} // namespace Sexy
