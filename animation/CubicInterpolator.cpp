/*
 * Evaluates a cubic curve through time-keyed values and keeps it in a stream. A change to the
 * track raises changes_; value_at and save call refresh, which recomputes a key's tangents when
 * its stamp differs from that count. This caching writes to the keys inside const methods, so
 * concurrent reads of one track need outside locking.
 */
#include "animation/CubicInterpolator.h"

#include "tovak/Exception.h"

#include <iterator>
#include <string>

namespace tovak::g {

void CubicInterpolator<float>::add_key(float time, float value)
{
    keys_.emplace_hint(keys_.upper_bound(time), time, Key{value});
    ++changes_;
}

void CubicInterpolator<float>::set_start_tangent(float v)
{
    start_tangent_ = v;
    start_set_ = true;
    ++changes_;
}

void CubicInterpolator<float>::set_end_tangent(float v)
{
    end_tangent_ = v;
    end_set_ = true;
    ++changes_;
}

void CubicInterpolator<float>::refresh(Keys::iterator k) const
{
    Key& key = k->second;
    if (key.stamp == changes_)
        return;
    key.stamp = changes_;
    const bool first = k == keys_.begin();
    const bool last = std::next(k) == keys_.end();
    // A lone key has no neighbour to take a difference from, and value_at returns its value
    // without using tangents.
    if (first && last)
        return;
    if (first) {
        key.out = start_set_ ? start_tangent_ : std::next(k)->second.value - key.value;
        return;
    }
    if (last) {
        key.in = end_set_ ? end_tangent_ : key.value - std::prev(k)->second.value;
        return;
    }
    // With values 0, 2 and 6 and all parameters 0, d is 4, e is 2 and f is 1, so both tangents are
    // 3, half the distance between the neighbours. A tension of 1 makes both 0.
    const float next = std::next(k)->second.value, previous = std::prev(k)->second.value;
    const float d = (next - key.value) * (1 - continuity_);
    const float e = (key.value - previous) * (1 + continuity_);
    const float f = (d - e) * 0.5f;
    key.out = (e + f * (1 + bias_)) * (1 - tension_);
    key.in = (e + f * (1 - bias_)) * (1 - tension_);
}

float CubicInterpolator<float>::value_at(float t) const
{
    if (keys_.empty())
        return 0;
    auto k1 = keys_.upper_bound(t);
    if (k1 == keys_.begin())
        return k1->second.value;
    if (k1 == keys_.end())
        return std::prev(k1)->second.value;
    // k1 is the first key later than t and k0 is at or before t, so the divisor is above zero even
    // among keys of equal time. At u 0.5 the four weights below are 0.125, 0.5, 0.5 and -0.125.
    auto k0 = std::prev(k1);
    refresh(k0);
    refresh(k1);
    const float u = (t - k0->first) / (k1->first - k0->first);
    const float u2 = u * u;
    const float u3 = u * u2;
    return (u3 - 2 * u2 + u) * k0->second.out + (2 * u3 - 3 * u2 + 1) * k0->second.value +
           (3 * u2 - 2 * u3) * k1->second.value + (u3 - u2) * k1->second.in;
}

void CubicInterpolator<float>::save(io::OStream& out) const
{
    // The stored tangents are the cached ones; a loader recomputes them before use.
    for (auto k = keys_.begin(); k != keys_.end(); ++k)
        refresh(k);
    out.write_u32_le(version);
    out.write_f32_le(continuity_);
    out.write_f32_le(tension_);
    out.write_f32_le(bias_);
    out.write_u32_le(static_cast<uint32_t>(keys_.size()));
    for (const auto& [time, key] : keys_) {
        out.write_f32_le(key.value);
        out.write_f32_le(time);
        out.write_f32_le(key.out);
        out.write_f32_le(key.in);
    }
    out.write_u8(0);
    out.write_u8(start_set_ ? 1 : 0);
    out.write_u8(end_set_ ? 1 : 0);
    out.write_f32_le(start_tangent_);
    out.write_f32_le(end_tangent_);
}

void CubicInterpolator<float>::load(io::IStream& in)
{
    uint32_t stored_version = 0;
    in.read_u32_le(stored_version);
    if (!in.good())
        return;
    if (stored_version > version)
        TOVAK_RAISE("CubicInterpolator::load",
                    io::IOVersionException("cubic track version " + std::to_string(stored_version)));
    in.read_f32_le(continuity_);
    in.read_f32_le(tension_);
    in.read_f32_le(bias_);
    uint32_t count = 0;
    in.read_u32_le(count);
    // This value is not a count; the real count follows it.
    if (count == 0xFFFFFFFEu)
        in.read_u32_le(count);
    if (!in.good())
        return;
    const int64_t left = in.remaining();
    // A key takes 16 bytes, so 10 keys need 160, and the 64-bit product cannot overflow. A
    // negative remainder skips the check; the loop below still stops once the stream fails.
    if (left >= 0 && int64_t(count) * 16 > left)
        TOVAK_RAISE("CubicInterpolator::load", io::Failure("cubic track: key count " + std::to_string(count) +
                                                           " exceeds the " + std::to_string(left) + " bytes left"));
    keys_.clear();
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        float value = 0, time = 0, tangent = 0;
        in.read_f32_le(value);
        in.read_f32_le(time);
        // Both stored tangents are read past and dropped. New keys have the stamp -1, which
        // differs from the count 0 set at the end, so their first use computes them.
        in.read_f32_le(tangent);
        in.read_f32_le(tangent);
        if (in.good())
            keys_.emplace_hint(keys_.end(), time, Key{value});
    }
    uint8_t byte = 0;
    // The reserved byte is read first and overwritten by the start flag.
    in.read_u8(byte);
    in.read_u8(byte);
    start_set_ = byte != 0;
    in.read_u8(byte);
    end_set_ = byte != 0;
    in.read_f32_le(start_tangent_);
    in.read_f32_le(end_tangent_);
    changes_ = 0;
}

} // namespace tovak::g
