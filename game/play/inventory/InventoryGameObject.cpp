/*
 * Keeps the collected items in stacks, one per slot, and moves each item through flight, slot and
 * departure. An item enters through add_item, at once or when its flight ends, and place_item then
 * stacks it by slot name; compact_slots takes it out and parks it in a leaving list that the next
 * update empties. The panel and its show controller live only between attach and detach, while the
 * slots, flights and open count outlast them and are what save and load carry. Control comes in
 * through dispatcher actions registered in attach and through update, which finishes flights and
 * releases timed holds on the panel.
 */
#include "game/play/inventory/InventoryGameObject.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/SettingsReaders.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/play/inventory/CompoundItems.h"
#include "game/play/inventory/InventoryControl.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"
#include "game/play/inventory/InventoryKeys_local.h"
#include "game/play/inventory/KRInventoryShowController.h"

#include "app/WebStatistics.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/Exception.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int32_t saved_version = 4;
constexpr int64_t min_reference_bytes = 8; // an object key and the key of its count record
// Each open is one holder's hold on the panel (the title's own, the lock button, a script), a
// handful at a time, and attaching replays every one: a saved count past this is damaged.
constexpr int32_t max_open_count = 1024;

// One sink serves every inventory in the process. Constant initialization makes it ready before
// any dynamic initializer runs.
constinit tovak::HookSlot<InventoryGameObject::StatisticsSink> statistics_sink;

// "&", "=" and "%" would end or change the event's fields.
std::string percent_encoded(const std::string& name)
{
    // A '&' is 0x26, so its high nibble picks '2' and its low nibble '6', giving "%26". The loop
    // reads unsigned char because a negative char would index outside the digits.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : name)
        if (c == '&' || c == '=' || c == '%') {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    return out;
}

// A sink that is set replaces the statistics client; an event never goes to both.
void post_statistics(const std::string& event)
{
    if (statistics_sink())
        statistics_sink()(event);
    else
        popcap::WebStatistics::instance().send_event(event);
}

// A count of the saved form: -2 announces the real one in the next word; a count the bytes left
// cannot hold raises io::Failure.
uint32_t read_count(io::IStream& in, int64_t min_bytes, const char* what)
{
    // With 20 bytes left and a minimum of 8 per entry, a count of 2 passes and 3 is refused, since
    // it would need 24. The product is taken in 64 bits so that a huge count cannot wrap past the
    // test. A negative remaining length skips the size test, leaving only the sign test.
    int32_t count = 0;
    in.read_i32_le(count);
    if (in.good() && count == -2)
        in.read_i32_le(count);
    if (!in.good())
        TOVAK_RAISE("InventoryGameObject::load", io::Failure(std::string(what) + ": the stream ends"));
    const int64_t left = in.remaining();
    if (count < 0 || (left >= 0 && int64_t(count) * min_bytes > left))
        TOVAK_RAISE("InventoryGameObject::load", io::Failure(std::string(what) + ": count " + std::to_string(count) +
                                                             " for " + std::to_string(left) + " bytes left"));
    return uint32_t(count);
}

// A null reference in a good stream is returned as null, not raised; the callers skip such
// entries.
template <class T>
std::shared_ptr<T> read_reference(io::IStream& in, const char* what)
{
    std::shared_ptr<T> object;
    io::load_shared_ptr(in, object);
    if (!in.good())
        TOVAK_RAISE("InventoryGameObject::load", io::Failure(std::string(what) + ": a damaged reference"));
    return object;
}

using namespace inventory_keys;

} // namespace

InventoryGameObject::InventoryGameObject() : interface_off_(!is_interface_mode_enabled("inventory")) {}

// The cell is shared, so a landing callback that outlives this object still holds it and finds
// null there instead of a dangling pointer.
InventoryGameObject::~InventoryGameObject() { *self_ = nullptr; }

InventoryGameObject::StatisticsSink InventoryGameObject::set_statistics_sink(StatisticsSink sink)
{
    return statistics_sink.set(std::move(sink));
}

// Saved form

void InventoryGameObject::save(io::OStream& out) const
{
    // The order of the fields is the format: load reads them in exactly this sequence, so a change
    // here needs the same change there and a new version. Hide timers and flight renderables are
    // left out, and load rebuilds neither.
    out.write_i32_le(saved_version);
    out.write_u32_le(uint32_t(slots_.size()));
    for (const Slot& slot : slots_) {
        out.write_u32_le(uint32_t(slot.size()));
        // Items are written through the base class pointer because load reads references of that
        // type and casts them down afterwards. The order within a slot is kept, so the last one
        // written is again the top item.
        for (const SlotPtr& item : slot)
            io::save_shared_ptr(out, std::static_pointer_cast<BaseInventorySlotGameObject>(item));
    }
    out.write_u32_le(uint32_t(in_flight_.size()));
    for (const auto& [item, landed] : in_flight_) {
        io::save_shared_ptr(out, std::static_pointer_cast<BaseInventorySlotGameObject>(item));
        out.write_bool(landed);
    }
    out.write_u32_le(uint32_t(leaving_.size()));
    for (const SlotPtr& item : leaving_)
        io::save_shared_ptr(out, std::static_pointer_cast<BaseInventorySlotGameObject>(item));
    out.write_u32_le(uint32_t(taken_items_.size()));
    for (const auto& item : taken_items_)
        io::save_shared_ptr(out, item);
    out.write_u32_le(uint32_t(not_takeable_.size()));
    for (const auto& [name, count] : not_takeable_) {
        out.write_string(name);
        out.write_i32_le(count);
    }
    out.write_bool(interface_off_);
    out.write_i32_le(first_visible_);
    out.write_i32_le(open_count_);
}

void InventoryGameObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, "InventoryGameObject", saved_version);
    // Null passes through for the caller to skip, but an object of another class fails the whole
    // load.
    const auto slot_object_of = [&](const char* what) {
        auto object = read_reference<BaseInventorySlotGameObject>(in, what);
        auto slot = std::dynamic_pointer_cast<InventorySlotGameObject>(object);
        if (object && !slot)
            TOVAK_RAISE("InventoryGameObject::load", io::Failure(std::string(what) + ": not a slot object"));
        return slot;
    };
    std::vector<Slot> slots;
    // Each slot takes at least the 4 bytes of its own item count, which bounds how many slots the
    // remaining bytes can hold.
    for (uint32_t i = 0, n = read_count(in, 4, "slots"); i < n; ++i) {
        Slot slot;
        for (uint32_t j = 0, m = read_count(in, min_reference_bytes, "slot items"); j < m; ++j)
            if (SlotPtr item = slot_object_of("slot item"))
                slot.push_back(item);
        if (!slot.empty()) // no slot is empty
            slots.push_back(std::move(slot));
    }
    InFlight in_flight;
    // The extra byte is the landed flag, which must be read to keep the stream in step even though
    // its value is not used.
    for (uint32_t i = 0, n = read_count(in, min_reference_bytes + 1, "flights"); i < n; ++i) {
        SlotPtr item = slot_object_of("flight");
        bool landed = false;
        in.read_bool(landed);
        if (item)
            in_flight[item] = true; // lands on the first update
    }
    std::list<SlotPtr> leaving;
    for (uint32_t i = 0, n = read_count(in, min_reference_bytes, "leaving items"); i < n; ++i)
        if (SlotPtr item = slot_object_of("leaving item"))
            leaving.push_back(item);
    TakenItems taken;
    for (uint32_t i = 0, n = read_count(in, min_reference_bytes, "taken items"); i < n; ++i)
        if (auto item = read_reference<InventoryItemSceneObject>(in, "taken item"))
            taken.insert(item);
    std::map<std::string, int32_t> not_takeable;
    for (uint32_t i = 0, n = read_count(in, 8, "names not takeable"); i < n; ++i) {
        std::string name;
        int32_t count = 0;
        in.read_string(name);
        in.read_i32_le(count);
        if (!in.good())
            TOVAK_RAISE("InventoryGameObject::load", io::Failure("names not takeable: the stream ends"));
        not_takeable[name] = count;
    }
    bool interface_off = false;
    int32_t first_visible = 0, open_count = 0;
    // Each trailing field is read only from versions that carry it: the interface flag from 1, the
    // first visible slot from 2 and the open count from 3. Older records leave the locals at false
    // and 0.
    if (version > 0)
        in.read_bool(interface_off);
    if (version > 1)
        in.read_i32_le(first_visible);
    if (version > 2)
        in.read_i32_le(open_count);
    if (!in.good())
        TOVAK_RAISE("InventoryGameObject::load", io::Failure("the stream ends"));
    if (open_count > max_open_count)
        TOVAK_RAISE("InventoryGameObject::load",
                    io::Failure("an open count of " + std::to_string(open_count) + " is more than the panel holds"));
    // Only a whole record replaces the inventory.
    slots_ = std::move(slots);
    in_flight_ = std::move(in_flight);
    leaving_ = std::move(leaving);
    taken_items_ = std::move(taken);
    not_takeable_ = std::move(not_takeable);
    // A version 0 record says nothing about the interface, so the value this object already has
    // stays.
    interface_off_ = version > 0 ? interface_off : interface_off_;
    first_visible_ = std::max(0, first_visible);
    open_count_ = open_count;
    // The old renderables belong to items that have just been replaced. The loaded flights are
    // already marked as landed and need none.
    flights_.clear();
}

// Life

void InventoryGameObject::added()
{
    // Items may have been stacked or loaded while there was no owner, so they are registered now.
    // Those that already have an owner are left alone.
    for (const Slot& slot : slots_)
        for (const SlotPtr& item : slot)
            if (owner() && !item->owner())
                owner()->add_game_object(item);
}

// Only items registered with this same owner are taken off it; the stacks themselves stay as they
// are.
void InventoryGameObject::removed()
{
    for (const Slot& slot : slots_)
        for (const SlotPtr& item : slot)
            if (owner() && item->owner() == owner())
                owner()->remove_game_object(item.get());
}

void InventoryGameObject::attach()
{
    BaseInventoryGameObject::attach();
    // Made before the session check, so combinations can be looked up even when there is no
    // session and therefore no panel.
    compound_items_ = std::make_shared<CompoundItems>(this);
    if (!owner() || !owner()->session())
        return;
    logic::ActionDispatcher& dispatcher = actions_dispatcher();
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&dispatcher);
    for (const logic::ActionId& id :
         {ids::click_inventory_item, ids::take_inventory_item_from_dialog, ids::activate_inventory,
          ids::deactivate_inventory, ids::detach_scene, ids::make_app_window, ids::custom_action})
        registrator_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
    renderables_ = std::make_shared<EventConnections>(&dispatcher);
    make_control();
}

void InventoryGameObject::detach()
{
    // The slots, flights and open count are not touched, so a later attach builds a new panel over
    // the same contents.
    compound_items_.reset();
    renderables_.reset();
    show_controller_.reset();
    control_.reset();
    registrator_.reset();
    BaseInventoryGameObject::detach();
}

std::shared_ptr<BaseInventoryControl> InventoryGameObject::create_control()
{
    return std::make_shared<InventoryControl>(this);
}

std::shared_ptr<InventoryShowController>
InventoryGameObject::create_show_controller(const std::shared_ptr<BaseInventoryControl>& control)
{
    return std::make_shared<KRInventoryShowController>(control, this);
}

void InventoryGameObject::attach_control(logic::ActionDispatcher& dispatcher,
                                         const std::shared_ptr<BaseInventoryControl>& control)
{
    dispatcher.dispatch(AttachControlAction(control.get(), 1, -1));
}

std::shared_ptr<BaseRenderable> InventoryGameObject::create_fly_renderable(const std::shared_ptr<Sexy::Image>&,
                                                                           const math::Point2<int>&,
                                                                           const std::shared_ptr<BaseInventoryControl>&,
                                                                           int)
{
    return nullptr;
}

void InventoryGameObject::make_control()
{
    // The control comes first because the show controller is built around it. With the interface
    // off, both still exist and only the attaching to the screen is left out.
    control_ = create_control();
    // A controller made again takes over none of the old one's holds: only this object's opens
    // are replayed (the other holders' hides would otherwise go below zero).
    show_controller_ = create_show_controller(control_);
    if (!interface_off_ && owner() && owner()->session())
        attach_control(actions_dispatcher(), control_);
    // Each open becomes one show, so an open count of 3 needs three hides to balance it. A count
    // of zero or less replays nothing.
    for (int32_t i = 0; i < open_count_; ++i)
        show_controller_->show(int32_t(std::max<size_t>(slots_.size(), 1)), 0);
}

void InventoryGameObject::update(float dt)
{
    // Items taken or removed since the last update leave their owners before any new item lands.
    flush();
    // A flight whose renderable died without landing (its layer cleared, never drawn) lands now,
    // else the inventory would stay busy and the scene ignore every press.
    for (auto& [item, landed] : in_flight_)
        if (auto flight = flights_.find(item); flight != flights_.end()) {
            const auto renderable = flight->second.lock();
            if (!renderable || renderable->is_dead())
                landed = true;
        }
    // The item is copied and its entry erased before add_item runs: place_item scrolls the panel
    // only to items that are not in flight, and take actions or event handlers should already find
    // the flight over. A flight with no renderable entry, such as a loaded one, lands on its flag
    // alone.
    for (auto it = in_flight_.begin(); it != in_flight_.end();) {
        if (!it->second) {
            ++it;
            continue;
        }
        const SlotPtr item = it->first;
        it = in_flight_.erase(it);
        flights_.erase(item);
        add_item(item);
    }
    // Each timer releases exactly one hold, straight on the controller, so open_count_ does not
    // change. A timer of 1.0 with steps of 0.25 runs out on the fourth update. Without a
    // controller the timer is simply dropped.
    for (auto it = hide_timers_.begin(); it != hide_timers_.end();) {
        *it -= dt;
        if (*it <= 0) {
            it = hide_timers_.erase(it);
            if (show_controller_)
                show_controller_->hide();
        } else {
            ++it;
        }
    }
    if (show_controller_)
        show_controller_->update(dt);
    if (renderables_)
        renderables_->remove_expired();
}

void InventoryGameObject::flush()
{
    // The set is emptied before the scenes are called, so anything taken during the removals goes
    // into a fresh set for the next flush. The explicit clear is needed because a moved-from
    // container has no guaranteed contents.
    const TakenItems taken = std::move(taken_items_);
    taken_items_.clear();
    for (const auto& item : taken)
        if (logic::BaseScene* scene = item->owner())
            scene->remove_object(item.get());
    while (!leaving_.empty()) {
        // The local copy keeps the item alive through its removal, and popping first means a
        // nested flush would not meet it again.
        const SlotPtr item = leaving_.front();
        leaving_.pop_front();
        if (owner() && item->owner() == owner())
            owner()->remove_game_object(item.get());
    }
}

// Slots

unsigned InventoryGameObject::slot_size(unsigned index) const
{
    if (index >= slots_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return unsigned(slots_[index].size());
}

std::weak_ptr<InventorySlotGameObject> InventoryGameObject::slot_item(unsigned index) const
{
    if (index >= slots_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    // The last item is the top one. Calling back() relies on no slot ever being empty.
    return slots_[index].back();
}

std::shared_ptr<BaseInventorySlotGameObject> InventoryGameObject::slot_object(unsigned index, unsigned place) const
{
    if (index >= slots_.size() || place >= slots_[index].size())
        throw std::out_of_range("invalid vector<T> subscript");
    return slots_[index][place];
}

// Looks at top items only, comparing the text of the item name. An item buried under another one
// in its stack gives -1 here, although find_item_slot, which searches whole stacks, finds it.
int InventoryGameObject::find_slot(const std::string& name) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].empty() && slots_[i].back()->item_name().str() == name)
            return int(i);
    return -1;
}

bool InventoryGameObject::find_item_slot(const BasicStrDup& name) const
{
    for (const Slot& slot : slots_)
        for (const SlotPtr& item : slot)
            if (item->item_name() == name)
                return true;
    return false;
}

void InventoryGameObject::open()
{
    // The count is kept even without a controller; make_control replays it when a panel is made.
    ++open_count_;
    if (show_controller_)
        show_controller_->show(int32_t(slots_.size()), 0);
}

void InventoryGameObject::close()
{
    --open_count_;
    if (show_controller_)
        show_controller_->hide();
}

// With 4 slots and 1 other item flying, a new slot name gets index 5, as index 4 is kept for the
// flight. The result can therefore lie past the existing slots, and must not be used to index them
// before the item has landed.
unsigned InventoryGameObject::slot_index_for(const InventorySlotGameObject& item) const
{
    const BasicStrDup slot = item.slot_name();
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].back()->slot_name() == slot)
            return unsigned(i);
    return unsigned(slots_.size() + in_flight_.size());
}

// Takes an inventory slot index and turns it into a panel position, scrolling only when the slot
// is out of view. With 12 slots, 5 panel places and the first visible at 0, index 7 moves the
// first visible to 5 and becomes 2. Index 11 would start at 9, is pulled back to 7 so the panel
// stays full, and becomes 4. Callers must not go on using the argument as an inventory index.
void InventoryGameObject::make_slot_visible(int& index)
{
    const int v = control_ ? control_->panel_slot_count() : 0;
    int f = first_visible_;
    const int c = std::max(index, 0);
    if (f <= c && c - f < v) {
        index = c - f;
        return;
    }
    if (c < v) {
        f = 0;
        index = c;
    } else {
        // The index may belong to an item still in flight, past the last slot, so the row is taken
        // to reach at least that far.
        const int n = std::max(int(slots_.size()), c + 1);
        f = c - v / 2;
        if (f + v > n)
            f = n - v;
        if (f < 0)
            f = 0;
        index = c - f;
    }
    first_visible_ = f;
}

// Stacks the item without take actions, event or statistics; add_item adds those. Comparing with
// the front item is enough because all items of a slot share its slot name. A new name opens a
// slot at the end.
void InventoryGameObject::place_item(const SlotPtr& item)
{
    if (!item)
        return;
    int index = -1;
    for (size_t i = 0; i < slots_.size() && index < 0; ++i)
        if (slots_[i].front()->slot_name() == item->slot_name()) {
            slots_[i].push_back(item);
            index = int(i);
        }
    if (index < 0) {
        index = int(slots_.size());
        slots_.push_back({item});
    }
    if (owner() && !item->owner())
        owner()->add_game_object(item);
    // An item still listed as in flight does not scroll the panel, which is why both landing paths
    // erase its entry first.
    if (control_ && control_->panel_slot_count() > 0 && !in_flight_.count(item))
        make_slot_visible(index);
}

void InventoryGameObject::add_item(const SlotPtr& item)
{
    // Placing comes first so that the take actions and the event's listeners already find the item
    // in its slot. The actions run only when the current scene is an ActionScene and the event
    // needs a session, but the statistics are posted either way. The item must not be null,
    // although place_item accepts that.
    place_item(item);
    if (!item->take_actions().empty())
        if (auto* scene = dynamic_cast<ActionScene*>(current_scene()))
            run_action_list(item->take_actions(), scene);
    if (owner() && owner()->session())
        actions_dispatcher().dispatch(logic::GameEvent(ids::take_inventory_item, item));
    post_statistics("inventory_item&name=" + percent_encoded(item->item_name().str()) + "&action=get");
}

// Does nothing if the item is gone or its flight has already been finished, for example by update,
// so a late or repeated landing cannot add it twice.
void InventoryGameObject::item_landed(const std::weak_ptr<InventorySlotGameObject>& weak)
{
    const SlotPtr item = weak.lock();
    auto found = item ? in_flight_.find(item) : in_flight_.end();
    if (found == in_flight_.end())
        return;
    in_flight_.erase(found);
    flights_.erase(item);
    add_item(item);
    // Gives the player a second to see the item in the panel before one hold is released.
    hide_timers_.push_back(1.0f);
}

// Removes a single item: the lowest match in the first slot that has one. An unknown name changes
// nothing.
void InventoryGameObject::compact_slots(const std::string& name)
{
    const BasicStrDup wanted(name); // names are interned: compared by identity
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        auto found =
            std::find_if(slot.begin(), slot.end(), [&](const SlotPtr& item) { return item->item_name() == wanted; });
        if (found == slot.end())
            continue;
        // The item stays alive and registered with the owner until the next flush, so code still
        // working with it in this frame is not cut off.
        leaving_.push_back(*found);
        slot.erase(found);
        if (slot.empty())
            slots_.erase(slots_.begin() + std::ptrdiff_t(i));
        if (control_) {
            const int v = control_->panel_slot_count();
            // Keeps the panel from scrolling past the end. With 5 places and 12 slots the first
            // visible can be 7 at most; when a slot vanishes the limit becomes 6. With fewer slots
            // than places it becomes 0.
            if (v > 0)
                first_visible_ = std::max(0, std::min(first_visible_, int(slots_.size()) - v));
        }
        return;
    }
}

void InventoryGameObject::move_slot(unsigned from, unsigned to)
{
    if (from >= slots_.size() || to >= slots_.size() || from == to)
        return;
    Slot moving = std::move(slots_[from]);
    // The target is the index after the move: moving 0 to 2 in A B C D gives B C A D. The erase
    // shortens the row by one, so the largest allowed target is then its end, which insert
    // accepts.
    slots_.erase(slots_.begin() + from);
    slots_.insert(slots_.begin() + to, std::move(moving));
}

InventoryGameObject::SlotPtr
InventoryGameObject::make_slot_object(const std::shared_ptr<InventoryItemSceneObject>& item) const
{
    if (std::dynamic_pointer_cast<GlobalInventoryItemSceneObject>(item))
        return std::make_shared<GlobalInventoryItemGameObject>(item);
    return std::make_shared<InventoryItemGameObject>(item);
}

void InventoryGameObject::add_scene_item(const std::shared_ptr<InventoryItemSceneObject>& item)
{
    if (item)
        add_item(make_slot_object(item));
}

// Goes through place_item, so such an entry runs no take actions, sends no take event and is not
// counted in the statistics.
void InventoryGameObject::add_items_by_type(const std::string& scene, const std::shared_ptr<ItemsByType>& kind)
{
    if (kind)
        place_item(std::make_shared<InventoryItemsByTypeGameObject>(scene, kind));
}

bool InventoryGameObject::find_compound_in_inventory(const std::string& name, std::string& result,
                                                     std::string& partner) const
{
    return compound_items_ && compound_items_->find_combination(name, result, partner);
}

logic::BaseScene* InventoryGameObject::current_scene() const
{
    // The scene is reached through the owner, so the result is null without an owner, with an
    // owner that is not a PlayTimeSource, or between scenes. The raw pointer keeps nothing alive
    // and should not be stored.
    auto* game = owner() ? dynamic_cast<PlayTimeSource*>(owner()) : nullptr;
    return game ? game->current_scene().get() : nullptr;
}

} // namespace tovak::popcap_game::kr_engine
