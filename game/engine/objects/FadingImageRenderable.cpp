#include "game/engine/objects/FadingImageRenderable.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"

#include <algorithm>
#include <vector>

namespace tovak::popcap_game::kr_engine {

FadingImageRenderable::FadingImageRenderable(std::shared_ptr<Sexy::Image> image, int deep_level, float start_alpha,
                                             float end_alpha, float duration, bool remove_when_done)
    : start_(std::clamp(start_alpha, 0.0f, 1.0f)), end_(std::clamp(end_alpha, 0.0f, 1.0f)), duration_(duration),
      remove_(remove_when_done)
{
    part_.image = std::move(image);
    part_.set_alpha(start_);
    set_deep_level(deep_level);
}

void FadingImageRenderable::update(float dt)
{
    elapsed_ += dt;
    const float k = duration_ > 0 ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
    part_.set_alpha(start_ + (end_ - start_) * k);
    if (k >= 1.0f && remove_ && !is_dead())
        kill();
}

namespace {

uint32_t pixel(Sexy::Image& image, int x, int y)
{
    if (auto* memory = dynamic_cast<Sexy::MemoryImage*>(&image))
        return memory->GetBits()[y * memory->GetWidth() + x];
    return image.get_pixel(x, y).ToInt();
}

} // namespace

std::shared_ptr<Sexy::Image> make_contour_image(Sexy::Image& picture, const Sexy::Color& color, int type, int min_alpha,
                                                int depth, bool colorize_min_alpha, math::Point2<float>& offset)
{
    depth = std::max(depth, 1);
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const int pad = type == 0 ? 0 : depth;
    const int ow = w + 2 * pad, oh = h + 2 * pad;
    offset = {static_cast<float>(-pad), static_cast<float>(-pad)};
    auto out = std::make_shared<Sexy::ExtendedMemoryImage>();
    out->Create(std::max(ow, 1), std::max(oh, 1));
    if (w <= 0 || h <= 0)
        return out;
    std::vector<uint8_t> alpha(static_cast<size_t>(ow) * oh, 0);
    std::vector<uint8_t> shape(alpha.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t a = static_cast<uint8_t>(pixel(picture, x, y) >> 24);
            alpha[(y + pad) * ow + x + pad] = a;
            shape[(y + pad) * ow + x + pad] = a >= min_alpha ? 1 : 0;
        }
    // Distance bands by repeated square growth of the shape and of its complement.
    auto grow = [&](std::vector<uint8_t> s) {
        for (int step = 0; step < depth; ++step) {
            std::vector<uint8_t> next = s;
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x)
                    if (!s[y * ow + x])
                        for (int dy = -1; dy <= 1 && !next[y * ow + x]; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int nx = x + dx, ny = y + dy;
                                if (nx >= 0 && ny >= 0 && nx < ow && ny < oh && s[ny * ow + nx]) {
                                    next[y * ow + x] = 1;
                                    break;
                                }
                            }
            s.swap(next);
        }
        return s;
    };
    std::vector<uint8_t> outside_band, inside_band;
    if (type != 0)
        outside_band = grow(shape);
    if (type != 1) {
        std::vector<uint8_t> complement(shape.size());
        for (size_t i = 0; i < shape.size(); ++i)
            complement[i] = shape[i] ? 0 : 1;
        inside_band = grow(complement);
    }
    uint32_t* bits = out->GetBits();
    for (int i = 0; i < ow * oh; ++i) {
        const bool out_hit = type != 0 && outside_band[i] && !shape[i];
        const bool in_hit = type != 1 && inside_band[i] && shape[i];
        if (!out_hit && !in_hit)
            continue;
        int a = color.mAlpha;
        if (colorize_min_alpha && in_hit)
            a = a * alpha[i] / 255;
        bits[i] = (uint32_t(a) << 24) | (uint32_t(color.mRed & 255) << 16) | (uint32_t(color.mGreen & 255) << 8) |
                  uint32_t(color.mBlue & 255);
    }
    out->BitsChanged();
    return out;
}

} // namespace tovak::popcap_game::kr_engine
