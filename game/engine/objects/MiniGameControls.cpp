#include "game/engine/objects/MiniGameControls.h"

#include "game/engine/objects/BaseMiniGameSceneObject.h"

#include "properties/popcap/PopCapPropertyHolder.h"

namespace tovak::popcap_game::kr_engine {

MiniGameCallback::MiniGameCallback(BaseMiniGameSceneObject& object, const std::shared_ptr<void>& alive)
    : object_(&object), alive_(alive)
{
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

bool InventoryItemLockMiniGameControl::place_item(const std::string& name, const math::Point2<int>&)
{
    if (!data_ || !data_->required_items.count(name) || data_->placed_items.count(name))
        return false;
    data_->placed_items.insert(name);
    if (callback_ && data_->placed_items.size() >= data_->required_items.size()) {
        bool all = true;
        for (const std::string& item : data_->required_items)
            all = all && data_->placed_items.count(item) > 0;
        if (all)
            callback_->set_completed(true);
    }
    return true;
}

} // namespace tovak::popcap::mini_games
