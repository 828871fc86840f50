#pragma once
// The base of the engine's scene objects: the game logic's scene object with a start hook, which
// its start calls. It has no data; its saved block is one int32 0.
#include "game/logic/ObjectTree.h"

namespace tovak::popcap_game::kr_engine {

class KRSceneObject : public logic::BaseSceneObject {
public:
    void start() override { on_start(); }
    virtual void on_start() {}

protected:
    static void save_block(io::OStream& out);
    static void load_block(io::IStream& in);
};

} // namespace tovak::popcap_game::kr_engine
