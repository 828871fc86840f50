#pragma once
// The mesh records as the animation reader reads them, at a chosen version: the stored video
// controller writes its entries' meshes through them, and our .a3d writer its whole animations.
#include "animation/Model.h"
#include "animation/Reader.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap::a3d {

void write_vertex(io::OStream& out, const Mesh::Vertex& vertex);
void write_mesh(io::OStream& out, const Mesh& mesh, int32_t version = newest_mesh_version);
void write_mesh_morph(io::OStream& out, const MeshMorph& morph, int32_t version = newest_morph_version);

} // namespace tovak::popcap::a3d
