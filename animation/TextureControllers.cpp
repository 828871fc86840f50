/*
 * Stores, loads and evaluates the controllers that animate a map's frame, its texture matrix and
 * an object's visibility. Each save writes its fields in the order the matching load reads them. A
 * controller's load also derives its start and duration from the times of what it loaded, since
 * its own save does not write them separately. On update, an enabled controller turns the given
 * time into local time, samples its animation or tracks and pushes the result into the controlled
 * object, provided a dynamic_cast finds the expected type.
 */
#include "animation/TextureControllers.h"

#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tovak::popcap::a3d {

void TextureSequence::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_f32_le(frame_duration);
    out.write_f32_le(start_time);
    out.write_i32_le(frame_count);
}

// The version word is consumed to keep the stream in step, but no field depends on it.
void TextureSequence::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    in.read_f32_le(frame_duration);
    in.read_f32_le(start_time);
    in.read_i32_le(frame_count);
}

int32_t TextureSequence::frame_at(float t) const
{
    if (frame_count <= 1)
        return 0;
    const float steps = (t - start_time) / frame_duration;
    // A zero frame duration divides to infinity or NaN, which must not reach the integer cast.
    if (!std::isfinite(steps))
        return 0;
    // The clamp keeps the float within the integer's range, as converting a float beyond it is
    // undefined.
    const int64_t i = std::llabs(static_cast<int64_t>(std::clamp(steps, -2e9f, 2e9f)));
    return static_cast<int32_t>(std::min<int64_t>(i, frame_count - 1));
}

void TextureSwitcher::save(io::OStream& out) const
{
    out.write_u8(1);
    out.write_f32_le(end_time);
    out.write_i32_le(static_cast<int32_t>(texture_names.size()));
    for (const std::string& name : texture_names)
        out.write_string(name);
    frame_track.save(out);
    out.write_i32_le(frame_count);
    out.write_f32_le(start_time);
}

// Version 0 has no start time at its end, so the field is reset to 0 and read only for later
// versions. A failed stream ends the name loop, and a name that was cut short is not kept.
void TextureSwitcher::load(io::IStream& in)
{
    uint8_t version = 0;
    in.read_u8(version);
    in.read_f32_le(end_time);
    int32_t count = 0;
    in.read_i32_le(count);
    // A count of -2 is an escape: the real count follows in the next word.
    if (count == -2)
        in.read_i32_le(count);
    texture_names.clear();
    for (int32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        if (in.good())
            texture_names.push_back(std::move(name));
    }
    frame_track.load(in);
    in.read_i32_le(frame_count);
    start_time = 0;
    if (version != 0)
        in.read_f32_le(start_time);
}

// The track's value is a frame index, held within the frame count: with 4 frames, 7 becomes 3 and
// -2 becomes 0. A track without keys shows frame 0.
int32_t TextureSwitcher::frame_at(float t) const
{
    if (frame_track.keys.empty())
        return 0;
    const int32_t v = frame_track.value_at(t);
    if (v >= frame_count)
        return frame_count - 1;
    return v < 0 ? 0 : v;
}

void TextureAnimationController::save(io::OStream& out) const
{
    Controller::save(out);
    io::save_shared_ptr(out, animation);
}

void TextureAnimationController::load(io::IStream& in)
{
    Controller::load(in);
    io::load_shared_ptr(in, animation);
    // The duration is given the animation's last time as it stands, not the last time less the
    // first.
    if (animation) {
        set_start(animation->first_time());
        set_duration(animation->last_time());
    }
}

void TextureAnimationController::update(float t)
{
    if (!enabled)
        return;
    const float lt = local_time(t);
    if (!animation)
        return;
    if (auto* map = dynamic_cast<Map*>(controlled))
        map->set_frame(animation->frame_at(lt));
}

template <bool Discrete>
void BasicTextureTransformationController<Discrete>::save(io::OStream& out) const
{
    Controller::save(out);
    for (const Track& t : tracks)
        t.save(out);
    for (float v : values)
        out.write_f32_le(v);
}

template <bool Discrete>
void BasicTextureTransformationController<Discrete>::load(io::IStream& in)
{
    Controller::load(in);
    for (Track& t : tracks)
        t.load(in);
    for (float& v : values)
        in.read_f32_le(v);
    // The range starts inverted so that the first track counted replaces both ends. Linear tracks
    // without keys are left out, as their fixed value says nothing about time; discrete tracks
    // count even when empty.
    range_start = 100000;
    range_end = 0;
    for (const Track& t : tracks) {
        if (!Discrete && t.keys.empty())
            continue;
        range_start = std::min(range_start, t.start_time);
        range_end = std::max(range_end, t.end_time);
    }
    set_start(range_start);
    set_duration(range_end);
}

// Builds a matrix that shifts by the negated offset, then rotates and scales about the texture's
// centre (0.5, 0.5). With offset u 0.25, scale u 2 and no rotation, the third row's u is (-0.25 -
// 0.5) * 2 + 0.5 = -1, so a coordinate of 0.5 maps to 0.5 * 2 - 1 = 0.
template <bool Discrete>
Matrix4 BasicTextureTransformationController<Discrete>::matrix_at(float t) const
{
    float v[5];
    // Each component falls back to its fixed value when its track has no keys, so tracks and
    // values must keep the same order.
    for (int i = 0; i < 5; ++i)
        v[i] = tracks[i].keys.empty() ? values[i] : tracks[i].value_at(t);
    Matrix4 m = Matrix4::identity();
    m.m[2][0] = -v[0] - 0.5f;
    m.m[2][1] = -v[1] - 0.5f;
    if (v[4] != 0) {
        const float a = -v[4], c = std::cos(a), s = std::sin(a);
        // Both old components are copied first, because the second line still needs the x that the
        // first one overwrites.
        for (auto& row : m.m) {
            const float x = row[0], y = row[1];
            row[0] = x * c - y * s;
            row[1] = x * s + y * c;
        }
    }
    if (v[2] != 1 || v[3] != 1)
        for (auto& row : m.m) {
            row[0] *= v[2];
            row[1] *= v[3];
        }
    // Moves the centre back after rotation and scale. With neutral values this cancels the earlier
    // -0.5 and leaves the identity.
    m.m[2][0] += 0.5f;
    m.m[2][1] += 0.5f;
    return m;
}

template <bool Discrete>
void BasicTextureTransformationController<Discrete>::update(float t)
{
    if (!enabled)
        return;
    // The matrix is kept in the controller even when the controlled object is not a map.
    matrix = matrix_at(local_time(t));
    if (auto* map = dynamic_cast<Map*>(controlled))
        map->texture_matrix = matrix;
}

template <bool Discrete>
void BasicVisibilityController<Discrete>::save(io::OStream& out) const
{
    Controller::save(out);
    out.write_i32_le(0);
    io::save_shared_ptr(out, track);
}

template <bool Discrete>
void BasicVisibilityController<Discrete>::load(io::IStream& in)
{
    Controller::load(in);
    int32_t version = 0;
    in.read_i32_le(version);
    io::load_shared_ptr(in, track);
    // Without a track the range stays at 100000 and 0. A track can only lower the start below
    // 100000 and raise the end above 0.
    range_start = 100000;
    range_end = 0;
    if (track) {
        if (track->start_time < 100000)
            range_start = track->start_time;
        if (track->end_time > 0)
            range_end = track->end_time;
    }
    set_start(range_start);
    set_duration(range_end);
}

template <bool Discrete>
void BasicVisibilityController<Discrete>::update(float t)
{
    if (!enabled)
        return;
    const float lt = local_time(t);
    if (!track)
        return;
    if (auto* object = dynamic_cast<a3d::Object*>(controlled))
        object->visibility = track->value_at(lt);
}

// The template bodies live in this file alone, so these instantiations supply the code that the
// header's extern declarations promise to other units.
template class BasicTextureTransformationController<false>;
template class BasicTextureTransformationController<true>;
template class BasicVisibilityController<false>;
template class BasicVisibilityController<true>;

namespace names {
const char* camera_fov()
{
    // Adjacent literals are joined with nothing between them, so the space ending a line is part
    // of the name. The same holds for the names below.
    return "class tovak::g::MethodLinearController<class tovak::popcap::a3d::Camera,float,{public: void __thiscall "
           "tovak::popcap::a3d::Camera::set_fov(float),0}>";
}
const char* fog_density()
{
    return "class tovak::g::MethodLinearController<class tovak::popcap::a3d::Fog,float,{public: void __thiscall "
           "tovak::popcap::a3d::Fog::set_density(float),0}>";
}
const char* fog_color()
{
    return "class tovak::g::MethodLinearController<class tovak::popcap::a3d::Fog,struct "
           "tovak::popcap::a3d::RgbaF,{public: void __thiscall tovak::popcap::a3d::Fog::set_color(struct "
           "tovak::popcap::a3d::RgbaF),0}>";
}
const char* material_alpha()
{
    return "class tovak::g::MethodLinearController<class tovak::popcap::a3d::Material,float,{public: void "
           "__thiscall tovak::popcap::a3d::Material::set_alpha(float),0}>";
}
const char* material_color()
{
    return "class tovak::g::MethodLinearController<class tovak::popcap::a3d::Material,struct "
           "tovak::popcap::a3d::RgbaF,{public: void __thiscall tovak::popcap::a3d::Material::set_diffuse_color(struct "
           "tovak::popcap::a3d::RgbaF),0}>";
}
const char* morph_time()
{
    return "class tovak::g::MethodLinearController<class tovak::popcap::a3d::MeshMorph,float,{public: void "
           "__thiscall tovak::popcap::a3d::MeshMorph::set_morph_time(float),0}>";
}
} // namespace names

} // namespace tovak::popcap::a3d
