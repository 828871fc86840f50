#pragma once
// The value types of the 3-D code: three-component vectors, quaternions (x, y, z, w) and float
// colours (red, green, blue, alpha from 0 to 1).
#include <cmath>

namespace tovak::math {

template <class T>
struct Vector3 {
    T x{}, y{}, z{};

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, T k) { return {a.x * k, a.y * k, a.z * k}; }
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

template <class T>
T dot(Vector3<T> a, Vector3<T> b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

template <class T>
Vector3<T> cross(Vector3<T> a, Vector3<T> b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <class T>
struct Quaternion {
    T x{}, y{}, z{}, w{1};

    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

} // namespace tovak::math

namespace tovak::popcap::a3d {

struct RgbaF {
    float r = 0, g = 0, b = 0, a = 0;

    friend bool operator==(const RgbaF&, const RgbaF&) = default;
};

} // namespace tovak::popcap::a3d
