#include "game/render/ContourImages.h"

#include "game/render/ImagePixelAccess.h"

#include "media/ExtendedMemoryImage.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/LinkedImage.h"
#include "tovak/Math.h"

#include <cmath>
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

// Both ends of every run of opaque pixels along a line of n pixels become edge pixels.
template <class Opaque, class Mark>
void mark_run_ends(int n, Opaque opaque, Mark mark)
{
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const bool o = opaque(i);
        if (!inside && o) {
            mark(i);
            inside = true;
        } else if (inside && !o) {
            inside = false;
            mark(i > 0 ? i - 1 : i);
        } else if (inside && o && i == n - 1) {
            mark(i);
            inside = false;
        }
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

    const uint32_t c = (uint32_t(color.mAlpha & 255) << 24) | rgb;
    std::vector<uint32_t> edge(size_t(w) * h, 0);
    std::vector<uint8_t> alpha(size_t(w) * h);
    {
        PixelReader pixels(source, Sexy::Rect(0, 0, w, h));
        for (int y = 0; y < h; ++y) {
            uint8_t* to = alpha.data() + size_t(y) * w;
            if (const uint32_t* row = pixels.row(y))
                for (int x = 0; x < w; ++x)
                    to[x] = static_cast<uint8_t>(row[x] >> 24);
            else
                for (int x = 0; x < w; ++x)
                    to[x] = pixels.alpha(x, y);
        }
    }
    auto opaque = [&](int x, int y) { return alpha[size_t(y) * w + x] >= min_alpha; };
    for (int y = 0; y < h; ++y) {
        if (colorize)
            for (int x = 0; x < w; ++x) {
                const uint8_t a = alpha[size_t(y) * w + x];
                if (a > 0 && a < min_alpha)
                    out[size_t(y + m) * rw + x + m] = (uint32_t(a) << 24) | rgb;
            }
        mark_run_ends(
            w, [&](int x) { return opaque(x, y); }, [&](int x) { edge[size_t(y) * w + x] = c; });
    }
    for (int x = 0; x < w; ++x)
        mark_run_ends(
            h, [&](int y) { return opaque(x, y); }, [&](int y) { edge[size_t(y) * w + x] = c; });

    const auto disc = create_glow_disc(color, static_cast<unsigned>(depth));
    const int dw = disc->GetWidth(), dh = disc->GetHeight();
    const uint32_t* brush = disc->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (edge[size_t(y) * w + x] != c)
                continue;
            for (int by = 0; by < dh; ++by) {
                const int ty = y - dh / 2 + by;
                const int oy = ty + m;
                if (oy < 0 || oy >= rh)
                    continue; // an inside stamp never leaves the source; the margin holds the rest
                const uint32_t* brush_row = brush + size_t(by) * dw;
                uint32_t* out_row = out + size_t(oy) * rw;
                for (int bx = 0; bx < dw; ++bx) {
                    const uint32_t p = brush_row[bx];
                    const int tx = x - dw / 2 + bx, ox = tx + m;
                    if (ox < 0 || ox >= rw || (out_row[ox] >> 24) >= (p >> 24))
                        continue; // nothing stronger to give
                    const bool within = tx >= 0 && ty >= 0 && tx < w && ty < h;
                    const bool on_opaque = within && opaque(tx, ty);
                    if (type == contour_inside ? !on_opaque : type == contour_outside ? on_opaque : false)
                        continue;
                    out_row[ox] = p;
                }
            }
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
