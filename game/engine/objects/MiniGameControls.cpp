/*
 * Connects mini-game controls to the scene object that hosts them. A control receives a
 * MiniGameCallback through set_callback, which stores it and at once runs on_callback_set to build
 * the content. Input reaching the control goes to the callback, which turns it into cursor
 * changes, leaving, use of the held item or the host's not-ready reaction. An item used on the
 * lock goes from the callback to the host and on to place_item, which reports completion back
 * through the callback. The lock shares its SaveableData with its host, so that data must be set
 * before the callback.
 */
#include "game/engine/objects/MiniGameControls.h"

#include "game/engine/objects/BaseMiniGameSceneObject.h"

#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/objects_local.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/Rect.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/StringSetIo.h"
#include "tovak/popcap/gui/Events.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

// The folder is joined to short names without a separator, so it must end with a slash:
// "mini_games/safe/" and "gem" give "mini_games/safe/gem".
MiniGameSceneResources::MiniGameSceneResources(std::string folder,
                                               const std::shared_ptr<SceneResourcesObject>& scene_resources,
                                               const std::shared_ptr<GameResources>& game_resources)
    : folder_(std::move(folder)), game_resources_(game_resources), scene_resources_(scene_resources)
{}

std::shared_ptr<Sexy::Font> MiniGameSceneResources::font(const std::string& id)
{
    // The weak pointer is locked for the length of the call; once the game's resources are gone
    // the look-up gives null.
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

// The host is kept as a bare pointer, and the weak alive pointer tells whether it may still be
// used. The constructor itself uses the host directly, so the host must exist when this runs.
MiniGameCallback::MiniGameCallback(BaseMiniGameSceneObject& host, const std::shared_ptr<void>& alive)
    : host_(&host), alive_(alive)
{
    // Resources supplied by the host win; otherwise they come from the folder named after the
    // host.
    resources_ =
        host.mini_game_resources() ? host.mini_game_resources() : make_mini_game_scene_resources(host, host.name());
    // A host without a scene leaves the input handler null, and process_event then treats the hand
    // as empty.
    if (const logic::BaseScene* scene = host.owner())
        input_handler_ = scene_input_handler(*scene);
    if (in_design_mode()) {
        // Shown in the live editor beside the mini-game's own keys.
        popcap::PopCapPropertyHolder common("root/common/mini_games", popcap::common_property_manager_id);
        // The results are not kept here; the exit fields are filled from the host's own properties
        // below.
        common.position_value("exit_rect_pos", math::Point2<int>(0, 0));
        common.dimensions_value("exit_rect_dim", math::Dimensions2<int>(0, 0));
        common.value("exit_rect_cursor", "leave_mini_game");
    }
    if (const auto& p = host.properties()) {
        // An edit in the live editor reaches the callback while it lives.
        const std::weak_ptr<int> token = token_;
        // The updaters capture a bare this, so each checks the weak token first: it expires with
        // the callback, and a later edit then writes nothing. With the default size of 0 by 0 no
        // point lies in the exit.
        exit_pos_ = p->position_value("exit_rect_pos", math::Point2<int>(0, 0),
                                      properties::make_point_updater([this, token](const math::Point2<int>& v) {
                                          if (!token.expired())
                                              exit_pos_ = v;
                                      }));
        exit_dim_ =
            p->dimensions_value("exit_rect_dim", math::Dimensions2<int>(0, 0),
                                properties::make_dimensions_updater([this, token](const math::Dimensions2<int>& v) {
                                    if (!token.expired())
                                        exit_dim_ = v;
                                }));
        exit_cursor_ = p->value("exit_rect_cursor", "leave_mini_game",
                                properties::make_property_value_updater([this, token](const std::string& v) {
                                    if (!token.expired())
                                        exit_cursor_ = v;
                                }));
    } else {
        // Without properties the rectangle stays 0 by 0, so in_exit is false for every point even
        // though the cursor has a name.
        exit_cursor_ = "leave_mini_game";
    }
}

MiniGameCallback::~MiniGameCallback() = default;

// After construction the host is reached through this check, so calls arriving after its end do
// nothing or give an empty answer.
BaseMiniGameSceneObject* MiniGameCallback::live() const { return alive_.expired() ? nullptr : host_; }

void MiniGameCallback::set_complete(bool on)
{
    if (auto* o = live())
        o->set_completed(on);
}
void MiniGameCallback::set_leave(bool on)
{
    if (auto* o = live())
        o->set_leaving(on);
}
void MiniGameCallback::set_ready(bool on)
{
    if (auto* o = live())
        o->set_ready(on);
}

// Repeated names are dropped, so a pointer moving about inside the exit rectangle sends its cursor
// once, not at each move. Clearing last_cursor_ makes the next call send again.
void MiniGameCallback::set_cursor(const std::string& name)
{
    if (name == last_cursor_)
        return;
    if (auto* o = live())
        if (logic::ActionDispatcher* dispatcher = dispatcher_of(*o))
            dispatcher->dispatch(SetCursorEvent(name));
    last_cursor_ = name;
}

void MiniGameCallback::play_sound(const std::string& name)
{
    if (auto* o = live())
        if (ObjectScene* scene = object_scene(*o))
            scene->play_sound(name, false);
}

// The pointer is borrowed from the host's properties and must not be kept beyond them. It is null
// when the host is gone or has none.
popcap::PopCapPropertyHolder* MiniGameCallback::properties()
{
    auto* o = live();
    return o ? o->properties().get() : nullptr;
}

std::string MiniGameCallback::name() const { return live() ? live()->name() : std::string(); }
bool MiniGameCallback::is_complete() const { return live() && live()->completed(); }
bool MiniGameCallback::is_leaving() const { return live() && live()->leaving(); }
bool MiniGameCallback::is_ready() const { return live() && live()->ready(); }
bool MiniGameCallback::design_mode() const { return in_design_mode(); }

// The right and bottom edges lie outside: a 100 by 30 rectangle at (10, 20) takes x from 10 to 109
// and y from 20 to 49. An empty cursor name turns the exit off whatever its size.
bool MiniGameCallback::in_exit(const math::Point2<int>& point) const
{
    return !exit_cursor_.empty() && point.x() >= exit_pos_.x() && point.y() >= exit_pos_.y() &&
           point.x() < exit_pos_.x() + exit_dim_.width() && point.y() < exit_pos_.y() + exit_dim_.height();
}

// Every path answers that the event is handled. The order of the checks matters: the press
// position is noted before the early return, and an item in hand comes before the exit rectangle.
popcap::EventResult MiniGameCallback::process_event(const popcap::events::Event& e)
{
    const popcap::EventResult handled{true};
    // Every press, the inventory's too: a release far from it ends a drag.
    if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e))
        press_position_ = press->position();
    // Forgetting the last cursor here makes the next move that gets past this check send its
    // cursor again, even if the name has not changed.
    BaseMiniGameSceneObject* o = live();
    if (!o || e.handled() || o->leaving() || o->completed()) {
        last_cursor_.clear();
        return handled;
    }
    const bool holds_item = input_handler_ && input_handler_->item_in_hand();
    if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        // With an item in hand the exit cursor is not shown, in step with the press below, which
        // uses the item instead of leaving.
        set_cursor(in_exit(move->position()) && !holds_item ? exit_cursor_ : std::string("normal"));
        return handled;
    }
    // Call this only when holds_item is true, since the handler and its item are used without a
    // check. The item's position comes from the handler, not from the event. The last cursor is
    // cleared so that "normal" is sent even if it was the last name.
    auto use_item_in_hand = [&] {
        if (o->use_item(input_handler_->item_in_hand()->item_name().str(), input_handler_->current_position())) {
            input_handler_->reset_item_in_hand(true);
            last_cursor_.clear();
            set_cursor("normal");
        }
    };
    // An item dragged out of the inventory and let go over the game is used where it is let go,
    // as a click with it there would use it.
    if (const auto* release = dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        // A release within the radius of the last press is taken as the end of a click: the item
        // stays in hand, ready for the next press.
        if (holds_item && pixel_distance(press_position_, release->position()) > SceneHand::drag_take_radius)
            use_item_in_hand();
        return handled;
    }
    if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        if (holds_item) {
            use_item_in_hand();
            return handled;
        }
        if (in_exit(press->position())) {
            set_leave(true);
            set_cursor("normal");
            return handled;
        }
        // Reached only by a press with an empty hand outside the exit rectangle.
        if (!o->ready())
            o->on_not_ready();
    }
    return handled;
}

std::shared_ptr<popcap::mini_games::BaseMiniGameCallback> make_mini_game_callback(BaseMiniGameSceneObject& host,
                                                                                  const std::shared_ptr<void>& alive)
{
    return std::make_shared<MiniGameCallback>(host, alive);
}

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap::mini_games {

DefaultMiniGameControl::DefaultMiniGameControl(const std::string& name) : game_name_(name) {}

// The buttons are members that were added by address, so they are taken from their parent before
// they are destroyed; otherwise the base control would outlive them with pointers to them.
DefaultMiniGameControl::~DefaultMiniGameControl()
{
    complete_.remove_from_parent();
    leave_.remove_from_parent();
}

// May run again when the callback is replaced: labels and places are set anew, and the parent
// checks below keep a button from being added twice. Without an App the size is 0 by 0.
void DefaultMiniGameControl::on_callback_set()
{
    int w = 0, h = 0;
    if (const App* app = App::instance()) {
        w = app->mWidth;
        h = app->mHeight;
        set_position(app->screen_offset());
    }
    set_dimensions(math::Dimensions2<int>(w, h));
    complete_.set_label("Complete");
    complete_.set_dimensions(math::Dimensions2<int>(100, 30));
    // On a 1024 by 768 screen "Complete" stands at (462, 468) and "Leave" at (462, 503), 5 pixels
    // below its lower edge.
    complete_.set_position(math::Point2<int>((w - 100) / 2, h - 300));
    // The handler reads callback_ at the click, so it reaches the callback set last.
    complete_.set_on_click([this] {
        if (callback_)
            callback_->set_complete(true);
    });
    leave_.set_label("Leave");
    leave_.set_dimensions(math::Dimensions2<int>(100, 30));
    leave_.set_position(math::Point2<int>((w - 100) / 2, h - 265));
    leave_.set_on_click([this] {
        if (callback_)
            callback_->set_leave(true);
    });
    if (!complete_.parent())
        add_child(&complete_);
    if (!leave_.parent())
        add_child(&leave_);
}

// Later fills cover earlier ones, so the order is the dimming veil, the 500 by 500 panel in the
// middle, then the caption. Without the font the panel stays blank.
void DefaultMiniGameControl::draw(Sexy::Graphics& g)
{
    const math::Dimensions2<int> size = dimensions();
    const int w = size.width(), h = size.height();
    g.SetColor(Sexy::Color(0, 0, 0, 150));
    g.FillRect(0, 0, w, h);
    g.SetColor(Sexy::Color(100, 100, 255));
    g.FillRect((w - 500) / 2, (h - 500) / 2, 500, 500);
    const std::shared_ptr<Sexy::SysFont> font = get_sys_font("Courier New", 12);
    if (!font)
        return;
    const std::string caption = "MiniGame: " + game_name_;
    const std::wstring text = widen_utf8(caption);
    // The text is placed by its baseline, hence the added ascent: with h 768, font height 20 and
    // ascent 15, y is 374 + 15 = 389.
    font->DrawString(&g, (w - font->StringWidth(text)) / 2, (h - font->GetHeight()) / 2 + font->GetAscent(), text,
                     Sexy::Color(0, 0, 0), Sexy::Rect(0, 0, w, h));
}

// An empty slot set counts as all placed, and placed names that are not slots are ignored.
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

// The sets must be read in the order save writes them. Slots that come back filled make
// on_callback_set keep them instead of reading the animation.
void InventoryItemLockMiniGameControl::SaveableData::load(io::IStream& in)
{
    io::read_block_version(in, "class tovak::popcap::mini_games::InventoryItemLockMiniGameControl::SaveableData", 0);
    io::read_string_set(in, placed);
    io::read_string_set(in, slots);
}

InventoryItemLockMiniGameControl::InventoryItemLockMiniGameControl() = default;
InventoryItemLockMiniGameControl::~InventoryItemLockMiniGameControl() = default;

// Rebuilds the player and the items from the shared data, so a new lock shows what was placed
// before. Without data the items stay empty and nothing can be placed.
void InventoryItemLockMiniGameControl::on_callback_set()
{
    if (const App* app = App::instance())
        set_dimensions(math::Dimensions2<int>(app->mWidth, app->mHeight));
    const std::shared_ptr<BaseMiniGameResources> resources = callback_ ? callback_->resources() : nullptr;
    const std::shared_ptr<a3d::Animation> animation = resources ? resources->animation("open_lock") : nullptr;
    // With no animation the player stays null, and place_item and draw_lock then do nothing.
    player_.reset();
    if (animation) {
        player_ = std::make_shared<a3d::AnimationRender>();
        player_->set_animation(animation);
        // Only an empty set is filled from the animation, so loaded slots stay as saved. Objects
        // tagged "key", "" and "gem" give the slots "gem" and "key".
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
        // A missing picture leaves a null image; place_item refuses such an item and draw_lock
        // passes over it.
        if (resources)
            item->image = resources->image(name);
        items_[name] = item;
    }
}

// On failure out is left untouched. Halves round outwards: 10.5 becomes 11 and -10.5 becomes -11.
bool InventoryItemLockMiniGameControl::slot_position(const std::string& name, math::Point2<int>& out) const
{
    float x = 0, y = 0;
    if (!player_ || !player_->object_position(name, player_->time(), x, y))
        return false;
    out = math::Point2<int>(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    return true;
}

// All checks come before the first change, so a false answer leaves the data as it was. The name
// must be a slot with a picture and not yet filled.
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
    // The halving must match draw_lock, or the area that takes the item would drift from its
    // picture. A 41 by 30 picture on a slot at (200, 150) covers x from 180 to 220 and y from 135
    // to 164.
    const int w = item->second->image->GetWidth();
    const int h = item->second->image->GetHeight();
    // The points the picture covers where draw_lock puts it.
    const int left = slot.x() - w / 2;
    const int top = slot.y() - h / 2;
    if (point.x() < left || point.x() >= left + w || point.y() < top || point.y() >= top + h)
        return false;
    // Inserted before the test, so that the last item counts towards completion. The host
    // therefore hears of completion before this call returns.
    data_->placed.insert(name);
    if (data_->all_placed() && callback_)
        callback_->set_complete(true);
    return true;
}

// The animation is drawn first so that the items lie over it. Items follow in name order, so where
// two overlap the later name is on top.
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
