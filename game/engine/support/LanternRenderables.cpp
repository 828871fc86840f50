/*
 * Builds the ultra-violet picture on the CPU and the darkness picture on the renderer. The first
 * keeps the object's original image aside, composes a lit copy in update when the pointer has
 * moved, and hands that copy to the base class, whose draw then shows it. The second has no update
 * step: its draw reads the pointer afresh and lets two textures on one quad do the multiplication.
 * Both need a pointer source and a ray or light picture set beforehand, and the darkness path also
 * pads its textures through power_of_two_image.
 */
#include "game/engine/support/LanternRenderables.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/ReentryGuard.h"
#include "game/render/ImagePixelAccess.h"

#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/MeshVertex.h"
#include "win32/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// Doubles from 1 until the value is reached, so 300 gives 512 and 256 stays 256; zero and negative
// values give 1.
int next_power_of_two(int value)
{
    int p = 1;
    for (int k = 0; k < 31 && p < value; ++k)
        p <<= 1;
    return p;
}

} // namespace

std::shared_ptr<Sexy::Image> power_of_two_image(std::shared_ptr<Sexy::Image> image, const char* message)
{
    if (!image)
        return image;
    const int w = image->mWidth, h = image->mHeight;
    const int pw = next_power_of_two(w), ph = next_power_of_two(h);
    if (pw == w && ph == h)
        return image;
    // The box only informs; the padded copy is made whether or not it is shown.
    if (design_mode() && ReentryGuard::is_free("warnings"))
        win32::message_box(nullptr, message, "Error", win32::MB_ICONERROR);
    auto copy = std::make_shared<Sexy::ExtendedMemoryImage>();
    copy->Create(pw, ph);
    uint32_t* to = copy->GetBits();
    // Clearing first is what makes the right and bottom margins transparent, since the loops below
    // write just the source's pixels.
    std::fill(to, to + size_t(pw) * ph, 0u);
    {
        // The stored size is asked for separately from mWidth and mHeight, so the loops stop at
        // the smaller of source and copy and cannot write past the copy's rows.
        const int sw = stored_width(*image), sh = stored_height(*image);
        PixelReader pixels(*image, Sexy::Rect(0, 0, sw, sh));
        for (int y = 0; y < std::min(sh, ph); ++y)
            for (int x = 0; x < std::min(sw, pw); ++x)
                to[size_t(y) * pw + x] = pixels.at(x, y);
    }
    copy->BitsChanged();
    return copy;
}

UltraVioletSceneObjectRenderable::UltraVioletSceneObjectRenderable(std::shared_ptr<Sexy::Image> image, int deep_level)
    : SceneObjectRenderable(std::move(image), deep_level)
{}

UltraVioletSceneObjectRenderable::~UltraVioletSceneObjectRenderable() = default;

// Leaves early whenever nothing has to be composed. Otherwise it intersects the ray with the
// object, erases what the last composition left outside the new area, and writes the new area.
void UltraVioletSceneObjectRenderable::update(float)
{
    if (!enabled_ || !is_visible()) {
        lit_ = 0;
        return;
    }
    // The original is taken once, before set_image below replaces image() with the composed copy.
    // Reading image() again later would multiply alpha that has already been multiplied.
    if (!object_picture_) {
        object_picture_ = image();
        composed_.reset();
        if (!object_picture_)
            return;
    }
    lit_ = 1;
    const auto source = pointer_source_.lock();
    if (!source || !ray_) { // nothing lights the picture
        lit_ = 0;
        return;
    }
    const math::Point2<int> pointer = source->current_position();
    // A still pointer keeps the composed pixels, so the blending cost is paid once per pointer
    // move.
    if (pointer == last_pointer_)
        return;
    last_pointer_ = pointer;
    const int w = stored_width(*object_picture_), h = stored_height(*object_picture_);
    const int rw = stored_width(*ray_), rh = stored_height(*ray_);
    if (!composed_) {
        auto composed = std::make_shared<Sexy::ExtendedMemoryImage>();
        composed->Create(w, h);
        std::fill(composed->GetBits(), composed->GetBits() + size_t(w) * h, 0u);
        composed->BitsChanged();
        composed_ = composed;
        // From here the base class draws the composed copy, while object_picture_ goes on
        // supplying the source pixels.
        set_image(composed_);
    }
    uint32_t* out = composed_->GetBits();
    const math::Point2<int> o = int_position();
    // Top-left corner of the ray in the object's coordinate space: a ray 64 wide with the pointer
    // at x 100 starts at 68 and ends at 132.
    const int rx = pointer.x() - rw / 2, ry = pointer.y() - rh / 2;
    const int left = std::max(o.x(), rx), top = std::max(o.y(), ry);
    // The outer max turns a miss into an area of zero size instead of a negative one.
    const int right = std::max(left, std::min(o.x() + w, rx + rw)),
              bottom = std::max(top, std::min(o.y() + h, ry + rh));
    const bool lights = right > left && bottom > top;
    // The new area in the composed picture's pixels; the part of the last one outside it is cleared
    // (what lies inside is written again below).
    const int area[4] = {left - o.x(), top - o.y(), right - o.x(), bottom - o.y()};
    bool changed = false;
    if (dirty_[2] > dirty_[0] && dirty_[3] > dirty_[1]) {
        for (int y = dirty_[1]; y < dirty_[3]; ++y) {
            uint32_t* row = out + size_t(y) * w;
            if (!lights || y < area[1] || y >= area[3]) {
                std::fill(row + dirty_[0], row + dirty_[2], 0u);
                continue;
            }
            // Clears the old columns left of the new area, then those right of it. With old
            // columns 10 to 50 and new 20 to 60, the first fill clears 10 to 20 and the second
            // nothing. The clamps keep both fills inside the old area even when the two do not
            // meet.
            std::fill(row + dirty_[0], row + std::max(dirty_[0], std::min(dirty_[2], area[0])), 0u);
            std::fill(row + std::min(dirty_[2], std::max(dirty_[0], area[2])), row + dirty_[2], 0u);
        }
        // Emptied so that a ray staying off the object does not clear the same pixels again at the
        // next move.
        std::fill(dirty_, dirty_ + 4, 0);
        changed = true;
    }
    if (!lights) {
        lit_ = 0;
        if (changed)
            composed_->BitsChanged();
        return;
    }
    std::copy(area, area + 4, dirty_);
    lit_ = 1;
    ++compositions_;
    // alpha(S) x alpha(R) / 255, rounded as trunc(alpha(S) x (alpha(R) / 255) + 0.5), by table.
    static const std::vector<uint8_t> product = [] {
        std::vector<uint8_t> t(256 * 256);
        for (int r = 0; r < 256; ++r)
            for (int a = 0; a < 256; ++a)
                t[size_t(r) * 256 + a] = uint8_t(float(a) * (float(r) / 255.0f) + 0.5f);
        return t;
    }();
    const int aw = area[2] - area[0], ah = area[3] - area[1];
    PixelReader object_pixels(*object_picture_, Sexy::Rect(area[0], area[1], aw, ah));
    // The same area seen from the ray's corner: with the object at x 80 and the ray at 68, area[0]
    // is 0 and reading starts at ray column 12.
    PixelReader ray_pixels(*ray_, Sexy::Rect(area[0] + o.x() - rx, area[1] + o.y() - ry, aw, ah));
    for (int y = 0; y < ah; ++y) {
        uint32_t* to = out + size_t(y + area[1]) * w + area[0];
        const uint32_t* s_row = object_pixels.row(y);
        const uint32_t* r_row = ray_pixels.row(y);
        for (int x = 0; x < aw; ++x) {
            // row() may give null, in which case the pixel is fetched singly through at().
            const uint32_t s = s_row ? s_row[x] : object_pixels.at(x, y);
            const uint32_t r = r_row ? r_row[x] : ray_pixels.at(x, y);
            // The colour stays the object's and just the alpha changes: 200 under a ray alpha of
            // 128 becomes 100.
            to[x] = uint32_t(product[size_t(r >> 24) * 256 + (s >> 24)]) << 24 | (s & 0xFFFFFFu);
        }
    }
    composed_->BitsChanged();
}

// Until the first composition image() is still the full original, so drawing without composed_
// would reveal the whole object.
void UltraVioletSceneObjectRenderable::draw(Sexy::Graphics& g)
{
    if (lit_ && composed_)
        SceneObjectRenderable::draw(g);
}

DarknessSceneObjectRenderable::DarknessSceneObjectRenderable(std::shared_ptr<Sexy::Image> image, int deep_level)
    : SceneObjectRenderable(power_of_two_image(std::move(image), "Размер картинки темноты должен быть кратный "
                                                                 "степени двойки"),
                            deep_level)
{}

DarknessSceneObjectRenderable::~DarknessSceneObjectRenderable() = default;

// A null light stays null, and draw then shows nothing while the lantern is on.
void DarknessSceneObjectRenderable::set_light(std::shared_ptr<Sexy::Image> light, float scale)
{
    light_scale_ = scale;
    light_ = power_of_two_image(std::move(light), "Размер картинки фонаря должен быть кратный степени двойки");
}

void DarknessSceneObjectRenderable::draw(Sexy::Graphics& g)
{
    const auto source = pointer_source_.lock();
    if (!enabled_ || !source) { // a gone pointer source draws as with the lantern off
        SceneObjectRenderable::draw(g);
        return;
    }
    const std::shared_ptr<Sexy::Image>& darkness = image();
    auto* g3 = dynamic_cast<Sexy::Graphics3D*>(&g);
    if (!darkness || !light_ || !g3)
        return;
    const float px = float(source->current_position().x()), py = float(source->current_position().y());
    const float lw = float(light_->mWidth) * light_scale_, lh = float(light_->mHeight) * light_scale_;
    const float dw = float(darkness->mWidth), dh = float(darkness->mHeight);
    // White with the object's alpha in the top byte, so the vertex colour fades without tinting;
    // alpha 0.5 gives 127.
    const uint32_t colour = (uint32_t(alpha() * 255.0f) << 24) | 0xFFFFFFu;
    // The first texture coordinates stretch the darkness over the quad. The second measure the
    // corner within the light's box: for a light 512 wide after scaling and the pointer at x 400,
    // the box starts at 144, so x 0 gives about -0.28 and x 1024 about 1.72.
    auto vertex = [&](float x, float y) {
        Sexy::MeshTriVertex v;
        v.x = x;
        v.y = y;
        v.z = 0;
        v.u = x == 0 ? 0.0f : 1.0f;
        v.v = y == 0 ? 0.0f : 1.0f;
        v.u2 = (x - (px - lw / 2)) / lw;
        v.v2 = (y - (py - lh / 2)) / lh;
        v.color = colour;
        return v;
    };
    const Sexy::MeshTriVertex triangles[2][3] = {{vertex(0, 0), vertex(0, dh), vertex(dw, dh)},
                                                 {vertex(dw, dh), vertex(dw, 0), vertex(0, 0)}};
    // The second texture and wrap flags belong to the shared graphics object, so they are saved
    // and put back; otherwise later drawing would inherit the light. With wrapping off,
    // coordinates outside 0 to 1 do not repeat the light across the darkness.
    Sexy::Image* saved_texture = g3->mSecondTexture;
    const bool saved_u = g3->mWrapU1, saved_v = g3->mWrapV1;
    g3->mWrapU1 = g3->mWrapV1 = false;
    g3->mSecondTexture = light_.get();
    g3->DrawTrianglesTex(darkness.get(), triangles, 2);
    g3->mSecondTexture = saved_texture;
    g3->mWrapU1 = saved_u;
    g3->mWrapV1 = saved_v;
}

} // namespace tovak::popcap_game::kr_engine
