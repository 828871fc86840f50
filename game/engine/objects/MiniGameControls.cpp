#include "game/engine/objects/MiniGameControls.h"

#include "game/engine/objects/BaseMiniGameSceneObject.h"

#include "game/engine/core/data/SceneResourcesObject.h"
#include "game/engine/util/Lookups.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/StringSetIo.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

MiniGameSceneResources::MiniGameSceneResources(std::string folder,
                                               const std::shared_ptr<SceneResourcesObject>& scene_resources,
                                               const std::shared_ptr<GameResources>& game_resources)
    : folder_(std::move(folder)), game_resources_(game_resources), scene_resources_(scene_resources)
{}

std::shared_ptr<Sexy::Font> MiniGameSceneResources::font(const std::string& id)
{
    const std::shared_ptr<GameResources> game = game_resources_.lock();
    return game ? game->font(id) : nullptr;
}

std::shared_ptr<Sexy::Image> MiniGameSceneResources::image(const std::string& name)
{
    const std::shared_ptr<SceneResourcesObject> scene = scene_resources_.lock();
    return scene ? static_cast<const SceneResourcesObject&>(*scene).image(folder_ + name) : nullptr;
}

std::shared_ptr<popcap::a3d::Animation> MiniGameSceneResources::animation(const std::string& name)
{
    const std::shared_ptr<SceneResourcesObject> scene = scene_resources_.lock();
    return scene ? static_cast<const SceneResourcesObject&>(*scene).animation(folder_ + name) : nullptr;
}

std::shared_ptr<popcap::mini_games::BaseMiniGameResources>
make_mini_game_scene_resources(const logic::BaseSceneObject& object, const std::string& name)
{
    return std::make_shared<MiniGameSceneResources>("mini_games/" + name + "/", scene_resources_of(object),
                                                    resources_of_scene_object(object));
}

MiniGameCallback::MiniGameCallback(BaseMiniGameSceneObject& object, const std::shared_ptr<void>& alive)
    : object_(&object), alive_(alive)
{
    resources_ = object.mini_game_resources() ? object.mini_game_resources()
                                              : make_mini_game_scene_resources(object, object.name());
    if (const auto& p = object.properties()) {
        exit_pos_ = p->position_value("exit_rect_pos", math::Point2<int>(0, 0));
        exit_dim_ = p->dimensions_value("exit_rect_dim", math::Dimensions2<int>(0, 0));
        exit_cursor_ = p->value("exit_rect_cursor", "leave_mini_game");
    } else {
        exit_cursor_ = "leave_mini_game";
    }
}

BaseMiniGameSceneObject* MiniGameCallback::live() const { return alive_.expired() ? nullptr : object_; }

void MiniGameCallback::set_completed(bool on)
{
    if (auto* o = live())
        o->set_completed(on);
}
void MiniGameCallback::set_leaving(bool on)
{
    if (auto* o = live())
        o->set_leaving(on);
}
void MiniGameCallback::set_ready(bool on)
{
    if (auto* o = live())
        o->set_ready(on);
}
std::string MiniGameCallback::name() const { return live() ? live()->name() : std::string(); }
bool MiniGameCallback::completed() const { return live() && live()->completed(); }
bool MiniGameCallback::leaving() const { return live() && live()->leaving(); }
bool MiniGameCallback::ready() const { return live() && live()->ready(); }

bool MiniGameCallback::process_press(const math::Point2<int>& point, const std::string& item_in_hand)
{
    BaseMiniGameSceneObject* o = live();
    if (!o || o->leaving() || o->completed()) {
        cursor_.clear();
        return false;
    }
    if (!item_in_hand.empty()) {
        if (o->use_item(item_in_hand, point))
            cursor_.clear();
        return true;
    }
    const bool in_exit = point.x() >= exit_pos_.x() && point.y() >= exit_pos_.y() &&
                         point.x() < exit_pos_.x() + exit_dim_.width() &&
                         point.y() < exit_pos_.y() + exit_dim_.height();
    if (in_exit) {
        o->set_leaving(true);
        return true;
    }
    if (!o->ready())
        return o->on_not_ready();
    return false;
}

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap::mini_games {

void DefaultMiniGameControl::press_complete()
{
    if (callback_)
        callback_->set_completed(true);
}

void DefaultMiniGameControl::press_leave()
{
    if (callback_)
        callback_->set_leaving(true);
}

bool InventoryItemLockMiniGameControl::SaveableData::all_placed() const
{
    for (const std::string& slot : slots)
        if (!placed.count(slot))
            return false;
    return true;
}

void InventoryItemLockMiniGameControl::SaveableData::save(io::OStream& out) const
{
    out.write_i32_le(0);
    io::write_string_set(out, placed);
    io::write_string_set(out, slots);
}

void InventoryItemLockMiniGameControl::SaveableData::load(io::IStream& in)
{
    io::read_block_version(in, "class tovak::popcap::mini_games::InventoryItemLockMiniGameControl::SaveableData", 0);
    io::read_string_set(in, placed);
    io::read_string_set(in, slots);
}

InventoryItemLockMiniGameControl::InventoryItemLockMiniGameControl() = default;
InventoryItemLockMiniGameControl::~InventoryItemLockMiniGameControl() = default;

void InventoryItemLockMiniGameControl::on_callback_set()
{
    if (const App* app = App::instance())
        set_dimensions(math::Dimensions2<int>(app->mWidth, app->mHeight));
    const std::shared_ptr<BaseMiniGameResources> resources = callback_ ? callback_->resources() : nullptr;
    const std::shared_ptr<a3d::Animation> animation = resources ? resources->animation("open_lock") : nullptr;
    player_.reset();
    if (animation) {
        player_ = std::make_shared<a3d::AnimationRender>();
        player_->set_animation(animation);
        if (data_ && data_->slots.empty())
            for (const auto& object : animation->objects)
                if (object && !object->tag.empty())
                    data_->slots.insert(object->tag);
    }
    items_.clear();
    if (!data_)
        return;
    for (const std::string& name : data_->slots) {
        auto item = std::make_shared<ItemData>();
        if (resources)
            item->image = resources->image(name);
        items_[name] = item;
    }
}

bool InventoryItemLockMiniGameControl::slot_position(const std::string& name, math::Point2<int>& out) const
{
    float x = 0, y = 0;
    if (!player_ || !player_->object_position(name, player_->time(), x, y))
        return false;
    out = math::Point2<int>(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    return true;
}

bool InventoryItemLockMiniGameControl::place_item(const std::string& name, const math::Point2<int>& point)
{
    if (!player_ || !data_)
        return false;
    const auto item = items_.find(name);
    if (item == items_.end() || !item->second->image || data_->placed.count(name))
        return false;
    math::Point2<int> slot;
    if (!slot_position(name, slot))
        return false;
    const int w = item->second->image->GetWidth();
    const int h = item->second->image->GetHeight();
    // The points the picture covers where draw_lock puts it.
    const int left = slot.x() - w / 2;
    const int top = slot.y() - h / 2;
    if (point.x() < left || point.x() >= left + w || point.y() < top || point.y() >= top + h)
        return false;
    data_->placed.insert(name);
    if (data_->all_placed() && callback_)
        callback_->set_completed(true);
    return true;
}

void InventoryItemLockMiniGameControl::draw_lock(Sexy::Graphics& g)
{
    if (!player_)
        return;
    player_->draw(g);
    if (!data_)
        return;
    for (const std::string& name : data_->placed) {
        const auto item = items_.find(name);
        math::Point2<int> slot;
        if (item == items_.end() || !item->second->image || !slot_position(name, slot))
            continue;
        const Sexy::Image& image = *item->second->image;
        g.DrawImage(const_cast<Sexy::Image*>(&image), slot.x() - image.GetWidth() / 2,
                    slot.y() - image.GetHeight() / 2);
    }
}

} // namespace tovak::popcap::mini_games
