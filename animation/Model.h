#pragma once
// The object model of a 3-D animation: textured objects with their meshes, morphs and materials,
// cameras, named nodes and a fog, as the .a3d reader fills them and the evaluation draws them.
#include "animation/Controller.h"
#include "animation/DrawSink.h"
#include "animation/Interpolator.h"
#include "animation/LinearController.h"
#include "animation/Matrix.h"
#include "sexy/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap::a3d {

using g::Matrix4;
using g::Vector3f;

class Mesh {
public:
    struct Vertex {
        float x = 0, y = 0, z = 0;
        float u = 0, v = 0;
        uint32_t color = 0; // 0xAARRGGBB
    };

    virtual ~Mesh() = default;
    void set_vertices(const std::vector<Vertex>& v) { vertices = v; }
    void set_indices(const std::vector<uint16_t>& i) { indices = i; }
    // Appends a grid of columns x rows cells, two triangles of six own vertices each, over rect
    // (left, top, right, bottom) with texture coordinates over uv; the centre becomes the box's.
    void add_grid(const float rect[4], const float uv[4], int columns, int rows);

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    Vector3f center;
};

class MeshMorph : public g::ControlledObj {
public:
    void set_morph_time(float t) { morph_time = t; }
    void set_targets(const std::vector<std::vector<Mesh::Vertex>>& t) { targets = t; }
    void set_indices(const std::vector<uint16_t>& i) { indices = i; }
    void set_target_centers(const std::vector<Vector3f>& c) { target_centers = c; }
    const char* class_name() const override { return "class tovak::popcap::a3d::MeshMorph"; }

    std::vector<std::vector<Mesh::Vertex>> targets;
    g::LinearIntTrack target_track;
    std::vector<uint16_t> indices;
    std::vector<Vector3f> target_centers;
    float morph_time = 0;
};

class Map : public g::ControlledObj {
public:
    struct Frame {
        std::string name;
        float top_left_u = 0, top_left_v = 0, bottom_right_u = 0, bottom_right_v = 0;
        int32_t offset_x = 0, offset_y = 0, width = 0, height = 0;
    };

    // Shows frame index: its frame image when the map has them (out-of-range indices are ignored),
    // else, when the image is a video, the video's frame (through the video frame hook).
    void set_frame(int32_t index);
    void set_image(std::shared_ptr<Sexy::Image> i) { image = std::move(i); }
    bool set_texture_by_name(const std::string& name, const std::shared_ptr<Sexy::Image>& replacement);
    const char* class_name() const override { return "class tovak::popcap::a3d::Map"; }

    std::string texture_name;
    std::string loader_name; // the loader's second name
    std::vector<Frame> frames;
    std::vector<std::shared_ptr<Sexy::Image>> frame_images;
    std::shared_ptr<Sexy::Image> image;
    std::string texture_folder;
    int32_t current_frame = 0;
    bool wrap_v = true;
    bool wrap_u = true;
    bool second_stage = false;
    Matrix4 texture_matrix = Matrix4::identity();
};

// Tells an image that is a video to show a frame; false when the image is no video. The layer that
// knows videos installs it (this library does not); without it a video map only keeps the index.
using VideoFrameHook = bool (*)(Sexy::Image& image, int32_t frame);
void set_video_frame_hook(VideoFrameHook hook);
VideoFrameHook video_frame_hook();

struct RgbaFColor {
    static Sexy::Color to_color(const RgbaF& c);
};

class Material : public g::ControlledObj {
public:
    Material();

    void update(float t) override;
    void set_alpha(float a) { alpha = a; }
    void set_diffuse_color(RgbaF c) { diffuse_color = RgbaFColor::to_color(c); }
    void set_blend_mode(int32_t mode) { blend_mode = mode; }
    void set_two_sided(bool on) { two_sided = on; }
    bool set_texture_by_name(const std::string& name, const std::shared_ptr<Sexy::Image>& image)
    {
        return maps[0].set_texture_by_name(name, image);
    }
    size_t memory_size() const;
    const char* class_name() const override { return "class tovak::popcap::a3d::Material"; }

    float alpha = 1;
    Sexy::Color diffuse_color{0, 0, 0, 255};
    bool two_sided = false;
    int32_t blend_mode = 0;
    Map maps[2];
};

class Camera : public g::ControlledObj {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float t) override;

    void set_fov(float value)
    {
        fov = value;
        fov_scaled = value * 0.67f;
    }
    void set_near(float value) { near = value; }
    void set_far(float value) { far = value; }
    void set_orthographic(bool on) { orthographic = on; }
    void set_viewport(float left, float top, float right, float bottom)
    {
        viewport[0] = left;
        viewport[1] = top;
        viewport[2] = right;
        viewport[3] = bottom;
    }
    void set_transformation(const g::TransformationController& t) { transformation = t; }
    const char* class_name() const override { return "class tovak::popcap::a3d::Camera"; }

    g::TransformationController transformation;
    Matrix4 view_projection, view, projection;
    float viewport[4] = {0, 0, 0, 0}; // left, top, right, bottom
    float fov = 0, fov_scaled = 0, near = 0, far = 0;
    bool orthographic = false;
};

class Fog : public g::ControlledObj {
public:
    void set_density(float d) { density = d; }
    void set_color(RgbaF c) { color = RgbaFColor::to_color(c); }
    void set_two_sided(bool on) { enabled = on; } // the same setter enables a fog
    const char* class_name() const override { return "class tovak::popcap::a3d::Fog"; }

    float density = 0;
    Sexy::Color color{0, 0, 0, 255};
    bool enabled = false;
};

class Object : public g::ControlledObj {
public:
    enum Kind : int32_t { draws_mesh = 0, draws_morph = 1, draws_sprite = 2, draws_nothing = 3 };

    Object();
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;

    void update(float t) override;
    void set_mesh(std::shared_ptr<Mesh> m);
    void set_tag(const std::string& t) { tag = t; }
    void set_kind(int32_t k) { kind = k; }
    size_t memory_size() const;

    float visibility = 1;
    g::TransformationController transformation;
    Material material;
    std::shared_ptr<Mesh> mesh;
    MeshMorph morph;
    int32_t depth_bias = 0;
    std::string parent_node;
    std::string tag;
    int32_t kind = draws_nothing;
};

class Animation {
public:
    // A sound cue: alternative sounds (sound ids), played from start until stop (0: no stop).
    struct SoundInfo {
        std::string name;
        std::vector<int> sounds;
        std::vector<std::shared_ptr<void>> held; // keeps the sounds loaded
        bool fade_in = false;
        bool loop = false;
        float start = 0;
        float stop = 0;
        int group = 0;
    };
    struct RenderChunk {
        std::vector<DrawVertex> vertices;
        const Material* material = nullptr;
        Matrix4 world;
        const Matrix4* texture_matrix_0 = nullptr;
        const Matrix4* texture_matrix_1 = nullptr;
        float depth = 0;
        float alpha = 0;
        Object* object = nullptr;
    };
    struct RenderChunkUT {
        std::vector<DrawVertex> vertices;
        const Material* material = nullptr;
        float depth = -1000000.0f;
        float alpha = 0;
    };
    struct Rect {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    using Predicate = bool (*)(const Object& object, const Sexy::Color& texel, void* context);

    Animation();
    ~Animation();

    void clear();
    void reset() { clear(); }
    void reset_caches();
    float length() const;
    bool is_looped() const;
    void evaluate(float t);
    void set_camera(Camera* camera);
    Matrix4 node_matrix(const std::string& name, float t);
    void node_position(const std::string& name, float t, float& x, float& y);
    // The origin of the first object of the tag at the time, as node_position places a node; false
    // (and 0, 0) without such an object.
    bool object_position(const std::string& tag, float t, float& x, float& y);
    bool has_node(const std::string& name) const { return named_nodes.count(name) != 0; }

    void draw(DrawSink& sink, const Matrix4& transform, float t, const Sexy::Color& color, int draw_mode,
              int blend_filter = -1);
    void draw(DrawSink& sink, float x, float y, float t, float scale, const Sexy::Color& color, int draw_mode);
    Rect bounds_at(float t);
    Object* pick(float t, const g::Segment& segment, Predicate predicate = nullptr, void* context = nullptr);
    // Precise hit test through pick; the rendered form is the renderer adapter's (animation/render).
    int hit_test_precise(float x, float y, float t);
    bool replace_texture(const std::string& name, const std::shared_ptr<Sexy::Image>& image);
    int memory_size() const;
    void objects_with_tag(const std::string& name, std::vector<std::shared_ptr<Object>>& out) const;

    void build_flat_chunks(float t);
    void build_camera_chunks(float t, const Matrix4& view);

    // The screen size the camera bounds are measured on (the application's screen).
    static void set_screen_size(int width, int height);
    static int screen_width();
    static int screen_height();

    Camera* current_camera = nullptr;
    std::map<std::string, std::shared_ptr<Camera>> cameras;
    std::shared_ptr<g::DiscreteStringTrack> camera_track;
    std::string current_camera_name;
    std::vector<std::shared_ptr<Object>> objects;
    std::map<std::string, g::TransformationController> named_nodes;
    float flat_time = -1, camera_time = -1, evaluated_time = -1;
    Matrix4 chunk_view = Matrix4::identity();
    std::vector<std::shared_ptr<RenderChunkUT>> flat_chunks;
    std::vector<std::shared_ptr<RenderChunk>> camera_chunks;
    bool has_camera_path = false;
    Fog fog;
    int32_t reserved_a = -1, reserved_b = -1;
    std::vector<std::shared_ptr<SoundInfo>> sounds;
    bool loops = false;

private:
    template <class Visit>
    void visit_controllers(Visit visit) const;
    bool object_vertices(Object& o, const Matrix4* m, std::vector<DrawVertex>& out, Vector3f& pivot);
    // The controller's matrix at the time, through the current camera (else flipped to screen y).
    Matrix4 placed(g::TransformationController& c, float t) const;
    bool warned_frame_ = false;
};

// Geometry that needs the model: the colour of a texel through a texture matrix, and the camera's
// unprojection and rays (y flipped relative to the camera's space).
Sexy::Color sample_texel(const Matrix4& texture_matrix, Sexy::Image* image, float u, float v, bool wrap_u, bool wrap_v);
Vector3f unproject(const Camera& camera, float sx, float sy, float depth);
g::Segment camera_ray(float sx, float sy, const Camera& camera);

} // namespace tovak::popcap::a3d
