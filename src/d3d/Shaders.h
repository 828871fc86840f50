#pragma once
// The groundwork for programmable shaders: the shader key, the saveable dictionary from keys to
// shader pairs, the per-device holder of shader parameters and the register layout of the shader
// constants. Nothing draws with a shader: every drawing path uses the fixed-function pipeline.
#include "tovak/io/Object.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tovak::g::d3d {

class Device;

// Fifteen words, saved and compared as three groups (five, eight, two); all zero by default.
class ShaderType : public io::Object {
public:
    static constexpr size_t word_count = 15;

    ShaderType() = default;
    ShaderType(const ShaderType&) = default;
    ShaderType& operator=(const ShaderType&) = default;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override; // a short stream ends in the stream's failure

    std::array<uint32_t, word_count> words{};

    // Unsigned lexicographic order over the fifteen words.
    bool operator<(const ShaderType& other) const { return words < other.words; }
    bool operator==(const ShaderType& other) const { return words == other.words; }
};

// A vertex and pixel shader made for one key; this system makes none.
class ShaderPair : public io::Object {
public:
    void save(io::OStream&) const override {}
    void load(io::IStream&) override {}
    const char* class_name() const override { return "class tovak::g::d3d::ShaderPair"; }
};

class ShadersDictionary : public io::Object {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override; // a stream that turns bad stops the entries

    std::map<ShaderType, std::shared_ptr<ShaderPair>> pairs;
};

class ShadersProcessor;

struct ShaderRecord {
    Device* device = nullptr;
    ShadersProcessor* processor = nullptr;
    ShaderType key;
};

// The shader parameters of one device (not saved).
class ShadersProcessor {
public:
    static constexpr size_t bone_count = 48;
    using Matrix = std::array<float, 16>;
    using Vector = std::array<float, 4>;

    explicit ShadersProcessor(Device* device);

    Device* device = nullptr;
    std::array<Matrix, bone_count> bones{};
    ShaderType key;
    std::vector<ShaderRecord> records;
    uint8_t light_enabled = 0; // one bit per light, eight lights
    std::array<Vector, 6> parameters{};
};

// One global shader constant: its short name, its declaration, its type and first register.
struct ShaderConstant {
    const char* name;
    const char* declaration;
    const char* type;
    int32_t register_index;
    bool array;
};

// The fixed layout: the per-vertex ("pvl") and per-pixel ("ppl") lighting constants, the eye, the
// transforms and the 48 bones in registers 64-255.
const std::vector<ShaderConstant>& shader_constants();

} // namespace tovak::g::d3d
