#pragma once
// The slot objects of items: one taken from a scene, and one whose settings live in the common
// scene (a global item).
#include "game/play/inventory/InventorySlotGameObject.h"

namespace tovak::popcap_game::kr_engine {

class InventoryItemSceneObject;

class InventoryItemGameObject : public InventorySlotGameObject {
public:
    InventoryItemGameObject() = default; // the saved-game factory's
    // The item's scene is the one it is in now (empty when in none).
    explicit InventoryItemGameObject(std::shared_ptr<InventoryItemSceneObject> item);

    // Version 0, the slot object's form, the scene, the item as a shared reference.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryItemGameObject"; }

    BasicStrDup scene_name() const override { return scene_; }
    BasicStrDup sub_scene() const override;
    BasicStrDup item_name() const override;
    BasicStrDup slot_name() const override;
    BasicStrDup property_path() const override;

    const std::shared_ptr<InventoryItemSceneObject>& item() const { return item_; }

private:
    BasicStrDup scene_;
    std::shared_ptr<InventoryItemSceneObject> item_;
    // The item's name, interned once per item object (a scene object keeps its name for life; the
    // slot look-ups ask for it on every slot).
    mutable BasicStrDup item_name_;
    mutable const InventoryItemSceneObject* named_item_ = nullptr;
};

class GlobalInventoryItemGameObject : public InventoryItemGameObject {
public:
    using InventoryItemGameObject::InventoryItemGameObject;

    // Version 0, then the item's form.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::GlobalInventoryItemGameObject";
    }

    BasicStrDup scene_name() const override; // "common_scene", whatever was saved
    BasicStrDup property_path() const override;
};

} // namespace tovak::popcap_game::kr_engine
