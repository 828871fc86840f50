/*
 * Writes an animation as a binary stream, from the top down: the animation record calls the object
 * writer, which calls the material writer, which calls the map writer. Object, material and map
 * records begin with their version, and the comparisons after it decide which fields follow. The
 * fields carry no names, so the order of the writes is the format itself. animation_bytes is the
 * way in that also picks the stream to suit the header setting.
 */
#include "a3d/A3dWriter.h"

#include "animation/Factories.h"
#include "tovak/io/RefsPtrIo.h"

#include <sstream>

namespace a3dwriter {

namespace {

// The short form of a frame list: a count and the names, without rectangles or sizes. Maps below
// version 2 and materials of versions 2 to 5 use it.
void write_names(tovak::io::OStream& out, const std::vector<Map::Frame>& frames)
{
    out.write_i32_le(static_cast<int32_t>(frames.size()));
    for (const Map::Frame& f : frames)
        out.write_string(f.name);
}

} // namespace

// Version 0 has frame names only, version 1 adds the wrap flags, and version 2 replaces the names
// with full frame records. The controllers come last in each.
void write_map(tovak::io::OStream& out, const Map& map, int32_t version)
{
    out.write_i32_le(version);
    out.write_string(map.texture_name);
    if (version > 1) {
        out.write_i32_le(static_cast<int32_t>(map.frames.size()));
        for (const Map::Frame& f : map.frames) {
            out.write_i32_le(2);
            out.write_string(f.name);
            out.write_f32_le(f.top_left_u);
            out.write_f32_le(f.top_left_v);
            out.write_f32_le(f.bottom_right_u);
            out.write_f32_le(f.bottom_right_v);
            out.write_i32_le(f.width);
            out.write_i32_le(f.height);
            out.write_i32_le(f.offset_x);
            out.write_i32_le(f.offset_y);
        }
    } else {
        write_names(out, map.frames);
    }
    if (version >= 1) {
        out.write_bool(map.wrap_u);
        out.write_bool(map.wrap_v);
    }
    map.save_controllers(out);
}

// Below version 6 the base map's texture name, and from version 2 its frame names, sit in the
// material itself, and the second map is not written. From version 6 both maps follow as records
// of their own, and only then does v.map have an effect.
void write_material(tovak::io::OStream& out, const Material& material, const Versions& v)
{
    const int32_t version = v.material;
    out.write_i32_le(version);
    if (version < 6)
        out.write_string(material.maps[0].texture_name);
    out.write_f32_le(material.alpha);
    if (version >= 1)
        out.write_i32_le(material.blend_mode);
    if (version >= 2 && version <= 5)
        write_names(out, material.maps[0].frames);
    if (version >= 6) {
        material.save_controllers(out);
    } else {
        // Older materials carry the base map's controllers themselves.
        std::vector<tovak::g::ControllerPtr> list = material.controllers();
        for (const auto& c : material.maps[0].controllers())
            list.push_back(c);
        // The count goes out before the entries, so both loops must skip the same ones. Of three
        // controllers, one null and one not persistent, the count is 1 and one object follows.
        int32_t count = 0;
        for (const auto& c : list)
            count += c && c->is_persistent();
        out.write_i32_le(count);
        for (const auto& c : list)
            if (c && c->is_persistent())
                out.save_object(c.get(), c->class_name());
    }
    if (version >= 4) {
        // The first word is not read back: the colour's alpha goes there.
        out.write_i32_le(material.diffuse_color.mAlpha);
        out.write_i32_le(material.diffuse_color.mRed);
        out.write_i32_le(material.diffuse_color.mGreen);
        out.write_i32_le(material.diffuse_color.mBlue);
    }
    if (version >= 5)
        out.write_bool(material.two_sided);
    if (version >= 6) {
        write_map(out, material.maps[0], v.map);
        write_map(out, material.maps[1], v.map);
    }
}

// Starts with a constant 0, as Versions has no field for fog. The colour is packed into one 32-bit
// word, unlike the four words of a material's colour.
void write_fog(tovak::io::OStream& out, const Fog& fog)
{
    out.write_i32_le(0);
    fog.save_controllers(out);
    out.write_bool(fog.enabled);
    out.write_f32_le(fog.density);
    out.write_u32_le(static_cast<uint32_t>(fog.color.ToInt()));
}

// The mesh is dereferenced without a test, so every object must have one; parse_description gives
// each object an empty mesh at the start.
void write_object(tovak::io::OStream& out, const Object& object, const Versions& v)
{
    const int32_t version = v.object;
    out.write_i32_le(version);
    write_mesh(out, *object.mesh, v.mesh);
    write_mesh_morph(out, object.morph, v.morph);
    write_material(out, object.material, v);
    object.transformation.save(out);
    // The controller is written whether or not a sprite was given, with a default one filling the
    // place, so the layout stays the same and the flag after it tells the two apart.
    if (version >= 1 && version < 7) {
        if (v.old_sprite)
            v.old_sprite->save(out);
        else
            tovak::g::DiscreteTransformationController().save(out);
        out.write_bool(v.old_sprite != nullptr);
    }
    // An empty pointer holds this field's place. Version 3, for example, has the sprite
    // controller, its flag, this pointer, the depth bias and the parent node, but no tag.
    if (version >= 2 && version <= 5)
        tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::g::Controller>());
    if (version >= 3) {
        out.write_i32_le(object.depth_bias);
        out.write_string(object.parent_node);
    }
    if (version >= 4)
        out.write_string(object.tag);
    if (version >= 5)
        out.write_i32_le(object.kind);
    if (version >= 6) {
        out.write_f32_le(object.visibility);
        object.save_controllers(out);
    }
}

// A caller that turns the header off must also pass a LegacyOStream, as this function does not
// check the pairing. The classes are registered before anything is saved.
void write_animation(tovak::io::OStream& out, const Animation& animation, const Versions& v)
{
    register_animation_classes();
    if (v.header)
        out.write_header();
    const int32_t version = v.animation;
    out.write_i32_le(version);
    out.write_i32_le(static_cast<int32_t>(animation.objects.size()));
    for (const auto& o : animation.objects)
        write_object(out, *o, v);
    if (version > 0) {
        out.write_i32_le(static_cast<int32_t>(animation.named_nodes.size()));
        for (const auto& [name, node] : animation.named_nodes) {
            out.write_string(name);
            node.save(out);
        }
    }
    // Version 2 has room for one camera, without its name or the camera track. With two cameras it
    // writes true and the first in the container's order; with none, just false.
    if (version == 2) {
        const auto first = animation.cameras.begin();
        out.write_bool(first != animation.cameras.end());
        if (first != animation.cameras.end())
            first->second->save(out);
    }
    // From version 3 all cameras go out with their names, and the camera track follows even when
    // there are no cameras.
    if (version > 2) {
        out.write_i32_le(static_cast<int32_t>(animation.cameras.size()));
        for (const auto& [name, camera] : animation.cameras) {
            out.write_string(name);
            tovak::io::save_shared_ptr(out, camera);
        }
        tovak::io::save_shared_ptr(out, animation.camera_track);
    }
    if (version > 3)
        out.write_bool(animation.has_camera_path);
    if (version >= 6) {
        out.write_i32_le(animation.reserved_a);
        out.write_i32_le(animation.reserved_b);
    }
    if (version >= 7)
        write_fog(out, animation.fog);
}

// The stream base is virtual: this class, as the most derived one, binds the buffer.
LegacyOStream::LegacyOStream(std::streambuf* buffer) : tovak::io::Stream(buffer), tovak::io::OStream(buffer)
{
    // The registry is a member and is constructed after the stream bases, so it is attached here
    // in the body. The next line clears just the record length option and keeps the others.
    set_registry(&registry_);
    set_options(options() & ~uint32_t(option_lengths));
}

std::string animation_bytes(const Animation& animation, const Versions& v)
{
    // Declared outside the branches, so the buffer outlives either stream and is read after that
    // stream is destroyed.
    std::stringbuf buf;
    if (v.header) {
        tovak::io::OStream out(&buf);
        write_animation(out, animation, v);
    } else {
        LegacyOStream out(&buf);
        write_animation(out, animation, v);
    }
    return buf.str();
}

} // namespace a3dwriter
