/*
 * Draws a range of characters into a memory image with the system font, then converts that image
 * into a 4-bit-per-channel texture whose alpha carries the glyph shapes. Font::create does all the
 * work and can be called again to replace the previous font; glyph then only looks up the stored
 * texture rectangles, so it returns zeros until create has run.
 */
#include "d3d/Font.h"

#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "tovak/Exception.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"

#include <algorithm>
#include <cmath>

namespace tovak::g::d3d {

namespace {
constexpr int32_t screen_pixels_per_inch = 96;
constexpr int32_t lock_read_write = 2;
} // namespace

Font::Font() = default;

Font::~Font()
{
    if (!owns_texture_)
        texture_.release(); // another owner deletes it
}

uint32_t Font::texture_side(int32_t points) { return points <= 20 ? 256 : points <= 40 ? 512 : 1024; }

int32_t Font::character_height(int32_t points, float scale)
{
    // For 11 points at scale 1, dpi is 96 and the product 1056; adding 36 and dividing by 72 gives
    // 15. At scale 0.5 dpi is 48 and the result is 7.
    const int64_t dpi = static_cast<int64_t>(screen_pixels_per_inch * scale); // truncated
    const int64_t product = int64_t(points) * dpi;
    return static_cast<int32_t>((product + (product >= 0 ? 36 : -36)) / 72); // MulDiv rounds half away
}

void Font::create(Device* device, const std::string& face, int32_t points, bool bold, bool italic, uint16_t first,
                  uint16_t last)
{
    device_ = device;
    // Only the low byte counts, so 0x120 becomes 0x20 and codes always fit the 256-entry table.
    first_ = first & 0xFF;
    last_ = last & 0xFF;
    const uint32_t side = texture_side(points);
    if (owns_texture_)
        texture_.reset();
    else
        texture_.release();
    std::fill(std::begin(direct_), std::end(direct_), Glyph{});
    glyphs_.clear();

    texture_ = std::make_unique<Texture>(device);
    owns_texture_ = true;
    TextureDesc desc;
    desc.width = desc.height = side;
    desc.format = D3DFMT_A4R4G4B4;
    desc.levels = 1;
    desc.pool = D3DPOOL_MANAGED;
    desc.usage = 0;
    desc.filter = 1;
    texture_->create(desc);
    const float scale = static_cast<float>(texture_->width()) / static_cast<float>(side);

    height_ = character_height(points, scale);
    // The system font takes its size in points at 96 pixels per inch: the points of that height.
    const int32_t font_points = scale == 1.0f ? points : std::max(1, (height_ * 72 + 48) / 96);
    Sexy::SysFont font(nullptr, face, font_points, 0, bold, italic);
    // The old texture and glyphs are already gone at this point, so a failed create does not keep
    // the previous font.
    if (font.GetFontFile().empty())
        TOVAK_RAISE("tovak::g::d3d::Font::create", tovak::Exception("Can't create font"));

    // The characters in white on black, row after row; a glyph that no longer fits wraps to the
    // next row, below the texture's last row when the range is too large.
    Sexy::MemoryImage canvas(static_cast<int>(side), static_cast<int>(side));
    std::fill(canvas.GetBits(), canvas.GetBits() + size_t(side) * side, 0xFF000000u);
    canvas.BitsChanged();
    Sexy::Graphics g(&canvas);
    int32_t x = 0, y = 0;
    const int32_t cy = font.GetHeight();
    const float s = static_cast<float>(side);
    for (uint32_t c = first_; c <= last_; ++c) {
        const int32_t cx = font.CharWidth(static_cast<wchar_t>(c));
        // The extra pixel keeps a gap between neighbours. On a 256-pixel side, a 6-pixel glyph at
        // x = 250 needs 257 and moves to the next row.
        if (x + cx + 1 > static_cast<int32_t>(side)) {
            y += cy + 1;
            x = 0;
        }
        // The text is positioned by its baseline, so the ascent is added to put the glyph's top at
        // y.
        font.DrawString(&g, x, y + font.GetAscent(), std::wstring(1, static_cast<wchar_t>(c)),
                        Sexy::Color(255, 255, 255), Sexy::Rect());
        const Glyph glyph{x / s, y / s, (x + cx) / s, (y + cy) / s};
        direct_[c & 0xFF] = glyph;
        glyphs_[c] = glyph;
        x += cx + 1;
    }
    // When the range leaves out character 32, its entry is still zero and so is the space width.
    const Glyph& space = direct_[32];
    space_width_ = (space.u1 - space.u0) * s;

    // Every texel: white with the upper four bits of the blue byte as alpha; 0 where that is 0.
    const uint32_t* pixels = canvas.GetBits();
    std::unique_ptr<Surface> surface = texture_->get_surface_level(0);
    if (surface) {
        tovak::g::Image::Lock lock(*surface, nullptr, lock_read_write);
        if (lock.bits) {
            // Limiting the copy to the smaller of canvas and locked area keeps both reads and
            // writes in bounds.
            const uint32_t rows = std::min<uint32_t>(side, uint32_t(lock.rect.height()));
            const uint32_t columns = std::min<uint32_t>(side, uint32_t(lock.rect.width()));
            for (uint32_t row = 0; row < rows; ++row) {
                // The pitch counts bytes, so the row offset is applied before the cast to 16-bit
                // texels.
                auto* texels = reinterpret_cast<uint16_t*>(lock.bits + ptrdiff_t(row) * lock.pitch);
                for (uint32_t col = 0; col < columns; ++col) {
                    const uint32_t v = (pixels[size_t(row) * side + col] >> 4) & 0xF;
                    // A blue byte of 0x80 gives v = 8 and the texel 0x8FFF; anything below 0x10
                    // becomes fully transparent.
                    texels[col] = v == 0 ? 0 : static_cast<uint16_t>((v << 12) | 0x0FFF);
                }
            }
        }
    }
    // The lock has ended with its scope, and the surface is let go before the texture is used
    // again.
    surface.reset();
    texture_->generate_mipmaps();
}

Font::Glyph Font::glyph(uint32_t code) const
{
    // Unrendered entries of the array are zero, so no range check is needed here; higher codes use
    // find, which adds nothing to the map.
    if (code < 256)
        return direct_[code];
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? Glyph{} : it->second;
}

} // namespace tovak::g::d3d
