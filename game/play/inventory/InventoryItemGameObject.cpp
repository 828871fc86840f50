/*
 * Ties an inventory slot to one scene item and works out the path its settings are read from. The
 * scene name is copied at construction and saved beside the item, while the sub-scene, name and
 * slot name are taken from the item when asked. The global variant answers with the common scene
 * and an inventory path instead, and wraps the base form in a version block of its own.
 */
#include "game/play/inventory/InventoryItemGameObject.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/InventoryItemSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

InventoryItemGameObject::InventoryItemGameObject(std::shared_ptr<InventoryItemSceneObject> item)
    : item_(std::move(item))
{
    if (item_ && item_->owner())
        scene_ = BasicStrDup(item_->scene_name());
}

void InventoryItemGameObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    InventorySlotGameObject::save(out);
    out.write_string(scene_.str());
    io::save_shared_ptr(out, item_);
}

void InventoryItemGameObject::load(io::IStream& in)
{
    io::read_block_version(in, "InventoryItemGameObject", 0);
    InventorySlotGameObject::load(in);
    std::string scene;
    in.read_string(scene);
    scene_ = BasicStrDup(scene);
    io::load_shared_ptr(in, item_);
}

BasicStrDup InventoryItemGameObject::sub_scene() const
{
    return BasicStrDup(item_ ? item_->sub_scene() : std::string());
}

BasicStrDup InventoryItemGameObject::item_name() const
{
    // The name is rebuilt only when the item pointer differs from the one last named. A slot that
    // never had an item compares null with null and returns the default name.
    if (item_.get() != named_item_) {
        named_item_ = item_.get();
        item_name_ = item_ ? BasicStrDup(item_->name()) : BasicStrDup();
    }
    return item_name_;
}

BasicStrDup InventoryItemGameObject::slot_name() const { return item_ ? item_->slot_name() : BasicStrDup(); }

BasicStrDup InventoryItemGameObject::property_path() const
{
    return BasicStrDup(scene_object_path(scene_name().str(), sub_scene().str(), item_name().str()));
}

void GlobalInventoryItemGameObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    InventoryItemGameObject::save(out);
}

void GlobalInventoryItemGameObject::load(io::IStream& in)
{
    io::read_block_version(in, "GlobalInventoryItemGameObject", 0);
    InventoryItemGameObject::load(in);
}

BasicStrDup GlobalInventoryItemGameObject::scene_name() const { return common_scene_name(); }

BasicStrDup GlobalInventoryItemGameObject::property_path() const
{
    return BasicStrDup(inventory_item_path(item_name().str()));
}

} // namespace tovak::popcap_game::kr_engine
