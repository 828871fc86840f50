#pragma once
// This title's inventory: the sibling title's inventory, open from the moment it joins a game.
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"

namespace tovak::popcap_game::velmora {

class VLInventoryGameObject : public kr_engine::Ferrowick3InventoryGameObject {
public:
    VLInventoryGameObject();
    ~VLInventoryGameObject() override;

    // A version word (0), then the sibling inventory's form; any version is read, and a cut form
    // fails the stream.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::velmora::VLInventoryGameObject"; }
    // The slots' objects join the game, then the inventory opens.
    void added() override;
};

} // namespace tovak::popcap_game::velmora
