/*
 * Builds the camera, projection, viewport and object matrices, combines and inverts them, and
 * tests rays against triangles. Points are row vectors, so in a product the left factor acts
 * first, and translation sits in row 3. The view builders share basis() for their three axes and
 * view_rows() for the layout, while placement_matrix writes the same axes the other way round. The
 * d3d routines at the end do the normalising, perpendicular and point transforms that the builders
 * rely on.
 */
#include "animation/Matrix.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tovak::g {

Matrix4 Matrix4::identity()
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1;
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Matrix4 translation_matrix(Vector3f v)
{
    Matrix4 r = Matrix4::identity();
    r.m[3][0] = v.x;
    r.m[3][1] = v.y;
    r.m[3][2] = v.z;
    return r;
}

Matrix4 scale_matrix(Vector3f s)
{
    Matrix4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    r.m[3][3] = 1;
    return r;
}

// Gives a pure rotation only for a unit q, so blended quaternions from slerp need normalising
// first. With z = w = 0.7071 (90 degrees about z) row 0 becomes (0, 1, 0): the x axis turns to y.
Matrix4 rotation_matrix(Quaternionf q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y + z * w);
    r.m[0][2] = 2 * (x * z - y * w);
    r.m[1][0] = 2 * (x * y - z * w);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z + x * w);
    r.m[2][0] = 2 * (x * z + y * w);
    r.m[2][1] = 2 * (y * z - x * w);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

namespace {

Vector3f normalized(Vector3f v)
{
    d3d::normalize(v);
    return v;
}

// The camera basis (s, u, f) looking along direction; an up vector parallel to it is replaced by a
// perpendicular one.
void basis(Vector3f direction, Vector3f up, Vector3f& s, Vector3f& u, Vector3f& f)
{
    f = normalized(direction);
    // With up parallel to f the cross product below would be zero and normalising it would divide
    // by zero. The test compares the dot product with 1, so it recognises the parallel case for an
    // up of unit length.
    if (std::fabs(std::fabs(math::dot(f, up)) - 1.0f) < std::numeric_limits<float>::epsilon()) {
        Vector3f p;
        d3d::perpendicular(p, up);
        up = p;
    }
    // The order of the factors gives the left-handed frame: up (0,1,0) and f (0,0,1) yield s
    // (1,0,0) and u (0,1,0).
    s = normalized(math::cross(up, f));
    u = normalized(math::cross(f, s));
}

Matrix4 view_rows(Vector3f s, Vector3f u, Vector3f f, Vector3f eye, bool translate)
{
    Matrix4 r;
    const Vector3f axes[3] = {s, u, f};
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c].x;
        r.m[1][c] = axes[c].y;
        r.m[2][c] = axes[c].z;
        // Moves the eye to the origin: an eye at (0,0,-5) looking along +z gives 5 here, so the
        // world origin lies at depth 5.
        r.m[3][c] = translate ? -math::dot(axes[c], eye) : 0.0f;
    }
    r.m[3][3] = 1;
    return r;
}

} // namespace

Matrix4 look_along_matrix(Vector3f eye, Vector3f direction, Vector3f up)
{
    Vector3f s, u, f;
    basis(direction, up, s, u, f);
    return view_rows(s, u, f, eye, true);
}

Matrix4 look_at_matrix(Vector3f eye, Vector3f target, Vector3f up) { return look_along_matrix(eye, target - eye, up); }

Matrix4 orientation_matrix(Vector3f from, Vector3f to, Vector3f up)
{
    Vector3f s, u, f;
    basis(to - from, up, s, u, f);
    return view_rows(s, u, f, from, false);
}

// The axes are rows here and columns in view_rows. As they are orthonormal, this transpose undoes
// the view's rotation, and row 3 carries the origin back to eye.
Matrix4 placement_matrix(Vector3f eye, Vector3f target, Vector3f up)
{
    Vector3f s, u, f;
    basis(target - eye, up, s, u, f);
    Matrix4 r;
    const Vector3f rows[4] = {s, u, f, eye};
    for (int i = 0; i < 4; ++i) {
        r.m[i][0] = rows[i].x;
        r.m[i][1] = rows[i].y;
        r.m[i][2] = rows[i].z;
    }
    r.m[3][3] = 1;
    return r;
}

// The 1 in m[2][3] copies view depth into w, so dividing by w gives depth 0 at near and 1 at far.
// With near 1 and far 101 the terms are 1.01 and -1.01: z = 101 gives 101 / 101 = 1. fov is the
// horizontal angle in radians, and aspect is width over height.
Matrix4 perspective_matrix(float near, float far, float fov, float aspect)
{
    Matrix4 r;
    r.m[0][0] = 1.0f / std::tan(fov / 2);
    r.m[1][1] = r.m[0][0] * aspect;
    r.m[2][2] = far / (far - near);
    r.m[2][3] = 1;
    r.m[3][2] = -near * far / (far - near);
    return r;
}

// Depth also runs from 0 at near to 1 at far, but w stays 1, so size does not change with
// distance.
Matrix4 orthographic_matrix(float near, float far, float width, float height)
{
    Matrix4 r;
    r.m[0][0] = 2 / width;
    r.m[1][1] = 2 / height;
    r.m[2][2] = 1 / (far - near);
    r.m[3][2] = -near / (far - near);
    r.m[3][3] = 1;
    return r;
}

// Does not compute or divide by w; a point going through a perspective matrix needs
// transform_vector4 and a division by the caller.
Vector3f transform_point(Vector3f p, const Matrix4& m)
{
    d3d::transform_coord(p, m);
    return p;
}

void transform_vector4(const float in[4], const Matrix4& m, float out[4])
{
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
    // The result is gathered in r first, so out may be the same array as in.
    std::memcpy(out, r, sizeof r);
}

// Equals translation_matrix(v) * m, but only the last row differs from m, so only that row is
// computed.
Matrix4 pre_translate(Vector3f v, const Matrix4& m)
{
    Matrix4 r = m;
    for (int c = 0; c < 4; ++c)
        r.m[3][c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + m.m[3][c];
    return r;
}

// Scales columns, that is, the coordinates that come out of m, including its translation. A w of
// 1, as make_int_point sets, leaves the homogeneous coordinate alone.
Matrix4 scale_by_int_vector(const Matrix4& m, IntVector4 s)
{
    Matrix4 r = m;
    const float k[4] = {float(s.x), float(s.y), float(s.z), float(s.w)};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            r.m[i][c] *= k[c];
    return r;
}

IntVector4 make_int_point(int x, int y, int z) { return {x, y, z, 1}; }

Matrix4 viewport_matrix(float x, float y, float width, float height, float near, float far)
{
    Matrix4 r;
    r.m[0][0] = width / 2;
    r.m[1][1] = height / 2;
    r.m[2][2] = far - near;
    r.m[3][0] = x + width / 2;
    r.m[3][1] = y + height / 2;
    r.m[3][2] = near;
    r.m[3][3] = 1;
    return r;
}

// Solves for the hit as a + u * (b - a) + v * (c - a). t is the fraction from origin to far_point
// and is not limited to 0..1, so a hit on the line outside the segment is reported too.
RayHit intersect_ray_triangle(const Segment& ray, Vector3f a, Vector3f b, Vector3f c)
{
    const Vector3f d = ray.far_point - ray.origin, e1 = b - a, e2 = c - a;
    const Vector3f pv = math::cross(d, e2);
    float det = math::dot(e1, pv);
    Vector3f tv;
    if (det > 0) {
        tv = ray.origin - a;
    } else {
        // A negative determinant means the triangle is seen from its other side. Negating det and
        // tv together keeps the ratios, so both sides can be hit and the bounds below need one
        // form.
        det = -det;
        tv = a - ray.origin;
    }
    RayHit r;
    if (det < 0.0001f)
        return r;
    const float u = math::dot(tv, pv);
    // u and v are still multiplied by det here; the division waits until the hit is certain.
    if (u < 0 || u > det)
        return r;
    const Vector3f qv = math::cross(tv, e1);
    const float v = math::dot(d, qv);
    if (v < 0 || u + v > det)
        return r;
    r.hit = true;
    r.t = math::dot(e2, qv) / det;
    r.u = u / det;
    r.v = v / det;
    return r;
}

// Compares exactly, with no tolerance: 0 equals -0, and a matrix holding a NaN is not equal even
// to itself.
bool matrices_equal(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        if (!(a.data()[i] == b.data()[i]))
            return false;
    return true;
}

int32_t next_power_of_two(int32_t n)
{
    int32_t p = 1;
    // 100 gives 128, 64 stays 64, and anything up to 1 gives 1. The cap stops the shift before it
    // overflows, so larger n gets 1 << 30.
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

} // namespace tovak::g

namespace tovak::g::d3d {

// Factors a copy of m into lower and upper triangles with row pivoting, then solves for one column
// of the inverse at a time. Working on copies is what lets out be m.
void invert_matrix(Matrix4& out, const Matrix4& m)
{
    float a[4][4];
    std::memcpy(a, m.m, sizeof a);
    float scale[4];
    int pivot[4];
    for (int i = 0; i < 4; ++i) {
        float big = 0;
        for (int j = 0; j < 4; ++j)
            big = std::fmax(big, std::fabs(a[i][j]));
        scale[i] = 1.0f / big; // a row of zeros gives an infinite scale
    }
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            float sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        float big = -1;
        int imax = j;
        for (int i = j; i < 4; ++i) {
            float sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            // Candidates are weighed relative to the largest element of their row, so a row of big
            // numbers does not win the pivot by its scale alone.
            const float merit = scale[i] * std::fabs(sum);
            if (merit > big) {
                big = merit;
                imax = i;
            }
        }
        if (imax != j) {
            for (int k = 0; k < 4; ++k)
                std::swap(a[imax][k], a[j][k]);
            // Row j's own factor is not needed after this column, so a one-way copy is enough.
            scale[imax] = scale[j];
        }
        pivot[j] = imax;
        // A zero pivot becomes a tiny one, so a singular matrix yields huge values instead of a
        // division by zero, and the caller gets no signal.
        if (a[j][j] == 0.0f)
            a[j][j] = 1e-20f;
        if (j < 3) {
            const float inv = 1.0f / a[j][j];
            for (int i = j + 1; i < 4; ++i)
                a[i][j] *= inv;
        }
    }
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        float b[4] = {0, 0, 0, 0};
        b[c] = 1;
        // Index of the first nonzero entry met; until then the forward substitution has nothing to
        // subtract.
        int first = -1;
        for (int i = 0; i < 4; ++i) {
            const int ip = pivot[i];
            float sum = b[ip];
            // Replays the row swaps on the right-hand side in the order they were made.
            b[ip] = b[i];
            if (first >= 0)
                for (int k = first; k < i; ++k)
                    sum -= a[i][k] * b[k];
            else if (sum != 0.0f)
                first = i;
            b[i] = sum;
        }
        for (int i = 3; i >= 0; --i) {
            float sum = b[i];
            for (int k = i + 1; k < 4; ++k)
                sum -= a[i][k] * b[k];
            b[i] = sum / a[i][i];
        }
        for (int i = 0; i < 4; ++i)
            r.m[i][c] = b[i];
    }
    out = r;
}

void normalize(Vector3f& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v.x /= len;
    v.y /= len;
    v.z /= len;
}

void perpendicular(Vector3f& out, const Vector3f& v)
{
    // Turns the vector a quarter in the xy plane, (3,4,0) giving (0.8,-0.6,0); one along z has no
    // xy part and gives the y direction. A zero vector returns zero before normalize could divide
    // by its length.
    if (v.x != 0 || v.y != 0)
        out = {v.y, -v.x, 0};
    else if (v.z != 0)
        out = {0, v.z, -v.y};
    else {
        out = {0, 0, 0};
        return;
    }
    normalize(out);
}

void transform_coord(Vector3f& v, const Matrix4& m)
{
    // The copy is needed because v is overwritten while its old coordinates are still being read.
    const Vector3f p = v;
    v.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    v.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    v.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
}

} // namespace tovak::g::d3d
