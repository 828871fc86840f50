/*
 * Declares the time-driven controllers for textures and visibility, together with the frame
 * sources they sample. A texture animation turns a local time into a frame index, and its
 * controller hands that index to a map. The transformation and visibility controllers are
 * templates whose flag picks stepped or linear tracks, while their load, update and save logic
 * stays shared. The aliases at the end bind single setters of cameras, fogs, materials and morphs
 * to a generic linear controller.
 */
#pragma once
// Controllers of textured parts: which frame a map shows, how its texture coordinates move, and how
// visible an object is.
#include "animation/Model.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap::a3d {

// A source of frame indices over time. The controller that owns one takes its start and duration
// from first_time and last_time when it loads, so both must be valid once the source's own load
// has finished.
class TextureAnimation : public io::Object {
public:
    virtual int32_t frame_at(float t) const = 0;
    virtual float first_time() const = 0;
    virtual float last_time() const = 0;
};

// Frames of equal length that follow one another from the start time, so the index is computed
// rather than stored.
class TextureSequence : public TextureAnimation {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    int32_t frame_at(float t) const override;
    float first_time() const override { return start_time; }
    // The end of the last frame, not its beginning: 10 frames of 0.5 starting at 2 give 7.
    float last_time() const override { return static_cast<float>(frame_count) * frame_duration + start_time; }
    const char* class_name() const override { return "class tovak::popcap::a3d::TextureSequence"; }

    int32_t frame_count = 0;
    float frame_duration = 0.033f;
    float start_time = 0;
};

// Frames chosen by a stepped track, which lets each one last a different time.
class TextureSwitcher : public TextureAnimation {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    // The stepped frame, clamped to the frame count; -1 when there are no frames.
    int32_t frame_at(float t) const override;
    float first_time() const override { return start_time; }
    float last_time() const override { return end_time; }
    const char* class_name() const override { return "class tovak::popcap::a3d::TextureSwitcher"; }

    std::vector<std::string> texture_names;
    // Stored apart from the names and not derived from them. It is the limit frame_at clamps to,
    // so it has to be kept in line with the list by whoever changes either.
    int32_t frame_count = 0;
    g::DiscreteIntTrack frame_track;
    float end_time = 1e12f;
    float start_time = 0;
};

class TextureAnimationController : public g::Controller {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float t) override;
    const char* class_name() const override { return "class tovak::popcap::a3d::TextureAnimationController"; }

    // May be null, in which case update leaves the map's frame alone.
    std::shared_ptr<TextureAnimation> animation;
};

// Moves, scales and turns a map's texture coordinates from five independent tracks. Each track
// without keys is replaced by the fixed value at the same index.
template <bool Discrete>
class BasicTextureTransformationController : public g::Controller {
public:
    using Track = std::conditional_t<Discrete, g::DiscreteVisibilityTrack, g::LinearVisibilityTrack>;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float t) override;
    Matrix4 matrix_at(float t) const;
    const char* class_name() const override
    {
        return Discrete ? "class tovak::popcap::a3d::DiscreteTextureTransformationController"
                        : "class tovak::popcap::a3d::TextureTransformationController";
    }

    // Offset u, offset v, scale u, scale v, rotation (radians).
    Track tracks[5];
    // The defaults are the neutral transformation: with no keys in any track, matrix_at returns
    // the identity.
    float values[5] = {0, 0, 1, 1, 0};
    // Recomputed from the tracks by load and not written by save.
    float range_start = 0, range_end = 1;
    // The result of the last enabled update.
    Matrix4 matrix = Matrix4::identity();
};

using TextureTransformationController = BasicTextureTransformationController<false>;
using DiscreteTextureTransformationController = BasicTextureTransformationController<true>;
// Keeps other units from instantiating the class themselves; the member bodies are not visible to
// them.
extern template class BasicTextureTransformationController<false>;
extern template class BasicTextureTransformationController<true>;

// Drives an object's visibility from one shared track, stepped or linear by the flag.
template <bool Discrete>
class BasicVisibilityController : public g::Controller {
public:
    using Track = std::conditional_t<Discrete, g::DiscreteVisibilityTrack, g::LinearVisibilityTrack>;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float t) override;
    const char* class_name() const override
    {
        return Discrete ? "class tovak::popcap::a3d::DiscreteVisibilityController"
                        : "class tovak::popcap::a3d::VisibilityController";
    }

    // When null, update leaves the object's visibility as it is.
    std::shared_ptr<Track> track;
    float range_start = 0, range_end = 1;
};

using VisibilityController = BasicVisibilityController<false>;
using DiscreteVisibilityController = BasicVisibilityController<true>;
extern template class BasicVisibilityController<false>;
extern template class BasicVisibilityController<true>;

// The method controllers of the animation's parts.
namespace names {
// Functions rather than plain strings, because a string literal cannot be a template argument
// while a function's address can. Each is passed to the alias below that binds the matching
// setter.
const char* camera_fov();
const char* fog_density();
const char* fog_color();
const char* material_alpha();
const char* material_color();
const char* morph_time();
} // namespace names

using CameraFovController = g::MethodLinearController<Camera, float, &Camera::set_fov, &names::camera_fov>;
using FogDensityController = g::MethodLinearController<Fog, float, &Fog::set_density, &names::fog_density>;
using FogColorController = g::MethodLinearController<Fog, RgbaF, &Fog::set_color, &names::fog_color>;
using MaterialAlphaController =
    g::MethodLinearController<Material, float, &Material::set_alpha, &names::material_alpha>;
using MaterialColorController =
    g::MethodLinearController<Material, RgbaF, &Material::set_diffuse_color, &names::material_color>;
using MorphTimeController = g::MethodLinearController<MeshMorph, float, &MeshMorph::set_morph_time, &names::morph_time>;

} // namespace tovak::popcap::a3d
