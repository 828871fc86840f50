#pragma once
// Our own writer of .a3d animations, for test fixtures and demo content: it writes an animation
// model as the reader reads it, each record at a chosen version. The game never writes .a3d files.
#include "animation/Model.h"
#include "animation/Writer.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Registry1.h"

#include <string>

namespace a3dwriter {

struct Versions {
    int32_t animation = 7;
    int32_t object = 7;
    int32_t mesh = 2;
    int32_t morph = 3;
    int32_t material = 6;
    int32_t map = 2;
    // The stream header ("tovak::io::Stream" and the options word). Without it a reader takes the
    // stream as legacy: factory references by name length and no record lengths, which only a
    // LegacyOStream writes.
    bool header = true;
    // Written as every object's old sprite controller, with the sprite flag (object versions 1..6).
    const tovak::g::DiscreteTransformationController* old_sprite = nullptr;
};

// An output stream in the form a headerless (legacy) stream is read in.
class LegacyOStream : public tovak::io::OStream {
public:
    explicit LegacyOStream(std::streambuf* buffer);

private:
    tovak::io::Registry1 registry_;
};

using namespace tovak::popcap::a3d;

void write_animation(tovak::io::OStream& out, const Animation& animation, const Versions& v = {});
void write_object(tovak::io::OStream& out, const Object& object, const Versions& v = {});
void write_material(tovak::io::OStream& out, const Material& material, const Versions& v = {});
void write_map(tovak::io::OStream& out, const Map& map, int32_t version = 2);
void write_fog(tovak::io::OStream& out, const Fog& fog);

// The whole file in memory; without the header, in a LegacyOStream.
std::string animation_bytes(const Animation& animation, const Versions& v = {});

} // namespace a3dwriter
