/*
 * Animates and draws two full-screen effects, each driven by update and draw and told to wind down
 * by finish(). The first plays an animation over a background and, once finishing, lays a growing
 * black fill over both. The second cuts its picture into pieces at construction, using the mask to
 * choose where to cut finely and which pieces move. update then moves the pieces, draw turns them
 * into textured triangles over black, and is_finished() waits until the last has left on the
 * right.
 */
#include "tovak/popcap/gui/NoProgressEffects.h"

#include "animation/RandomFloat.h"
#include "animation/render/AnimationRender.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "media/MeshVertex.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap {

using g::random_float;

namespace {
constexpr float pi = 3.1415927f;

void fill_black(Sexy::Graphics& g, int alpha)
{
    const GuiHost& host = GuiHost::get();
    g.SetColor(Sexy::Color(0, 0, 0, alpha));
    g.FillRect(0, 0, host.width(), host.height());
}
} // namespace

// ---- A3dNPEffect ----

A3dNPEffect::A3dNPEffect(std::shared_ptr<Sexy::Image> background, std::shared_ptr<a3d::AnimationRender> animation)
    : background_(std::move(background)), animation_(std::move(animation))
{}

void A3dNPEffect::update(float seconds)
{
    // A long frame counts as 0.03 s at most. fade_ has to pass 1, so at that cap, 0.06 per update,
    // it takes 17 updates after finish().
    const float dt = std::min(seconds, 0.03f);
    time_ += dt;
    if (animation_)
        animation_->update(dt);
    if (finishing_) {
        fade_ += dt / fade_time_;
        if (fade_ > 1.0f) {
            fade_ = 1.0f;
            finished_ = true;
        }
    }
}

void A3dNPEffect::draw(Sexy::Graphics& g)
{
    const GuiHost& host = GuiHost::get();
    g.PushState();
    // Subtracting the translation puts the clip at the screen's origin whatever offset the caller
    // has set.
    g.ClipRect(static_cast<int>(-g.mTransX), static_cast<int>(-g.mTransY), host.width(), host.height());
    // Alpha climbs fast and then levels off. fade_ 0.5 gives 0.75 * 255 + 0.5, cut to 191, and
    // fade_ 1 gives 255.
    const int black = finishing_ ? static_cast<int>(fade_ * (2.0f - fade_) * 255.0f + 0.5f) : 0;
    // Opaque black drawn untranslated and unscaled covers the whole clip: nothing under it shows.
    const bool covered =
        black >= 255 && g.GetDrawMode() == Sexy::DRAWMODE_NORMAL && !g.Scaling() && g.mTransX == 0 && g.mTransY == 0;
    if (background_ && !covered)
        draw_image(background_.get(), &g, 0, 0);
    if (animation_ && !covered)
        animation_->draw(g);
    if (finishing_)
        fill_black(g, black);
    g.PopState();
}

// ---- FlyingPixelsNPEffect ----

namespace {

// Whether the mask block, sampled every third pixel, holds one value only / only opaque black.
struct MaskSample {
    bool uniform = true;
    bool all_black = true;
};

// Without mask pixels, or with no sample inside the mask, the block counts as uniform and not
// black, so add_block neither splits it nor sets it flying. An 8 x 8 block is sampled at offsets
// 0, 3 and 6 each way, nine pixels in all.
MaskSample sample(Sexy::MemoryImage* mask, int x, int y, int w, int h)
{
    MaskSample s;
    uint32_t* bits = mask ? mask->GetBits() : nullptr;
    if (!bits) {
        s.all_black = false;
        return s;
    }
    const int mw = mask->mWidth, mh = mask->mHeight;
    bool have_first = false;
    uint32_t first = 0;
    for (int yy = y; yy < y + h; yy += 3)
        for (int xx = x; xx < x + w; xx += 3) {
            if (xx < 0 || yy < 0 || xx >= mw || yy >= mh)
                continue;
            const uint32_t p = bits[yy * mw + xx];
            if (!have_first) {
                first = p;
                have_first = true;
            } else if (p != first) {
                s.uniform = false;
            }
            if (p != 0xFF000000u)
                s.all_black = false;
        }
    if (!have_first)
        s.all_black = false;
    return s;
}

} // namespace

FlyingPixelsNPEffect::FlyingPixelsNPEffect(std::shared_ptr<Sexy::MemoryImage> picture,
                                           std::shared_ptr<Sexy::MemoryImage> mask)
    : picture_(std::move(picture)), mask_(std::move(mask))
{
    // With no picture there are no pieces, so is_finished() holds at once.
    if (!picture_)
        return;
    const int pw = picture_->mWidth, ph = picture_->mHeight;
    // The last column and row take what remains: a picture 100 wide gets tiles of 64 and 36.
    for (int y = 0; y < ph; y += 64)
        for (int x = 0; x < pw; x += 64)
            add_block(x, y, std::min(64, pw - x), std::min(64, ph - y), 8);
}

// Splits a block into quarters while its part of the mask is mixed and both sides exceed min_size,
// so tiles of 64 go down through 32 and 16 to 8 where the mask changes. A uniform block becomes
// one piece.
void FlyingPixelsNPEffect::add_block(int x, int y, int w, int h, int min_size)
{
    const float pw = static_cast<float>(picture_->mWidth), ph = static_cast<float>(picture_->mHeight);
    // The mask may differ in size from the picture. At half size, a block at x 64 and 64 wide is
    // looked up at 32 and 32 wide.
    float sx = 1, sy = 1;
    if (mask_ && pw > 0 && ph > 0) {
        sx = static_cast<float>(mask_->mWidth) / pw;
        sy = static_cast<float>(mask_->mHeight) / ph;
    }
    const MaskSample s = sample(mask_.get(), static_cast<int>(x * sx), static_cast<int>(y * sy),
                                static_cast<int>(w * sx), static_cast<int>(h * sy));
    if (w > min_size && h > min_size && mask_ && !s.uniform) {
        const int hw = w / 2, hh = h / 2;
        add_block(x, y, hw, hh, min_size);
        add_block(x + hw, y, hw, hh, min_size);
        add_block(x, y + hh, hw, hh, min_size);
        add_block(x + hw, y + hh, hw, hh, min_size);
        return;
    }
    Piece p;
    p.position = {static_cast<float>(x), static_cast<float>(y), 0};
    p.w = static_cast<float>(w);
    p.h = static_cast<float>(h);
    p.left = static_cast<float>(x) / pw;
    p.top = static_cast<float>(y) / ph;
    p.right = static_cast<float>(x + w) / pw;
    p.bottom = static_cast<float>(y + h) / ph;
    p.phase = 2.0f * pi * random_float();
    const float r1 = random_float(), r2 = random_float();
    p.velocity = {250.0f + 250.0f * r1, 50.0f * r2 - 25.0f, 0};
    const float r3 = random_float(), r4 = random_float();
    p.acceleration = {550.0f + 500.0f * r3, 10.0f + 20.0f * r4, 0};
    p.angular_velocity = {0, 0, 0.25f * random_float() - 0.125f};
    // A piece whose samples are not all black stays put until finish(), though its scale goes on
    // pulsing. The random numbers are drawn before this test, so each piece uses six of them
    // either way.
    if (!s.all_black) {
        p.velocity = {};
        p.acceleration = {};
        p.angular_velocity = {};
    }
    pieces_.push_back(p);
}

void FlyingPixelsNPEffect::update(float seconds)
{
    const float dt = std::min(seconds, 0.03f);
    time_ += dt;
    for (Piece& p : pieces_) {
        // The position uses the velocity from before this step, so the velocity must be updated
        // after it. With velocity 300, acceleration 600 and dt 0.03 the piece moves 9 + 0.27 and
        // then has velocity 318.
        p.position.x += p.velocity.x * dt + 0.5f * p.acceleration.x * dt * dt;
        p.position.y += p.velocity.y * dt + 0.5f * p.acceleration.y * dt * dt;
        p.position.z += p.velocity.z * dt + 0.5f * p.acceleration.z * dt * dt;
        p.velocity.x += p.acceleration.x * dt;
        p.velocity.y += p.acceleration.y * dt;
        p.velocity.z += p.acceleration.z * dt;
        p.rotation.x += p.angular_velocity.x * dt;
        p.rotation.y += p.angular_velocity.y * dt;
        p.rotation.z += p.angular_velocity.z * dt;
        // Swings between 0.7 and 1.3, with phase keeping the pieces out of step.
        p.scale = 1.0f + 0.3f * std::sin(p.phase + time_);
    }
}

// A piece counts as gone once its position is past the picture by its own scaled width: picture
// 800, w 64 and scale 1.25 make that 880.
bool FlyingPixelsNPEffect::beyond_right(const Piece& p) const
{
    return p.position.x > static_cast<float>(picture_ ? picture_->mWidth : 0) + p.scale * p.w;
}

// Gives each piece a new acceleration, the still ones included, and keeps its velocity. Pieces
// already gone are dropped; the others are left for is_finished() to watch.
void FlyingPixelsNPEffect::finish()
{
    for (Piece& p : pieces_) {
        const float r1 = random_float(), r2 = random_float();
        p.acceleration = {800.0f + 820.0f * r1, 10.0f + 20.0f * r2, 0};
    }
    pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(), [this](const Piece& p) { return beyond_right(p); }),
                  pieces_.end());
}

bool FlyingPixelsNPEffect::is_finished() const
{
    return std::all_of(pieces_.begin(), pieces_.end(), [this](const Piece& p) { return beyond_right(p); });
}

void FlyingPixelsNPEffect::draw(Sexy::Graphics& g)
{
    const GuiHost& host = GuiHost::get();
    g.PushState();
    g.ClipRect(static_cast<int>(-g.mTransX), static_cast<int>(-g.mTransY), host.width(), host.height());
    fill_black(g, 255);
    auto* g3 = dynamic_cast<Sexy::Graphics3D*>(&g);
    if (!g3 || !picture_) {
        g.PopState();
        return;
    }
    // Sorts pointers, leaving pieces_ in its own order. Larger pieces come last and cover the
    // smaller ones.
    std::vector<const Piece*> order;
    order.reserve(pieces_.size());
    for (const Piece& p : pieces_)
        order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Piece* a, const Piece* b) { return a->scale < b->scale; });

    std::vector<Sexy::MeshTriVertex> batch; // three vertices per triangle
    // The cast reads the flat batch as rows of three, so the batch must hold whole triangles; each
    // piece adds two.
    auto flush = [&] {
        if (!batch.empty())
            g3->DrawTrianglesTex(picture_.get(), reinterpret_cast<const Sexy::MeshTriVertex(*)[3]>(batch.data()),
                                 static_cast<int>(batch.size() / 3));
        batch.clear();
    };
    for (const Piece* p : order) {
        // Rodrigues: the rotation vector's direction is the axis, its length the angle.
        const Vec3 r = p->rotation;
        const float angle = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        // Without rotation there is no length to divide by, so the z axis stands in; at angle 0
        // the corner stays unchanged.
        const float kx = angle > 0 ? r.x / angle : 0, ky = angle > 0 ? r.y / angle : 0,
                    kz = angle > 0 ? r.z / angle : 1;
        const float c = std::cos(angle), s = std::sin(angle);
        auto corner = [&](float cx, float cy, float u, float v) {
            // Centre at the origin, rotate, move back, scale, translate to the position.
            const float vx = cx - p->w / 2, vy = cy - p->h / 2, vz = 0;
            const float dot = kx * vx + ky * vy + kz * vz;
            const float rx = vx * c + (ky * vz - kz * vy) * s + kx * dot * (1 - c);
            const float ry = vy * c + (kz * vx - kx * vz) * s + ky * dot * (1 - c);
            Sexy::MeshTriVertex out;
            out.x = (rx + p->w / 2) * p->scale + p->position.x;
            out.y = (ry + p->h / 2) * p->scale + p->position.y;
            out.u = u;
            out.v = v;
            // Larger pieces are lighter: scale 1.3 gives 255, scale 1 gives 196 and 0.7 gives 137.
            const uint32_t grey = static_cast<uint32_t>(std::clamp(p->scale / 1.3f * 255.0f, 0.0f, 255.0f));
            out.color = 0xFF000000u | grey << 16 | grey << 8 | grey;
            return out;
        };
        const Sexy::MeshTriVertex a = corner(0, 0, p->left, p->top), b = corner(p->w, 0, p->right, p->top),
                                  cc = corner(0, p->h, p->left, p->bottom), d = corner(p->w, p->h, p->right, p->bottom);
        for (const Sexy::MeshTriVertex& v : {a, b, cc, b, d, cc})
            batch.push_back(v);
        if (batch.size() >= 3000)
            flush();
    }
    flush();
    g.PopState();
}

} // namespace tovak::popcap
