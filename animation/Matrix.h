#pragma once
// 4x4 float matrices of the 3-D code: row-major (element [r][c]), points are row vectors multiplied
// on the left (p' = p x M, translation in the last row), left-handed.
#include "animation/Vector.h"

#include <cstdint>

namespace tovak::g {

using Vector3f = math::Vector3<float>;
using Quaternionf = math::Quaternion<float>;

struct Matrix4 {
    float m[4][4] = {};

    static Matrix4 identity();
    float* data() { return &m[0][0]; }
    const float* data() const { return &m[0][0]; }
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
Matrix4 translation_matrix(Vector3f v);
Matrix4 scale_matrix(Vector3f s);
Matrix4 rotation_matrix(Quaternionf q); // q need not be normalised here: callers normalise

// Builders of the camera and drawing matrices.
Matrix4 look_along_matrix(Vector3f eye, Vector3f direction, Vector3f up);
Matrix4 look_at_matrix(Vector3f eye, Vector3f target, Vector3f up);
Matrix4 orientation_matrix(Vector3f from, Vector3f to, Vector3f up);  // look_at without translation
Matrix4 placement_matrix(Vector3f eye, Vector3f target, Vector3f up); // the inverse of the view
Matrix4 perspective_matrix(float near, float far, float fov, float aspect);
Matrix4 orthographic_matrix(float near, float far, float width, float height);

// Geometry operations of the animation player, drawing and hit testing.
struct Segment {
    Vector3f origin, far_point;
};
struct RayHit {
    bool hit = false;
    float t = 0, u = 0, v = 0;
};
struct IntVector4 {
    int x = 0, y = 0, z = 0, w = 0;
};

Vector3f transform_point(Vector3f p, const Matrix4& m);
void transform_vector4(const float in[4], const Matrix4& m, float out[4]);
Matrix4 pre_translate(Vector3f v, const Matrix4& m);
Matrix4 scale_by_int_vector(const Matrix4& m, IntVector4 s);
IntVector4 make_int_point(int x, int y, int z);
Matrix4 viewport_matrix(float x, float y, float width, float height, float near, float far);
RayHit intersect_ray_triangle(const Segment& ray, Vector3f a, Vector3f b, Vector3f c);
bool matrices_equal(const Matrix4& a, const Matrix4& b);
int32_t next_power_of_two(int32_t n);

} // namespace tovak::g

// The device layer's small matrix and vector routines, on the same layout.
namespace tovak::g::d3d {

void invert_matrix(Matrix4& out, const Matrix4& m); // out may be m
void normalize(Vector3f& v);
void perpendicular(Vector3f& out, const Vector3f& v);
void transform_coord(Vector3f& v, const Matrix4& m);

} // namespace tovak::g::d3d
