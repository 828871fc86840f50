/*
 * Lets an item type, not a single item, fill an inventory slot. The scene is fixed by the
 * constructor or by load, while the name is asked of the shared kind on each call, and the two
 * together give the settings path. Save and load handle the base slot, the scene and the kind in
 * the same order.
 */
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"

#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/base/data/LevelPaths.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

InventoryItemsByTypeGameObject::InventoryItemsByTypeGameObject(const std::string& scene,
                                                               std::shared_ptr<ItemsByType> items_by_type)
    : scene_(scene), items_by_type_(std::move(items_by_type))
{}

void InventoryItemsByTypeGameObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    InventorySlotGameObject::save(out);
    out.write_string(scene_.str());
    io::save_shared_ptr(out, items_by_type_);
}

void InventoryItemsByTypeGameObject::load(io::IStream& in)
{
    io::read_block_version(in, "InventoryItemsByTypeGameObject", 0);
    InventorySlotGameObject::load(in);
    std::string scene;
    in.read_string(scene);
    scene_ = BasicStrDup(scene);
    io::load_shared_ptr(in, items_by_type_);
}

BasicStrDup InventoryItemsByTypeGameObject::item_name() const
{
    // Without a kind the name is empty, so property_path() is built from the scene alone.
    return items_by_type_ ? items_by_type_->type() : BasicStrDup();
}

BasicStrDup InventoryItemsByTypeGameObject::property_path() const
{
    return BasicStrDup(scene_object_path(scene_.str(), std::string(), item_name().str()));
}

} // namespace tovak::popcap_game::kr_engine
