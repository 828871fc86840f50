#pragma once
// Key tracks: time-stamped values of one type answering the value at any time. Linear tracks
// interpolate between keys (quaternions spherically, along the shorter arc), discrete tracks step.
// Tracks clamp to their first and last keys; a track without keys answers the zero of its type.
#include "animation/Vector.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Object.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <string>

namespace tovak::g {

template <class T>
struct LinearKey {
    T value{};
    float time = 0;
};
template <class T>
struct DiscreteKey {
    T value{};
    float time = 0;
};
struct LinearFloatKey {
    using value_type = float;
    float value = 0;
    float time = 0;
};
struct DiscreteFloatKey {
    using value_type = float;
    float value = 0;
    float time = 0;
};

namespace detail {

template <class K>
struct KeyValue {
    using type = decltype(K::value);
};

template <class K>
struct EarlierKey {
    bool operator()(const K& a, const K& b) const { return a.time < b.time; }
};

// The stored form of the value types.
inline void write_value(io::OStream& out, int32_t v) { out.write_i32_le(v); }
inline void write_value(io::OStream& out, float v) { out.write_f32_le(v); }
inline void write_value(io::OStream& out, const math::Vector3<float>& v)
{
    out.write_f32_le(v.x);
    out.write_f32_le(v.y);
    out.write_f32_le(v.z);
}
inline void write_value(io::OStream& out, const math::Quaternion<float>& q)
{
    out.write_f32_le(q.x);
    out.write_f32_le(q.y);
    out.write_f32_le(q.z);
    out.write_f32_le(q.w);
}
inline void write_value(io::OStream& out, const popcap::a3d::RgbaF& c)
{
    out.write_f32_le(c.r);
    out.write_f32_le(c.g);
    out.write_f32_le(c.b);
    out.write_f32_le(c.a);
}
inline void write_value(io::OStream& out, const std::string& s) { out.write_string(s); }

inline void read_value(io::IStream& in, int32_t& v) { in.read_i32_le(v); }
inline void read_value(io::IStream& in, float& v) { in.read_f32_le(v); }
inline void read_value(io::IStream& in, math::Vector3<float>& v)
{
    in.read_f32_le(v.x);
    in.read_f32_le(v.y);
    in.read_f32_le(v.z);
}
inline void read_value(io::IStream& in, math::Quaternion<float>& q)
{
    in.read_f32_le(q.x);
    in.read_f32_le(q.y);
    in.read_f32_le(q.z);
    in.read_f32_le(q.w);
}
inline void read_value(io::IStream& in, popcap::a3d::RgbaF& c)
{
    in.read_f32_le(c.r);
    in.read_f32_le(c.g);
    in.read_f32_le(c.b);
    in.read_f32_le(c.a);
}
inline void read_value(io::IStream& in, std::string& s) { in.read_string(s); }

// Linear blends, in single precision, component by component.
inline int32_t lerp(int32_t a, int32_t b, float u)
{
    return static_cast<int32_t>(static_cast<float>(a) + static_cast<float>(b - a) * u);
}
inline float lerp(float a, float b, float u) { return a + (b - a) * u; }
inline math::Vector3<float> lerp(const math::Vector3<float>& a, const math::Vector3<float>& b, float u)
{
    return {lerp(a.x, b.x, u), lerp(a.y, b.y, u), lerp(a.z, b.z, u)};
}
inline popcap::a3d::RgbaF lerp(const popcap::a3d::RgbaF& a, const popcap::a3d::RgbaF& b, float u)
{
    return {lerp(a.r, b.r, u), lerp(a.g, b.g, u), lerp(a.b, b.b, u), lerp(a.a, b.a, u)};
}

} // namespace detail

// Spherical interpolation along the shorter arc; nearly equal rotations blend linearly. The result
// is not normalised.
math::Quaternion<float> slerp(math::Quaternion<float> q1, math::Quaternion<float> q2, float u);

namespace detail {
inline math::Quaternion<float> lerp(const math::Quaternion<float>& a, const math::Quaternion<float>& b, float u)
{
    return slerp(a, b, u);
}
} // namespace detail

// The stored class name of a track class ("class tovak::g::LinearInterpolator<...>").
template <class Track>
const char* track_class_name();

constexpr float no_start_time = std::numeric_limits<float>::max();
constexpr float no_end_time = std::numeric_limits<float>::min(); // the smallest positive normal

template <class K, bool Linear>
class Interpolator : public io::Object {
public:
    using Key = K;
    using Value = typename detail::KeyValue<K>::type;
    using Keys = std::set<K, detail::EarlierKey<K>>;

    float start_time = no_start_time;
    float end_time = no_end_time;
    Keys keys;

    // Inserts a key; a key at a time already present stays and the new one is dropped.
    void insert(const Value& value, float time) { keys.insert(K{value, time}); }

    Value value_at(float t) const
    {
        if (keys.empty())
            return Value{};
        auto next = keys.upper_bound(K{Value{}, t});
        if (next == keys.begin())
            return next->value;
        if (next == keys.end())
            return std::prev(next)->value;
        const K& p = *std::prev(next);
        if constexpr (Linear) {
            const float u = (t - p.time) / (next->time - p.time);
            return detail::lerp(p.value, next->value, u);
        } else {
            return p.value;
        }
    }

    // The key at position index in time order (index below the number of keys).
    K key_at(size_t index) const { return *std::next(keys.begin(), static_cast<std::ptrdiff_t>(index)); }

    void save(io::OStream& out) const override
    {
        if constexpr (Linear)
            out.write_i32_le(-255);
        else
            out.write_u8(0);
        out.write_f32_le(start_time);
        out.write_f32_le(end_time);
        out.write_u32_le(static_cast<uint32_t>(keys.size()));
        for (const K& k : keys) {
            detail::write_value(out, k.value);
            out.write_f32_le(k.time);
        }
    }

    void load(io::IStream& in) override
    {
        if constexpr (Linear) {
            int32_t version = 0;
            in.read_i32_le(version);
            if (!in.good())
                return;
            if (version != -256 && version != -255) {
                // An older track without a version word: its first word is the start time.
                in.seekg(in.tellg() - 4);
                version = -256;
            }
            in.read_f32_le(start_time);
            in.read_f32_le(end_time);
            if (version == -255)
                keys.clear();
        } else {
            uint8_t flag = 0;
            in.read_u8(flag);
            in.read_f32_le(start_time);
            in.read_f32_le(end_time);
            keys.clear();
        }
        uint32_t count = 0;
        in.read_u32_le(count);
        // The count is never used to reserve: each key is read and inserted until the stream fails.
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            K k;
            detail::read_value(in, k.value);
            in.read_f32_le(k.time);
            if (!in.good())
                break;
            keys.insert(keys.end(), k);
        }
    }

    const char* class_name() const override { return track_class_name<Interpolator>(); }
};

template <class K>
using LinearInterpolator = Interpolator<K, true>;
template <class K>
using DiscreteInterpolator = Interpolator<K, false>;

// The tracks of the 3-D animation.
using LinearIntTrack = LinearInterpolator<LinearKey<int32_t>>;
using LinearFloatTrack = LinearInterpolator<LinearKey<float>>;
using LinearVisibilityTrack = LinearInterpolator<LinearFloatKey>;
using LinearVectorTrack = LinearInterpolator<LinearKey<math::Vector3<float>>>;
using LinearRotationTrack = LinearInterpolator<LinearKey<math::Quaternion<float>>>;
using LinearColorTrack = LinearInterpolator<LinearKey<popcap::a3d::RgbaF>>;
using DiscreteIntTrack = DiscreteInterpolator<DiscreteKey<int32_t>>;
using DiscreteFloatTrack = DiscreteInterpolator<DiscreteKey<float>>;
using DiscreteVisibilityTrack = DiscreteInterpolator<DiscreteFloatKey>;
using DiscreteVectorTrack = DiscreteInterpolator<DiscreteKey<math::Vector3<float>>>;
using DiscreteRotationTrack = DiscreteInterpolator<DiscreteKey<math::Quaternion<float>>>;
using DiscreteStringTrack = DiscreteInterpolator<DiscreteKey<std::string>>;

template <>
const char* track_class_name<LinearIntTrack>();
template <>
const char* track_class_name<LinearFloatTrack>();
template <>
const char* track_class_name<LinearVisibilityTrack>();
template <>
const char* track_class_name<LinearVectorTrack>();
template <>
const char* track_class_name<LinearRotationTrack>();
template <>
const char* track_class_name<LinearColorTrack>();
template <>
const char* track_class_name<DiscreteIntTrack>();
template <>
const char* track_class_name<DiscreteFloatTrack>();
template <>
const char* track_class_name<DiscreteVisibilityTrack>();
template <>
const char* track_class_name<DiscreteVectorTrack>();
template <>
const char* track_class_name<DiscreteRotationTrack>();
template <>
const char* track_class_name<DiscreteStringTrack>();

} // namespace tovak::g
