/*
 * Keeps an animation's clock, draws and picks the animation at that time, and starts and stops its
 * sound cues. update moves the clock forward and compares cue times with the span just passed;
 * set_time jumps, so it silences everything and restarts what would be sounding there. Both record
 * started sounds in playing_, which stop_sounds empties. Drawing, bounds_at and hit_test share
 * transform(), so a change of placement reaches all three.
 */
#include "animation/render/AnimationRender.h"

#include "animation/render/GraphicsSink.h"
#include "sexy/Rand.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovak::popcap::a3d {

namespace {

// Shared by all players, which call it even from their destructors, so it must outlive them or be
// replaced by null first.
CueSounds* g_sounds = nullptr;

// The sound of a cue that starts on its own: the framework's random function.
size_t framework_random_index(size_t n) { return static_cast<size_t>(Sexy::Rand()) % n; }

// The sound of a cue restarted by a jump: the C library's generator, whose numbers on Windows stop
// at 32767, drawn from the framework's source like every other random choice.
size_t crt_random_index(size_t n) { return static_cast<size_t>(Sexy::Rand() & 0x7FFF) % n; }

bool in_window(float s, float from, float to) { return from <= s && s < to; }

} // namespace

void set_cue_sounds(CueSounds* sounds) { g_sounds = sounds; }
CueSounds* cue_sounds() { return g_sounds; }

AnimationRender::~AnimationRender() { stop_sounds(0.008); }

void AnimationRender::set_animation(std::shared_ptr<Animation> animation)
{
    animation_ = std::move(animation);
    // Also silences the previous animation's cues and picks up the new one's at the kept time.
    set_time(time_);
}

void AnimationRender::stop_sounds(double fade)
{
    if (g_sounds)
        for (const Playing& p : playing_) {
            if (fade > 0)
                g_sounds->fade_out(p.handle, fade);
            else
                g_sounds->stop(p.handle);
        }
    // Emptied even when the sounds have only begun to fade: later updates no longer follow them.
    playing_.clear();
}

void AnimationRender::enable_sounds()
{
    sounds_enabled_ = true;
    // Cues passed while disabled were not started, so a jump to the current time brings back those
    // that would still be sounding.
    set_time(time_);
}

void AnimationRender::disable_sounds()
{
    sounds_enabled_ = false;
    stop_sounds(0.008);
}

// The cue's sound list must not be empty, because the random index is a remainder by its size;
// update checks this before calling.
void AnimationRender::start_cue(const std::shared_ptr<SoundInfo>& cue)
{
    const int id = cue->sounds[framework_random_index(cue->sounds.size())];
    const int handle = g_sounds ? g_sounds->play(id, cue->loop, cue->group) : 0;
    if (g_sounds && cue->fade_in)
        g_sounds->fade_in(handle, 0.008);
    playing_.push_back({cue, handle});
}

void AnimationRender::update(float dt)
{
    const float old = time_;
    // The clock runs on without an animation, so one set later begins at the time gathered so far.
    time_ = old + dt;
    if (!animation_)
        return;
    const float now = time_;
    // Two spans cover the step, one measured from the old time and one back from the new. They
    // differ when a loop wraps: with length 2, old time 1.9 and dt 0.2 they are 1.9 to 2.1 and
    // -0.1 to 0.1, which catches cues at both ends of the loop.
    float a0 = old, a1 = old + dt, b0 = now - dt, b1 = now;
    const float length = animation_->length();
    if (animation_->loops && length > 0 && length < now) {
        a0 = std::fmod(old, length);
        a1 = a0 + dt;
        b1 = std::fmod(now, length);
        b0 = b1 - dt;
    }
    // Entries whose cue is gone or whose sound has ended are dropped.
    std::erase_if(playing_,
                  [](const Playing& p) { return p.cue.expired() || (g_sounds && !g_sounds->is_playing(p.handle)); });
    if (sounds_enabled_) {
        for (const auto& cue : animation_->sounds) {
            if (!cue || !(in_window(cue->start, a0, a1) || in_window(cue->start, b0, b1)))
                continue;
            // Only a looping cue is held back while it sounds; a one-shot cue may start again on
            // the next pass.
            const bool sounding = std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) {
                auto c = p.cue.lock();
                return c && c->name == cue->name && c->start == cue->start && c->loop;
            });
            if (sounding || cue->sounds.empty())
                continue;
            start_cue(cue);
        }
    }
    for (const Playing& p : playing_) {
        auto cue = p.cue.lock();
        // A stop time of 0 means none. The entry stays listed until a later update finds its sound
        // ended.
        if (cue && cue->stop != 0 && (in_window(cue->stop, a0, a1) || in_window(cue->stop, b0, b1)) && g_sounds)
            g_sounds->stop(p.handle);
    }
}

void AnimationRender::set_time(float t)
{
    time_ = t;
    // Comes before the early return, so that a jump silences old cues even when none may start.
    stop_sounds(0);
    if (!animation_ || !sounds_enabled_)
        return;
    const float length = animation_->length();
    const float local = animation_->loops && length > 0 ? std::fmod(t, length) : t;
    for (const auto& cue : animation_->sounds) {
        // A cue that starts exactly at local is left to the next update, whose span begins there.
        if (!cue || cue->sounds.empty() || !(cue->start < local))
            continue;
        // Drawn before the length test, as the length belongs to the chosen sound. A one-shot cue
        // at 1 with a sound of 0.5 seconds is resumed at 1.2, 0.2 seconds in, but not at 1.6; a
        // looping cue is resumed at both.
        const int id = cue->sounds[crt_random_index(cue->sounds.size())];
        const float sound_length = g_sounds ? g_sounds->length(id) : 0.0f;
        if (!(local < cue->start + sound_length) && !cue->loop)
            continue;
        const int handle = g_sounds ? g_sounds->play(id, cue->loop, cue->group) : 0;
        if (g_sounds) {
            g_sounds->seek(handle, local - cue->start);
            g_sounds->fade_in(handle, 0.008);
        }
        playing_.push_back({cue, handle});
    }
}

Matrix4 AnimationRender::transform() const
{
    // The factors apply in written order: scale, turn about the pivot, move to the position. The
    // pivot therefore counts in scaled units. A quarter turn about 0,0 takes the point 1,0 to 0,1.
    Matrix4 m = g::scale_matrix({scale_[0], scale_[1], scale_[2]});
    if (rotation_ != 0) {
        Matrix4 r = Matrix4::identity();
        const float c = std::cos(rotation_), s = std::sin(rotation_);
        r.m[0][0] = c;
        r.m[0][1] = s;
        r.m[1][0] = -s;
        r.m[1][1] = c;
        m = m * g::translation_matrix({-pivot_[0], -pivot_[1], 0}) * r *
            g::translation_matrix({pivot_[0], pivot_[1], 0});
    }
    return m * g::translation_matrix({position_[0], position_[1], 0});
}

void AnimationRender::set_texture_override(const std::string& name, std::shared_ptr<Sexy::Image> image)
{
    overrides_[name] = std::move(image);
}

void AnimationRender::draw(DrawSink& sink)
{
    if (!animation_)
        return;
    // The animation may be shared with other players, so the replacements are put in again before
    // every draw.
    for (const auto& [name, image] : overrides_)
        animation_->replace_texture(name, image);
    animation_->draw(sink, transform(), time_, color_, -1, -1);
}

void AnimationRender::draw(Sexy::Graphics& g)
{
    if (!animation_)
        return;
    GraphicsSink sink(g);
    draw(sink);
}

Bounds AnimationRender::bounds_at(float t) const
{
    if (!animation_)
        return {};
    const Animation::Rect r = animation_->bounds_at(t);
    const Matrix4 m = transform();
    // A turn can make any corner the outermost, so all four are transformed and boxed: 10 by 2
    // from the origin, turned a quarter about 0,0, gives x from -2 to 0 and y from 0 to 10. The
    // reversed starting extremes give way to the first corner.
    float lo_x = std::numeric_limits<float>::max(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
    for (const Vector3f corner : {Vector3f{r.left, r.top, 0}, Vector3f{r.right, r.top, 0},
                                  Vector3f{r.left, r.bottom, 0}, Vector3f{r.right, r.bottom, 0}}) {
        const Vector3f p = g::transform_point(corner, m);
        lo_x = std::min(lo_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_x = std::max(hi_x, p.x);
        hi_y = std::max(hi_y, p.y);
    }
    return {lo_x, lo_y, hi_x, hi_y};
}

Object* AnimationRender::hit_test(float x, float y, Animation::Predicate filter, void* context) const
{
    if (!animation_)
        return nullptr;
    Matrix4 inv;
    // Takes the screen point back into the animation's space; this needs a transform with an
    // inverse, so no scale factor may be 0.
    g::d3d::invert_matrix(inv, transform());
    const Vector3f p = g::transform_point({x, y, 0}, inv);
    // The picture is drawn with y down, the animation's space has y up (as the camera's ray has).
    g::Segment seg{{p.x, -p.y, -10000}, {p.x, -p.y, 10000}};
    if (animation_->current_camera) {
        seg = camera_ray(p.x, p.y, *animation_->current_camera);
        seg.far_point = seg.origin + (seg.far_point - seg.origin) * 10000.0f;
    }
    return animation_->pick(time_, seg, filter, context);
}

int AnimationRender::hit_test_local(int x, int y) const
{
    // The placement is not undone here: x and y must already be in the animation's own space.
    return animation_ ? animation_->hit_test_precise(static_cast<float>(x), static_cast<float>(y), time_) : 0;
}

uint32_t AnimationRender::pixel_at(int x, int y) const
{
    struct Texel {
        Sexy::Color color{0, 0, 0, 0};
    } texel;
    // Serves as filter and recorder at once: a fully transparent texel is refused, and an accepted
    // one leaves its colour in texel.
    auto take = [](const Object&, const Sexy::Color& c, void* context) {
        if (c.mAlpha <= 0)
            return false;
        static_cast<Texel*>(context)->color = c;
        return true;
    };
    const Bounds b = bounds();
    if (!hit_test(static_cast<float>(x) + b.left, static_cast<float>(y) + b.top, take, &texel))
        return 0;
    return texel.color.ToInt();
}

bool AnimationRender::object_position(const std::string& tag, float t, float& x, float& y) const
{
    x = y = 0;
    if (!animation_ || !animation_->object_position(tag, t, x, y))
        return false;
    // Only the scale is applied; the result is neither turned nor moved to the position.
    x *= scale_[0];
    y *= scale_[1];
    return true;
}

void AnimationRender::node_position(const std::string& name, float t, float& x, float& y) const
{
    x = y = 0;
    if (!animation_)
        return;
    animation_->node_position(name, t, x, y);
    x *= scale_[0];
    y *= scale_[1];
    if (rotation_ != 0) {
        const float px = pivot_[0] * scale_[0], py = pivot_[1] * scale_[1];
        const float c = std::cos(rotation_), s = std::sin(rotation_);
        const float dx = x - px, dy = y - py;
        x = px + dx * c - dy * s;
        y = py + dx * s + dy * c;
    }
}

} // namespace tovak::popcap::a3d
