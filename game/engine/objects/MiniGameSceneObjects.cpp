/*
 * Hosts the mini-game controls in a scene and carries their state through saving, play and
 * leaving. The default object builds its control in attach and the lock object in on_start; both
 * drop it in detach. The lock object owns the placed and slot sets and shares them with each lock
 * it makes, so progress outlives the control. A used item is offered to the lock, and once placed
 * it leaves the inventory and sets off its actions.
 */
#include "game/engine/objects/MiniGameSceneObjects.h"

#include "game/engine/objects/objects_local.h"

#include "game/logic/ObjectTree.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/StringSetIo.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// The control builds its content inside this call, so whatever it needs from the object must be
// set beforehand.
void give_callback(BaseMiniGameSceneObject& object, popcap::mini_games::BaseMiniGameControl& control,
                   const std::shared_ptr<void>& alive)
{
    control.set_callback(make_mini_game_callback(object, alive));
}

} // namespace

DefaultMiniGameSceneObject::~DefaultMiniGameSceneObject() { control_.reset(); }

void DefaultMiniGameSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    BaseMiniGameSceneObject::save(out);
}

void DefaultMiniGameSceneObject::load(io::IStream& in)
{
    int32_t ignored = 0;
    // Read only to step over the number that save writes before the base's block.
    in.read_i32_le(ignored);
    BaseMiniGameSceneObject::load(in);
}

void DefaultMiniGameSceneObject::attach()
{
    BaseMiniGameSceneObject::attach();
    control_ = std::make_shared<popcap::mini_games::DefaultMiniGameControl>(name());
    give_callback(*this, *control_, alive());
    enter(control_);
}

void DefaultMiniGameSceneObject::detach()
{
    // The base detaches while the control still exists; this object's reference goes afterwards.
    BaseMiniGameSceneObject::detach();
    control_.reset();
}

// Both constructors create the data, because save, load and update use it without a null check.
InventoryItemLockMiniGameSceneObject::InventoryItemLockMiniGameSceneObject()
    : data_(std::make_shared<Lock::SaveableData>())
{}
InventoryItemLockMiniGameSceneObject::InventoryItemLockMiniGameSceneObject(std::string name)
    : BaseMiniGameSceneObject(std::move(name)), data_(std::make_shared<Lock::SaveableData>())
{}
InventoryItemLockMiniGameSceneObject::~InventoryItemLockMiniGameSceneObject()
{
    data_.reset();
    control_.reset();
}

void InventoryItemLockMiniGameSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    BaseMiniGameSceneObject::save(out);
    data_->save(out);
}

void InventoryItemLockMiniGameSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, class_name(), 0);
    BaseMiniGameSceneObject::load(in);
    // Fills the existing data in place, so a lock that already shares it sees the loaded sets.
    data_->load(in);
}

void InventoryItemLockMiniGameSceneObject::on_start()
{
    BaseMiniGameSceneObject::on_start();
    control_ = std::make_shared<Lock>();
    // Must come before give_callback, which makes the lock read its slots and build its items from
    // this data.
    control_->set_saveable_data(data_);
    give_callback(*this, *control_, alive());
    enter(control_);
}

void InventoryItemLockMiniGameSceneObject::detach()
{
    BaseMiniGameSceneObject::detach();
    control_.reset();
}

// Only the first object that implements ItemInventory is asked. Without a scene or its owner
// nothing happens.
void InventoryItemLockMiniGameSceneObject::take_out_of_inventory(const std::string& item)
{
    if (logic::BaseScene* scene = owner(); scene && scene->owner())
        for (size_t i = 0; i < scene->owner()->game_objects_count(); ++i)
            if (auto* inventory =
                    dynamic_cast<ItemInventory*>(scene->owner()->game_object_at(static_cast<unsigned>(i)).get())) {
                inventory->remove_item(item);
                break;
            }
}

// Only newly inserted slots touch the inventory: with slots gem, key and ring and key already
// placed, gem and ring are taken out. Afterwards all are placed, so the next update skips this.
void InventoryItemLockMiniGameSceneObject::update(float dt)
{
    // Skipped, the lock opens with every socket filled, as placing the items would have left it:
    // the items it still wanted leave the inventory.
    if (completed() && !data_->all_placed())
        for (const std::string& slot : data_->slots)
            if (data_->placed.insert(slot).second)
                take_out_of_inventory(slot);
    BaseMiniGameSceneObject::update(dt);
}

// The answer is true even when the lock refuses the item, so the callback resets the hand either
// way; only a placed item leaves the inventory.
bool InventoryItemLockMiniGameSceneObject::use_item(const std::string& item, const math::Point2<int>& position)
{
    if (!control_ || !control_->place_item(item, position))
        return true;
    take_out_of_inventory(item);
    if (properties()) {
        // For properties at "root/safe" and the item "key" the actions are read from
        // "root/safe/on_place_item/key". With no "actions" value the names are empty.
        const std::string path = properties()->path().str() + "/on_place_item/" + item;
        popcap::PopCapPropertyHolder holder(path, properties()->manager_id());
        const std::string names = holder.value("actions", "");
        if (ObjectScene* scene = object_scene(*this)) {
            ActionList list;
            scene->read_actions(names, path, properties()->manager_id(), list);
            if (!list.empty())
                scene->execute_action_options(list, this);
        }
    }
    return true;
}

std::shared_ptr<BaseRenderable> InventoryItemLockMiniGameSceneObject::create_leave_renderable(popcap::Control& control)
{
    if (completed())
        return std::make_shared<CompleteRenderable>(control_);
    return BaseMiniGameSceneObject::create_leave_renderable(control);
}

// Time stops at the animation's length: from 1.9 with dt 0.25 and length 2.0 it becomes 2.0, and
// the renderable ends. Placed items move along, since their slots are read at the player's time. A
// lost lock or missing player ends it at once.
void InventoryItemLockMiniGameSceneObject::CompleteRenderable::update(float dt)
{
    std::shared_ptr<Lock> lock = lock_.lock();
    if (!lock || !lock->player()) {
        kill();
        return;
    }
    popcap::a3d::AnimationRender& player = *lock->player();
    player.set_time(std::min(player.time() + dt, player.length()));
    if (player.length() <= player.time())
        kill();
}

void InventoryItemLockMiniGameSceneObject::CompleteRenderable::draw(Sexy::Graphics& g)
{
    if (std::shared_ptr<Lock> lock = lock_.lock())
        lock->draw_lock(g);
}

} // namespace tovak::popcap_game::kr_engine
