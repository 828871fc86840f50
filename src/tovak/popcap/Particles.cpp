/*
 * Simulates and draws particle effects whose settings come from fixed-size binary records. A
 * record is read through the pak layer and parsed into settings, which can be turned back into
 * bytes. The emitter keeps its live particles packed at the front of an array; update turns
 * elapsed time into simulate steps, which age and move the live ones and then spawn new ones along
 * the path since the last step. run_ doubles as a state: -2 is stopped, -1 endless, and 0 or more
 * the time run so far.
 */
#include "tovak/popcap/Particles.h"

#include "paklib/PakApi.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/Rand.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tovak::popcap {

namespace {

constexpr float half_pi = 1.5707963705062866f;

// Float to int32 by truncation toward zero. A value the integer cannot hold (also not-a-number)
// gives 0x80000000, the value the conversion instruction of the platform the effects were made
// on gives, so that such colours come out as they always did, and without undefined behaviour.
int32_t truncated(float v)
{
    // Written as a negation because comparisons with not-a-number are false, so that value lands
    // here too.
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return int32_t(v);
}

// Particles farther out than this (or with a size this large) are never on a screen; they are
// not drawn, so the drawing code only meets sizes and places it can work with.
constexpr float max_draw_extent = 1e6f;

bool drawable(float v) { return std::isfinite(v) && std::fabs(v) < max_draw_extent; }

float f32_at(const uint8_t* p)
{
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

void put_f32(std::vector<uint8_t>& out, size_t at, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

// The eight values stored in hundredths, in record order from offset 32.
float* hundredths(ParticleSettings& s, int i)
{
    // Entry i belongs to record offset 32 + 4 * i: entry 2, gravity_min, is at 40. Reader and
    // writer share this order.
    float* fields[8] = {&s.speed_min,        &s.speed_max,        &s.gravity_min,          &s.gravity_max,
                        &s.radial_accel_min, &s.radial_accel_max, &s.tangential_accel_min, &s.tangential_accel_max};
    return fields[i];
}

// The stored value that reads back as value (the reader divides it by 100): value × 100 rounded
// to a float need not be one, and beyond the largest float it is none; the neighbours are tried.
// A value no stored float reads back as (one a reader never gives) gets the nearest one; one that
// is no number or infinite stays so.
float stored_hundredths(float value)
{
    float stored = value * 100.0f;
    if (!std::isfinite(value))
        return stored;
    if (!std::isfinite(stored))
        stored = std::copysign(std::numeric_limits<float>::max(), value);
    float best = stored;
    for (int step = 0; step < 4; ++step) {
        const float back = stored / 100.0f;
        if (back == value)
            return stored;
        if (std::fabs(back - value) < std::fabs(best / 100.0f - value))
            best = stored;
        stored = std::nextafter(stored, back < value ? std::numeric_limits<float>::infinity()
                                                     : -std::numeric_limits<float>::infinity());
        if (!std::isfinite(stored))
            break;
    }
    return best;
}

// The floats from offset 64 on, in record order.
std::vector<float*> tail(ParticleSettings& s)
{
    return {&s.size_start,     &s.size_end,       &s.size_var,       &s.spin_start,
            &s.spin_end,       &s.spin_var,       &s.color_start[0], &s.color_start[1],
            &s.color_start[2], &s.color_start[3], &s.color_end[0],   &s.color_end[1],
            &s.color_end[2],   &s.color_end[3],   &s.color_var,      &s.alpha_var};
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    paklib::PakFile* file = paklib::pak_fopen(path, "rb");
    if (!file)
        return false;
    // At most one record is read. A short file shrinks the buffer, which parse_particle_settings
    // then refuses; true only means that the file opened.
    bytes.resize(psi_record_size);
    const size_t got = paklib::pak_fread(bytes.data(), 1, bytes.size(), file);
    paklib::pak_fclose(file);
    bytes.resize(got);
    return true;
}

} // namespace

// Estimates 1/sqrt(x) by halving the exponent in the float's bits, then refines it with one Newton
// step. For x = 4 the estimate is about 0.483 and the result about 0.499. Zero gives a large
// finite number instead of infinity, so normalize turns a zero vector into zero.
float inverse_sqrt(float x)
{
    int32_t bits;
    std::memcpy(&bits, &x, 4);
    bits = 0x5F3759DF - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, 4);
    return y * (1.5f - 0.4999f * x * y * y);
}

Vector2 normalize(const Vector2& v)
{
    const float k = inverse_sqrt(v.x * v.x + v.y * v.y);
    return Vector2{v.x * k, v.y * k};
}

float angle(const Vector2& v) { return std::atan2(v.y, v.x); }

float angle(const Vector2& v, const Vector2& w)
{
    const Vector2 a = normalize(v), b = normalize(w);
    return std::acos(a.x * b.x + a.y * b.y);
}

Vector2 rotate(const Vector2& v, float a)
{
    return Vector2{v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// The ends may be reversed: from 5 to 1 the values run down from 5. The fraction stays below 1, as
// the largest remainder is 32766.
float random_float(float a, float b) { return a + (b - a) * (float(Sexy::Rand() % 32767) / 32767.0f); }

int random_int(int a, int b)
{
    if (b < a)
        return a;
    // 64 bits, since the whole int range spans 2^32 values. Both ends can come out: for 3 to 5 the
    // span is 3, and a draw of 7 gives 3 + 1 = 4.
    const int64_t span = int64_t(b) - int64_t(a) + 1;
    return int(int64_t(a) + int64_t(Sexy::Rand()) % span);
}

uint32_t pack_color(float red, float green, float blue, float alpha)
{
    // Red 0.5, green 0, blue 1 and alpha 1 give 127, 0, 255 and 255, packed as 0xFF7F00FF.
    // Channels are not clamped: a green of 2 becomes 510, which leaves 0xFE in its byte and adds
    // one to red.
    uint32_t v = uint32_t(truncated(alpha * 255));
    v = v * 256 + uint32_t(truncated(red * 255));
    v = v * 256 + uint32_t(truncated(green * 255));
    v = v * 256 + uint32_t(truncated(blue * 255));
    return v;
}

void Bounds::extend(float x, float y)
{
    if (empty) {
        min_x = max_x = x;
        min_y = max_y = y;
        empty = false;
        return;
    }
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
}

bool Bounds::contains(float x, float y) const { return min_x <= x && x < max_x && min_y <= y && y < max_y; }

bool Bounds::overlaps(const Bounds& o) const
{
    // Compares twice the distance of the centres with the sum of the extents. Boxes that merely
    // touch do not overlap: 0 to 2 and 2 to 4 would need 4 < 4.
    return std::fabs((max_x + min_x) - (o.max_x + o.min_x)) < (max_x - min_x) + (o.max_x - o.min_x) &&
           std::fabs((max_y + min_y) - (o.max_y + o.min_y)) < (max_y - min_y) + (o.max_y - o.min_y);
}

bool parse_particle_settings(const uint8_t* data, size_t size, ParticleSettings& out)
{
    std::shared_ptr<Sexy::Image> image = out.image;
    out = ParticleSettings{};
    out.image = image;
    if (size < psi_record_size)
        return false;
    std::memcpy(&out.blend_word, data, 4); // little-endian hosts only, as the record is
    std::memcpy(&out.emission, data + 4, 4);
    out.lifetime = f32_at(data + 8);
    out.particle_life_min = f32_at(data + 12);
    out.particle_life_max = f32_at(data + 16);
    out.direction = f32_at(data + 20);
    out.spread = f32_at(data + 24);
    out.relative = data[28] != 0;
    for (int i = 0; i < 8; ++i)
        *hundredths(out, i) = f32_at(data + 32 + 4 * i) / 100.0f;
    size_t at = 64;
    for (float* f : tail(out)) {
        *f = f32_at(data + at);
        at += 4;
    }
    // A record with a value that is no number (or infinite) is damaged: as a short one, it gives
    // settings that spawn nothing.
    for (size_t offset = 8; offset < psi_record_size; offset += 4)
        if (offset != 28 && !std::isfinite(f32_at(data + offset))) {
            out = ParticleSettings{};
            out.image = std::move(image);
            return false;
        }
    return true;
}

std::vector<uint8_t> particle_settings_bytes(const ParticleSettings& settings)
{
    // A copy, because hundredths and tail hand out pointers to non-const fields. The image is not
    // written.
    ParticleSettings s = settings;
    std::vector<uint8_t> out(psi_record_size, 0);
    std::memcpy(out.data(), &s.blend_word, 4);
    std::memcpy(out.data() + 4, &s.emission, 4);
    put_f32(out, 8, s.lifetime);
    put_f32(out, 12, s.particle_life_min);
    put_f32(out, 16, s.particle_life_max);
    put_f32(out, 20, s.direction);
    put_f32(out, 24, s.spread);
    out[28] = s.relative ? 1 : 0;
    for (int i = 0; i < 8; ++i)
        put_f32(out, 32 + 4 * size_t(i), stored_hundredths(*hundredths(s, i)));
    size_t at = 64;
    for (float* f : tail(s)) {
        put_f32(out, at, *f);
        at += 4;
    }
    return out;
}

ParticleSettings load_particle_settings(const std::string& path) { return load_particle_settings(path, nullptr); }

ParticleSettings load_particle_settings(const std::string& path, std::shared_ptr<Sexy::Image> image)
{
    ParticleSettings s;
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes))
        return s;
    parse_particle_settings(bytes.data(), bytes.size(), s);
    s.image = std::move(image);
    return s;
}

// A rate of 50 gives fixed steps of 0.02; a rate of 0 gives step_ 0, with which update simulates
// the elapsed time as it is.
ParticleEmitter::ParticleEmitter(const ParticleSettings& settings, float rate)
    : settings_(settings), step_(rate == 0 ? 0 : 1 / rate)
{}

ParticleEmitter::ParticleEmitter(const std::string& path, std::shared_ptr<Sexy::Image> image, float rate)
    : ParticleEmitter(load_particle_settings(path, std::move(image)), rate)
{}

void ParticleEmitter::start()
{
    run_ = settings_.lifetime == -1 ? -1.0f : 0.0f;
    accumulated_ = 0;
}

// Without kill the spawning ends, but live particles go on until their own lifetime is over.
void ParticleEmitter::stop(bool kill)
{
    run_ = -2;
    if (kill) {
        live_ = 0;
        bounds_ = Bounds{};
    }
}

void ParticleEmitter::restart_at(float x, float y)
{
    stop(false);
    previous_ = current_ = Vector2{x, y};
    start();
}

void ParticleEmitter::move_to(float x, float y, bool carry)
{
    // Carrying shifts the live particles and the spawn path with the emitter. Otherwise a running
    // emitter keeps its old place in previous_, and simulate spawns along the line between the
    // two; a stopped one jumps.
    if (carry) {
        const float dx = x - current_.x, dy = y - current_.y;
        for (int i = 0; i < live_; ++i) {
            particles_[size_t(i)].x += dx;
            particles_[size_t(i)].y += dy;
        }
        previous_.x += dx;
        previous_.y += dy;
    } else {
        previous_ = run_ == -2 ? Vector2{x, y} : current_;
    }
    current_ = Vector2{x, y};
}

void ParticleEmitter::update(float dt)
{
    // A step that is no number or longer than any pause of the game would leave the emitter no
    // number, or (with fixed steps) never finish taking its time off.
    if (!(dt >= 0 && dt <= max_update_step))
        return;
    if (step_ == 0) {
        simulate(dt);
        return;
    }
    accumulated_ += dt;
    if (accumulated_ >= step_) {
        // One step is simulated however many have come due, and the others are dropped: with steps
        // of 0.02, an update of 0.05 simulates 0.02 and keeps about 0.01.
        simulate(step_);
        while (accumulated_ >= step_)
            accumulated_ -= step_;
    }
}

void ParticleEmitter::simulate(float dt)
{
    if (run_ >= 0) {
        run_ += dt;
        if (settings_.lifetime <= run_)
            run_ = -2;
    }
    if (track_bounds_)
        bounds_.empty = true;
    for (int i = 0; i < live_;) {
        Particle& p = particles_[size_t(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap and i stays, so the moved one is handled next.
            // The live ones remain packed, but not in order of age.
            --live_;
            p = particles_[size_t(live_)];
            continue;
        }
        // d points from the emitter to the particle: a positive radial pushes outward, and
        // tangential acts along (-d.y, d.x), at right angles to it.
        const Vector2 d = normalize(Vector2{p.x - current_.x, p.y - current_.y});
        p.vx += dt * (p.radial * d.x - p.tangential * d.y);
        p.vy += dt * (p.radial * d.y + p.tangential * d.x);
        p.vy += p.gravity * dt;
        p.x += p.vx;
        p.y += p.vy;
        p.spin += p.spin_rate * dt;
        p.size += p.size_rate * dt;
        for (int c = 0; c < 4; ++c)
            p.color[c] += p.color_rate[c] * dt;
        if (track_bounds_)
            bounds_.extend(p.x, p.y);
        ++i;
    }
    if (run_ != -2) {
        const float e = dt * float(settings_.emission) + remainder_;
        const float whole = std::trunc(e);
        // The fraction is carried over: an emission of 30 with steps of 0.02 makes 0.6, so the
        // first step spawns none and the second, at 1.2, spawns one and keeps 0.2.
        remainder_ = e - whole;
        // Never more than the array holds; a negative count spawns nothing.
        const int n = whole >= float(max_particles) ? max_particles : whole <= 0 ? 0 : int(whole);
        const ParticleSettings& s = settings_;
        for (int k = 0; k < n && live_ < max_particles; ++k) {
            Particle& p = particles_[size_t(live_)];
            p.age = 0;
            p.lifetime = random_float(s.particle_life_min, s.particle_life_max);
            // Picks a random point between the last place and the present one, so a fast emitter
            // leaves a trail instead of separate clumps.
            const float t = random_float(0, 1);
            p.x = previous_.x + t * (current_.x - previous_.x);
            p.y = previous_.y + t * (current_.y - previous_.y);
            p.x += random_float(-2, 2);
            p.y += random_float(-2, 2);
            // Direction 0 becomes -half_pi, up on a screen whose y grows downward, and the spread
            // is centred on it: 0.4 gives 0.2 to each side.
            float a = s.direction - half_pi + random_float(0, s.spread) - s.spread * 0.5f;
            // The added half_pi cancels the one taken off above, so direction 0 then points back
            // the way the emitter came.
            if (s.relative)
                a += std::atan2(previous_.y - current_.y, previous_.x - current_.x) + half_pi;
            const float speed = random_float(s.speed_min, s.speed_max);
            p.vx = std::cos(a) * speed;
            p.vy = std::sin(a) * speed;
            p.gravity = random_float(s.gravity_min, s.gravity_max);
            p.radial = random_float(s.radial_accel_min, s.radial_accel_max);
            p.tangential = random_float(s.tangential_accel_min, s.tangential_accel_max);
            // size_var sets how far towards the end value a start may lie: 0 starts at size_start,
            // 1 anywhere between the two. Spin and colours work alike.
            p.size = random_float(s.size_start, s.size_start + (s.size_end - s.size_start) * s.size_var);
            // Brings the size to its end value when the lifetime is over: from 1 to 3 over a
            // lifetime of 2 is a rate of 1.
            p.size_rate = (s.size_end - p.size) / p.lifetime;
            p.spin = random_float(s.spin_start, s.spin_start + (s.spin_end - s.spin_start) * s.spin_var);
            p.spin_rate = (s.spin_end - p.spin) / p.lifetime;
            for (int c = 0; c < 4; ++c) {
                const float var = c == 3 ? s.alpha_var : s.color_var;
                p.color[c] =
                    random_float(s.color_start[c], s.color_start[c] + (s.color_end[c] - s.color_start[c]) * var);
                p.color_rate[c] = (s.color_end[c] - p.color[c]) / p.lifetime;
            }
            if (track_bounds_)
                bounds_.extend(p.x, p.y);
            ++live_;
        }
    }
    // The next step's path starts here; without this, an emitter at rest would go on spawning
    // along its last path.
    previous_ = current_;
}

void ParticleEmitter::draw(Sexy::Graphics& g)
{
    const int mode = g.GetDrawMode();
    if (additive_ && mode == Sexy::DRAWMODE_NORMAL)
        g.SetDrawMode(Sexy::DRAWMODE_ADDITIVE);
    else if (!additive_ && mode == Sexy::DRAWMODE_ADDITIVE)
        g.SetDrawMode(Sexy::DRAWMODE_NORMAL);
    const bool colorize = g.GetColorizeImages();
    const Sexy::Color color = g.GetColor();
    g.SetColorizeImages(true);
    Sexy::Image* image = settings_.image.get();
    const int width = image ? image->GetWidth() : 0, height = image ? image->GetHeight() : 0;
    for (int i = 0; image && i < live_; ++i) {
        const Particle& p = particles_[size_t(i)];
        const uint32_t argb = pack_color(p.color[0], p.color[1], p.color[2], p.color[3]);
        // Taking the packed value apart keeps each channel within 0 to 255 even when a particle's
        // colour has run past 1 or below 0.
        g.SetColor(Sexy::Color(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)));
        // Turned by spin times age and scaled by the size, about the particle's centre.
        const float x = offset_.x + p.x, y = offset_.y + p.y, turn = p.spin * p.age;
        if (!drawable(x) || !drawable(y) || !drawable(p.size * float(std::max(width, height))) || !std::isfinite(turn))
            continue;
        const Sexy::SexyMatrix3 transform =
            Sexy::SexyMatrix3::rotation(turn) * Sexy::SexyMatrix3::scaling(p.size, p.size);
        g.DrawImageMatrix(image, transform, x, y, Sexy::Rect(0, 0, width, height));
    }
    g.SetColor(color);
    g.SetColorizeImages(colorize);
    g.SetDrawMode(mode);
}

// Tells of spawning, not of particles: live ones can remain after it turns false.
bool ParticleEmitter::is_active() const { return settings_.lifetime == -1 || run_ != -2; }

} // namespace tovak::popcap
