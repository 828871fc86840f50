/*
 * Fills an Animation from a versioned little-endian stream. read_animation is the root: it reads
 * the objects, each with its mesh, morph, material and transformation, then the named nodes,
 * cameras, camera track, flags and fog. The order of the reads is the format, and the version at
 * the head of a record decides which fields follow. A stream that fails midway ends the loops and
 * is returned in that state with the model partly filled, so the caller must test it, while
 * content that contradicts itself raises an exception. Older layouts are converted as they are
 * read.
 */
#include "animation/Reader.h"

#include "animation/Factories.h"
#include "animation/StoredCount.h"
#include "animation/TextureControllers.h"
#include "tovak/Exception.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tovak::popcap::a3d {

namespace {

[[noreturn]] void refuse(const char* where, const std::string& what)
{
    TOVAK_RAISE(where, tovak::Exception("damaged animation: " + what));
}

// Only the upper bound is tested here. A negative version passes, and each reader decides what it
// means: read_mesh_morph takes it as an empty morph, read_animation refuses it.
void check_version(const char* record, int32_t version, int32_t newest)
{
    if (version > newest)
        refuse(record, std::string(record) + " version " + std::to_string(version) + " is newer than this reader (" +
                           std::to_string(newest) + ")");
}

// A sequence count: -2 announces the real count in the next word.
int32_t read_count(io::IStream& in, const char* what, int64_t element_bytes)
{
    return read_stored_count(in, what, element_bytes, true, "damaged animation");
}

void read_vector(io::IStream& in, Vector3f& v)
{
    in.read_f32_le(v.x);
    in.read_f32_le(v.y);
    in.read_f32_le(v.z);
}

// Appends to out without clearing it, so the caller supplies an empty list. Wide indices take 32
// bits in the stream, of which the low 16 are kept.
void read_indices(io::IStream& in, bool wide, std::vector<uint16_t>& out)
{
    const int32_t count = read_count(in, "index", wide ? 4 : 2);
    for (int32_t i = 0; i < count && in.good(); ++i) {
        uint16_t index = 0;
        if (wide) {
            uint32_t v = 0;
            in.read_u32_le(v);
            index = static_cast<uint16_t>(v & 0xFFFF);
        } else {
            uint8_t b[2] = {0, 0};
            in.read(b, 2);
            // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
            index = static_cast<uint16_t>(b[0] | b[1] << 8);
        }
        // A failed read leaves no usable index, so nothing is appended for it.
        if (in.good())
            out.push_back(index);
    }
}

void read_vertices(io::IStream& in, std::vector<Mesh::Vertex>& out)
{
    // A vertex takes 28 bytes in the stream: a skipped word, five floats and the colour, four
    // bytes each.
    const int32_t count = read_count(in, "vertex", 28);
    for (int32_t i = 0; i < count && in.good(); ++i) {
        out.emplace_back();
        read_vertex(in, out.back());
    }
}

// Ensures that every index names an existing vertex and that the list forms whole triangles. With
// 4 vertices the indices 0 to 3 pass; an empty list passes with any vertex count.
void check_indices(const std::vector<uint16_t>& indices, size_t vertices, const char* what)
{
    for (uint16_t i : indices)
        if (i >= vertices)
            refuse("check_indices", std::string(what) + " index " + std::to_string(i) + " beyond " +
                                        std::to_string(vertices) + " vertices");
    if (indices.size() % 3 != 0)
        refuse("check_indices",
               std::string(what) + " index count " + std::to_string(indices.size()) + " is not whole triangles");
}

// The middle of the bounding box, not the average of the points: x values 0, 0 and 9 give 4.5, not
// 3. Without vertices there is no box and keep is returned.
Vector3f box_center(const std::vector<Mesh::Vertex>& v, Vector3f keep)
{
    if (v.empty())
        return keep;
    Vector3f lo{v[0].x, v[0].y, v[0].z}, hi = lo;
    for (const Mesh::Vertex& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

// Returns the first controller of type T in list order, or null. The pointer is borrowed: the list
// owns the controller, so it must not be used after the controller is removed.
template <class T>
T* first_of(const g::ControlledObjMixin& list)
{
    for (const auto& c : list.controllers())
        if (auto* typed = dynamic_cast<T*>(c.get()))
            return typed;
    return nullptr;
}

// A pixel size or offset of an old sprite frame: a value that is not a number or lies beyond any
// picture is damage, refused before it is turned into an integer (or negated).
constexpr float max_sprite_pixels = 1 << 20;

int32_t sprite_pixels(float v)
{
    // The comparison is negated on purpose of NaN, for which it is false; testing for a greater
    // value instead would let NaN through to the cast.
    if (!(std::fabs(v) <= max_sprite_pixels))
        refuse("convert_sprite", "an old sprite frame's size or offset is out of range");
    return static_cast<int32_t>(v);
}

// Old sprite objects: a flat mesh, a texture animation and a scratch controller whose keys give each
// frame's offset and size, turned into texture frames of the base map.
void convert_sprite(Object& object, const g::DiscreteTransformationController& old)
{
    Map& map = object.material.maps[0];
    const auto& v = object.mesh->vertices;
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    if (!v.empty()) {
        min_x = max_x = v[0].x;
        min_y = max_y = v[0].y;
        for (const auto& p : v) {
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
            min_y = std::min(min_y, p.y);
            max_y = std::max(max_y, p.y);
        }
    }
    const float w = max_x - min_x, h = max_y - min_y;
    auto* animation_controller = first_of<TextureAnimationController>(map);
    std::shared_ptr<TextureSwitcher> switcher =
        animation_controller ? std::dynamic_pointer_cast<TextureSwitcher>(animation_controller->animation) : nullptr;
    auto* texture_transform = first_of<DiscreteTextureTransformationController>(map);

    g::TransformationController& t = object.transformation;
    const Vector3f s = t.scale;
    // The sign of the y scale: it turns the vertical offsets round for a mirrored sprite and makes
    // them 0 when the scale is 0.
    const float b = s.y > 0 ? 1.0f : (s.y < 0 ? -1.0f : 0.0f);
    const float tx = t.reference_matrix().m[3][0], ty = t.reference_matrix().m[3][1];

    // Frames and times are gathered apart from the map, because the loop still looks up names in
    // the old map.frames and times in the old switcher. Both are overwritten only after the loop.
    std::vector<Map::Frame> frames;
    std::vector<float> times;
    if (old.position_track && old.scale_track) {
        auto scale_key = old.scale_track->keys.begin();
        for (const auto& key : old.position_track->keys) {
            if (scale_key == old.scale_track->keys.end())
                break; // the shorter track ends the frames
            const float kx = scale_key->value.x, ky = scale_key->value.y;
            ++scale_key;
            Map::Frame f;
            // A key's scale multiplies the mesh size, and the added half rounds before the cast
            // cuts the fraction: a mesh 63 wide at scale 0.5 gives 31.5 + 0.5, so 32.
            f.width = sprite_pixels(kx * w + 0.5f);
            f.height = sprite_pixels(ky * h + 0.5f);
            // The offset is the key's position relative to the reference position, corrected for
            // the frame's size. With tx 100, min_x -32, width 64 and a key at x 90 it is -(132 -
            // 32 - 90 + 0.5), cut to -10.
            f.offset_x = -sprite_pixels((tx - min_x) - static_cast<float>(f.width / 2) - key.value.x + 0.5f);
            f.offset_y = sprite_pixels(((ty - min_y) - static_cast<float>(f.height / 2) - key.value.y) * b + 0.5f);
            const int32_t index = switcher ? switcher->frame_at(key.time) : 0;
            // With a texture animation the frame takes the name shown at the key's time, and an
            // index outside the old frames leaves the name empty. Without one, every frame uses
            // the map's own texture.
            if (animation_controller && index >= 0 && static_cast<size_t>(index) < map.frames.size())
                f.name = map.frames[static_cast<size_t>(index)].name;
            else if (!animation_controller)
                f.name = map.texture_name;
            const Matrix4 m = texture_transform ? texture_transform->matrix_at(key.time) : Matrix4::identity();
            // The texture corners (0, 0) and (1, 1) are sent through the texture matrix of the
            // key's time, which bakes the texture transformation into the frame. The identity
            // gives 0, 0, 1, 1, the whole texture.
            float corner[4] = {0, 0, 1, 1}, out[4];
            g::transform_vector4(corner, m, out);
            f.top_left_u = out[0];
            f.top_left_v = out[1];
            float far_corner[4] = {1, 1, 1, 1};
            g::transform_vector4(far_corner, m, out);
            f.bottom_right_u = out[0];
            f.bottom_right_v = out[1];
            frames.push_back(f);
            times.push_back(key.time);
        }
    }
    // The z scale takes the size of the y scale, so (2, -3, 1) becomes (2, -3, 3); the quarter
    // turn set at the end exchanges the y and z axes.
    t.set_scale({s.x, s.y, std::fabs(s.y)});
    // The conversion needs a texture animation controller holding a TextureSwitcher, and whichever
    // is absent is created. The raw pointer stays valid after created goes out of scope because
    // the map's list shares ownership.
    if (!animation_controller) {
        auto created = std::make_shared<TextureAnimationController>();
        switcher = std::make_shared<TextureSwitcher>();
        created->animation = switcher;
        map.add_controller(created);
        animation_controller = created.get();
    } else if (!switcher) {
        switcher = std::make_shared<TextureSwitcher>();
        animation_controller->animation = switcher;
    }
    animation_controller->set_start(old.start);
    animation_controller->set_duration(old.end);
    animation_controller->set_mode(old.mode);
    // The old keys pointed into the old frames. Now key i shows frame i: times 0 and 0.5 become
    // frame 0 at 0 and frame 1 at 0.5.
    switcher->frame_track.keys.clear();
    for (size_t i = 0; i < times.size(); ++i)
        switcher->frame_track.insert(static_cast<int32_t>(i), times[i]);
    // The count must be taken before frames is moved from.
    switcher->frame_count = static_cast<int32_t>(frames.size());
    map.frames = std::move(frames);
    // Its effect is already in the frames' texture coordinates; left attached, it would apply a
    // second time.
    if (texture_transform)
        map.remove_controller(texture_transform);
    // A quaternion holds the sine and cosine of half the angle; 0.78539816 is a quarter of pi, so
    // this is a turn of 90 degrees about x.
    t.set_rotation({std::sin(0.78539816f), 0, 0, std::cos(0.78539816f)});
    object.kind = Object::draws_sprite;
}

} // namespace

io::IStream& read_vertex(io::IStream& in, Mesh::Vertex& vertex)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    in.read_f32_le(vertex.x);
    in.read_f32_le(vertex.y);
    in.read_f32_le(vertex.z);
    in.read_f32_le(vertex.u);
    in.read_f32_le(vertex.v);
    in.read_u32_le(vertex.color);
    return in;
}

// Versions 0 and 1 store 32-bit indices, later ones 16-bit. Version 0 has no stored centre, so it
// is computed from the vertices, which must therefore be read first.
io::IStream& read_mesh(io::IStream& in, Mesh& mesh)
{
    int32_t version = 0;
    in.read_i32_le(version);
    check_version("mesh", version, newest_mesh_version);
    mesh.indices.clear();
    read_indices(in, version <= 1, mesh.indices);
    mesh.vertices.clear();
    read_vertices(in, mesh.vertices);
    if (version > 0)
        read_vector(in, mesh.center);
    else
        mesh.center = box_center(mesh.vertices, mesh.center);
    // A cut stream leaves short lists that would fail the check, so it is reported through the
    // stream's state and not as damaged content.
    if (in.good())
        check_indices(mesh.indices, mesh.vertices.size(), "mesh");
    return in;
}

// Appends to the morph's lists without clearing them, so it expects a fresh morph such as
// read_object provides. A version of 0 or less has no body and leaves the morph as it was.
io::IStream& read_mesh_morph(io::IStream& in, MeshMorph& morph)
{
    int32_t version = 0;
    in.read_i32_le(version);
    check_version("morph", version, newest_morph_version);
    if (version <= 0 || !in.good())
        return in;
    const int32_t targets = read_count(in, "morph target", 4);
    for (int32_t i = 0; i < targets && in.good(); ++i) {
        morph.targets.emplace_back();
        read_vertices(in, morph.targets.back());
    }
    morph.target_track.load(in);
    read_indices(in, version <= 2, morph.indices);
    if (version > 1) {
        const int32_t centers = read_count(in, "morph centre", 12);
        for (int32_t i = 0; i < centers && in.good(); ++i) {
            morph.target_centers.emplace_back();
            read_vector(in, morph.target_centers.back());
        }
    } else {
        for (auto it = morph.targets.rbegin(); it != morph.targets.rend(); ++it)
            morph.target_centers.push_back(box_center(*it, {}));
    }
    morph.load_controllers(in);
    // One index list serves all targets, so they must have the same number of vertices; checking
    // the indices against the first target then covers the others.
    if (in.good() && !morph.targets.empty()) {
        const size_t n = morph.targets.front().size();
        for (const auto& t : morph.targets)
            if (t.size() != n)
                refuse("read_mesh_morph",
                       "morph targets of " + std::to_string(n) + " and " + std::to_string(t.size()) + " vertices");
        check_indices(morph.indices, n, "morph");
    } else if (in.good() && !morph.indices.empty()) {
        refuse("read_mesh_morph", "morph indices without targets");
    }
    return in;
}

// Versions 0 and 1 store bare frame names, whose coordinates and sizes stay 0; later ones store
// full frames. The wrap flags exist from version 1 on, and version 0 wraps both ways.
io::IStream& read_map(io::IStream& in, Map& map)
{
    int32_t version = 0;
    in.read_i32_le(version);
    check_version("map", version, newest_map_version);
    in.read_string(map.texture_name);
    if (version > 1) {
        const int32_t count = read_count(in, "frame", 40);
        for (int32_t i = 0; i < count && in.good(); ++i) {
            map.frames.emplace_back();
            Map::Frame& f = map.frames.back();
            int32_t frame_version = 0;
            in.read_i32_le(frame_version);
            in.read_string(f.name);
            in.read_f32_le(f.top_left_u);
            in.read_f32_le(f.top_left_v);
            in.read_f32_le(f.bottom_right_u);
            in.read_f32_le(f.bottom_right_v);
            in.read_i32_le(f.width);
            in.read_i32_le(f.height);
            in.read_i32_le(f.offset_x);
            in.read_i32_le(f.offset_y);
            // Frames of version 1 carry 16 further bytes that the model does not keep. They must
            // still be consumed, or the next frame would start in the wrong place.
            if (frame_version == 1) {
                uint8_t skipped[16];
                in.read(skipped, sizeof skipped);
            }
        }
    } else {
        const int32_t count = read_count(in, "frame name", 4);
        for (int32_t i = 0; i < count && in.good(); ++i) {
            map.frames.emplace_back();
            in.read_string(map.frames.back().name);
        }
    }
    if (version >= 1) {
        in.read_bool(map.wrap_u);
        in.read_bool(map.wrap_v);
    } else {
        map.wrap_u = map.wrap_v = true;
    }
    map.load_controllers(in);
    return in;
}

io::IStream& read_material(io::IStream& in, Material& material)
{
    int32_t version = 0;
    in.read_i32_le(version);
    check_version("material", version, newest_material_version);
    // Below version 6 the material itself holds the texture name; from then on it comes with the
    // map records at the end.
    if (version < 6)
        in.read_string(material.maps[0].texture_name);
    in.read_f32_le(material.alpha);
    if (in.good() && !std::isfinite(material.alpha))
        refuse("read_material", "a material alpha that is not a number");
    material.blend_mode = 0;
    if (version >= 1) {
        in.read_i32_le(material.blend_mode);
        // Before version 3 a blend mode outside 0 to 2 falls back to 0; from version 3 the value
        // is kept as stored.
        if (version < 3 && (material.blend_mode < 0 || material.blend_mode > 2))
            material.blend_mode = 0;
    }
    if (version >= 2 && version <= 5) {
        material.maps[0].frames.clear();
        const int32_t count = read_count(in, "frame name", 4);
        for (int32_t i = 0; i < count && in.good(); ++i) {
            material.maps[0].frames.emplace_back();
            in.read_string(material.maps[0].frames.back().name);
        }
    }
    material.load_controllers(in);
    if (version >= 4) {
        // Four words are stored but the first is only consumed: red, green and blue come from c[1]
        // to c[3], and the colour's alpha keeps its earlier value.
        int32_t c[4] = {0, 0, 0, 0};
        for (int32_t& v : c)
            in.read_i32_le(v);
        // Colour channels beyond 0..255 are taken at the nearest end, as the packed colour would.
        material.diffuse_color.mRed = std::clamp(c[1], 0, 255);
        material.diffuse_color.mGreen = std::clamp(c[2], 0, 255);
        material.diffuse_color.mBlue = std::clamp(c[3], 0, 255);
    } else {
        material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    }
    if (version >= 5)
        in.read_bool(material.two_sided);
    else
        material.two_sided = true;
    if (version >= 6) {
        read_map(in, material.maps[0]);
        read_map(in, material.maps[1]);
    } else {
        // Older materials kept the texture controllers on themselves: they move to the base map.
        const std::vector<g::ControllerPtr> list = material.controllers();
        // The loop walks a copy, since remove_controller changes the material's own list. The copy
        // also keeps each controller alive during the move, and convert_sprite later looks for
        // these controllers on the base map.
        for (const auto& c : list) {
            if (dynamic_cast<TextureTransformationController*>(c.get()) ||
                dynamic_cast<TextureAnimationController*>(c.get()) ||
                dynamic_cast<DiscreteTextureTransformationController*>(c.get())) {
                material.maps[0].add_controller(c);
                material.remove_controller(c.get());
            }
        }
    }
    return in;
}

// The controllers stand before the fog's own fields in the stream, whereas a map has them last.
io::IStream& read_fog(io::IStream& in, Fog& fog)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    fog.load_controllers(in);
    in.read_bool(fog.enabled);
    in.read_f32_le(fog.density);
    uint32_t c = 0;
    in.read_u32_le(c);
    fog.color = Sexy::Color::FromInt(c);
    return in;
}

io::IStream& read_object(io::IStream& in, Object& object)
{
    // Starting from a new Object drops everything read before, which the appending readers below
    // rely on. read_mesh writes through object.mesh, so the constructor has to supply a mesh.
    object = Object();
    int32_t version = 0;
    in.read_i32_le(version);
    if (!in.good())
        return in;
    check_version("object", version, newest_object_version);
    read_mesh(in, *object.mesh);
    read_mesh_morph(in, object.morph);
    read_material(in, object.material);
    object.transformation.load(in);
    g::DiscreteTransformationController old_sprite;
    bool sprite = false;
    // Versions 1 to 6 store the sprite controller and its flag for every object, so both are read
    // even when the object is no sprite.
    if (version >= 1 && version < 7) {
        old_sprite.load(in);
        in.read_bool(sprite);
    }
    // Versions 2 to 5 hold a single optional visibility controller; from version 6 it is replaced
    // by a value and a whole controller list.
    if (version >= 2 && version <= 5) {
        std::shared_ptr<g::Controller> visibility;
        io::load_shared_ptr(in, visibility);
        if (visibility)
            object.add_controller(visibility);
    }
    if (version >= 3) {
        in.read_i32_le(object.depth_bias);
        in.read_string(object.parent_node);
    }
    if (version >= 4)
        in.read_string(object.tag);
    if (version >= 5) {
        in.read_i32_le(object.kind);
    } else {
        // Without a stored kind, the filled index list decides. The mesh wins when both are
        // filled: 6 mesh indices and 3 morph indices give draws_mesh.
        object.kind = !object.mesh->indices.empty()   ? Object::draws_mesh
                      : !object.morph.indices.empty() ? Object::draws_morph
                                                      : Object::draws_nothing;
    }
    if (version >= 6) {
        in.read_f32_le(object.visibility);
        if (in.good() && !std::isfinite(object.visibility))
            refuse("read_object", "an object visibility that is not a number");
        object.load_controllers(in);
    }
    // This must come last: it uses the mesh, the transformation and the controllers already moved
    // to the base map, and it overrides the kind set above.
    if (version < 7 && sprite && in.good())
        convert_sprite(object, old_sprite);
    return in;
}

io::IStream& read_named_nodes(io::IStream& in, std::map<std::string, g::TransformationController>& nodes)
{
    nodes.clear();
    const int32_t count = read_count(in, "node", 8);
    for (int32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        if (!in.good())
            break;
        g::TransformationController scratch;
        scratch.load(in);
        if (!in.good())
            break;
        // A node is stored only once it was read whole; when a name repeats, the last one wins.
        nodes[name] = scratch;
    }
    return in;
}

io::IStream& read_cameras(io::IStream& in, std::map<std::string, std::shared_ptr<Camera>>& cameras)
{
    cameras.clear();
    const int32_t count = read_count(in, "camera", 8);
    for (int32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        if (!in.good())
            break;
        std::shared_ptr<Camera> camera;
        io::load_shared_ptr(in, camera);
        if (!in.good())
            break;
        cameras[name] = camera;
    }
    return in;
}

io::IStream& read_animation(io::IStream& in, Animation& animation)
{
    register_animation_classes();
    animation.reset();
    int32_t version = 0;
    in.read_i32_le(version);
    if (!in.good())
        return in;
    check_version("animation", version, newest_animation_version);
    if (version < 0)
        refuse("read_animation", "animation version " + std::to_string(version));
    int32_t count = 0;
    in.read_i32_le(count);
    // Each object takes at least its 4-byte version word, so a count of 100 needs 400 bytes left.
    // The product is formed in 64 bits so that it cannot overflow, and a negative remaining()
    // skips the test.
    if (count < 0 || (in.remaining() >= 0 && static_cast<int64_t>(count) * 4 > in.remaining()))
        refuse("read_animation", "object count " + std::to_string(count));
    animation.flat_time = -1;
    for (int32_t i = 0; i < count && in.good(); ++i) {
        // The object joins the list before it is read, so a stream failing inside it leaves a
        // partly filled last object.
        animation.objects.push_back(std::make_shared<Object>());
        read_object(in, *animation.objects.back());
    }
    if (version > 0)
        read_named_nodes(in, animation.named_nodes);
    // Version 2 stores at most one camera and no name or track. It is registered as camera_1, with
    // a track whose one key at time 0 selects it.
    if (version == 2) {
        bool has_camera = false;
        in.read_bool(has_camera);
        if (has_camera && in.good()) {
            auto camera = std::make_shared<Camera>();
            animation.cameras["camera_1"] = camera;
            camera->load(in);
            if (!animation.camera_track)
                animation.camera_track = std::make_shared<g::DiscreteStringTrack>();
            animation.camera_track->insert("camera_1", 0);
            animation.camera_track->end_time = 0;
            // Reads the first key, so the insert above has to come before it.
            animation.camera_track->start_time = animation.camera_track->keys.begin()->time;
        }
    }
    if (version > 2) {
        read_cameras(in, animation.cameras);
        io::load_shared_ptr(in, animation.camera_track);
    }
    if (version > 3)
        in.read_bool(animation.has_camera_path);
    if (version >= 6) {
        in.read_i32_le(animation.reserved_a);
        in.read_i32_le(animation.reserved_b);
    }
    if (version >= 7)
        read_fog(in, animation.fog);
    return in;
}

} // namespace tovak::popcap::a3d
