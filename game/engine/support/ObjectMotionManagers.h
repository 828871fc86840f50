#pragma once
// The scene's rotation and drop managers (least forms): they animate nothing yet; each writes the
// block of an idle manager and reads a stored block, whose rotations and drops a load finishes at
// once (the least scene objects have no angle or position to set, so the entries are dropped).
namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class RotateObjectsManager {
public:
    void update(float elapsed) { (void)elapsed; }
    void clear() {}
    void save(io::OStream& out) const; // version 0, no entries
    void load(io::IStream& in);
};

class DropObjectsManager {
public:
    void update(float elapsed) { (void)elapsed; }
    void clear() {}
    void save(io::OStream& out) const; // version 0, no entries
    void load(io::IStream& in);
};

} // namespace tovak::popcap_game::kr_engine
