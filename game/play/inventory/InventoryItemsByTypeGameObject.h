#pragma once
// The slot object of a kind that the list of objects to collect by type gathers: its names are the
// kind's type name, and the by-type renderable reads the counts through the kind.
#include "game/play/inventory/InventorySlotGameObject.h"

namespace tovak::popcap_game::kr_engine {

class ItemsByType;

class InventoryItemsByTypeGameObject : public InventorySlotGameObject {
public:
    InventoryItemsByTypeGameObject() = default; // the saved-game factory's
    InventoryItemsByTypeGameObject(const std::string& scene, std::shared_ptr<ItemsByType> items_by_type);

    // Version 0, the slot object's form, the scene, the kind as a shared reference.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::InventoryItemsByTypeGameObject";
    }

    BasicStrDup scene_name() const override { return scene_; }
    BasicStrDup sub_scene() const override { return BasicStrDup(std::string()); }
    BasicStrDup item_name() const override;
    BasicStrDup slot_name() const override { return item_name(); }
    BasicStrDup property_path() const override;

    const std::shared_ptr<ItemsByType>& items_by_type() const { return items_by_type_; }

private:
    BasicStrDup scene_;
    std::shared_ptr<ItemsByType> items_by_type_;
};

} // namespace tovak::popcap_game::kr_engine
