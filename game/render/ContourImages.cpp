#include "game/render/ContourImages.h"

#include "game/render/ImagePixelAccess.h"

#include "media/ExtendedMemoryImage.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/LinkedImage.h"
#include "tovak/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tovak::popcap_game {

int contour_type_from_text(const std::string& text)
{
    return text == "inside" ? contour_inside : text == "outside" ? contour_outside : contour_both;
}

ContourSettings read_contour_settings(popcap::PopCapPropertyHolder& holder)
{
    ContourSettings s;
    s.color = holder.color_value("color", s.color);
    s.min_alpha = holder.int_value("min_alpha", s.min_alpha);
    s.depth = holder.int_value("depth", s.depth);
    s.colorize_min_alpha = holder.bool_value("colorize_min_alpha", s.colorize_min_alpha);
    s.type = contour_type_from_text(holder.value("contour_type", "outside"));
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        if (!holder.path().str().empty())
            properties::register_value_selecter(*registry, holder.path().str(), "contour_type",
                                                properties::make_strings_selecter("inside; outside; both"));
    return s;
}

std::shared_ptr<Sexy::MemoryImage> create_glow_disc(const Sexy::Color& color, unsigned radius)
{
    auto disc = std::make_shared<Sexy::ExtendedMemoryImage>();
    const int r = static_cast<int>(radius), side = 2 * r;
    disc->Create(side, side);
    if (side == 0)
        return disc;
    uint32_t* bits = disc->GetBits();
    const uint32_t rgb =
        (uint32_t(color.mRed & 255) << 16) | (uint32_t(color.mGreen & 255) << 8) | uint32_t(color.mBlue & 255);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = float(x - r), dy = float(y - r);
            const float f = 1.0f - std::sqrt(dx * dx + dy * dy) / float(r);
            uint32_t& p = bits[y * side + x];
            p = f > 0 && f <= 1 ? (uint32_t(std::floor(f * 255.0f + 0.5f)) << 24) | rgb : 0;
        }
    disc->BitsChanged();
    return disc;
}

namespace {

// Whether any of eight bytes is not 0.
inline bool any_byte(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v != 0;
}

// Raises each byte of the row to the brush byte where the mask lets it through, 16 bytes at a time.
void stamp_row(const uint8_t* brush, const uint8_t* mask, uint8_t* row, int from, int to)
{
    using Bytes = uint8_t __attribute__((vector_size(16)));
    int x = from;
    for (; x + 16 <= to; x += 16) {
        Bytes b, k, r;
        std::memcpy(&b, brush + x, 16);
        std::memcpy(&k, mask + x, 16);
        std::memcpy(&r, row + x, 16);
        const Bytes p = b & k;
        r = r > p ? r : p;
        std::memcpy(row + x, &r, 16);
    }
    for (; x < to; ++x) {
        const uint8_t p = brush[x] & mask[x];
        row[x] = row[x] > p ? row[x] : p;
    }
}

} // namespace

std::shared_ptr<Sexy::Image> create_contour_image(Sexy::Image& source, const Sexy::Color& color, int type,
                                                  uint8_t min_alpha, unsigned depth_in, bool colorize,
                                                  math::Point2<float>* offset)
{
    const int w = stored_width(source), h = stored_height(source);
    const bool sub = source.mParent != nullptr;
    const float ratio_x = sub && source.mWidth > 0 ? float(w) / float(source.mWidth) : 1.0f;
    const float ratio_y = sub && source.mHeight > 0 ? float(h) / float(source.mHeight) : 1.0f;
    int depth = static_cast<int>(depth_in);
    if (sub && type != contour_inside)
        depth *= math::round_to_int(ratio_x);
    const int m = type == contour_inside ? 0 : depth;
    if (offset && type != contour_inside)
        *offset = {-float(m) / ratio_x, -float(m) / ratio_y};

    auto result = std::make_shared<Sexy::ExtendedMemoryImage>();
    const int rw = w + 2 * m, rh = h + 2 * m;
    result->Create(rw, rh);
    auto finish = [&]() -> std::shared_ptr<Sexy::Image> {
        result->BitsChanged();
        if (!sub)
            return result;
        auto linked = std::make_shared<Sexy::LinkedImage>();
        linked->set_parent(result, Sexy::Rect(0, 0, rw, rh), math::round_to_int(float(rw) / ratio_x),
                           math::round_to_int(float(rh) / ratio_y));
        return linked;
    };
    if (depth == 0 || w == 0 || h == 0)
        return finish();
    uint32_t* out = result->GetBits();
    const uint32_t rgb =
        (uint32_t(color.mRed & 255) << 16) | (uint32_t(color.mGreen & 255) << 8) | uint32_t(color.mBlue & 255);
    if (min_alpha == 0) {
        std::fill(out, out + size_t(rw) * rh, (uint32_t(color.mAlpha & 255) << 24) | rgb);
        return finish();
    }

    // The strongest alpha that a colourised pixel or a disc stamped on an edge pixel gives each
    // result pixel: all of them share the outline's red, green and blue, so keeping the strongest
    // alpha per pixel is what writing only stronger pixels gives.
    // Opaque pixels as a byte mask (0 or 1); the soft pixels below min_alpha go straight into the
    // result's alphas when colourised.
    std::vector<uint8_t> opaque(size_t(w) * h);
    std::vector<uint8_t> strongest(size_t(rw) * rh, 0);
    {
        PixelReader pixels(source, Sexy::Rect(0, 0, w, h));
        for (int y = 0; y < h; ++y) {
            uint8_t* o = opaque.data() + size_t(y) * w;
            uint8_t* soft = strongest.data() + size_t(y + m) * rw + m;
            const uint32_t* row = pixels.row(y);
            for (int x = 0; x < w; ++x) {
                const uint8_t a = row ? static_cast<uint8_t>(row[x] >> 24) : pixels.alpha(x, y);
                o[x] = a >= min_alpha ? 1 : 0;
                if (colorize && a < min_alpha)
                    soft[x] = a;
            }
        }
    }
    // Both ends of every run of opaque pixels, along the rows and along the columns, are the edge
    // pixels: an opaque pixel with a transparent neighbour (or the image's border) to its left,
    // right, top or bottom. Where a stamp may write is a byte mask over the result: outside writes
    // beyond the source and on its transparent pixels, inside only on its opaque pixels, both
    // everywhere.
    std::vector<uint8_t> edge(size_t(w) * h);
    std::vector<uint8_t> allowed(size_t(rw) * rh, type == contour_inside ? 0 : 0xFF);
    const std::vector<uint8_t> none(size_t(w), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* __restrict row = opaque.data() + size_t(y) * w;
        const uint8_t* __restrict up = y > 0 ? row - w : none.data();
        const uint8_t* __restrict down = y + 1 < h ? row + w : none.data();
        uint8_t* __restrict e = edge.data() + size_t(y) * w;
        for (int x = 1; x + 1 < w; ++x)
            e[x] = row[x] & ((row[x - 1] & row[x + 1] & up[x] & down[x]) ^ 1);
        e[0] = row[0];
        e[w - 1] = row[w - 1];
        if (type != contour_both) {
            uint8_t* __restrict to = allowed.data() + size_t(y + m) * rw + m;
            const uint8_t keep = type == contour_inside ? 1 : 0;
            for (int x = 0; x < w; ++x)
                to[x] = row[x] == keep ? 0xFF : 0;
        }
    }

    const auto disc = create_glow_disc(color, static_cast<unsigned>(depth));
    const int dw = disc->GetWidth(), dh = disc->GetHeight();
    std::vector<uint8_t> brush(size_t(dw) * dh);
    {
        const uint32_t* bits = disc->GetBits();
        for (size_t i = 0; i < brush.size(); ++i)
            brush[i] = static_cast<uint8_t>(bits[i] >> 24);
    }
    for (size_t i = 0; i < edge.size(); ++i) {
        if (i % 8 == 0 && i + 8 <= edge.size() && !any_byte(edge.data() + i)) {
            i += 7; // eight pixels without an edge
            continue;
        }
        if (!edge[i])
            continue;
        const int x = int(i % size_t(w)), y = int(i / size_t(w));
        // The disc's columns that land inside the result, then its rows.
        const int left = x - dw / 2 + m, top = y - dh / 2 + m;
        const int bx0 = std::max(0, -left), bx1 = std::min(dw, rw - left);
        const int by0 = std::max(0, -top), by1 = std::min(dh, rh - top);
        for (int by = by0; by < by1; ++by) {
            const size_t at = size_t(top + by) * rw + left;
            stamp_row(brush.data() + size_t(by) * dw, allowed.data() + at, strongest.data() + at, bx0, bx1);
        }
    }
    for (size_t i = 0; i < strongest.size(); ++i) {
        if (i % 8 == 0 && i + 8 <= strongest.size() && !any_byte(strongest.data() + i)) {
            i += 7; // the result is clear already
            continue;
        }
        if (strongest[i])
            out[i] = (uint32_t(strongest[i]) << 24) | rgb;
    }
    return finish();
}

std::shared_ptr<Sexy::Image> create_contour_image(Sexy::Image& source, const ContourSettings& s,
                                                  math::Point2<float>* offset)
{
    return create_contour_image(source, s.color, s.type, static_cast<uint8_t>(std::clamp(s.min_alpha, 0, 255)),
                                static_cast<unsigned>(std::max(s.depth, 0)), s.colorize_min_alpha, offset);
}

} // namespace tovak::popcap_game
