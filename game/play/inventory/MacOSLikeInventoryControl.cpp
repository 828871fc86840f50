/*
 * Runs an inventory strip whose slots are plain controls hosted by a dock panel. Each update keeps
 * one control per inventory slot, the panel sizes and places them, and draw reads the panel's
 * boxes back to place cached slot renderables. Pointer events go through process_event, which
 * tracks in cursor_in_rect_ whether the pointer is inside, raises the activate and deactivate
 * actions and decides whether the event travels on. Hit tests, slot lookup and label placement
 * share slot_controls_, so they match the inventory again only after the update that follows a
 * change of the slot count.
 */
#include "game/play/inventory/MacOSLikeInventoryControl.h"

#include "game/play/inventory/InventoryKeys_local.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryNameLabel.h"
#include "game/play/inventory/InventorySlotRenderables.h"
#include "game/scripting/ImageUtilities.h"

#include "media/ImageDrawing.h"
#include "properties/ValueText.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/MacOSLikePanel.h"

#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

using inventory_keys::handler_of;
using inventory_keys::minus;

} // namespace

MacOSLikeInventoryControl::MacOSLikeInventoryControl(InventoryGameObject* inventory) : InventoryControl(inventory)
{
    // The same path feeds two objects: the panel configures itself from it, and panel_settings_
    // reads the extra values that this control needs from the same node.
    const std::string panel_path = property_path() + "/mac_os_like_panel";
    panel_ = std::make_shared<popcap::MacOSLikePanel>(panel_path, popcap::common_property_manager_id);
    panel_settings_ = std::make_shared<popcap::PopCapPropertyHolder>(panel_path, popcap::common_property_manager_id);
    const auto resources = inventory && inventory->owner() ? resources_of_game(*inventory->owner()) : nullptr;
    inside_by_rect_ =
        rectangle_holder()->bool_value("inside_by_rect", false, properties::make_bool_updater(&inside_by_rect_));
    // The updater can run long after construction, so it holds the resources weakly and locks them
    // on each edit instead of keeping them alive.
    const std::weak_ptr<GameResources> weak = resources;
    const std::string mask = rectangle_holder()->value(
        "inside_by_mask", "", properties::make_property_value_updater([this, weak](const std::string& id) {
            // An empty id or expired resources clear the mask, after which hit_test falls back to
            // the plain rectangle.
            const auto found = weak.lock();
            mask_image_ = found && !id.empty() ? found->image(id) : nullptr;
        }));
    mask_image_ = resources && !mask.empty() ? resources->image(mask) : nullptr;
    back_image_offset_y_ =
        panel_settings_->int_value("back_image_offset_y", 0, properties::make_value_updater(&back_image_offset_y_));
    const math::Point2<int> offset = panel_settings_->position_value(
        "selected_item_name_slot_offset", math::Point2<int>(0, 0),
        properties::make_property_value_updater([this](const std::string& text) {
            if (const auto value = properties::ValueConversion<math::Point2<int>>::from_text(text))
                selected_item_name_slot_offset_ = {value->x(), value->y()};
        }));
    selected_item_name_slot_offset_ = {offset.x(), offset.y()};
    // The child is passed as a raw pointer while panel_ owns it, which is why the destructor
    // detaches the panel before the members go.
    add_child(panel_.get());
    if (resources)
        slot_back_image_ = resources->image("interface/inventory_slot_back");
}

// Takes things apart from the inside out. The panel was given raw pointers to the slot controls,
// so it forgets them and they leave their parent before slot_controls_ releases the last
// references held here.
MacOSLikeInventoryControl::~MacOSLikeInventoryControl()
{
    drop_name_label();
    renderable_cache_.clear();
    if (panel_) {
        panel_->clear_controls();
        for (const auto& control : slot_controls_)
            control->remove_from_parent();
        panel_->remove_from_parent();
    }
    slot_controls_.clear();
}

// Letting go of the pointer alone would end the label only if this were its last owner, so it is
// killed first. Calling this with no label does nothing.
void MacOSLikeInventoryControl::drop_name_label()
{
    if (name_label_)
        name_label_->kill();
    name_label_.reset();
}

// A missing inventory or an expired show controller counts as not opened. The touch press handling
// uses this to tell a tap that opens the panel from one that picks a slot.
bool MacOSLikeInventoryControl::opened() const
{
    const auto shower = inventory() ? inventory()->show_controller().lock() : nullptr;
    return shower && shower->state() == InventoryShowController::opened;
}

int MacOSLikeInventoryControl::panel_slot_count() const
{
    return (inventory() ? int(inventory()->slots_count()) : 0) + 1;
}

// An index without a control gets the size of the last slot. With no controls at all the result is
// a square cut from the panel's height: start scale 0.5 and height 120 give 60 by 60, fractions
// being dropped.
math::Dimensions2<int> MacOSLikeInventoryControl::panel_slot_dimensions(int index) const
{
    const int n = int(slot_controls_.size());
    if (index >= 0 && index < n)
        return slot_controls_[size_t(index)]->dimensions();
    if (n == 0) {
        const int side = int(panel_->start_scale() * float(panel_->dimensions().height()));
        return {side, side};
    }
    return slot_controls_.back()->dimensions();
}

// Results are relative to this control, so callers that need window coordinates add
// absolute_position() themselves. An index outside the existing controls, negative ones included,
// gets the place for a new slot.
math::Point2<int> MacOSLikeInventoryControl::panel_slot_position(int index) const
{
    const int n = int(slot_controls_.size());
    const math::Point2<int> at = panel_->position();
    if (index >= 0 && index < n) {
        const auto p = slot_controls_[size_t(index)]->position();
        return {at.x() + p.x(), at.y() + p.y()};
    }
    const auto slot = panel_slot_dimensions(index);
    const auto size = panel_->dimensions();
    // The first slot goes to the middle of the panel's width, and vertically either to the middle
    // or onto the bottom edge. In a 400 by 100 panel at (0, 0), a 60 by 60 slot lands at (170, 20)
    // when centered and at (170, 40) otherwise.
    if (n == 0) {
        const int x = at.x() + (size.width() - slot.width()) / 2;
        const int y =
            panel_->centered() ? at.y() + (size.height() - slot.height()) / 2 : at.y() + size.height() - slot.height();
        return {x, y};
    }
    const auto last = slot_controls_.back()->position();
    // The new place is half a step right of the last slot, not a whole one: in a row kept centred,
    // one more slot pushes the old ones left by the other half. Width 60 and offset 9.6 give m =
    // 10 and a shift of 35.
    const unsigned m = unsigned(int(panel_->control_offset() + 0.5f));
    return {at.x() + last.x() + int((unsigned(slot.width()) + m) / 2), at.y() + last.y()};
}

// Takes a point relative to this control, but the slot controls test window coordinates, hence the
// added absolute position. The first control hit wins, and -1 means a gap or a point outside.
int MacOSLikeInventoryControl::inventory_slot_at(const math::Point2<int>& point) const
{
    const math::Point2<int> window(point.x() + absolute_position().x(), point.y() + absolute_position().y());
    for (size_t i = 0; i < slot_controls_.size(); ++i)
        if (slot_controls_[i]->hit_test(window))
            return int(i);
    return -1;
}

// While the scene's input is not free the panel misses everything, so process_event sees the
// pointer as outside.
bool MacOSLikeInventoryControl::hit_test(const math::Point2<int>& point) const
{
    if (!scene_input_free() || !popcap::Control::hit_test(point))
        return false;
    // The point is moved into the mask image's pixels with the same vertical offset that draw
    // gives the background, so the two must change together.
    if (mask_image_) {
        const auto at = absolute_position();
        return popcap::image_hit_test(mask_image_.get(),
                                      {point.x() - at.x(), point.y() - at.y() - back_image_offset_y_});
    }
    return true;
}

// With a mask or inside_by_rect_ the whole area counts as the panel. Without them the cursor must
// also be on a slot, so the gaps between slots count as outside.
bool MacOSLikeInventoryControl::is_cursor_over_panel() const
{
    if (inside_by_rect_ || mask_image_)
        return hit_test(cursor_position());
    return hit_test(cursor_position()) && inventory_slot_at(minus(cursor_position(), absolute_position())) != -1;
}

// For an item named "rope" the cursor becomes "text(inventory, rope, normal)"; with no slot under
// the pointer it goes back to "normal".
void MacOSLikeInventoryControl::on_hovered_item_changed(const SlotObject& slot)
{
    set_cursor(slot ? "text(inventory, " + slot->item_name().str() + ", normal)" : std::string("normal"));
}

// The next draw finds no cached entry and builds each renderable anew.
void MacOSLikeInventoryControl::reset_renderables()
{
    InventoryControl::reset_renderables();
    renderable_cache_.clear();
}

void MacOSLikeInventoryControl::update(float seconds)
{
    InventoryControl::update(seconds);
    // The lookup is repeated on each update until it yields an image, since the owner or its
    // resources may not be there yet; draw leaves the background out until then.
    if (!panel_background_ && inventory() && inventory()->owner())
        if (const auto resources = resources_of_game(*inventory()->owner()))
            panel_background_ = resources->image("interface/inventory");
    const int32_t count = inventory() ? int32_t(inventory()->slots_count()) : 0;
    // Controls are rebuilt only when the number of slots changes; a swapped item keeps its
    // control. The panel must drop its raw pointers before slot_controls_ is cleared.
    if (count != known_slot_count_) {
        panel_->clear_controls();
        for (const auto& control : slot_controls_)
            control->remove_from_parent();
        slot_controls_.clear();
        for (int32_t i = 0; i < count; ++i) {
            auto control = std::make_shared<popcap::Control>();
            slot_controls_.push_back(control);
            panel_->add_control(control.get());
        }
        known_slot_count_ = count;
    }
    const bool touch = touch_mode();
    // touch_state_ starts without a value, which differs from both true and false, so the first
    // update always applies the current mode. In touch mode the scales are also reset, so no item
    // stays enlarged in the frozen panel.
    if (touch_state_ != touch) {
        panel_->set_frozen(touch);
        if (touch)
            panel_->reset_scales();
        touch_state_ = touch;
    }
}

void MacOSLikeInventoryControl::draw(Sexy::Graphics& g)
{
    if (panel_background_)
        popcap::draw_image(panel_background_, &g, 0, back_image_offset_y_);
    if (slot_controls_.empty() || !inventory())
        return;
    const auto handler = input_handler();
    std::set<const InventorySlotGameObject*> seen;
    const int n = int(slot_controls_.size());
    const unsigned count = inventory()->slots_count();
    for (unsigned i = 0; i < count; ++i) {
        const SlotObject object = inventory()->slot_item(i).lock();
        if (!object)
            continue;
        // Recorded before the skips below, so an item that is in hand or hidden keeps its cached
        // renderable through the sweep at the end.
        seen.insert(object.get());
        if (handler) {
            const auto& in_hand = handler->item_in_hand();
            const auto& back = handler->returning_item();
            // The slot of the item in hand stays empty unless some item is on its way back; with
            // nothing in hand, the returning item's own slot stays empty until it has arrived.
            if (in_hand ? (in_hand == object && !back) : (back == object))
                continue;
        }
        const std::string state = object->state().str();
        std::shared_ptr<InventorySlotRenderable> renderable;
        // The cache effectively holds one state per object: when the current state is not found,
        // the object's whole entry is erased and a renderable for the new state replaces it.
        auto entry = renderable_cache_.find(object);
        if (entry != renderable_cache_.end()) {
            if (auto found = entry->second.find(state); found != entry->second.end())
                renderable = found->second;
            else
                renderable_cache_.erase(entry);
        }
        if (!renderable) {
            renderable = create_slot_renderable(object);
            if (renderable)
                renderable_cache_[object][state] = renderable;
        }
        if (!renderable || !is_item_slot_shown(object->slot_name().str()))
            continue;
        // The inventory may have gained slots since the last update. With 5 controls and 6 slots,
        // index 5 is drawn on control 4 for that frame instead of reading past the end.
        const popcap::Control* control = slot_controls_[size_t(int(i) < n ? int(i) : n - 1)].get();
        const popcap::MacOSLikePanel::Box box = panel_->item_box(control);
        const auto content = panel_->content_offset();
        const auto at = panel_->position();
        // The panel reports boxes relative to its content, so the content offset and the panel's
        // position are added to reach this control's coordinates.
        const float x = box.x + content.x() + float(at.x()), y = box.y + content.y() + float(at.y());
        renderable->set_position({x, y});
        renderable->set_dimensions({box.width, box.height});
        // The size test guards the divisions below. An 80 wide box over a 64 wide image gives a
        // scale of 1.25.
        if (slot_back_image_ && slot_back_image_->GetWidth() > 0 && slot_back_image_->GetHeight() > 0)
            popcap::draw_image_scaled_colored(
                slot_back_image_.get(), &g, int(x), int(y), Sexy::Color(255, 255, 255, 255),
                box.width / float(slot_back_image_->GetWidth()), box.height / float(slot_back_image_->GetHeight()));
        renderable->draw_if_visible(g);
    }
    // Sweeps out objects that died or left the inventory. The keys are weak pointers ordered by
    // owner, so an expired key keeps its place in the map and can still be erased.
    for (auto it = renderable_cache_.begin(); it != renderable_cache_.end();) {
        const auto object = it->first.lock();
        if (!object || !seen.count(object.get()))
            it = renderable_cache_.erase(it);
        else
            ++it;
    }
}

// The base class handles the event first, and the code below only adjusts its result. Events
// without a cursor position are returned as the base left them.
popcap::EventResult MacOSLikeInventoryControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result = InventoryControl::process_event(e);
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    if (!cursor)
        return result;
    const math::Point2<int> at = cursor->position();
    const int n = int(slot_controls_.size());
    const auto handler = input_handler();
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        drop_name_label();
        if (!e.handled()) {
            const bool inside = hit_test(at);
            // Coming in from outside raises the activate action once; a move that stays outside
            // ends here with the base result.
            if (!cursor_in_rect_) {
                if (!inside)
                    return result;
                raise_action(ids::activate_inventory);
            }
            const int j = inventory_slot_at(minus(at, absolute_position()));
            if (inside && !(j >= 0 && j < n))
                result.handled = false; // a move over a gap goes on to the controls below
            cursor_in_rect_ = inside;
        } else if (cursor_in_rect_) {
            // Another control took the move. If that control is a direct child of this one, the
            // pointer still counts as inside; otherwise the inventory is left and deactivated.
            const popcap::Control* other = handler_of(e);
            if (!other || other->parent() != this) {
                cursor_in_rect_ = false;
                raise_action(ids::deactivate_inventory);
            }
        }
        return result;
    }
    if (dynamic_cast<const popcap::SelectReleaseEvent*>(&e) && cursor->is_touch() && cursor_in_rect_) {
        drop_name_label();
        if (handler && handler->item_in_hand()) {
            const auto in_hand = std::dynamic_pointer_cast<InventorySlotGameObject>(handler->item_in_hand());
            // -2 marks an item without a known slot here, so it cannot equal the -1 that
            // inventory_slot_at gives for a miss.
            const int k = in_hand && inventory() ? int(inventory()->slot_index_for(*in_hand)) : -2;
            const int j = inventory_slot_at(minus(at, absolute_position()));
            // Lifting the finger on the item's own slot keeps it in hand and shows its name;
            // lifting it elsewhere sends the item back.
            if (j < n && j == k) {
                // The qualified call bypasses this class's override, whose count includes the
                // extra place for a new slot.
                if (k < InventoryControl::panel_slot_count()) {
                    const auto slot = panel_slot_position(k);
                    const auto origin = absolute_position();
                    name_label_ = show_item_name_label(inventory(), in_hand->item_name().str(),
                                                       {origin.x() + slot.x(), origin.y() + slot.y()},
                                                       panel_slot_dimensions(k), selected_item_name_slot_offset_);
                }
            } else {
                handler->reset_item_in_hand(true);
            }
        }
        return result;
    }
    if (dynamic_cast<const popcap::SelectPressEvent*>(&e) && !e.handled()) {
        const int j = inventory_slot_at(minus(at, absolute_position()));
        const bool on_slot = j >= 0 && j < n;
        bool pass = cursor_in_rect_ && !on_slot;
        if (cursor->is_touch() && cursor_in_rect_) {
            // Read before the deactivate action is raised, so the later test still uses the state
            // that the press met.
            const bool is_opened = opened();
            if (!on_slot && is_opened) {
                cursor_in_rect_ = false;
                raise_action(ids::deactivate_inventory);
            }
            if (handler && handler->item_in_hand()) {
                bool same = false;
                // Item names are compared, not objects. Pressing a slot with another name, or no
                // slot, puts the held item back.
                if (on_slot && inventory())
                    if (const auto top = inventory()->slot_item(unsigned(j)).lock())
                        same = top->item_name() == handler->item_in_hand()->item_name();
                if (!same)
                    handler->reset_item_in_hand(false);
                pass = true;
            } else if (!is_opened) {
                // A tap on a panel that is not open yet, with nothing in hand, is consumed here
                // and does not reach the controls below.
                pass = false;
                result.handled = true;
            }
        }
        if (pass)
            result.handled = false;
    }
    return result;
}

void MacOSLikeInventoryControl::on_slot_select(const SlotObject& slot)
{
    if (!slot)
        return;
    const auto handler = input_handler();
    if (handler && handler->item_in_hand()) {
        const auto in_hand = handler->item_in_hand();
        if (std::dynamic_pointer_cast<InventoryItemGameObject>(slot)) {
            if (!touch_mode()) {
                // With a mouse, clicking an item slot while holding an item runs the held item's
                // "any_click" actions, if it has them, then returns it. The clicked item is not
                // picked up by the same click.
                const auto* actions = in_hand->target_actions("any_click");
                auto* objects = dynamic_cast<ObjectScene*>(current_scene());
                if (actions && !actions->empty() && objects)
                    objects->execute_action_options(*actions, nullptr);
                handler->reset_item_in_hand(true);
                handler->set_cursor("normal");
                return;
            }
            // On touch, tapping the same item again keeps it in hand, while tapping another
            // returns the first and falls through to select the new one.
            if (slot->item_name() == in_hand->item_name())
                return;
            handler->reset_item_in_hand(false);
        } else if (!touch_mode()) {
            handler->reset_item_in_hand(true);
            handler->set_cursor("normal");
            return;
        } else {
            handler->reset_item_in_hand(false);
        }
    }
    // The circles get the first chance at the slot; it is selected normally only when they do not
    // take it.
    if (!put_into_circles(slot))
        select_item(slot);
}

} // namespace tovak::popcap_game::kr_engine
