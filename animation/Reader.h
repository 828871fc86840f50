#pragma once
// The readers of .a3d animations: an object stream holding one animation record. Every version
// of every record reads; a record newer than the reader knows, an index or count that does not fit
// the data, or a cut file is refused with tovak::Exception (or the stream's failure).
#include "animation/Model.h"
#include "tovak/io/IStream.h"

#include <map>
#include <memory>
#include <string>

namespace tovak::popcap::a3d {

// The newest record versions this reader knows.
constexpr int32_t newest_animation_version = 7;
constexpr int32_t newest_object_version = 7;
constexpr int32_t newest_mesh_version = 2;
constexpr int32_t newest_morph_version = 3;
constexpr int32_t newest_material_version = 6;
constexpr int32_t newest_map_version = 2;

io::IStream& read_animation(io::IStream& in, Animation& animation);
io::IStream& read_object(io::IStream& in, Object& object);
io::IStream& read_mesh(io::IStream& in, Mesh& mesh);
io::IStream& read_mesh_morph(io::IStream& in, MeshMorph& morph);
io::IStream& read_material(io::IStream& in, Material& material);
io::IStream& read_map(io::IStream& in, Map& map);
io::IStream& read_fog(io::IStream& in, Fog& fog);
io::IStream& read_named_nodes(io::IStream& in, std::map<std::string, g::TransformationController>& nodes);
io::IStream& read_cameras(io::IStream& in, std::map<std::string, std::shared_ptr<Camera>>& cameras);
io::IStream& read_vertex(io::IStream& in, Mesh::Vertex& vertex);

} // namespace tovak::popcap::a3d
