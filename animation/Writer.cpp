/*
 * Writes meshes and their morphs in the layout of a requested version. The version word goes first
 * and decides the index width and which later fields exist, so the order and the version tests
 * must agree with the reader's.
 */
#include "animation/Writer.h"

namespace tovak::popcap::a3d {

namespace {

// Wide indices take four bytes, narrow ones two with the low byte first: 0x1234 is written as 34
// 12.
void write_indices(io::OStream& out, const std::vector<uint16_t>& indices, bool wide)
{
    out.write_i32_le(static_cast<int32_t>(indices.size()));
    for (uint16_t i : indices) {
        if (wide) {
            out.write_u32_le(i);
        } else {
            out.write_u8(static_cast<uint8_t>(i & 0xFF));
            out.write_u8(static_cast<uint8_t>(i >> 8));
        }
    }
}

void write_vertices(io::OStream& out, const std::vector<Mesh::Vertex>& vertices)
{
    out.write_i32_le(static_cast<int32_t>(vertices.size()));
    for (const Mesh::Vertex& v : vertices)
        write_vertex(out, v);
}

void write_vector(io::OStream& out, const g::Vector3f& v)
{
    out.write_f32_le(v.x);
    out.write_f32_le(v.y);
    out.write_f32_le(v.z);
}

} // namespace

void write_vertex(io::OStream& out, const Mesh::Vertex& v)
{
    // A leading zero word precedes every vertex, making it 28 bytes long.
    out.write_i32_le(0);
    out.write_f32_le(v.x);
    out.write_f32_le(v.y);
    out.write_f32_le(v.z);
    out.write_f32_le(v.u);
    out.write_f32_le(v.v);
    out.write_u32_le(v.color);
}

void write_mesh(io::OStream& out, const Mesh& mesh, int32_t version)
{
    out.write_i32_le(version);
    write_indices(out, mesh.indices, version <= 1);
    write_vertices(out, mesh.vertices);
    // The centre exists from version 1 on.
    if (version > 0)
        write_vector(out, mesh.center);
}

void write_mesh_morph(io::OStream& out, const MeshMorph& morph, int32_t version)
{
    out.write_i32_le(version);
    // Version 0 is the version word alone: targets, track and controllers are not written.
    if (version <= 0)
        return;
    out.write_i32_le(static_cast<int32_t>(morph.targets.size()));
    for (const auto& t : morph.targets)
        write_vertices(out, t);
    morph.target_track.save(out);
    // Morphs keep wide indices up to version 2, one version longer than plain meshes do.
    write_indices(out, morph.indices, version <= 2);
    if (version > 1) {
        out.write_i32_le(static_cast<int32_t>(morph.target_centers.size()));
        for (const auto& c : morph.target_centers)
            write_vector(out, c);
    }
    morph.save_controllers(out);
}

} // namespace tovak::popcap::a3d
