#pragma once
// The scripts' interpolators: key-framed positions, points and values, each with its own playback
// clock that the script advances with its frame time. Cubic ones run one smooth track per
// coordinate; the linear one is the animation library's straight-line float track.
#include "game/scripting/ScriptValueTypes.h"

#include "animation/CubicInterpolator.h"
#include "animation/Interpolator.h"

#include <vector>

namespace tovak::popcap_game {

// time, total time (the greatest key time added) and looping.
class ScriptPlaybackClock {
public:
    // Adds dt; looping, a time at or past the total starts again at 0 (the overshoot is dropped).
    void update(float dt);
    void set_time(float t) { time_ = t; } // unclamped
    void set_loop() { loop_ = true; }     // there is no way back
    float time() const { return time_; }
    float total_time() const { return total_; }

protected:
    void extend(float key_time) { total_ = key_time > total_ ? key_time : total_; }

private:
    float time_ = 0;
    float total_ = 0;
    bool loop_ = false;
};

class LuaCubicInterpolator : public ScriptPlaybackClock {
public:
    void add_point(const ScriptPosition& p, float time);
    int points_count() const { return static_cast<int>(points_.size()); }
    // The i-th point added and its time, counted from 1 in the order added.
    ScriptPosition added_point(int i) const;
    float added_time(int i) const;
    ScriptPosition point() const { return point_at(time()); }
    ScriptPosition point_at(float t) const;
    void set_x_ra(float v) { x_.set_start_tangent(v); }
    void set_y_ra(float v) { y_.set_start_tangent(v); }
    void set_x_rb(float v) { x_.set_end_tangent(v); }
    void set_y_rb(float v) { y_.set_end_tangent(v); }

private:
    struct Added {
        ScriptPosition point;
        float time;
    };
    g::CubicInterpolator<float> x_, y_;
    std::vector<Added> points_;
};

class LuaCubicInterpolator3 : public ScriptPlaybackClock {
public:
    void add_point(const ScriptPoint3& p, float time);
    int points_count() const { return static_cast<int>(points_.size()); }
    ScriptPoint3 added_point(int i) const;
    float added_time(int i) const;
    ScriptPoint3 point() const { return point_at(time()); }
    ScriptPoint3 point_at(float t) const;
    void set_x_ra(float v) { x_.set_start_tangent(v); }
    void set_y_ra(float v) { y_.set_start_tangent(v); }
    void set_z_ra(float v) { z_.set_start_tangent(v); }
    void set_x_rb(float v) { x_.set_end_tangent(v); }
    void set_y_rb(float v) { y_.set_end_tangent(v); }
    void set_z_rb(float v) { z_.set_end_tangent(v); }

private:
    struct Added {
        ScriptPoint3 point;
        float time;
    };
    g::CubicInterpolator<float> x_, y_, z_;
    std::vector<Added> points_;
};

class LuaCubicInterpolatorF : public ScriptPlaybackClock {
public:
    void add_key(float value, float time);
    float value() const { return track_.value_at(time()); }
    float value_at(float t) const { return track_.value_at(t); }
    void set_ra(float v) { track_.set_start_tangent(v); }
    void set_rb(float v) { track_.set_end_tangent(v); }

private:
    g::CubicInterpolator<float> track_;
};

class LuaLinearInterpolatorF : public ScriptPlaybackClock {
public:
    // A key at a time already present is dropped; the track's end time becomes this time and its
    // start time its first key's time.
    void add_key(float value, float time);
    float value() const { return track_.value_at(time()); } // 0 while there are no keys
    float value_at(float t) const { return track_.value_at(t); }
    const g::LinearFloatTrack& track() const { return track_; }

private:
    g::LinearFloatTrack track_;
};

} // namespace tovak::popcap_game
