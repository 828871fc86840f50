#pragma once
// A key-frame track of one value with cubic Hermite interpolation between keys. Tangents follow the
// Kochanek-Bartels rule (continuity, tension, bias; all 0 is Catmull-Rom) with optional fixed tangents
// at the first and last keys; they are computed lazily and cached per key, a change of the track
// invalidating all of them through its change count. Tangents are per unit of the segment (value
// differences), not per unit of time.
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Object.h"

#include <cstdint>
#include <map>

namespace tovak::g {

template <class T>
class CubicInterpolator;

template <>
class CubicInterpolator<float> : public io::Object {
public:
    struct Key {
        float value = 0;
        int32_t stamp = -1; // the change count the tangents were computed for; -1: never
        float out = 0;      // used when the key starts a segment
        float in = 0;       // used when the key ends a segment
    };
    using Keys = std::multimap<float, Key>; // by time; equal times keep their order of insertion

    static constexpr uint32_t version = 1;

    // A new key goes after the keys of the same time.
    void add_key(float time, float value);
    void set_start_tangent(float v);
    void set_end_tangent(float v);
    // Before the first key its value, at or after the last key the last value; 0 without keys.
    float value_at(float t) const;

    const Keys& keys() const { return keys_; }
    float continuity() const { return continuity_; }
    float tension() const { return tension_; }
    float bias() const { return bias_; }
    bool has_start_tangent() const { return start_set_; }
    bool has_end_tangent() const { return end_set_; }
    float start_tangent() const { return start_tangent_; }
    float end_tangent() const { return end_tangent_; }
    int32_t change_count() const { return changes_; }

    // Version, the three parameters, the keys (value, time, out, in), a reserved byte, the two
    // tangent flags and the two tangents. Loading a version above this one raises IOVersionException;
    // a key count that cannot fit in the bytes left raises io::Failure.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

private:
    void refresh(Keys::iterator k) const;

    mutable Keys keys_;
    float continuity_ = 0, tension_ = 0, bias_ = 0;
    bool start_set_ = false, end_set_ = false;
    float start_tangent_ = 0, end_tangent_ = 0;
    int32_t changes_ = 0;
};

} // namespace tovak::g
