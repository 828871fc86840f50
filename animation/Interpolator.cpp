/*
 * Blends rotations for the linear tracks and supplies the name string each track class is stored
 * under. A linear rotation track reaches slerp from value_at through detail::lerp, with u as the
 * fraction of the way between two neighbouring keys. The names are specialisations of
 * track_class_name, which the class_name() of a track returns.
 */
#include "animation/Interpolator.h"

namespace tovak::g {

math::Quaternion<float> slerp(math::Quaternion<float> q1, math::Quaternion<float> q2, float u)
{
    float c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    // A quaternion and its negation are the same rotation, so flipping q2 when the dot product is
    // negative picks the shorter arc: c = -0.8 becomes 0.8.
    if (c < 0) {
        q2 = {-q2.x, -q2.y, -q2.z, -q2.w};
        c = -c;
    }
    float k1 = 1 - u, k2 = u;
    // Close to c = 1 the sine below nears zero, and rounding can push c past 1, where acos has no
    // result. Above about 0.99 (some 8 degrees between the four-vectors) the plain weights 1 - u
    // and u stay in use.
    if (1.0 - static_cast<double>(c) > 0.01) {
        const float omega = std::acos(c);
        const float s = std::sin(omega);
        // For c = 0 and u = 0.5, omega is pi/2 and both weights are about 0.707, which keeps unit
        // length.
        k1 = std::sin((1 - u) * omega) / s;
        k2 = std::sin(u * omega) / s;
    }
    return {k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z, k1 * q1.w + k2 * q2.w};
}

#define VELMORA_TRACK_NAME(Track, name)                                                                                \
    template <>                                                                                                        \
    const char* track_class_name<Track>()                                                                              \
    {                                                                                                                  \
        return name;                                                                                                   \
    }

VELMORA_TRACK_NAME(LinearIntTrack, "class tovak::g::LinearInterpolator<struct tovak::g::LinearKey<int> >")
VELMORA_TRACK_NAME(LinearFloatTrack, "class tovak::g::LinearInterpolator<struct tovak::g::LinearKey<float> >")
VELMORA_TRACK_NAME(LinearVisibilityTrack, "class tovak::g::LinearInterpolator<struct tovak::g::LinearFloatKey>")
VELMORA_TRACK_NAME(
    LinearVectorTrack,
    "class tovak::g::LinearInterpolator<struct tovak::g::LinearKey<class tovak::math::Vector3<float> > >")
VELMORA_TRACK_NAME(
    LinearRotationTrack,
    "class tovak::g::LinearInterpolator<struct tovak::g::LinearKey<class tovak::math::Quaternion<float> > >")
VELMORA_TRACK_NAME(LinearColorTrack,
                   "class tovak::g::LinearInterpolator<struct tovak::g::LinearKey<struct tovak::popcap::a3d::RgbaF> >")
VELMORA_TRACK_NAME(DiscreteIntTrack, "class tovak::g::DiscreteInterpolator<struct tovak::g::DiscreteKey<int> >")
VELMORA_TRACK_NAME(DiscreteFloatTrack, "class tovak::g::DiscreteInterpolator<struct tovak::g::DiscreteKey<float> >")
VELMORA_TRACK_NAME(DiscreteVisibilityTrack, "class tovak::g::DiscreteInterpolator<struct tovak::g::DiscreteFloatKey>")
VELMORA_TRACK_NAME(
    DiscreteVectorTrack,
    "class tovak::g::DiscreteInterpolator<struct tovak::g::DiscreteKey<class tovak::math::Vector3<float> > >")
VELMORA_TRACK_NAME(
    DiscreteRotationTrack,
    "class tovak::g::DiscreteInterpolator<struct tovak::g::DiscreteKey<class tovak::math::Quaternion<float> > >")
VELMORA_TRACK_NAME(DiscreteStringTrack,
                   "class tovak::g::DiscreteInterpolator<struct tovak::g::DiscreteKey<class "
                   "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > > >")

#undef VELMORA_TRACK_NAME

} // namespace tovak::g
