/*
 * Advances materials, cameras and objects to a given time, swaps texture images and stores
 * cameras. Each update runs the part's controllers first, so the values they set are used by the
 * steps that follow. A camera then turns its transformation and viewport into one matrix from
 * world to pixels, and an object passes the time on to its transformation, material and morph.
 */
#include "animation/Model.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <locale>

namespace tovak::popcap::a3d {

namespace {

std::string lowered(const std::string& s)
{
    std::string r = s;
    const std::locale loc;
    for (char& c : r)
        c = std::tolower(c, loc);
    return r;
}

// A colour channel from 0..1; values beyond (or not a number, from a damaged track) end at 0 or 255.
int channel(float f) { return f > 0 ? static_cast<int>(std::min(f, 1.0f) * 255.0f + 0.5f) : 0; }

std::atomic<VideoFrameHook> g_video_frame_hook{nullptr};

} // namespace

void set_video_frame_hook(VideoFrameHook hook) { g_video_frame_hook = hook; }
VideoFrameHook video_frame_hook() { return g_video_frame_hook; }

// Alpha is dropped: the result is opaque whatever c.a holds.
Sexy::Color RgbaFColor::to_color(const RgbaF& c) { return Sexy::Color(channel(c.r), channel(c.g), channel(c.b), 255); }

// With a list of frame images an index outside it is still recorded, but the shown image stays.
// The hook is asked only when that list is empty.
void Map::set_frame(int32_t index)
{
    current_frame = index;
    if (!frame_images.empty()) {
        if (index >= 0 && static_cast<size_t>(index) < frame_images.size())
            image = frame_images[static_cast<size_t>(index)];
    } else if (const VideoFrameHook hook = g_video_frame_hook; hook && image && index >= 0) {
        hook(*image, index);
    }
}

bool Map::set_texture_by_name(const std::string& name, const std::shared_ptr<Sexy::Image>& replacement)
{
    if (!frames.empty())
        return false;
    const std::string wanted = lowered(name);
    const std::string own = lowered(texture_name);
    const size_t dot = own.rfind('.');
    // The name matches without regard to case, with or without the last extension: for "Wall.tga"
    // both "wall.tga" and "WALL" fit.
    if (wanted != own && (dot == std::string::npos || wanted != own.substr(0, dot)))
        return false;
    image = replacement;
    return true;
}

Material::Material() { maps[1].second_stage = true; }

void Material::update(float t)
{
    update_controllers(t, this);
    maps[0].update(t);
    maps[1].update(t);
}

size_t Material::memory_size() const
{
    size_t n = 480;
    for (const Map& m : maps)
        n += 218 + m.texture_name.size() + m.loader_name.size();
    return n;
}

void Camera::save(io::OStream& out) const
{
    out.write_u8(1);
    save_controllers(out);
    transformation.save(out);
    for (float v : viewport)
        out.write_f32_le(v);
    out.write_f32_le(fov);
    out.write_f32_le(fov_scaled);
    out.write_f32_le(near);
    out.write_f32_le(far);
    out.write_bool(orthographic);
}

void Camera::load(io::IStream& in)
{
    uint8_t version = 0;
    in.read_u8(version);
    if (!in.good())
        return;
    if (version > 1) {
        in.setstate(io::Stream::fail); // a newer camera than this reader knows
        return;
    }
    load_controllers(in);
    transformation.load(in);
    for (float& v : viewport)
        in.read_f32_le(v);
    in.read_f32_le(fov);
    in.read_f32_le(fov_scaled);
    in.read_f32_le(near);
    in.read_f32_le(far);
    // Version 0 has no such field, so the member keeps the value it had before loading.
    if (version > 0)
        in.read_bool(orthographic);
}

void Camera::update(float t)
{
    update_controllers(t, this);
    const Matrix4 m = transformation.matrix_at(t);
    const Vector3f eye = g::transform_point({0, 0, 0}, m);
    // The camera looks along its local -y axis with local z as up. Subtracting eye from up removes
    // the translation, leaving a direction.
    const Vector3f target = g::transform_point({0, -1, 0}, m);
    const Vector3f up = g::transform_point({0, 0, 1}, m) - eye;
    view = g::look_at_matrix(eye, target, up);
    const float w = viewport[2] - viewport[0], h = viewport[3] - viewport[1];
    projection = orthographic ? g::orthographic_matrix(near, far, w, h) : g::perspective_matrix(near, far, fov, w / h);
    // Maps -1..1 onto the viewport, so after dividing by w the coordinates are pixels: in a
    // viewport 640 wide starting at 0, x = -1 gives 0 and x = 1 gives 640. Depth passes unchanged.
    Matrix4 v;
    v.m[0][0] = w / 2;
    v.m[1][1] = h / 2;
    v.m[2][2] = 1;
    v.m[3][0] = viewport[0] + w / 2;
    v.m[3][1] = viewport[1] + h / 2;
    v.m[3][3] = 1;
    view_projection = view * projection * v;
}

Object::Object() : mesh(std::make_shared<Mesh>()) {}

void Object::update(float t)
{
    update_controllers(t, this);
    // Tested after the controllers, so a visibility they change counts at once. A hidden object
    // keeps its previous transformation, material and morph state.
    if (visibility <= 0)
        return;
    transformation.update(t);
    material.update(t);
    morph.update(t);
}

void Object::set_mesh(std::shared_ptr<Mesh> m)
{
    // Handing in the mesh already held leaves kind as it was.
    if (m != mesh)
        kind = draws_mesh;
    mesh = std::move(m);
}

size_t Object::memory_size() const { return 990 + parent_node.size() + tag.size() + material.memory_size(); }

} // namespace tovak::popcap::a3d
