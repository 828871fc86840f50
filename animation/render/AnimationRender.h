#pragma once
// The animation player: one playing use of a 3-D animation with its time, placement on the screen,
// colour, texture replacements and the sound cues it started. The owner calls update once a frame
// and draw when drawing. Sounds go through CueSounds, which the sound layer installs; without it
// cues are matched but nothing sounds.
#include "animation/Model.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap::a3d {

struct Bounds {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The play-handle functions the player uses.
class CueSounds {
public:
    virtual ~CueSounds() = default;
    virtual int play(int sound_id, bool loop, int group) = 0; // a handle, 0 when nothing plays
    virtual void fade_in(int handle, double step) = 0;
    virtual void fade_out(int handle, double step) = 0; // stops when silent
    virtual void stop(int handle) = 0;
    virtual void seek(int handle, float seconds) = 0;
    virtual float length(int sound_id) = 0;
    virtual bool is_playing(int handle) = 0;
};
void set_cue_sounds(CueSounds* sounds); // not owned; null: silent
CueSounds* cue_sounds();

class AnimationRender {
public:
    using SoundInfo = Animation::SoundInfo;

    AnimationRender() = default;
    ~AnimationRender();
    AnimationRender(const AnimationRender&) = delete;
    AnimationRender& operator=(const AnimationRender&) = delete;

    void set_animation(std::shared_ptr<Animation> animation);
    const std::shared_ptr<Animation>& animation() const { return animation_; }
    bool has_animation() const { return animation_ != nullptr; }

    void update(float dt);
    void set_time(float t);
    float time() const { return time_; }
    void stop_sounds(double fade);
    void stop_all_sounds(bool fade_out) { stop_sounds(fade_out ? 0.008 : 0); }
    void enable_sounds();
    void disable_sounds();
    void set_sounds_enabled_flag(bool on) { sounds_enabled_ = on; }
    bool sounds_enabled() const { return sounds_enabled_; }
    size_t playing_sound_count() const { return playing_.size(); }

    float length() const { return animation_ ? animation_->length() : 0.0f; }
    bool is_finished() const { return !animation_ || animation_->length() < time_; }
    bool is_looped() const { return animation_ && animation_->is_looped(); }

    void set_position(float x, float y)
    {
        position_[0] = x;
        position_[1] = y;
    }
    void position(float& x, float& y) const
    {
        x = position_[0];
        y = position_[1];
    }
    void set_scale(float x, float y, float z)
    {
        scale_[0] = x;
        scale_[1] = y;
        scale_[2] = z;
    }
    void set_uniform_scale(float s) { set_scale(s, s, s); }
    float scale() const { return scale_[0]; }
    void set_color(const Sexy::Color& c) { color_ = c; }
    const Sexy::Color& color() const { return color_; }
    void set_rotation(float angle, float pivot_x, float pivot_y)
    {
        rotation_ = angle;
        pivot_[0] = pivot_x;
        pivot_[1] = pivot_y;
    }
    Matrix4 transform() const;
    void set_texture_override(const std::string& name, std::shared_ptr<Sexy::Image> image);
    std::shared_ptr<Sexy::Image> texture_override(const std::string& name) const
    {
        const auto it = overrides_.find(name);
        return it == overrides_.end() ? nullptr : it->second;
    }

    void draw(Sexy::Graphics& g);
    void draw(DrawSink& sink);
    Bounds bounds_at(float t) const;
    Bounds bounds() const { return bounds_at(time_); }
    Object* hit_test(float x, float y, Animation::Predicate filter = nullptr, void* context = nullptr) const;
    int hit_test_local(int x, int y) const;
    // The colour (ARGB) of the texel drawn at a point relative to the position; 0 where nothing is.
    uint32_t pixel_at(int x, int y) const;
    void node_position(const std::string& name, float t, float& x, float& y) const;
    // The object's position as node_position scales it; false without such an object.
    bool object_position(const std::string& tag, float t, float& x, float& y) const;

private:
    struct Playing {
        std::weak_ptr<SoundInfo> cue;
        int handle = 0;
    };
    void start_cue(const std::shared_ptr<SoundInfo>& cue);

    float time_ = 0;
    float position_[2] = {0, 0};
    float scale_[3] = {1, 1, 1};
    Sexy::Color color_{255, 255, 255, 255};
    bool sounds_enabled_ = true;
    std::shared_ptr<Animation> animation_;
    float rotation_ = 0;
    float pivot_[2] = {0, 0};
    std::vector<Playing> playing_;
    std::map<std::string, std::shared_ptr<Sexy::Image>> overrides_;
};

} // namespace tovak::popcap::a3d
