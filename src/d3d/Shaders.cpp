/*
 * Saves and loads shader keys and the dictionary that maps them to shader pairs, and sets up the
 * starting parameters and the constant register table. Each saved object begins with a version
 * byte that loading reads and ignores, so the field order must stay as it is for old streams to
 * load.
 */
#include "d3d/Shaders.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::g::d3d {

namespace {
// Pairs come back from streams by their class name.
Factory<ShaderPair> g_pair_factory("class tovak::g::d3d::ShaderPair");
} // namespace

void ShaderType::save(io::OStream& out) const
{
    out.write_u8(0); // version
    for (uint32_t word : words)
        out.write_u32_le(word);
}

// The stream is tested once, after all the words, so the key may be partly overwritten when the
// failure is raised.
void ShaderType::load(io::IStream& in)
{
    uint8_t version = 0;
    in.read_u8(version); // any version reads the same words
    for (uint32_t& word : words)
        in.read_u32_le(word);
    if (!in.good())
        in.throw_failure_(nullptr);
}

void ShadersDictionary::save(io::OStream& out) const
{
    out.write_u8(0); // version
    out.write_u32_le(static_cast<uint32_t>(pairs.size()));
    for (const auto& [key, pair] : pairs) {
        key.save(out);
        io::save_shared_ptr(out, pair);
    }
}

// Replaces the present contents. Entries read before the stream turned bad stay in the map, and a
// repeated key keeps the last pair.
void ShadersDictionary::load(io::IStream& in)
{
    uint8_t version = 0;
    in.read_u8(version);
    pairs.clear();
    uint32_t count = 0;
    in.read_u32_le(count);
    // Testing the stream here stops a damaged, huge count from running on past the end of the
    // data.
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        ShaderType key;
        key.load(in);
        std::shared_ptr<ShaderPair> pair;
        io::load_shared_ptr(in, pair);
        if (!in.good())
            break;
        pairs[key] = std::move(pair);
    }
}

// The first record stores this processor's own address, so the processor must stay where it was
// constructed.
ShadersProcessor::ShadersProcessor(Device* owner)
    : device(owner), records{ShaderRecord{owner, this, ShaderType()}},
      parameters{{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}, {-1, 0, 0, 0}, {1, 1, 1, 0}}}
{}

// A float4x4 fills four registers: world_view_projection takes 0-3, which is why light_ambient
// starts at 4. An index may appear twice, as 5 does for pvl_dir and ppl_dir, because Direct3D 9
// keeps separate constant registers for vertex and pixel shaders. The 48 in the bones entry has to
// match ShadersProcessor::bone_count.
const std::vector<ShaderConstant>& shader_constants()
{
    static const std::vector<ShaderConstant> table = {
        {"light_ambient", "light_ambient", "float4", 4, false},
        {"pvl_pos", "pvl_position", "float4", 5, false},
        {"pvl_dir", "pvl_direction", "float4", 6, false},
        {"pvl_att", "pvl_attenuation", "float4", 7, false},
        {"pvl_diff", "pvl_diffuse", "float4", 8, false},
        {"pvl_spec", "pvl_specular", "float4", 9, false},
        {"pvl_spot", "pvl_spot", "float4", 10, false},
        {"ppl_pos", "ppl_position", "float4", 4, false},
        {"ppl_dir", "ppl_direction", "float4", 5, false},
        {"ppl_att", "ppl_attenuation", "float4", 6, false},
        {"ppl_diff", "ppl_diffuse", "float4", 7, false},
        {"ppl_spec", "ppl_specular", "float4", 8, false},
        {"ppl_spot", "ppl_spot", "float4", 9, false},
        {"v_eye_direction", "v_eye_direction", "float4", 54, false},
        {"p_eye_direction", "p_eye_direction", "float4", 17, false},
        {"v_eye_position", "v_eye_position", "float4", 55, false},
        {"p_eye_position", "p_eye_position", "float4", 18, false},
        {"world_view_projection", "world_view_proj", "float4x4", 0, false},
        {"inp_texture_transform", "inp_texture_transform", "float4x4", 56, false},
        {"bones", "bones[48]", "float4x4", 64, true},
    };
    return table;
}

} // namespace tovak::g::d3d
