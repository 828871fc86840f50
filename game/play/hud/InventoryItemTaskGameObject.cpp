/*
 * Keeps the list of items still to collect and steers two panels from it. A custom action fills
 * the list or load restores it; a take action lowers the matching counts and tells the task
 * control. update then compares the list with the state of the inventory panel and shows or hides
 * that panel when the two disagree. The control and the registrator are made in attach and dropped
 * in detach, so code reached from actions tests control_ before using it. Whether the task panel
 * is off screen is kept in control_concealed_, which is part of the saved form.
 */
#include "game/play/hud/InventoryItemTaskGameObject.h"

#include "game/play/hud/InventoryItemTaskControl.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/objects/SettingsReaders.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/play/SavedForms.h"

#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int32_t saved_version = 0;
const char* const block = "InventoryItemTaskGameObject";
const BasicStrDup key_item_names(std::string("item_names"));
const BasicStrDup key_view_type(std::string("view_type"));
const BasicStrDup key_inventory_item(std::string("inventory_item"));
const BasicStrDup key_mode(std::string("mode"));

} // namespace

// The interface mode gives only the starting value; load replaces it with the saved one.
InventoryItemTaskGameObject::InventoryItemTaskGameObject()
    : control_concealed_(!is_interface_mode_enabled("inventory_item_task"))
{}

// Saved form

void InventoryItemTaskGameObject::save(io::OStream& out) const
{
    // The order of the fields must match load, as the form carries no field names.
    // inventory_held_open_ is not written: a new object starts with false, and update shows the
    // inventory again if nothing is missing.
    out.write_i32_le(saved_version);
    out.write_i32_le(view_type_);
    out.write_i32_le(int32_t(entries_.size()));
    for (const Entry& e : entries_) {
        out.write_i32_le(0);
        out.write_string(e.name);
        out.write_i32_le(e.remaining);
        out.write_i32_le(e.total);
    }
    out.write_bool(control_concealed_);
}

void InventoryItemTaskGameObject::load(io::IStream& in)
{
    io::read_block_version(in, block, saved_version);
    in.read_i32_le(view_type_);
    saved_forms::check(in, block, "view type");
    // Clearing first makes load replace the list instead of adding to it.
    entries_.clear();
    // An entry is at least its version, its name's length and its two counts.
    for (uint32_t i = 0, n = saved_forms::read_count(in, 16, block, "entries"); i < n; ++i) {
        int32_t entry_version = 0;
        in.read_i32_le(entry_version);
        Entry e;
        e.name = saved_forms::read_text(in, block, "entry name");
        in.read_i32_le(e.remaining);
        in.read_i32_le(e.total);
        saved_forms::check(in, block, "entry counts");
        entries_.push_back(std::move(e));
    }
    in.read_bool(control_concealed_);
    saved_forms::check(in, block, "concealed");
}

// Entries

const InventoryItemTaskGameObject::Entry& InventoryItemTaskGameObject::entry(unsigned index) const
{
    if (index >= entries_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return entries_[index];
}

const std::string& InventoryItemTaskGameObject::entry_name(unsigned index) const { return entry(index).name; }
// on_action stops counting at zero, so a test for equality is enough for entries set by level
// data.
bool InventoryItemTaskGameObject::entry_collected(unsigned index) const { return entry(index).remaining == 0; }
int32_t InventoryItemTaskGameObject::entry_remaining(unsigned index) const { return entry(index).remaining; }
int32_t InventoryItemTaskGameObject::entry_total(unsigned index) const { return entry(index).total; }

// Game object

void InventoryItemTaskGameObject::attach()
{
    BaseInventoryItemTaskGameObject::attach();
    // Without a session there is no dispatcher, so the object gets no control and hears no
    // actions.
    if (!owner() || !owner()->session())
        return;
    logic::ActionDispatcher& dispatcher = owner()->session()->actions_dispatcher();
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&dispatcher);
    // on_action relies on these being the only two ids: whatever is not a custom action is cast to
    // a take event. Another id added here needs its own branch there.
    for (const logic::ActionId& id : {ids::take_inventory_item, ids::custom_action})
        registrator_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
    // The control must exist before attach_task_panel, which sends control_. A concealed task gets
    // one too, so that a later mode switch only has to attach it.
    control_ = std::make_shared<InventoryItemTaskControl>(this);
    if (!control_concealed_)
        attach_task_panel(dispatcher, control_);
}

void InventoryItemTaskGameObject::detach()
{
    control_.reset();
    registrator_.reset();
    BaseInventoryItemTaskGameObject::detach();
}

void InventoryItemTaskGameObject::attach_task_panel(logic::ActionDispatcher& dispatcher,
                                                    const std::shared_ptr<InventoryItemTaskControl>&)
{
    dispatcher.dispatch(AttachControlAction(control_.get(), 1, -2));
}

std::shared_ptr<BaseInventoryGameObject> InventoryItemTaskGameObject::inventory()
{
    // The weak reference saves the search without keeping the inventory alive; once it has
    // expired, the owner is searched again.
    if (auto found = inventory_.lock())
        return found;
    auto found = owner() ? find_game_object<BaseInventoryGameObject>(*owner()) : nullptr;
    inventory_ = found;
    return found;
}

void InventoryItemTaskGameObject::update(float)
{
    const bool needed = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.remaining > 0; });
    // Acts only on a change. With 0 and 2 remaining, needed is true and a flag of false already
    // agrees with it; when the 2 reaches 0, the inventory is shown. An empty list counts as
    // nothing needed.
    if (inventory_held_open_ == !needed)
        return;
    // The show controller of this moment: the inventory makes its controller anew with its window.
    const auto found = inventory();
    const auto shower = found ? found->show_controller().lock() : nullptr;
    // The flag keeps its value, so the next update tries again.
    if (!shower)
        return;
    if (inventory_held_open_) {
        shower->hide();
        inventory_held_open_ = false;
    } else {
        shower->show(1, 0);
        inventory_held_open_ = true;
    }
}

void InventoryItemTaskGameObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::custom_action) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
        return;
    }
    const auto item = static_cast<const logic::GameEvent&>(action).as<BaseInventorySlotGameObject>();
    if (!item)
        return;
    const std::string name = item->item_name().str();
    bool matched = false;
    // The loop does not stop at the first match, so every entry of the name counts down. A take
    // beyond zero leaves the count at zero but is still passed on to the control.
    for (Entry& e : entries_)
        if (e.name == name) {
            matched = true;
            if (e.remaining > 0)
                --e.remaining;
        }
    if (matched && control_) {
        control_->on_item_taken(name);
    }
}

void InventoryItemTaskGameObject::on_custom_action(const NamedProperties& params)
{
    const std::string custom = params.name.str();
    if (custom == "inventory_item_task") {
        std::string names, view;
        // Both texts are required; if either is absent, the current task stays as it is.
        if (!params.get_text(key_item_names, names) || !params.get_text(key_view_type, view))
            return;
        entries_.clear();
        std::vector<std::string> parts;
        split_list(parts, names);
        // Two passes turn repeats into counts and keep the order of first mention, which the
        // sorted map alone would lose. The items key, coin, key give key with 2 of 2, then coin
        // with 1 of 1.
        std::map<std::string, int32_t> counts;
        for (const std::string& part : parts)
            ++counts[part];
        for (const std::string& part : parts)
            if (std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == part; }))
                entries_.push_back({part, counts[part], counts[part]});
        view_type_ = view == "image" ? 1 : 0;
        if (control_)
            control_->invalidate();
    } else if (custom == "show_inventory_item_dialog") {
        std::string item;
        if (params.get_text(key_inventory_item, item) && !item.empty() && control_)
            control_->on_item_dialog_shown(item);
    } else if (custom == "switch_interface_mode") {
        std::string modes;
        if (!control_ || !params.get_text(key_mode, modes))
            return;
        std::vector<std::string> parts;
        split_list(parts, modes);
        // A list that does not name this mode conceals the panel. If the state already agrees,
        // nothing happens, so a repeated switch does not attach the control twice.
        const bool wanted = std::find(parts.begin(), parts.end(), "inventory_item_task") != parts.end();
        if (!wanted && !control_concealed_) {
            control_->remove_from_parent();
            control_concealed_ = true;
        } else if (wanted && control_concealed_ && owner() && owner()->session()) {
            // The same control comes back, marked for a rebuild. Without a session this branch is
            // not entered and the concealed flag stays set.
            control_->invalidate();
            attach_task_panel(owner()->session()->actions_dispatcher(), control_);
            control_concealed_ = false;
        }
    }
}

} // namespace tovak::popcap_game::kr_engine
