/*
 * Brings an animation to a given time, turns its objects into sorted triangle chunks, and draws,
 * measures or hit-tests those chunks. evaluate runs the controllers and picks the camera; the two
 * chunk builders call it and cache their result by time. Flat chunks hold vertices already
 * transformed and are merged into batches, while camera chunks hold raw vertices with a world
 * matrix and serve camera paths and picking. Chunks point into the objects' materials, so the
 * caches must be reset before objects go away. The animation's space has y up and the screen has y
 * down, hence the many sign changes of y.
 */
#include "animation/Model.h"

#include "sexy/Image.h"
#include "tovak/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovak::popcap::a3d {

namespace {

constexpr float largest = std::numeric_limits<float>::max();
// The smallest positive normal float, not the lowest one. length uses it as a mark that an end
// time of 0 does not replace.
constexpr float smallest_normal = std::numeric_limits<float>::min();
constexpr size_t max_batch_triangles = 5000;
// A pending batch of more than this many triangles is drawn rather than extended.
constexpr size_t join_limit = 1000;

// One screen size is shared by all animations of the process; bounds_at uses it.
int g_screen_width = 1280;
int g_screen_height = 768;

const tovak::LogChannel& log()
{
    static const tovak::LogChannel channel("animationA3d", 2, 0);
    return channel;
}

Matrix4 flip() { return g::scale_matrix({1, -1, 1}); }

// A quarter turn about the x axis: the point (0, 1, 0) goes to (0, 0, 1), apart from rounding, so
// a quad built in the x-y plane stands in the x-z plane.
Matrix4 sprite_rotation()
{
    const float a = 1.5707964f;
    Matrix4 r = Matrix4::identity();
    r.m[1][1] = std::cos(a);
    r.m[1][2] = std::sin(a);
    r.m[2][1] = -std::sin(a);
    r.m[2][2] = std::cos(a);
    return r;
}

void texture_uv(const Matrix4& m, float u, float v, float& ou, float& ov)
{
    // With 1 in both the third and the fourth place, a shift stored in either of the last two
    // matrix rows takes effect.
    const float in[4] = {u, v, 1, 1};
    float out[4];
    g::transform_vector4(in, m, out);
    ou = out[0];
    ov = out[1];
}

bool qualifies(const Object& o) { return o.material.maps[0].image && o.material.alpha > 0 && o.visibility > 0; }

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Positions and texture coordinates are mixed as floats, and the colour one byte at a time so that
// channels cannot carry into each other. Adding 0.5 rounds to nearest: 0 and 255 at k 0.5 give
// 128.
Mesh::Vertex blend(const Mesh::Vertex& a, const Mesh::Vertex& b, float k)
{
    auto mix = [k](float x, float y) { return (1 - k) * x + k * y; };
    Mesh::Vertex r;
    r.x = mix(a.x, b.x);
    r.y = mix(a.y, b.y);
    r.z = mix(a.z, b.z);
    r.u = mix(a.u, b.u);
    r.v = mix(a.v, b.v);
    uint32_t c = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a.color >> shift) & 0xFF),
                    cb = static_cast<float>((b.color >> shift) & 0xFF);
        c |= static_cast<uint32_t>(mix(ca, cb) + 0.5f) << shift;
    }
    r.color = c;
    return r;
}

// Brings a coordinate into 0 to 1: 2.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 stays 1, so
// the far edge does not jump to the near one.
float float_wrap(float x)
{
    if (x > 1)
        return x - std::trunc(x);
    if (x < 0)
        return x - std::trunc(x) + 1;
    return x;
}

} // namespace

Sexy::Color sample_texel(const Matrix4& m, Sexy::Image* image, float u, float v, bool wrap_u, bool wrap_v)
{
    if (!image)
        return Sexy::Color(0, 0, 0, 0);
    float tu = 0, tv = 0;
    texture_uv(m, u, v, tu, tv);
    const int w = image->GetWidth(), h = image->GetHeight();
    // Wrapping takes effect just when both sides are powers of two; otherwise the coordinate is
    // clamped even if the map asks to wrap.
    const bool pow2 = is_power_of_two(w) && is_power_of_two(h);
    tu = pow2 && wrap_u ? float_wrap(tu) : std::clamp(tu, 0.0f, 1.0f);
    tv = pow2 && wrap_v ? float_wrap(tv) : std::clamp(tv, 0.0f, 1.0f);
    // NaN passes through the clamp, and wrapping an infinity yields NaN. Converting such a value
    // to int would be undefined, so the texel counts as transparent.
    if (!std::isfinite(tu) || !std::isfinite(tv))
        return Sexy::Color(0, 0, 0, 0);
    // Rounds to the nearest texel: with a width of 64 and tu 0.5, 63 * 0.5 + 0.5 gives column 32.
    return image->get_pixel(static_cast<int>(static_cast<float>(w - 1) * tu + 0.5f),
                            static_cast<int>(static_cast<float>(h - 1) * tv + 0.5f));
}

// Inverts the whole way from world to pixels (view, projection, viewport), then flips y of the
// result. The viewport step maps x from -1..1 to x0..x1 and has a negative y scale because pixel
// rows run downwards.
Vector3f unproject(const Camera& camera, float sx, float sy, float depth)
{
    const float x0 = camera.viewport[0], y0 = camera.viewport[1], x1 = camera.viewport[2], y1 = camera.viewport[3];
    Matrix4 w;
    w.m[0][0] = (x1 - x0) / 2;
    w.m[1][1] = -(y1 - y0) / 2;
    w.m[2][2] = 1;
    w.m[3][3] = 1;
    w.m[3][0] = x0 + (x1 - x0) / 2;
    w.m[3][1] = y0 + (y1 - y0) / 2;
    Matrix4 m;
    g::d3d::invert_matrix(m, camera.view * camera.projection * w);
    const Vector3f r = g::transform_point({sx, sy, depth}, m);
    return {r.x, -r.y, r.z};
}

// An orthographic ray starts at the pixel's own point, and all such rays share the view direction.
// A perspective ray starts at the camera position, the last row of the inverse view, and leans by
// the pixel's offset from the centre: 600 in a viewport 800 wide gives 0.5, divided by the
// projection's x scale. The far point is one step of the direction away.
g::Segment camera_ray(float sx, float sy, const Camera& camera)
{
    Matrix4 vi;
    g::d3d::invert_matrix(vi, camera.view);
    Vector3f origin;
    float dx = 0, dy = 0;
    if (camera.orthographic) {
        origin = unproject(camera, sx, sy, 0);
    } else {
        const float x0 = camera.viewport[0], y0 = camera.viewport[1], x1 = camera.viewport[2], y1 = camera.viewport[3];
        dx = (2 * sx / (x1 - x0) - 1) / camera.projection.m[0][0];
        dy = -((2 * sy / (y1 - y0) - 1) / camera.projection.m[1][1]);
        origin = {vi.m[3][0], -vi.m[3][1], vi.m[3][2]};
    }
    const Vector3f d{dx * vi.m[0][0] + dy * vi.m[1][0] + vi.m[2][0], -(dx * vi.m[0][1] + dy * vi.m[1][1] + vi.m[2][1]),
                     dx * vi.m[0][2] + dy * vi.m[1][2] + vi.m[2][2]};
    return {origin, origin + d};
}

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::set_screen_size(int width, int height)
{
    g_screen_width = width;
    g_screen_height = height;
}
int Animation::screen_width() { return g_screen_width; }
int Animation::screen_height() { return g_screen_height; }

// current_camera points into cameras and the chunks point into objects, so the pointer and the
// caches are dropped together with what they refer to.
void Animation::clear()
{
    cameras.clear();
    current_camera = nullptr;
    camera_track.reset();
    current_camera_name.clear();
    objects.clear();
    named_nodes.clear();
    sounds.clear();
    has_camera_path = false;
    fog = Fog();
    reserved_a = reserved_b = -1;
    loops = false;
    reset_caches();
}

// The value -1 marks that nothing is built. The caches are compared by time, not by content, so
// changed objects show at an unchanged time only after this call.
void Animation::reset_caches()
{
    flat_chunks.clear();
    camera_chunks.clear();
    flat_time = camera_time = evaluated_time = -1;
}

// Transformation controllers are held by value and sit in no list, so they are visited separately.
// Of the cameras, just the one named by the last key of the camera track takes part. A controller
// shared by two lists is visited twice, so a visitor must tolerate repeats.
template <class Visit>
void Animation::visit_controllers(Visit visit) const
{
    auto list = [&](const g::ControlledObjMixin& l) {
        for (const auto& c : l.controllers())
            if (c)
                visit(*c);
    };
    for (const auto& o : objects) {
        if (!o)
            continue;
        visit(o->transformation);
        list(o->material);
        list(o->material.maps[0]);
        list(o->material.maps[1]);
        list(*o);
        list(o->morph);
    }
    list(fog);
    for (const auto& [name, node] : named_nodes)
        visit(node);
    if (camera_track && !camera_track->keys.empty()) {
        auto it = cameras.find(camera_track->keys.rbegin()->value);
        if (it != cameras.end() && it->second) {
            visit(it->second->transformation);
            list(*it->second);
        }
    }
}

// Returns the latest controller end, 0 if none raises it. Controllers with start equal to end are
// ignored. A transformation without keys runs from 100000 to 0 and with no offset does not raise
// hi, while a controller without an end makes the length infinite.
float Animation::length() const
{
    float lo = largest, hi = smallest_normal;
    visit_controllers([&](const g::Controller& c) {
        if (c.start == c.end)
            return;
        lo = std::min(lo, c.start);
        if (hi < c.end - c.offset)
            hi = c.end;
    });
    return hi == smallest_normal || lo == largest ? 0.0f : hi;
}

bool Animation::is_looped() const
{
    bool looped = false;
    // Requiring start before end leaves out transformations without keys, whose default mode would
    // otherwise count as looping.
    visit_controllers([&](const g::Controller& c) { looped = looped || (c.mode != 0 && c.start < c.end); });
    return looped;
}

// The order matters: an object's own controllers run first, then visibility is tested, then the
// material runs, then its alpha is tested. Hidden or fully transparent objects keep their old
// matrix and morph state, so code that reads those must apply the same tests, as qualifies does.
void Animation::evaluate(float t)
{
    if (t == evaluated_time)
        return;
    for (const auto& o : objects) {
        if (!o)
            continue;
        o->update_controllers(t, o.get());
        if (o->visibility <= 0)
            continue;
        o->material.update(t);
        if (o->material.alpha > 0 && o->material.maps[0].image) {
            o->transformation.update(t);
            o->morph.update(t);
        }
    }
    if (camera_track) {
        const std::string name = camera_track->value_at(t);
        // The camera is looked up again just when the track's name changes. A name without a
        // camera leaves current_camera null, and drawing falls back to the orthographic view.
        if (name != current_camera_name) {
            auto it = cameras.find(name);
            current_camera = it == cameras.end() ? nullptr : it->second.get();
            current_camera_name = name;
        }
    }
    if (current_camera)
        current_camera->update(t);
    if (fog.enabled)
        fog.update(t);
    evaluated_time = t;
}

// The camera is not owned and must outlive its use here. Choosing one drops the camera track,
// which could otherwise replace it in the next evaluate. With null the track stays and picks a
// camera again once its name changes.
void Animation::set_camera(Camera* camera)
{
    current_camera = camera;
    if (!camera)
        return;
    camera->update(evaluated_time);
    camera_track.reset();
}

Matrix4 Animation::node_matrix(const std::string& name, float t)
{
    auto it = named_nodes.find(name);
    if (it == named_nodes.end())
        return Matrix4();
    return placed(it->second, t);
}

// The reference matrix in front cancels the inverse that matrix_at begins with, leaving scale,
// rotation and translation. With a camera the result leads to viewport pixels before the division
// by w; without one it just flips y. The camera is used as last evaluated and is not moved to t.
Matrix4 Animation::placed(g::TransformationController& c, float t) const
{
    const float lt = c.local_time(t);
    const Matrix4 n = c.reference_matrix() * c.matrix_at(lt);
    if (current_camera) {
        const Camera& cam = *current_camera;
        const float* vp = cam.viewport;
        return n * (cam.view * flip() * cam.projection *
                    g::viewport_matrix(vp[0], vp[1], vp[2] - vp[0], vp[3] - vp[1], 0, 1));
    }
    return n * flip();
}

bool Animation::object_position(const std::string& tag, float t, float& x, float& y)
{
    x = y = 0;
    // The first object with the tag decides, even when it is hidden.
    for (const auto& o : objects) {
        if (!o || o->tag != tag)
            continue;
        const Matrix4 m = placed(o->transformation, t);
        const float in[4] = {0, 0, 0, 1};
        float p[4];
        g::transform_vector4(in, m, p);
        // The matrix may hold a projection, so x and y become pixels only after the division by w.
        x = p[0] / p[3];
        y = p[1] / p[3];
        return true;
    }
    return false;
}

// An unknown node gives 0, 0, which a caller cannot tell from a node placed there; has_node
// answers that question.
void Animation::node_position(const std::string& name, float t, float& x, float& y)
{
    x = y = 0;
    if (!has_node(name))
        return;
    const Matrix4 m = node_matrix(name, t);
    const float in[4] = {0, 0, 0, 1};
    float p[4];
    g::transform_vector4(in, m, p);
    x = p[0] / p[3];
    y = p[1] / p[3];
}

namespace {

// The rows of a matrix a vertex loop reads, taken out of the loop; each product keeps the order of
// the general transforms, so that the results are the same to the bit.
struct PointTransform {
    float m00, m01, m02, m10, m11, m12, m20, m21, m22, m30, m31, m32;
    explicit PointTransform(const Matrix4& m)
        : m00(m.m[0][0]), m01(m.m[0][1]), m02(m.m[0][2]), m10(m.m[1][0]), m11(m.m[1][1]), m12(m.m[1][2]),
          m20(m.m[2][0]), m21(m.m[2][1]), m22(m.m[2][2]), m30(m.m[3][0]), m31(m.m[3][1]), m32(m.m[3][2])
    {}
};

// A texture matrix applied to (u, v, 1, 1).
struct UvTransform {
    float m00, m01, m10, m11, m20, m21, m30, m31;
    explicit UvTransform(const Matrix4& m)
        : m00(m.m[0][0]), m01(m.m[0][1]), m10(m.m[1][0]), m11(m.m[1][1]), m20(m.m[2][0]), m21(m.m[2][1]),
          m30(m.m[3][0]), m31(m.m[3][1])
    {}
    void apply(float u, float v, float& ou, float& ov) const
    {
        ou = u * m00 + v * m10 + 1.0f * m20 + 1.0f * m30;
        ov = u * m01 + v * m11 + 1.0f * m21 + 1.0f * m31;
    }
};

} // namespace

// Appends the object's triangles and sets the pivot used for depth sorting. Without a matrix,
// positions and texture coordinates go out raw and the renderer has to apply the matrices; with
// one, both are transformed here. False means that a sprite has no usable frame; a missing mesh or
// an unusable morph returns true with nothing added, so callers may also need to test for empty
// output.
bool Animation::object_vertices(Object& o, const Matrix4* m, std::vector<DrawVertex>& out, Vector3f& pivot)
{
    const Material& mat = o.material;
    const bool second = mat.maps[1].image || !mat.maps[1].frames.empty();
    const PointTransform pm(m ? *m : Matrix4::identity());
    const UvTransform t0(mat.maps[0].texture_matrix), t1(mat.maps[1].texture_matrix);
    auto emit = [&](const Mesh::Vertex& v) {
        DrawVertex d;
        d.color = v.color;
        if (!m) {
            d.x = v.x;
            d.y = v.y;
            d.z = v.z;
            d.u = d.u2 = v.u;
            d.v = d.v2 = v.v;
        } else {
            const float x = v.x * pm.m00 + v.y * pm.m10 + v.z * pm.m20 + pm.m30;
            const float y = v.x * pm.m01 + v.y * pm.m11 + v.z * pm.m21 + pm.m31;
            const float z = v.x * pm.m02 + v.y * pm.m12 + v.z * pm.m22 + pm.m32;
            // Moves the picture by half a unit in x and y. The camera path without a camera gets
            // the same shift through pre_translate in draw.
            d.x = x - 0.5f;
            d.y = y - 0.5f;
            d.z = z;
            t0.apply(v.u, v.v, d.u, d.v);
            if (second)
                t1.apply(v.u, v.v, d.u2, d.v2);
            else
                d.u2 = d.v2 = 0;
        }
        out.push_back(d);
    };
    // Emits source(i) for every index within the source, in order.
    auto emit_indexed = [&](const std::vector<uint16_t>& indices, const auto& source, size_t size) {
        out.reserve(out.size() + indices.size());
        for (uint16_t i : indices)
            if (i < size)
                emit(source(i));
    };
    switch (o.kind) {
    case Object::draws_mesh: {
        if (!o.mesh)
            return true;
        const Mesh::Vertex* verts = o.mesh->vertices.data();
        emit_indexed(
            o.mesh->indices, [verts](uint16_t i) -> const Mesh::Vertex& { return verts[i]; }, o.mesh->vertices.size());
        pivot = o.mesh->center;
        return true;
    }
    case Object::draws_morph: {
        const MeshMorph& morph = o.morph;
        const auto& keys = morph.target_track.keys;
        if (keys.empty())
            return true;
        // Finds the keys on either side of the morph time. Before the first key and after the last
        // one, both iterators end up on the same key.
        auto next = keys.upper_bound({0, morph.morph_time});
        auto prev = next == keys.begin() ? next : std::prev(next);
        if (next == keys.end())
            next = prev;
        if (next == keys.begin())
            prev = next;
        const auto target = [&](int32_t index) -> const std::vector<Mesh::Vertex>* {
            return index >= 0 && static_cast<size_t>(index) < morph.targets.size()
                       ? &morph.targets[static_cast<size_t>(index)]
                       : nullptr;
        };
        const auto* a = target(prev->value);
        const auto* b = target(next->value);
        // One index reads both targets, so they must have the same number of vertices; otherwise
        // nothing is emitted.
        if (!a || !b || a->size() != b->size())
            return true;
        // Equal iterators would give 0 / 0, hence the fixed 0. Between keys at 10 and 20, a time
        // of 15 gives 0.5.
        const float k = prev == next ? 0.0f : (morph.morph_time - prev->time) / (next->time - prev->time);
        const Mesh::Vertex *va = a->data(), *vb = b->data();
        emit_indexed(
            morph.indices, [va, vb, k](uint16_t i) { return blend(va[i], vb[i], k); }, a->size());
        const auto center = [&](int32_t index) {
            return index >= 0 && static_cast<size_t>(index) < morph.target_centers.size()
                       ? morph.target_centers[static_cast<size_t>(index)]
                       : Vector3f{};
        };
        const Vector3f ca = center(prev->value), cb = center(next->value);
        pivot = ca * (1 - k) + cb * k;
        return true;
    }
    case Object::draws_sprite: {
        const Map& map = mat.maps[0];
        const int32_t index = map.current_frame;
        // The index must fit both frames and frame_images, which run in parallel, and the image
        // must be present.
        if (index < 0 || static_cast<size_t>(index) >= map.frames.size() ||
            static_cast<size_t>(index) >= map.frame_images.size() || !map.frame_images[static_cast<size_t>(index)]) {
            // A bad frame could turn up at each new time, so it is logged once per animation.
            if (!warned_frame_) {
                warned_frame_ = true;
                if (auto s = log().stream())
                    s << "Sprite frame " << index << " of object \"" << o.tag << "\" is out of range; skipped."
                      << std::endl;
            }
            return false;
        }
        const Map::Frame& f = map.frames[static_cast<size_t>(index)];
        Sexy::Image* image = map.frame_images[static_cast<size_t>(index)].get();
        const float W = static_cast<float>(image->GetWidth()), H = static_cast<float>(image->GetHeight());
        float u0 = f.top_left_u, v0 = f.top_left_v, u1 = f.bottom_right_u, v1 = f.bottom_right_v;
        float left, top, right, bottom;
        // A frame with a size is centred on its offset, but its drawn extent comes from the
        // texture rectangle: width 32, offset 0 and u from 0 to 0.25 of a 128-pixel image run from
        // -16 to 16. With both sizes 0 the whole image is centred on the origin.
        if (f.width != 0 || f.height != 0) {
            left = static_cast<float>(f.offset_x) - static_cast<float>(f.width) * 0.5f;
            top = static_cast<float>(f.offset_y) - static_cast<float>(f.height) * 0.5f;
            right = left + (u1 - u0) * W;
            bottom = top + (v1 - v0) * H;
        } else {
            left = -W / 2;
            top = -H / 2;
            right = W / 2;
            bottom = H / 2;
            u0 = v0 = 0;
            u1 = v1 = 1;
        }
        // Two triangles sharing a diagonal, with y negated because rows run down and the
        // animation's y runs up. The vertex colour 0 selects the colour of the draw call.
        const Mesh::Vertex quad[6] = {{left, -top, 0, u0, v0, 0},    {right, -top, 0, u1, v0, 0},
                                      {left, -bottom, 0, u0, v1, 0}, {right, -bottom, 0, u1, v1, 0},
                                      {left, -bottom, 0, u0, v1, 0}, {right, -top, 0, u1, v0, 0}};
        for (const auto& v : quad)
            emit(v);
        pivot = {};
        return true;
    }
    default: return true;
    }
}

// Builds chunks with the object and camera view transforms already applied, sorted by descending
// depth so that distant ones are drawn first.
void Animation::build_flat_chunks(float t)
{
    if (t == flat_time)
        return;
    evaluate(t);
    flat_time = t;
    // The chunks of the last build are reused with their vertex storage.
    std::vector<std::shared_ptr<RenderChunkUT>> spare;
    spare.swap(flat_chunks);
    flat_chunks.reserve(objects.size());
    for (const auto& o : objects) {
        if (!o || !qualifies(*o))
            continue;
        std::shared_ptr<RenderChunkUT> chunk;
        // A chunk is reused just when nobody else holds it; clearing its vertices keeps the
        // allocated memory. The depth restarts very low so that the maximum below comes from the
        // new vertices.
        if (!spare.empty() && spare.back() && spare.back().use_count() == 1) {
            chunk = std::move(spare.back());
            spare.pop_back();
            chunk->vertices.clear();
            chunk->depth = -1000000.0f;
        } else {
            chunk = std::make_shared<RenderChunkUT>();
        }
        chunk->material = &o->material;
        chunk->alpha = o->material.alpha * o->visibility;
        // Objects that passed qualifies had their matrix updated by evaluate. A sprite is modelled
        // around its own origin, so it is turned upright and gets the reference matrix, which
        // cancels the inverse inside the matrix.
        Matrix4 m = o->transformation.matrix;
        if (o->kind == Object::draws_sprite)
            m = sprite_rotation() * o->transformation.reference_matrix() * m;
        if (current_camera)
            m = m * current_camera->view;
        Vector3f pivot;
        if (!object_vertices(*o, &m, chunk->vertices, pivot) || chunk->vertices.empty())
            continue;
        for (const DrawVertex& v : chunk->vertices)
            chunk->depth = std::max(chunk->depth, v.z);
        // The depth is the largest z of the chunk, so below 0 the whole chunk lies behind the
        // camera. Without a camera nothing is dropped.
        if (current_camera && chunk->depth < 0)
            continue;
        flat_chunks.push_back(std::move(chunk));
    }
    std::sort(flat_chunks.begin(), flat_chunks.end(), [](const auto& a, const auto& b) { return a->depth > b->depth; });
}

// Keeps vertices raw and records a world matrix and one depth per chunk. The view is part of the
// cache key because the depths depend on it. The chunks are left unsorted: draw wants the farthest
// first and pick the nearest, so both sort them after the call.
void Animation::build_camera_chunks(float t, const Matrix4& view)
{
    if (t == camera_time && g::matrices_equal(view, chunk_view))
        return;
    chunk_view = view;
    evaluate(t);
    camera_time = t;
    camera_chunks.clear();
    for (const auto& o : objects) {
        if (!o || !qualifies(*o))
            continue;
        auto chunk = std::make_shared<RenderChunk>();
        chunk->material = &o->material;
        chunk->alpha = o->material.alpha * o->visibility;
        chunk->object = o.get();
        chunk->texture_matrix_0 = &o->material.maps[0].texture_matrix;
        chunk->texture_matrix_1 = &o->material.maps[1].texture_matrix;
        chunk->world = o->transformation.matrix;
        if (o->kind == Object::draws_sprite)
            chunk->world = sprite_rotation() * o->transformation.reference_matrix() * chunk->world;
        Vector3f pivot;
        if (!object_vertices(*o, nullptr, chunk->vertices, pivot))
            continue;
        // An object attached to a known node is sorted by that node's position instead of its own
        // pivot. An unknown name keeps the pivot.
        auto node = o->parent_node.empty() ? named_nodes.end() : named_nodes.find(o->parent_node);
        if (node != named_nodes.end()) {
            g::TransformationController& c = node->second;
            pivot = g::transform_point({0, 0, 0}, c.reference_matrix() * c.matrix_at(c.local_time(t)));
        }
        const Vector3f p = g::transform_point(g::transform_point(pivot, chunk->world), view);
        chunk->depth = p.z + static_cast<float>(o->depth_bias);
        camera_chunks.push_back(std::move(chunk));
    }
}

namespace {

struct ChunkState {
    Sexy::Color color;
    int draw_mode = 0;
    bool two_sided = false;
    bool wrap_u0 = false, wrap_v0 = false, wrap_u1 = false, wrap_v1 = false;
    Sexy::Image* texture = nullptr;
    Sexy::Image* second = nullptr;
};

// An alpha of 0..255 from a float, truncated; beyond the range (or not a number) at the nearest end.
int alpha_byte(float v) { return v > 0 ? static_cast<int>(std::min(v, 255.0f)) : 0; }

// The chunk's drawing state; false when the chunk is not drawn.
bool chunk_state(const Material& m, float alpha, const Sexy::Color& color, int draw_mode, int blend_filter,
                 ChunkState& s)
{
    // A filter of -1 lets each blend mode through; another value draws just the chunks with that
    // mode.
    if (blend_filter != -1 && blend_filter != m.blend_mode)
        return false;
    // Material and call alpha multiply: 0.5 with a call alpha of 128 gives 64. A result that
    // truncates to 0 is not drawn at all.
    const float f = alpha * 255.0f;
    const int a = alpha_byte(static_cast<float>(color.mAlpha) * f / 255.0f);
    if (a <= 0 || !m.maps[0].image)
        return false;
    s.color = Sexy::Color(m.diffuse_color.mRed * color.mRed / 255, m.diffuse_color.mGreen * color.mGreen / 255,
                          m.diffuse_color.mBlue * color.mBlue / 255, a);
    // -1 keeps the material's own blend mode; another value overrides it.
    s.draw_mode = draw_mode == -1 ? m.blend_mode : draw_mode;
    s.two_sided = m.two_sided;
    s.wrap_u0 = m.maps[0].wrap_u;
    s.wrap_v0 = m.maps[0].wrap_v;
    s.wrap_u1 = m.maps[1].wrap_u;
    s.wrap_v1 = m.maps[1].wrap_v;
    s.texture = m.maps[0].image.get();
    s.second = m.maps[1].image.get();
    return true;
}

void apply(DrawSink& sink, const ChunkState& s)
{
    DrawState& d = sink.state;
    d.color = s.color;
    d.draw_mode = s.draw_mode;
    d.two_sided = s.two_sided;
    d.wrap_u0 = s.wrap_u0;
    d.wrap_v0 = s.wrap_v0;
    d.wrap_u1 = s.wrap_u1;
    d.wrap_v1 = s.wrap_v1;
    d.second_texture = s.second;
}

// Saves the flags a draw changes and puts them back.
struct SavedState {
    DrawSink& sink;
    DrawState saved;
    explicit SavedState(DrawSink& s) : sink(s), saved(s.state) {}
    // The colour and the matrices stay as the draw left them. The second texture is set to null
    // rather than restored, so a caller that needs one must set it again.
    ~SavedState()
    {
        DrawState& d = sink.state;
        d.draw_mode = saved.draw_mode;
        d.colorize = saved.colorize;
        d.two_sided = saved.two_sided;
        d.wrap_u0 = saved.wrap_u0;
        d.wrap_v0 = saved.wrap_v0;
        d.wrap_u1 = saved.wrap_u1;
        d.wrap_v1 = saved.wrap_v1;
        d.fog_enabled = saved.fog_enabled;
        d.fog_density = saved.fog_density;
        d.fog_color = saved.fog_color;
        d.second_texture = nullptr;
    }
};

// Looks along z at the middle of the screen. The centre has a negative y because the screen's rows
// run down while this space has y up.
Matrix4 screen_look_at(float w, float h)
{
    return g::look_at_matrix({w / 2, -h / 2, -10000}, {w / 2, -h / 2, 0}, {0, 1, 0});
}

std::vector<DrawVertex>& triangle_buffer()
{
    // One buffer serves all animations and keeps its capacity between draws, so two draws must not
    // overlap, whether nested or on different threads.
    static std::vector<DrawVertex> buffer = [] {
        std::vector<DrawVertex> b;
        b.reserve(15000 * 3);
        return b;
    }();
    return buffer;
}

} // namespace

// Takes one of two ways. With a camera path, each chunk is drawn by itself with its own world and
// texture matrices. Otherwise the vertices are already transformed, so neighbouring chunks with
// matching state are collected and drawn together. Destroying saved puts the flags back on both
// ways out.
void Animation::draw(DrawSink& sink, const Matrix4& transform, float t, const Sexy::Color& color, int draw_mode,
                     int blend_filter)
{
    SavedState saved(sink);
    DrawState& d = sink.state;
    d.colorize = true;
    const float w = d.viewport[2] - d.viewport[0], h = d.viewport[3] - d.viewport[1];
    const Matrix4 F = flip();
    const Matrix4 ortho = g::orthographic_matrix(0, 1000000, w, h);
    auto set_fog = [&] {
        d.fog_enabled = fog.enabled;
        d.fog_density = fog.density;
        d.fog_color = fog.color;
    };

    if (has_camera_path) {
        const Matrix4 V = current_camera ? current_camera->view : Matrix4::identity();
        build_camera_chunks(t, V);
        // The chunks may come from the cache in the order another caller left them, so they are
        // sorted at each draw.
        std::sort(camera_chunks.begin(), camera_chunks.end(),
                  [](const auto& a, const auto& b) { return a->depth > b->depth; });
        if (current_camera) {
            // The caller's transform is meant for y running down, so a flip stands on each side of
            // it before the camera's view applies.
            d.view = (F * transform) * (F * current_camera->view);
            d.projection = current_camera->projection;
        } else {
            d.view = (F * g::pre_translate({-0.5f, -0.5f, 0}, transform)) * (F * screen_look_at(w, h));
            d.projection = ortho;
        }
        set_fog();
        for (const auto& chunk : camera_chunks) {
            ChunkState s;
            if (!chunk_state(*chunk->material, chunk->alpha, color, draw_mode, blend_filter, s))
                continue;
            apply(sink, s);
            d.world = chunk->world;
            d.texture0 = chunk->material->maps[0].texture_matrix;
            d.texture1 = chunk->material->maps[1].texture_matrix;
            sink.draw_triangles_tex(s.texture, chunk->vertices.data(), static_cast<int>(chunk->vertices.size() / 3));
            d.second_texture = nullptr;
        }
        d.world = Matrix4::identity();
        return;
    }

    build_flat_chunks(t);
    set_fog();
    if (current_camera) {
        const Matrix4 C = F * current_camera->view;
        Matrix4 inv;
        g::d3d::invert_matrix(inv, C);
        // Flat vertices are already in view space. The inverse takes them back, the caller's
        // transform applies there, and C leads into view space again; with an identity transform
        // the product is the identity.
        d.view = inv * transform * C;
        d.projection = current_camera->projection;
    } else {
        d.view = (F * g::pre_translate({0, -1, 100000}, transform)) * (F * screen_look_at(w, h));
        d.projection = ortho;
    }
    // World and texture matrices are already worked into the flat vertices, and applying them
    // again would move the picture twice.
    d.world = d.texture0 = d.texture1 = Matrix4::identity();

    std::vector<DrawVertex>& buffer = triangle_buffer();
    buffer.clear();
    ChunkState batch;
    // Draws with the state stored in batch, so it must run before batch takes the state of a chunk
    // that does not join.
    auto flush = [&] {
        if (buffer.empty())
            return;
        apply(sink, batch);
        sink.draw_triangles_tex(batch.texture, buffer.data(), static_cast<int>(buffer.size() / 3));
        d.second_texture = nullptr;
        buffer.clear();
    };
    for (const auto& chunk : flat_chunks) {
        ChunkState s;
        if (!chunk_state(*chunk->material, chunk->alpha, color, draw_mode, blend_filter, s))
            continue;
        const size_t triangles = chunk->vertices.size() / 3;
        const size_t pending = buffer.size() / 3;
        // Chunks join in sorted order only, which keeps distant ones drawn first. With 900
        // triangles pending, a chunk of 4000 still fits; the 4900 are then above join_limit and
        // the next chunk starts a new batch.
        const bool joins = pending > 0 && is_power_of_two(batch.texture->GetWidth()) &&
                           is_power_of_two(batch.texture->GetHeight()) && s.color == batch.color &&
                           s.draw_mode == batch.draw_mode && s.two_sided == batch.two_sided &&
                           s.texture == batch.texture && s.second == batch.second && pending <= join_limit &&
                           pending + triangles <= max_batch_triangles;
        if (!joins)
            flush();
        // A chunk larger than one batch is drawn in pieces of whole triangles.
        size_t done = 0;
        // A chunk of 12000 triangles is drawn as two pieces of 5000, and the remaining 2000 stay
        // pending. Such a chunk never joins, so the buffer is empty when this loop starts and
        // assign loses nothing.
        while (triangles - done > max_batch_triangles) {
            batch = s;
            buffer.assign(chunk->vertices.begin() + static_cast<std::ptrdiff_t>(done * 3),
                          chunk->vertices.begin() + static_cast<std::ptrdiff_t>((done + max_batch_triangles) * 3));
            flush();
            done += max_batch_triangles;
        }
        buffer.insert(buffer.end(), chunk->vertices.begin() + static_cast<std::ptrdiff_t>(done * 3),
                      chunk->vertices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
        batch = s;
    }
    // The last batch is still pending when the loop ends.
    flush();
}

void Animation::draw(DrawSink& sink, float x, float y, float t, float scale, const Sexy::Color& color, int draw_mode)
{
    // Scale comes first and the position is written into the last row, so x and y are not scaled.
    Matrix4 m = g::scale_matrix({scale, scale, scale});
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = 0;
    draw(sink, m, t, color, draw_mode, -1);
}

// Measures the vertices of the flat chunks, not their visible texels, so transparent borders
// count. Without chunks it returns the default Rect.
Animation::Rect Animation::bounds_at(float t)
{
    build_flat_chunks(t);
    Rect r;
    if (flat_chunks.empty())
        return r;
    // The maxima start at the lowest float, so that animations at negative coordinates measure true.
    float min_x = largest, min_y = largest, max_x = -largest, max_y = -largest;
    // Maps -1..1 to the screen size: with a width of 1280, x is multiplied by 640 and moved by
    // 640. The y scale is positive because y was negated beforehand.
    Matrix4 s;
    s.m[0][0] = static_cast<float>(g_screen_width) / 2;
    s.m[1][1] = static_cast<float>(g_screen_height) / 2;
    s.m[2][2] = 1;
    s.m[3][0] = static_cast<float>(g_screen_width) / 2;
    s.m[3][1] = static_cast<float>(g_screen_height) / 2;
    s.m[3][3] = 1;
    const Matrix4 to_screen = current_camera ? current_camera->projection * s : Matrix4::identity();
    for (const auto& chunk : flat_chunks)
        for (const DrawVertex& v : chunk->vertices) {
            float p[4] = {v.x, -v.y, v.z, 1};
            if (current_camera) {
                g::transform_vector4(p, to_screen, p);
                // A w of 0 would make the coordinates infinite or NaN, so such a point is left
                // undivided.
                if (p[3] != 0) {
                    p[0] /= p[3];
                    p[1] /= p[3];
                }
            }
            min_x = std::min(min_x, p[0]);
            min_y = std::min(min_y, p[1]);
            max_x = std::max(max_x, p[0]);
            max_y = std::max(max_y, p[1]);
        }
    return {min_x, min_y, max_x, max_y};
}

// Returns the object of the nearest chunk that the ray hits at an accepted texel, or null. Chunks
// are ordered by one depth each and their triangles are tested in index order, so the answer is
// exact per chunk order, not per hit point. The object stays owned by the animation.
Object* Animation::pick(float t, const g::Segment& segment, Predicate predicate, void* context)
{
    const Vector3f a{segment.origin.x, -segment.origin.y, segment.origin.z};
    const Vector3f b{segment.far_point.x, -segment.far_point.y, segment.far_point.z};
    // Looking along the ray makes chunk depth the distance along it. The cached chunks then belong
    // to this view, and a draw with a different view rebuilds them.
    build_camera_chunks(t, g::look_at_matrix(a, b, {0, -1, 0}));
    std::sort(camera_chunks.begin(), camera_chunks.end(),
              [](const auto& x, const auto& y) { return x->depth < y->depth; });
    for (const auto& chunk : camera_chunks) {
        const Material& m = *chunk->material;
        // Here alpha is rounded instead of truncated: 0.002 * 255 + 0.5 is 1.01 and counts, while
        // 0.001 gives 0 and is skipped.
        if (alpha_byte(chunk->alpha * 255.0f + 0.5f) <= 0 || !m.maps[0].image)
            continue;
        Matrix4 inv;
        // Moving the ray into the object's space takes one inversion per chunk and spares
        // transforming each vertex.
        g::d3d::invert_matrix(inv, chunk->world);
        const g::Segment local{g::transform_point(segment.origin, inv), g::transform_point(segment.far_point, inv)};
        const auto& v = chunk->vertices;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            const g::RayHit hit =
                g::intersect_ray_triangle(local, {v[i].x, v[i].y, v[i].z}, {v[i + 1].x, v[i + 1].y, v[i + 1].z},
                                          {v[i + 2].x, v[i + 2].y, v[i + 2].z});
            if (!hit.hit)
                continue;
            // hit.u and hit.v weigh the second and third corners and k0 the first: 0.25 and 0.25
            // leave 0.5. The same weights blend the texture coordinates.
            const float k0 = 1 - hit.u - hit.v;
            const float tu = k0 * v[i].u + hit.u * v[i + 1].u + hit.v * v[i + 2].u;
            const float tv = k0 * v[i].v + hit.u * v[i + 1].v + hit.v * v[i + 2].v;
            // Without a second image, opaque white leaves the alpha test to the first texture.
            const Sexy::Color c1 = m.maps[1].image ? sample_texel(m.maps[1].texture_matrix, m.maps[1].image.get(), tu,
                                                                  tv, m.maps[1].wrap_u, m.maps[1].wrap_v)
                                                   : Sexy::Color(255, 255, 255, 255);
            const Sexy::Color c0 = sample_texel(m.maps[0].texture_matrix, m.maps[0].image.get(), tu, tv,
                                                m.maps[0].wrap_u, m.maps[0].wrap_v);
            // A predicate replaces the alpha test and sees the first texture's texel alone.
            // Otherwise the two alphas must multiply to at least 255: 100 and 2 give 200, which
            // divides to 0. A rejected texel lets the search go on to farther chunks.
            if (predicate) {
                if (predicate(*chunk->object, c0, context))
                    return chunk->object;
            } else if (c0.mAlpha * c1.mAlpha / 255 >= 1) {
                return chunk->object;
            }
        }
    }
    return nullptr;
}

// The rectangle rejects most misses before triangles are tested; its right and bottom edges are
// outside. The result is -1 for a hit and 0 for a miss.
int Animation::hit_test_precise(float x, float y, float t)
{
    const Rect r = bounds_at(t);
    if (r.left > r.right || r.top > r.bottom || x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return 0;
    // The picture is drawn with y down, the animation's space has y up (as the camera's ray has).
    g::Segment seg{{x, -y, -10000}, {x, -y, 10000}};
    if (current_camera) {
        seg = camera_ray(x, y, *current_camera);
        // camera_ray ends one direction step from its origin, so the segment is lengthened to
        // reach distant objects.
        seg.far_point = seg.origin + (seg.far_point - seg.origin) * 10000.0f;
    }
    return pick(evaluated_time, seg) ? -1 : 0;
}

bool Animation::replace_texture(const std::string& name, const std::shared_ptr<Sexy::Image>& image)
{
    // The loop does not stop at the first match, since several objects can use the same texture
    // name.
    bool any = false;
    for (const auto& o : objects)
        if (o && o->material.set_texture_by_name(name, image))
            any = true;
    return any;
}

int Animation::memory_size() const
{
    // A fixed amount for the animation plus what each object reports; the cached chunks are not
    // counted.
    size_t n = 272;
    for (const auto& o : objects)
        if (o)
            n += o->memory_size();
    return static_cast<int>(n);
}

// Appends to out without clearing it, in object order. The results share ownership, so they
// outlive a clear of the animation.
void Animation::objects_with_tag(const std::string& name, std::vector<std::shared_ptr<Object>>& out) const
{
    for (const auto& o : objects)
        if (o && o->tag == name)
            out.push_back(o);
}

} // namespace tovak::popcap::a3d
