#pragma once
// A smooth key-frame track of one float: cubic Hermite segments whose key tangents follow the
// tension-continuity-bias rule (Catmull-Rom with the parameters at 0), with optional fixed tangents
// at both ends. Tangents are computed lazily and kept per key until the track changes.
//
// The scripts' interpolators need only adding keys, the end tangents and evaluation; this track is
// theirs until the engine's saved cubic track takes its place (the same operations under the same
// names).
#include <cstdint>
#include <iterator>
#include <map>

namespace tovak::popcap_game {

class CubicTrack {
public:
    void add_key(float time, float value)
    {
        keys_.emplace_hint(keys_.upper_bound(time), time, Key{value});
        ++changes_;
    }
    void set_start_tangent(float v)
    {
        start_tangent_ = v;
        start_set_ = true;
        ++changes_;
    }
    void set_end_tangent(float v)
    {
        end_tangent_ = v;
        end_set_ = true;
        ++changes_;
    }
    size_t key_count() const { return keys_.size(); }

    // 0 without keys; the first or last key's value outside them.
    float evaluate(float t) const
    {
        if (keys_.empty())
            return 0;
        auto k1 = keys_.upper_bound(t);
        if (k1 == keys_.begin())
            return k1->second.value;
        if (k1 == keys_.end())
            return std::prev(k1)->second.value;
        auto k0 = std::prev(k1);
        refresh(k0);
        refresh(k1);
        const float u = (t - k0->first) / (k1->first - k0->first);
        const float u2 = u * u;
        const float u3 = u * u2;
        const Key& a = k0->second;
        const Key& b = k1->second;
        return (u3 - 2 * u2 + u) * a.out + (2 * u3 - 3 * u2 + 1) * a.value + (3 * u2 - 2 * u3) * b.value +
               (u3 - u2) * b.in;
    }

private:
    struct Key {
        float value = 0;
        mutable int32_t stamp = -1;
        mutable float out = 0;
        mutable float in = 0;
    };
    using Keys = std::multimap<float, Key>;

    void refresh(Keys::const_iterator k) const
    {
        const Key& key = k->second;
        if (key.stamp == changes_)
            return;
        key.stamp = changes_;
        const bool first = k == keys_.begin();
        const bool last = std::next(k) == keys_.end();
        if (first && !last)
            key.out = start_set_ ? start_tangent_ : std::next(k)->second.value - key.value;
        if (last && !first)
            key.in = end_set_ ? end_tangent_ : key.value - std::prev(k)->second.value;
        if (!first && !last) {
            const float next = std::next(k)->second.value;
            const float previous = std::prev(k)->second.value;
            const float d = (next - key.value) * (1 - continuity_);
            const float e = (key.value - previous) * (1 + continuity_);
            const float f = (d - e) * 0.5f;
            key.out = (e + f * (1 + bias_)) * (1 - tension_);
            key.in = (e + f * (1 - bias_)) * (1 - tension_);
        }
    }

    Keys keys_;
    float continuity_ = 0;
    float tension_ = 0;
    float bias_ = 0;
    bool start_set_ = false;
    bool end_set_ = false;
    float start_tangent_ = 0;
    float end_tangent_ = 0;
    int32_t changes_ = 0;
};

} // namespace tovak::popcap_game
