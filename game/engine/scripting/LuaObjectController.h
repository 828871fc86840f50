#pragma once
// What scripts animate objects with: a controller of one object plays key frames, one timeline per
// property (position, alpha, scale, angle), on its own clock, which its owning script advances every
// frame. Every track starts with the object's state when the controller was made; a key animates
// from the previous key's target to its own after its delay, over its duration. The controller holds
// the object weakly and finishes when it is gone, when the script removes it, or (when asked) once
// the clock reaches the end of its longest track. One template serves scene objects and script
// renderables; T gives position_f, alpha, scale, angle and their setters (angle with a centre).
#include "tovak/Point2.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tovak::popcap_game::kr_engine {

template <class T>
class LuaObjectController {
public:
    using Point = math::Point2<float>;
    struct PointKey {
        float x = 0, y = 0, duration = 0, delay = 0, start = 0;
    };
    struct ValueKey {
        float value = 0, duration = 0, delay = 0, start = 0;
    };
    struct AngleKey {
        float from = 0, delta = 0, duration = 0, delay = 0, start = 0;
    };

    template <class Key>
    struct KeyTrack {
        uint32_t current = 0;
        float total = 0;
        std::vector<Key> keys;
        bool loop = false;

        // A negative duration or delay adds nothing.
        void add_key(Key key)
        {
            if (key.duration < 0 || key.delay < 0)
                return;
            key.start = keys.empty() ? 0.0f : keys.back().start + keys.back().delay + keys.back().duration;
            total = key.start + key.duration + key.delay;
            keys.push_back(key);
        }

        // Calls apply(object, fraction, previous key, active key) when a key other than the first is
        // active at t and past its delay.
        template <class Apply>
        void evaluate(T& object, float t, Apply&& apply)
        {
            // A looping track of no length holds its last key rather than dividing by zero.
            if (total < t && loop && total > 0) {
                const float laps = std::min(t / total, 4294967295.0f);
                t -= total * float(static_cast<uint32_t>(laps));
            }
            const size_t n = keys.size();
            if (!(current < n && keys[current].start <= t && current + 1 < n && t < keys[current + 1].start)) {
                size_t found = n == 0 ? 0 : n - 1;
                for (size_t i = 1; i < n; ++i)
                    if (keys[i].start > t) {
                        found = i - 1;
                        break;
                    }
                current = static_cast<uint32_t>(found);
            }
            if (current == 0 || n == 0)
                return;
            const Key& k = keys[current];
            const float d = t - k.start;
            if (d <= k.delay)
                return;
            const float f = k.duration > 0 ? std::min((d - k.delay) / k.duration, 1.0f) : 1.0f;
            apply(object, f, keys[current - 1], k);
        }
    };

    static constexpr float pi = 3.1415927f;

    explicit LuaObjectController(const std::shared_ptr<T>& object) : object_(object)
    {
        if (!object)
            return;
        const Point p = object->position_f();
        move_track_.add_key({p.x(), p.y(), 0, 0, 0});
        alpha_track_.add_key({object->alpha(), 0, 0, 0});
        scale_track_.add_key({object->scale(), 0, 0, 0});
        angle_track_.add_key({object->angle(), 0, 0, 0, 0});
    }

    void move(const Point& p, float duration, float delay = 0) { move_track_.add_key({p.x(), p.y(), duration, delay}); }
    void alpha(float value, float duration, float delay = 0) { alpha_track_.add_key({value, duration, delay}); }
    void scale(float value, float duration, float delay = 0) { scale_track_.add_key({value, duration, delay}); }
    void angle(float degrees, float duration, float delay = 0)
    {
        float from = 0;
        if (!angle_track_.keys.empty())
            from = angle_track_.keys.back().from + angle_track_.keys.back().delta;
        else if (const std::shared_ptr<T> o = object_.lock())
            from = o->angle();
        angle_track_.add_key({from, degrees / 180 * pi, duration, delay});
    }
    void set_auto_remove(bool on = true) { auto_remove_ = on; }
    void set_move_loop() { move_track_.loop = true; }
    void set_alpha_loop() { alpha_track_.loop = true; }
    void set_scale_loop() { scale_track_.loop = true; }
    void set_angle_loop() { angle_track_.loop = true; }
    void set_rotation_center(const Point& centre) { rotation_center_ = centre; }
    void remove() { finished_ = true; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }

    // Sets the clock and applies the four tracks at it (nothing once finished).
    void set_time(float t)
    {
        if (finished_)
            return;
        const std::shared_ptr<T> o = object_.lock();
        if (!o) {
            finished_ = true;
            return;
        }
        time_ = t;
        move_track_.evaluate(*o, time_, [](T& object, float f, const PointKey& a, const PointKey& b) {
            object.set_position(Point(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f));
        });
        alpha_track_.evaluate(*o, time_, [](T& object, float f, const ValueKey& a, const ValueKey& b) {
            object.set_alpha(std::clamp(a.value + (b.value - a.value) * f, 0.0f, 1.0f));
        });
        scale_track_.evaluate(*o, time_, [](T& object, float f, const ValueKey& a, const ValueKey& b) {
            object.set_scale(a.value + (b.value - a.value) * f);
        });
        angle_track_.evaluate(*o, time_, [this](T& object, float f, const AngleKey&, const AngleKey& b) {
            object.set_angle(b.from + b.delta * f, rotation_center_);
        });
        if (auto_remove_ && longest_track_time() <= time_)
            finished_ = true;
    }
    // The owner's frame: the clock moves on unless paused.
    void step(float elapsed)
    {
        if (!paused_)
            set_time(time_ + elapsed);
    }

    float longest_track_time() const
    {
        return std::max({move_track_.total, alpha_track_.total, scale_track_.total, angle_track_.total});
    }
    bool finished() const { return finished_; }
    bool paused() const { return paused_; }
    bool auto_remove() const { return auto_remove_; }
    float time() const { return time_; }
    const Point& rotation_center() const { return rotation_center_; }
    const KeyTrack<PointKey>& move_track() const { return move_track_; }
    const KeyTrack<ValueKey>& alpha_track() const { return alpha_track_; }
    const KeyTrack<ValueKey>& scale_track() const { return scale_track_; }
    const KeyTrack<AngleKey>& angle_track() const { return angle_track_; }

private:
    std::weak_ptr<T> object_;
    bool finished_ = false;
    bool auto_remove_ = false;
    bool paused_ = false;
    float time_ = 0;
    KeyTrack<PointKey> move_track_;
    KeyTrack<ValueKey> alpha_track_;
    KeyTrack<ValueKey> scale_track_;
    Point rotation_center_;
    KeyTrack<AngleKey> angle_track_;
};

// The owner's per-frame pass over a controller list: finished ones are dropped, the others step.
template <class List>
void step_controllers(List& controllers, float elapsed)
{
    for (auto it = controllers.begin(); it != controllers.end();) {
        if ((*it)->finished()) {
            it = controllers.erase(it);
            continue;
        }
        (*it)->step(elapsed);
        ++it;
    }
}

} // namespace tovak::popcap_game::kr_engine
