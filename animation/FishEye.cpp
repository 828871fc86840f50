/*
 * Builds an animation in which a flat picture bends into a curved, shaded surface while a
 * perspective camera moves relative to it. build_fish_eye_animation creates the animation, lets
 * add_picture_object add its one object, then adds the camera and a rotation track for the
 * picture. add_grid supplies the flat mesh, and a displaced copy of it becomes the second morph
 * target. Rotations start as matrices that rotation_key turns into quaternions, and cover_keys
 * sets a track's time range once its keys are in. The tracks run from 0 to duration.
 */
#include "animation/FishEye.h"

#include "animation/TextureControllers.h"
#include "sexy/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovak::popcap::a3d {

// Appends columns * rows cells to the mesh; rect and uv both hold x0, y0, x1, y1. Cells share no
// vertices, so each adds six vertices and six indices.
void Mesh::add_grid(const float rect[4], const float uv[4], int columns, int rows)
{
    const float cw = (rect[2] - rect[0]) / static_cast<float>(columns),
                ch = (rect[3] - rect[1]) / static_cast<float>(rows);
    const float uw = (uv[2] - uv[0]) / static_cast<float>(columns), vh = (uv[3] - uv[1]) / static_cast<float>(rows);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const float x0 = rect[0] + cw * static_cast<float>(i), x1 = x0 + cw;
            const float y0 = rect[1] + ch * static_cast<float>(j), y1 = y0 + ch;
            const float u0 = uv[0] + uw * static_cast<float>(i), u1 = u0 + uw;
            const float v0 = uv[1] + vh * static_cast<float>(j), v1 = v0 + vh;
            // The index count serves as the vertex base, which works only while both vectors have
            // equal length on entry. The 16-bit index limits a mesh to 10922 cells; a 15 by 15
            // grid uses 1350 vertices.
            const auto n = static_cast<uint16_t>(indices.size());
            // This order gives both triangles of a cell the same winding.
            for (int k : {0, 2, 1, 3, 5, 4})
                indices.push_back(static_cast<uint16_t>(n + k));
            const Vertex cell[6] = {{x0, y0, 0, u0, v0, 0xFFFFFFFF}, {x0, y1, 0, u0, v1, 0xFFFFFFFF},
                                    {x1, y0, 0, u1, v0, 0xFFFFFFFF}, {x1, y1, 0, u1, v1, 0xFFFFFFFF},
                                    {x1, y0, 0, u1, v0, 0xFFFFFFFF}, {x0, y1, 0, u0, v1, 0xFFFFFFFF}};
            vertices.insert(vertices.end(), cell, cell + 6);
        }
    if (vertices.empty())
        return;
    // The box spans the whole mesh, including cells from earlier calls, and its midpoint becomes
    // the center.
    Vector3f lo{vertices[0].x, vertices[0].y, vertices[0].z}, hi = lo;
    for (const Vertex& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

// Converts the rotation part of a matrix to a quaternion in x, y, z, w order. A quarter turn from
// rotation_x has trace 1, so r is about 0.354, x is -2 * 0.354 = -0.707 and w is 0.707.
g::Quaternionf rotation_key(const Matrix4& m)
{
    const auto& a = m.m;
    float x, y, z, w;
    const float t = a[0][0] + a[1][1] + a[2][2];
    if (t > 0) {
        const float r = 0.5f / std::sqrt(t + 1);
        x = (a[2][1] - a[1][2]) * r;
        y = (a[0][2] - a[2][0]) * r;
        z = (a[1][0] - a[0][1]) * r;
        w = 0.25f / r;
    } else if (a[0][0] > a[1][1] && a[0][0] > a[2][2]) {
        const float s = 2 * std::sqrt(1 + a[0][0] - a[1][1] - a[2][2]);
        x = s / 4;
        y = (a[1][0] + a[0][1]) / s;
        z = (a[2][0] + a[0][2]) / s;
        w = (a[2][1] - a[1][2]) / s;
    } else if (a[1][1] > a[2][2]) {
        const float s = 2 * std::sqrt(1 + a[1][1] - a[0][0] - a[2][2]);
        x = (a[1][0] + a[0][1]) / s;
        y = s / 4;
        z = (a[2][1] + a[1][2]) / s;
        w = (a[0][2] - a[2][0]) / s;
    } else {
        const float s = 2 * std::sqrt(1 + a[2][2] - a[0][0] - a[1][1]);
        x = (a[2][0] + a[0][2]) / s;
        y = (a[2][1] + a[1][2]) / s;
        z = s / 4;
        w = (a[1][0] - a[0][1]) / s;
    }
    const float len = std::sqrt(x * x + y * y + z * z);
    // Without an axis there is nothing to normalize, so the result is the identity.
    if (len == 0)
        return {0, 0, 0, 1};
    // Rounding can push w just past 1, where acos would give NaN. Rebuilding from axis and angle
    // also returns a unit quaternion when the matrix was slightly off.
    const float angle = 2 * std::acos(std::clamp(w, -1.0f, 1.0f));
    const float s = std::sin(angle / 2);
    return {x / len * s, y / len * s, z / len * s, std::cos(angle / 2)};
}

namespace {

// The positive sine sits in row 1, so rotation_key yields a negative x for a quarter turn.
Matrix4 rotation_x(float angle)
{
    Matrix4 r = Matrix4::identity();
    r.m[1][1] = std::cos(angle);
    r.m[1][2] = std::sin(angle);
    r.m[2][1] = -std::sin(angle);
    r.m[2][2] = std::cos(angle);
    return r;
}

// Copies the first and last key times into the track's range, so it must run after the last
// insert. An empty track keeps its range.
template <class Track>
void cover_keys(Track& t)
{
    if (t.keys.empty())
        return;
    t.start_time = t.keys.begin()->time;
    t.end_time = t.keys.rbegin()->time;
}

} // namespace

// The image must not be null, since its size is read at once; the caller checks this.
void add_picture_object(const std::string& name, float x, float y, const std::shared_ptr<Sexy::Image>& image,
                        const float source[4], Animation& animation, float cx, float cy, float duration, float depth,
                        int, int, float radius)
{
    auto o = std::make_shared<Object>();
    animation.objects.push_back(o);
    animation.has_camera_path = true;
    o->set_tag(name);
    o->set_kind(Object::draws_morph);
    Material& m = o->material;
    m.maps[0].set_image(image);
    const float wi = static_cast<float>(image->GetWidth()), hi = static_cast<float>(image->GetHeight());
    const float w = source[2] - source[0], h = source[3] - source[1];
    Mesh grid;
    // The grid is centered on the origin, while uv expresses the source rectangle as fractions of
    // the image size.
    const float rect[4] = {-w / 2, -h / 2, w / 2, h / 2};
    const float uv[4] = {source[0] / wi, source[1] / hi, source[0] / wi + w / wi, source[1] / hi + h / hi};
    grid.add_grid(rect, uv, 15, 15);

    std::vector<Mesh::Vertex> bulged = grid.vertices;
    float zmin = std::numeric_limits<float>::max(), zmax = -zmin;
    for (Mesh::Vertex& v : bulged) {
        // The bulge is centered at (cx, -cy) in grid coordinates. Depth grows outwards along a
        // sphere: with radius 500, a vertex 300 away gets (500 - 400) * depth. Beyond the radius
        // the max keeps the root real.
        const float d = (v.x - cx) * (v.x - cx) + (v.y + cy) * (v.y + cy);
        v.z = (radius - std::sqrt(std::max(0.0f, radius * radius - d))) * depth;
        zmin = std::min(zmin, v.z);
        zmax = std::max(zmax, v.z);
    }
    const float limit = zmax / 35;
    for (Mesh::Vertex& v : bulged) {
        // Brightness falls from full at zmin to its minimum at 1/35 of zmax. If the two bounds
        // coincide, as with depth 0, every vertex stays white and no division by zero occurs.
        const float s = limit != zmin ? std::clamp(1 - (v.z - zmin) / (limit - zmin), 0.0f, 1.0f) : 1.0f;
        // Maps s to a gray from 80 to 255; s = 0.5 gives 88 + 80 = 168.
        const auto g = static_cast<uint32_t>(static_cast<int>(s * 175 + 0.5f) + 80);
        v.color = 0xFF000000u | g << 16 | g << 8 | g;
    }
    MeshMorph& morph = o->morph;
    // One index list fits both targets because bulged keeps the grid's vertex order.
    morph.set_indices(grid.indices);
    morph.set_targets({grid.vertices, bulged});
    morph.set_target_centers({{}, {}});
    // Arguments are value, then time: target 0 at the start, target 1 at duration.
    morph.target_track.insert(0, 0);
    morph.target_track.insert(1, duration);

    auto time = std::make_shared<MorphTimeController>();
    time->track = std::make_shared<g::LinearFloatTrack>();
    // Value equals time at both keys, so morph time keeps pace with the animation.
    time->track->insert(0, 0);
    time->track->insert(duration, duration);
    cover_keys(*time->track);
    time->value = time->track->value_at(0);
    time->set_start(0);
    time->set_duration(duration);
    time->set_mode(0);
    morph.add_controller(time);

    m.set_alpha(1);
    m.set_blend_mode(0);
    m.set_two_sided(true);
    m.maps[0].texture_matrix = Matrix4::identity();
    m.diffuse_color = Sexy::Color(255, 255, 255, 255);

    // The y argument goes to the z axis because the quarter turn below lays the grid in the xz
    // plane.
    o->transformation.set_position({x, 0, y});
    o->transformation.set_scale({1, 1, 1});
    o->transformation.set_rotation(rotation_key(rotation_x(1.5707964f)));
    o->transformation.set_reference_matrix(Matrix4::identity());
}

std::shared_ptr<Animation> build_fish_eye_animation(const std::shared_ptr<Sexy::Image>& image, float cx, float cy,
                                                    float approach, float duration, float depth, int a, int b)
{
    if (!image)
        return nullptr;
    auto animation = std::make_shared<Animation>();
    const float wi = static_cast<float>(image->GetWidth()), hi = static_cast<float>(image->GetHeight());
    const float S = static_cast<float>(Animation::screen_width()), T = static_cast<float>(Animation::screen_height());
    // Taken from the full image size plus the offset, so the sphere is wider than the picture.
    const float radius = std::max(std::fabs(cy) + hi, std::fabs(cx) + wi);
    const float source[4] = {0, 0, wi, hi};
    add_picture_object("image", 0, 0, image, source, *animation, cx, cy, duration, depth, a, b, radius);

    auto camera = std::make_shared<Camera>();
    animation->cameras["camera_0"] = camera;
    camera->set_orthographic(false);
    camera->set_far(1000000);
    camera->set_near(0.001f);
    camera->set_fov(0.925f);
    camera->set_viewport(0, 0, S, T);

    g::TransformationController t;
    t.set_position({0, wi, 0});
    t.set_scale({0.01f, 0.01f, 0.01f});
    t.set_mode(0);
    auto positions = std::make_shared<g::LinearVectorTrack>();
    positions->insert({0, S, 0}, 0);
    // Height above the picture shrinks with approach: at 0.25 and S = 800 it ends at 600.
    positions->insert({cx, (1 - approach) * S, cy}, duration);
    cover_keys(*positions);
    auto rotations = std::make_shared<g::LinearRotationTrack>();
    rotations->insert(rotation_key(g::look_at_matrix({0, 0, -S}, {0, 0, 0}, {0, 1, 0})), 0);
    rotations->insert(rotation_key(g::orientation_matrix({cx, cy, -S}, {cx, cy, 0}, {0, 1, 0})), duration);
    cover_keys(*rotations);
    t.set_position_track(positions);
    t.set_rotation_track(rotations);
    t.set_reference_matrix(Matrix4::identity());
    camera->set_transformation(t);

    auto picture = std::make_shared<g::LinearRotationTrack>();
    // 4.712389 is three quarters of a turn. While approach is below 1, both keys point along
    // positive z.
    picture->insert(rotation_key(g::orientation_matrix({0, 0, 0}, {0, 0, S}, {0, 1, 0}) * rotation_x(4.712389f)), 0);
    picture->insert(rotation_key(g::orientation_matrix({cx, cy, 0}, {cx, cy, (1 - approach) * S}, {0, 1, 0}) *
                                 rotation_x(4.712389f)),
                    duration);
    cover_keys(*picture);
    // Index 0 is the object add_picture_object pushed, so that call has to come first.
    animation->objects[0]->transformation.set_rotation_track(picture);

    // Passes a raw pointer; the cameras map holds the shared ownership that keeps the camera alive
    // after return.
    animation->set_camera(camera.get());
    return animation;
}

} // namespace tovak::popcap::a3d
