#pragma once
// 2-D particle effects: the ".psi" record of emission and particle parameters, the emitter that
// spawns, moves and draws up to 500 copies of one image, and the small vector, bounds, colour and
// random helpers it uses.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap {

struct Vector2 {
    float x = 0, y = 0;
};

float inverse_sqrt(float x);
Vector2 normalize(const Vector2& v);
float angle(const Vector2& v);
float angle(const Vector2& v, const Vector2& w);
Vector2 rotate(const Vector2& v, float a);
float random_float(float a, float b);
// a + n mod (b - a + 1); a range with b < a gives a.
int random_int(int a, int b);
uint32_t pack_color(float red, float green, float blue, float alpha);

struct Bounds {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool empty = true;
    void extend(float x, float y);
    bool contains(float x, float y) const;
    bool overlaps(const Bounds& other) const;
};

// The ".psi" record: 128 bytes, little-endian.
constexpr size_t psi_record_size = 128;

struct ParticleSettings {
    std::shared_ptr<Sexy::Image> image;
    // The record's first word as the particle editor stores it: the texture frame in the low half,
    // the blend mode from bit 16 (bit 17 set: alpha blending; clear: additive).
    uint32_t blend_word = 0;
    int32_t emission = 0;
    float lifetime = 0; // emitter duration; -1 endless
    float particle_life_min = 0, particle_life_max = 0;
    float direction = 0, spread = 0;
    bool relative = false; // align with the emitter's motion
    float speed_min = 0, speed_max = 0;
    float gravity_min = 0, gravity_max = 0;
    float radial_accel_min = 0, radial_accel_max = 0;
    float tangential_accel_min = 0, tangential_accel_max = 0;
    float size_start = 0, size_end = 0, size_var = 0;
    float spin_start = 0, spin_end = 0, spin_var = 0;
    float color_start[4] = {0, 0, 0, 0};
    float color_end[4] = {0, 0, 0, 0};
    float color_var = 0, alpha_var = 0;
};

// Reads a record of bytes; false (settings all zero) when it is shorter than the record or holds a
// float that is no number or infinite. The values stored in hundredths come back divided by 100.
bool parse_particle_settings(const uint8_t* data, size_t size, ParticleSettings& out);
// The record of settings; the values kept in hundredths are stored so that they read back as they are.
std::vector<uint8_t> particle_settings_bytes(const ParticleSettings& settings);
// The settings of a ".psi" file in the packages; all zero when the file cannot be read whole.
ParticleSettings load_particle_settings(const std::string& path);
ParticleSettings load_particle_settings(const std::string& path, std::shared_ptr<Sexy::Image> image);

struct Particle {
    float x = 0, y = 0, vx = 0, vy = 0;
    float gravity = 0, radial = 0, tangential = 0;
    float spin = 0, spin_rate = 0, size = 0, size_rate = 0;
    float color[4] = {0, 0, 0, 0};
    float color_rate[4] = {0, 0, 0, 0};
    float age = 0, lifetime = 0;
};

class ParticleEmitter {
public:
    static constexpr int max_particles = 500;
    // update ignores steps longer than this (seconds), and steps that are no number.
    static constexpr float max_update_step = 3600;

    ParticleEmitter(const ParticleSettings& settings, float rate);
    // Reads the file's settings the same way as load_particle_settings (hundredths divided).
    ParticleEmitter(const std::string& path, std::shared_ptr<Sexy::Image> image, float rate);

    void start();
    void stop(bool kill);
    void restart_at(float x, float y);
    void move_to(float x, float y, bool carry);
    void update(float dt);
    void simulate(float dt);
    void draw(Sexy::Graphics& g);
    bool is_active() const;
    // -2 stopped or finished, -1 running without end, 0 running for its lifetime.
    int state() const { return run_ == -2 ? -2 : run_ == -1 ? -1 : 0; }
    void set_settings(const ParticleSettings& settings) { settings_ = settings; }

    const ParticleSettings& settings() const { return settings_; }
    int live_count() const { return live_; }
    const Particle& particle(int i) const { return particles_[size_t(i)]; }
    void set_additive(bool on) { additive_ = on; }
    bool is_additive() const { return additive_; }
    const Vector2& draw_offset() const { return offset_; }
    void set_track_bounds(bool on) { track_bounds_ = on; }
    const Bounds& bounds() const { return bounds_; }
    void set_draw_offset(float x, float y) { offset_ = Vector2{x, y}; }

private:
    ParticleSettings settings_;
    bool additive_ = false;
    float step_ = 0;
    float accumulated_ = 0;
    float run_ = -2;
    float remainder_ = 0;
    Vector2 previous_, current_, offset_;
    int live_ = 0;
    Bounds bounds_;
    bool track_bounds_ = false;
    std::array<Particle, max_particles> particles_{};
};

} // namespace tovak::popcap
