/*
 * Shows a window of the inventory's slots, starting at the inventory's first_visible, and moves
 * that window by pages. Cursor and touch events are turned into activate and deactivate actions,
 * while the inventory's show controller is asked for the state they lead to. Each update sets the
 * page buttons and drops the name label when the panel is not shown; each draw in touch mode
 * places the selection frames and creates the label. The label is tracked together with its panel
 * slot, and the two are set and cleared together.
 */
#include "game/play/inventory/Ferrowick3InventoryControl.h"

#include "game/play/inventory/InventoryKeys_local.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryNameLabel.h"
#include "game/scripting/ImageUtilities.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/ValueText.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/ControlVisibilityChangeEffect.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

using inventory_keys::handler_of;
using inventory_keys::minus;

// Null without an inventory or an owner, so callers check the result before loading an image.
std::shared_ptr<GameResources> resources_of(const InventoryGameObject* inventory)
{
    return inventory && inventory->owner() ? resources_of_game(*inventory->owner()) : nullptr;
}

} // namespace

Ferrowick3InventoryControl::Ferrowick3InventoryControl(InventoryGameObject* inventory) : InventoryControl(inventory)
{
    inside_by_rect_ =
        rectangle_holder()->bool_value("inside_by_rect", true, properties::make_bool_updater(&inside_by_rect_));
    // The returned value gives the starting offset and the updater handles later edits. Text that
    // does not parse as a point leaves the last good offset in place.
    const math::Point2<int> offset = settings_holder()->position_value(
        "selected_item_name_slot_offset", math::Point2<int>(0, 0),
        properties::make_property_value_updater([this](const std::string& text) {
            if (const auto value = properties::ValueConversion<math::Point2<int>>::from_text(text))
                selected_item_name_slot_offset_ = {value->x(), value->y()};
        }));
    selected_item_name_slot_offset_ = {offset.x(), offset.y()};
    if (const auto resources = resources_of(inventory)) {
        selection_image_ = resources->image("interface/inventory_item_selection");
        selection_back_image_ = resources->image("interface/inventory_item_selection_bg");
    }
    // Either button may be null when its normal image is missing, so later uses test the pointer
    // first.
    prev_button_ = make_page_button("buttons/inventory_prev", property_path() + "/inventory_prev", prev_holder_,
                                    &Ferrowick3InventoryControl::previous_page);
    next_button_ = make_page_button("buttons/inventory_next", property_path() + "/inventory_next", next_holder_,
                                    &Ferrowick3InventoryControl::next_page);
    if (inventory && inventory->owner() && inventory->owner()->session()) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(&inventory->actions_dispatcher());
        registrator_->add(ids::custom_action, [this](const logic::BaseAction& action) {
            // The cast relies on every action sent under custom_action being a CustomActionEvent.
            if (static_cast<const logic::CustomActionEvent&>(action).properties.name.str() == "hide_interface")
                drop_name_label();
        });
    }
}

Ferrowick3InventoryControl::~Ferrowick3InventoryControl()
{
    // The registrator is let go first, while the label its handler works on still exists.
    registrator_.reset();
    drop_name_label();
    // The parent was given raw pointers by add_child, so the buttons are detached before the
    // shared pointers that own them are released.
    for (auto* button : {prev_button_.get(), next_button_.get()})
        if (button)
            button->remove_from_parent();
}

// Builds one page button from the images named by the stem and ties it to the properties at the
// path. The holder is handed back through the reference so that it lives in a member beside the
// button. Only the normal image is required; without it the result is null and the holder stays
// unset.
std::shared_ptr<popcap::ImagePushButton>
Ferrowick3InventoryControl::make_page_button(const std::string& stem, const std::string& path,
                                             std::shared_ptr<popcap::PropertyControlHolder>& holder,
                                             void (Ferrowick3InventoryControl::*click)())
{
    const auto resources = resources_of(inventory());
    const auto normal = resources ? resources->image(stem + "_normal") : nullptr;
    if (!normal)
        return nullptr;
    auto active = resources->image(stem + "_active");
    if (!active)
        active = normal;
    // The fallbacks chain, so the order matters: selected takes active, which may itself already
    // be normal. With only a "_normal" image, all four states show that one.
    auto selected = resources->image(stem + "_selected");
    if (!selected)
        selected = active;
    auto disabled = resources->image(stem + "_disabled");
    if (!disabled)
        disabled = normal;
    auto button = std::make_shared<popcap::ImagePushButton>();
    button->set_normal_image(normal);
    button->set_active_image(active);
    button->set_selected_image(selected);
    button->set_disabled_image(disabled);
    holder = std::make_shared<popcap::PropertyControlHolder>(button.get(), path, popcap::common_property_manager_id);
    // In design mode the stored dimensions are overwritten with the normal image's size.
    if (design_mode() && holder->properties())
        if (auto dimensions = holder->properties()->find_property("dimensions"))
            dimensions->set_value(properties::pair_text(int32_t(normal->GetWidth()), int32_t(normal->GetHeight())));
    // The updater holds the button weakly, so it neither keeps the button alive nor touches it
    // after it is gone. An empty or unsuitable image id leaves the current mask unchanged.
    const std::weak_ptr<popcap::ImagePushButton> weak = button;
    holder->value("input_mask", "", properties::make_property_value_updater([weak, resources](const std::string& id) {
                      auto target = weak.lock();
                      if (!target || id.empty() || !resources)
                          return;
                      if (auto mask = std::dynamic_pointer_cast<Sexy::MemoryImage>(resources->image(id)))
                          target->set_input_mask(mask);
                  }));
    // Applies the mask already stored in the properties, apart from any later change that goes
    // through the updater.
    if (const std::string mask = holder->value("input_mask", ""); !mask.empty() && resources)
        if (auto image = std::dynamic_pointer_cast<Sexy::MemoryImage>(resources->image(mask)))
            button->set_input_mask(image);
    button->use_manual_finger_cursor();
    button->set_on_click([this, click] { (this->*click)(); });
    add_child(button.get());
    return button;
}

void Ferrowick3InventoryControl::previous_page()
{
    InventoryGameObject* owner = inventory();
    if (!owner)
        return;
    // The last step back may be shorter than a page: with 6 slots, a first item of 9 goes to 3,
    // and 3 goes to 0 rather than -3.
    owner->set_first_visible(std::max(owner->first_visible() - panel_slot_count(), 0));
    after_page_change();
}

void Ferrowick3InventoryControl::next_page()
{
    InventoryGameObject* owner = inventory();
    if (!owner)
        return;
    const int n = panel_slot_count(), first = owner->first_visible(), count = int(owner->slots_count());
    // The last page is kept full by overlapping the one before. With 6 slots and 15 items, 0 goes
    // to 6, then 15 < 18 gives 15 - 6 = 9. With 4 items the difference is negative and max keeps
    // the window at 0.
    owner->set_first_visible(count < first + 2 * n ? std::max(count - n, 0) : first + n);
    after_page_change();
}

// The panel's contents moved: the hint pointers into it point at the wrong items now.
void Ferrowick3InventoryControl::after_page_change() const
{
    InventoryGameObject* owner = inventory();
    if (!owner || !owner->owner())
        return;
    if (auto hint = find_game_object<BaseHintGameObject>(*owner->owner()))
        hint->remove_all_hints();
}

void Ferrowick3InventoryControl::drop_name_label()
{
    // The label is told to end before this control gives up its own pointer to it.
    if (name_label_)
        name_label_->kill();
    name_label_.reset();
    // No panel slot has the index -1, so it never passes for the slot of a live label.
    name_label_slot_ = -1;
}

bool Ferrowick3InventoryControl::hit_test(const math::Point2<int>& point) const
{
    if (!scene_input_free() || !popcap::Control::hit_test(point))
        return false;
    // The mask is tested in the image's own coordinates, hence the subtraction. Without a
    // background image the rectangle alone decides, even when inside_by_rect_ is false.
    if (!inside_by_rect_ && background_image())
        return popcap::image_hit_test(background_image().get(), minus(point, absolute_position()));
    return true;
}

bool Ferrowick3InventoryControl::is_cursor_over_panel() const
{
    // Unlike hit_test, this asks only where the cursor is and not whether the scene takes input.
    if (inside_by_rect_)
        return popcap::Control::hit_test(cursor_position());
    return InventoryControl::is_cursor_over_panel();
}

bool Ferrowick3InventoryControl::over_occupied_slot(const math::Point2<int>& point) const
{
    const int index = inventory_slot_at(minus(point, absolute_position()));
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return inventory() && index >= 0 && unsigned(index) < inventory()->slots_count();
}

bool Ferrowick3InventoryControl::opened() const
{
    const auto shower = inventory() ? inventory()->show_controller().lock() : nullptr;
    // A missing inventory or an expired controller counts as not opened.
    return shower && shower->state() == InventoryShowController::opened;
}

// The base class sees each event first, but its result is dropped: what is reported as handled is
// decided here alone. Non-cursor events, and cursor events while an item is in hand, are reported
// as unhandled.
popcap::EventResult Ferrowick3InventoryControl::process_event(const popcap::events::Event& e)
{
    (void)InventoryControl::process_event(e);
    popcap::EventResult result;
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    if (!cursor)
        return result;
    const auto handler = input_handler();
    if (handler && handler->item_in_hand())
        return result;
    const math::Point2<int> at = cursor->position();
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        if (!e.handled()) {
            const bool inside = hit_test(at);
            // cursor_in_rect_ still holds the previous position's answer, so activation is raised
            // on entering and not on each move inside. In touch mode the release branch below does
            // the opening instead.
            if (!cursor_in_rect_ && !touch_mode() && inside) {
                raise_action(ids::activate_inventory);
                result.handled = true;
            }
            if (over_occupied_slot(at))
                result.handled = true;
            cursor_in_rect_ = inside;
        } else if (cursor_in_rect_) {
            const popcap::Control* other = handler_of(e);
            // A move handled by a direct child, such as a page button, still counts as being in
            // the panel. A move taken by another control, or with no known handler, closes it.
            if (!other || other->parent() != this) {
                cursor_in_rect_ = false;
                raise_action(ids::deactivate_inventory);
            }
        }
        return result;
    }
    if (dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        if (!e.handled()) {
            // With a mouse only an occupied slot takes the press, and the rest of the panel lets
            // it through; in touch mode the whole panel takes it.
            if (over_occupied_slot(at) || (touch_mode() && hit_test(at)))
                result.handled = true;
        } else if (touch_mode() && handler && (handler->item_in_hand() || handler->selected_item())) {
            handler->reset_item_in_hand(false);
            result.handled = true;
        }
        return result;
    }
    if (dynamic_cast<const popcap::SelectReleaseEvent*>(&e) && !e.handled() && hit_test(at)) {
        const bool on_slot = over_occupied_slot(at);
        if (on_slot)
            result.handled = true;
        const auto shower = inventory() ? inventory()->show_controller().lock() : nullptr;
        // A touch release works as a toggle. On an opened panel, releasing off the occupied slots
        // closes it and releasing on one leaves it open; in any other controller state the release
        // opens it. Nothing is toggled while the inventory reports is_open.
        if (touch_mode() && inventory() && !inventory()->is_open() && shower) {
            if (shower->state() == InventoryShowController::opened) {
                if (!on_slot) {
                    cursor_in_rect_ = false;
                    raise_action(ids::deactivate_inventory);
                    result.handled = true;
                }
            } else {
                raise_action(ids::activate_inventory);
                result.handled = true;
            }
        }
    }
    return result;
}

void Ferrowick3InventoryControl::on_hovered_item_changed(const SlotObject& slot)
{
    // An item named "key" gives the cursor "text(inventory, key, normal)". With no slot hovered,
    // the cursor is put back only while the inventory is not open.
    if (slot)
        set_cursor("text(inventory, " + slot->item_name().str() + ", normal)");
    else if (!inventory() || !inventory()->is_open())
        set_cursor("normal");
}

void Ferrowick3InventoryControl::update(float seconds)
{
    InventoryControl::update(seconds);
    const int n = panel_slot_count();
    const int first = inventory() ? inventory()->first_visible() : 0;
    const int count = inventory() ? int(inventory()->slots_count()) : 0;
    if (prev_button_)
        prev_button_->set_enabled(first > 0);
    // With 6 slots and 15 items, a first item of 6 leaves 9 and enables the button, while 9 leaves
    // exactly 6 and disables it.
    if (next_button_)
        next_button_->set_enabled(n < count - first);
    bool shown = is_visible();
    // A control can be visible itself and still be hidden by a parent, so the whole chain is
    // walked.
    for (const popcap::Control* c = parent(); c && shown; c = c->parent())
        shown = c->is_visible();
    // The label is dropped as soon as a hiding effect runs, without waiting for the panel to
    // become invisible.
    if (!shown || (visibility_effect() && visibility_effect()->hiding && visibility_effect()->is_running()))
        drop_name_label();
}

void Ferrowick3InventoryControl::draw(Sexy::Graphics& g)
{
    const bool is_opened = opened();
    const auto handler = input_handler();
    InventoryGameObject* owner = inventory();
    const int first = owner ? owner->first_visible() : 0;
    const int n = panel_slot_count();
    // Turns an inventory index into a panel slot: index 8 with a first item of 6 is slot 2.
    // Results outside 0 to n - 1 are on another page and are not drawn. The owner must be checked
    // before this is called.
    auto window_of = [&](const InventorySlotGameObject& item) { return int(owner->slot_index_for(item)) - first; };
    // The back image is drawn before the base class draws the panel, so it lies beneath the items;
    // the front frame comes after and lies over them.
    if (touch_mode() && selection_back_image_ && handler && owner)
        if (const auto selected = std::dynamic_pointer_cast<InventorySlotGameObject>(handler->selected_item())) {
            const int a = window_of(*selected);
            if (a >= 0 && a < n) {
                const auto at = panel_slot_position(a);
                g.DrawImage(selection_back_image_.get(), at.x(), at.y());
            }
        }
    InventoryControl::draw(g);
    if (!touch_mode() || !handler || !owner)
        return;
    auto selected = std::dynamic_pointer_cast<InventorySlotGameObject>(handler->selected_item());
    const bool is_selected = selected != nullptr;
    // The selected item has precedence. An item in hand is the fallback and gets a name label but
    // no frame.
    const SlotObject item =
        selected ? selected : std::dynamic_pointer_cast<InventorySlotGameObject>(handler->item_in_hand());
    bool shown = is_visible();
    for (const popcap::Control* c = parent(); c && shown; c = c->parent())
        shown = c->is_visible();
    if (!item || !is_opened || !shown)
        return;
    const int a = window_of(*item);
    if (a < 0 || a >= n)
        return;
    if (is_selected && selection_image_) {
        const auto at = panel_slot_position(a);
        g.DrawImage(selection_image_.get(), at.x(), at.y());
    }
    // Made only when there is no label or the slot has changed, so a label already showing for
    // this slot is not started anew on each draw.
    if (!name_label_ || name_label_slot_ != a)
        show_name_label(item, a);
}

void Ferrowick3InventoryControl::show_name_label(const SlotObject& item, int slot)
{
    // The old label goes first, so at most one is held at a time.
    drop_name_label();
    const auto at = panel_slot_position(slot);
    const auto origin = absolute_position();
    // The slot position is relative to the panel, so the panel's absolute position is added for
    // the label.
    name_label_ = show_item_name_label(inventory(), item->item_name().str(), {origin.x() + at.x(), origin.y() + at.y()},
                                       panel_slot_dimensions(slot), selected_item_name_slot_offset_);
    // If no label was made the slot stays -1, and the next draw tries again.
    name_label_slot_ = name_label_ ? slot : -1;
}

} // namespace tovak::popcap_game::kr_engine
