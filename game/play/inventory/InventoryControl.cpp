/*
 * Shows the inventory as a panel of slots at the bottom layer of the play screen and turns cursor
 * and touch input on it into item actions. Positions, slot count and background come from property
 * holders, whose updaters rebuild or invalidate the cached parts. Events record the press, hover
 * and inside state; update() then uses that state for long presses and for the delayed
 * deactivation. Clicks and drags end in a slot being selected or taken, where an open need of a
 * circles object goes before the slot's own click actions. The draw pass keeps a map of
 * renderables per slot object, which the hand-over to circles reads later to get a picture of the
 * item.
 */
#include "game/play/inventory/InventoryControl.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameStat.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"
#include "game/play/inventory/InventorySlotRenderables.h"
#include "game/scripting/ImageUtilities.h"

#include "media/ImageDrawing.h"
#include "properties/Property.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueText.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/NamedProperties.h"
#include "resources/SysFontCache.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/FileSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// A null game gives null too, since dynamic_cast passes null through. The returned pointer does
// not own the scene, so use it within the current call and do not store it.
logic::BaseScene* current_scene_of(const logic::BaseGame* game)
{
    auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene().get() : nullptr;
}

const std::string inventory_path = "root/gui/interface/inventory";

std::string control_path() { return wide_screen_key(inventory_path, popcap::common_property_manager_id); }

int application_width()
{
    const int width = screen_metrics().screen_width;
    // A width that is not known yet falls back to 1024, which puts the panel's left edge at (1024
    // - 1024) / 2 = 0.
    return width > 0 ? width : 1024;
}

math::Point2<int> minus(const math::Point2<int>& a, const math::Point2<int>& b)
{
    return {a.x() - b.x(), a.y() - b.y()};
}

// Makes the missing folders of the file's path, one level after the other.
void make_parent_folders(const std::string& file)
{
    // The search starts at 1 so that a leading slash does not yield an empty folder name. For
    // "a/b/c.png" it makes "a", then "a/b"; the last part has no slash after it and is left for
    // the file itself.
    for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
        win32::create_folder(file.substr(0, at));
}

// The second modulo is needed because % keeps the sign in C++: for -1 and 8 the first step gives
// -1, adding 8 gives 7, and 7 % 8 is 7. The count must not be zero, so callers rule out an empty
// slot list first.
int wrap(int index, int count) { return ((index % count) + count) % count; }

// A non-null result also proves that the inventory and its owner are set; several callers rely on
// this and use inventory_ without a further test.
logic::BaseScene* scene_of(const InventoryGameObject* inventory)
{
    if (!inventory || !inventory->owner())
        return nullptr;
    return current_scene_of(inventory->owner());
}

// Null means either that the scene is missing or not an ObjectScene, or that its handler is of
// another kind. Callers must test the result.
std::shared_ptr<KestrelRoadSceneInputHandler> input_handler_of(logic::BaseScene* scene)
{
    auto* objects = dynamic_cast<ObjectScene*>(scene);
    return objects ? std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(objects->scene_input_handler()) : nullptr;
}

// A second touch contact is down (since all contacts were last lifted).
bool second_contact(const popcap::events::Event& e)
{
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    return cursor && cursor->input().is_multi_touch();
}

} // namespace

InventoryControl::InventoryControl(InventoryGameObject* inventory) : InventoryControl(inventory, control_path(), 743) {}

InventoryControl::InventoryControl(InventoryGameObject* inventory, const std::string& path, int default_top)
    : inventory_(inventory), path_(path), default_top_(default_top)
{
    // The left edge centres a 1024 wide panel on the screen: a width of 1280 gives 128, and a
    // narrower one such as 800 gives -112, so both sides are cut equally.
    rectangle_ = std::make_shared<popcap::PropertyControlHolder>(
        this, math::Point2<int>((application_width() - 1024) / 2, default_top_), math::Dimensions2<int>(1024, 150),
        path_, popcap::common_property_manager_id);
    // These two holders use fixed paths, not path_, so panels built with different paths still
    // share the leave delay and the list of multi-slot names.
    settings_ = std::make_shared<popcap::PopCapPropertyHolder>(inventory_path, popcap::common_property_manager_id);
    multi_slot_settings_ = std::make_shared<popcap::PopCapPropertyHolder>("root/gui/inventory_multi_slot/slots",
                                                                          popcap::common_property_manager_id);
    // Must come last, because it reads from all three holders created above.
    init_properties();
}

InventoryControl::~InventoryControl()
{
    // The parent was given a raw pointer by add_child(), so the button has to leave the child list
    // before its shared pointer is dropped.
    if (lock_button_)
        lock_button_->remove_from_parent();
    lock_button_.reset();
    lock_holder_.reset();
    renderables_.clear();
    slots_.clear();
    multi_slot_settings_.reset();
    settings_.reset();
    rectangle_.reset();
}

void InventoryControl::init_properties()
{
    // When the name changes, the cached image must go as well: load_background() returns at once
    // while an image is set and would keep showing the old one.
    background_ =
        rectangle_->value("background", "", properties::make_property_value_updater([this](const std::string& v) {
                              background_ = v;
                              background_image_.reset();
                          }));
    // The same function serves the first build and later changes, so a new count replaces the
    // whole slot list.
    make_slots(rectangle_->int_value("slots_count", 8, properties::make_int_updater([this](int n) { make_slots(n); })));
    deactivate_on_cursor_leave_delay_ = settings_->float_value(
        "deactivate_on_cursor_leave_delay", 0.01f, properties::make_value_updater(&deactivate_on_cursor_leave_delay_));
    multi_slot_settings_->value("slot_names", "", properties::make_property_value_updater([this](const std::string& v) {
                                    set_string_list(multi_slot_items_, v);
                                    // Only a flag is raised here, and update() resets the
                                    // renderables on its next run. The reset is needed because
                                    // create_slot_renderable() passes the multi-slot answer to the
                                    // constructor, and cached renderables would not learn of the
                                    // new list.
                                    slot_names_changed_ = true;
                                }));
    make_lock();
}

// Replaces all slots with count new ones in a centred row. A count below 1 leaves the panel
// without slots, which the position getters and the hit test accept.
void InventoryControl::make_slots(int count)
{
    slots_.clear();
    if (count < 1)
        return;
    const int width = dimensions().width();
    // Centres the row; the gap is added back because the last slot has none after it. If the side
    // were 80 and the gap 10, eight slots would take 8 * 90 - 10 = 710, and in a width of 1024 the
    // first would start at 157.
    const int x0 = (width - count * (slot_side + slot_gap) + slot_gap) / 2;
    for (int k = 1; k <= count; ++k) {
        auto slot = std::make_shared<SlotData>();
        // The holder gets a raw pointer to the slot that owns it. This works because SlotData
        // lives behind a shared pointer and keeps its address when the vector grows. Property
        // names count from 1, while indexes into slots_ count from 0.
        slot->holder = std::make_shared<popcap::PropertySpotHolder>(
            slot.get(), this, path_ + "/slots/slot_" + std::to_string(k), false,
            math::Point2<int>(x0 + (k - 1) * (slot_side + slot_gap), slot_top),
            math::Dimensions2<int>(slot_side, slot_side), popcap::common_property_manager_id);
        slots_.push_back(slot);
    }
}

// Builds the button only if its "enabled" property is true. Otherwise lock_button_ stays null, so
// the other methods test it before use.
void InventoryControl::make_lock()
{
    const std::string lock_path = path_ + "/lock";
    popcap::PopCapPropertyHolder lock(lock_path, popcap::common_property_manager_id);
    if (!lock.bool_value("enabled", false))
        return;
    lock_button_ = std::make_shared<gui::ButtonWithSpots>();
    lock_holder_ = std::make_shared<popcap::PropertyControlHolder>(lock_button_.get(), lock_path,
                                                                   popcap::common_property_manager_id);
    lock_button_->set_property_holder(
        std::make_shared<popcap::PopCapPropertyHolder>(lock_path, popcap::common_property_manager_id));
    popcap::register_property_view(lock_path + "/checked", popcap::common_property_manager_id,
                                   "root/templates/gui/button/image");
    popcap::register_property_view(lock_path + "/unchecked", popcap::common_property_manager_id,
                                   "root/templates/gui/button/image");
    // Stays empty when the inventory or its owner is missing; the spots are then created with a
    // loader that has no resources behind it.
    std::weak_ptr<GameResources> resources;
    if (inventory_ && inventory_->owner())
        resources = resources_of_game(*inventory_->owner());
    lock_button_->add_spot(gui::ImageButtonSpot::create(lock_path + "/checked", popcap::common_property_manager_id,
                                                        gui::GameResourcesImageLoader::create(resources)),
                           1);
    lock_button_->add_spot(gui::ImageButtonSpot::create(lock_path + "/unchecked", popcap::common_property_manager_id,
                                                        gui::GameResourcesImageLoader::create(resources)),
                           2);
    lock_button_->set_on_click([this] { on_lock_click(); });
    // In design mode the extent covered by the spots is written back to the "dimensions" property:
    // spots from (10, 5) to (110, 45) give 100 by 40.
    if (design_mode() && !lock_button_->spots().empty()) {
        const math::Point2<int> from = lock_button_->spots_position(), to = lock_button_->spots_end_position();
        // The subtraction is done in 64 bits so that far apart coordinates cannot overflow; the
        // test below then lets through only positive sizes that fit an int.
        const int64_t width = int64_t(to.x()) - from.x(), height = int64_t(to.y()) - from.y();
        if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX && lock_holder_->properties()) {
            const std::string text = properties::pair_text(int32_t(width), int32_t(height));
            if (auto dimensions = lock_holder_->properties()->find_property("dimensions"))
                dimensions->set_value(text);
        }
    }
    // Toggled stands for an open inventory. The state has to be right from the start, as
    // on_lock_click() decides by the button and not by the inventory.
    lock_button_->set_toggled(inventory_ && inventory_->is_open());
    add_child(lock_button_.get());
}

// Opens or closes by the state before the click and flips the button last; flipping first would
// swap the two branches. A toggled button closes the inventory and ends untoggled. Without an
// inventory just the button changes.
void InventoryControl::on_lock_click()
{
    if (!lock_button_)
        return;
    if (inventory_) {
        if (lock_button_->toggled())
            inventory_->close();
        else
            inventory_->open();
    }
    lock_button_->set_toggled(!lock_button_->toggled());
}

// The index counts panel slots, not inventory slots, and wraps round: with 8 slots, 8 means slot 0
// and -1 means slot 7. The empty test must stay first, since wrap() divides by the count.
math::Point2<int> InventoryControl::panel_slot_position(int index) const
{
    if (slots_.empty())
        return {0, 0};
    return slots_[size_t(wrap(index, int(slots_.size())))]->position();
}

math::Dimensions2<int> InventoryControl::panel_slot_dimensions(int index) const
{
    if (slots_.empty())
        return {0, 0};
    return slots_[size_t(wrap(index, int(slots_.size())))]->dimensions();
}

void InventoryControl::set_item_slot_shown(const std::string& item, bool shown)
{
    if (shown)
        invisible_slots_.erase(item);
    else
        invisible_slots_.insert(item);
}

// Takes a point relative to the panel and returns an inventory index, or -1 outside the slots.
// With first_visible() at 3, a hit on panel slot 2 gives 5. The result can lie past the last
// inventory slot when the panel has spare places, so callers compare it with slots_count().
int InventoryControl::inventory_slot_at(const math::Point2<int>& p) const
{
    for (size_t i = 0; i < slots_.size(); ++i) {
        const auto& r = slots_[i]->rect();
        // Right and bottom edges are excluded, so a point on the border of two touching slots
        // belongs to one of them only.
        if (r.left <= p.x() && p.x() < r.right && r.top <= p.y() && p.y() < r.bottom)
            return int(i) + (inventory_ ? inventory_->first_visible() : 0);
    }
    return -1;
}

// Tests the position stored by the last move event, not that of the event being handled. An open
// inventory counts only over slots that it really has; a closed one counts over the background as
// image_hit_test() judges it, or over the whole rectangle while no image is loaded.
bool InventoryControl::is_cursor_over_panel() const
{
    if (!hit_test(cursor_position_))
        return false;
    if (inventory_ && inventory_->is_open()) {
        const int index = inventory_slot_at(minus(cursor_position_, absolute_position()));
        return index >= 0 && unsigned(index) < inventory_->slots_count();
    }
    if (background_image_)
        return popcap::image_hit_test(background_image_.get(), minus(cursor_position_, absolute_position()));
    return true;
}

// Without an owner or a session the action is silently dropped, so callers need no check of their
// own.
void InventoryControl::raise(const logic::ActionId& action) const
{
    if (inventory_ && inventory_->owner() && inventory_->owner()->session())
        inventory_->actions_dispatcher().dispatch(logic::BaseAction(action));
}

void InventoryControl::update(float seconds)
{
    Control::update(seconds);
    if (touch_mode()) {
        // Touch mode keeps the inventory open and hides the button further down. The click also
        // sets the toggle, so this runs once and not on every update.
        if (lock_button_ && !lock_button_->toggled())
            on_lock_click();
        press_time_ += seconds;
        // A long press takes the slot where the finger went down, even if it has moved slightly
        // since. Clearing press_point_ keeps the take from repeating on the next update and from
        // being followed by a drag.
        if (pressed_slot_ >= 0 && press_time_ > touch_hold_time && press_point_) {
            take_slot_at(minus(*press_point_, absolute_position()));
            press_point_.reset();
        }
    }
    if (lock_button_)
        lock_button_->set_visible(!touch_mode());
    if (slot_names_changed_) {
        slot_names_changed_ = false;
        reset_renderables();
    }
    logic::BaseScene* scene = scene_of(inventory_);
    // While a container is open the panel is kept active. The timer is set anew on each update, so
    // once the container closes the branch below runs it down and deactivates the panel, within
    // one update if that lasts 0.01 seconds or more.
    if (scene && find_open_container_fader(*scene)) {
        const auto shower = inventory_->show_controller().lock();
        if (shower && shower->state() != 2)
            raise(ids::activate_inventory);
        deactivate_timer_ = 0.01f;
    } else if (deactivate_timer_ > 0) {
        deactivate_timer_ -= seconds;
        if (deactivate_timer_ <= 0) {
            // Zero means that no countdown is running, so the action is raised once per countdown.
            deactivate_timer_ = 0;
            raise(ids::deactivate_inventory);
        }
    }
}

// Loads the image on demand. In design mode a missing image is replaced by a labelled placeholder,
// which is also written to the data folder; otherwise the image stays null and the next draw looks
// it up again.
void InventoryControl::load_background()
{
    if (background_image_ || background_.empty() || !inventory_ || !inventory_->owner())
        return;
    const auto resources = resources_of_game(*inventory_->owner());
    if (resources)
        background_image_ = resources->image(background_);
    if (background_image_ || !design_mode())
        return;
    // The name becomes part of a file path below, so one that fails this test is logged and
    // nothing is written.
    if (!is_plain_data_name(background_, true)) {
        if (auto s = logs::warning().stream())
            s << "inventory panel: the background \"" << background_
              << "\" leaves the data folder; no placeholder is written" << std::endl;
        return;
    }
    // An image needs at least one pixel each way, even if the panel's dimensions are zero.
    const int w = std::max(dimensions().width(), 1), h = std::max(dimensions().height(), 1);
    auto placeholder = std::make_shared<Sexy::MemoryImage>(w, h);
    {
        Sexy::Graphics g(placeholder.get());
        g.SetColor(Sexy::Color(100, 100, 255));
        g.FillRect(0, 0, w, h);
        auto font = popcap::get_sys_font("Courier New", 12);
        if (font) {
            const std::wstring word = L"INVENTORY";
            // The vertical position is a baseline, hence the added ascent: for a height of 150, a
            // font height of 16 and an ascent of 12 it is 67 + 12 = 79.
            font->DrawString(&g, (w - font->StringWidth(word)) / 2, (h - font->GetHeight()) / 2 + font->GetAscent(),
                             word, Sexy::Color(255, 255, 255), Sexy::Rect());
        }
    }
    const std::string path = popcap::Skin::data_path("gui/" + background_ + ".png");
    make_parent_folders(path);
    ImageLib::Image file;
    // The pixels are only lent to the image for writing. They still belong to the placeholder, so
    // they are detached again before the image is destroyed.
    file.Wrap(placeholder->GetBits(), w, h);
    ImageLib::write_png(path, file);
    file.Wrap(nullptr, 0, 0);
    background_image_ = placeholder;
    if (resources)
        resources->clear();
}

void InventoryControl::draw_background(Sexy::Graphics& g)
{
    load_background();
    if (background_image_)
        popcap::draw_image(background_image_, &g, 0, 0);
}

void InventoryControl::draw(Sexy::Graphics& g)
{
    logic::BaseScene* scene = scene_of(inventory_);
    const auto handler = input_handler_of(scene);
    draw_background(g);
    Renderables old;
    // The map is rebuilt on each draw. Renderables of objects still in view are moved over from
    // the old map, and the others are released with it when the function ends.
    old.swap(renderables_);
    if (!inventory_)
        return;
    const int first = inventory_->first_visible();
    // Limits the loop to the slots left after the first visible one. With 8 places, 10 slots and a
    // first of 4, six are drawn; a first of 12 gives -2, which the inner max turns into 0.
    const int v = std::min(panel_slot_count(), std::max(int(inventory_->slots_count()) - first, 0));
    for (int i = 0; i < v; ++i) {
        // An expired object leaves its place empty; the following items do not move up, because
        // the position depends on i.
        const SlotObject object = inventory_->slot_item(unsigned(first + i)).lock();
        if (!object)
            continue;
        std::shared_ptr<InventorySlotRenderable> renderable;
        if (auto found = old.find(object.get()); found != old.end())
            renderable = found->second;
        else
            renderable = create_slot_renderable(object);
        if (!renderable)
            continue;
        const auto position = panel_slot_position(i);
        const auto size = panel_slot_dimensions(i);
        renderable->set_position({float(position.x()), float(position.y())});
        renderable->set_dimensions({float(size.width()), float(size.height())});
        // Stored before the checks that may skip drawing, so a hidden or held item keeps its
        // renderable for the next draw and for put_into_circles().
        renderables_[object.get()] = renderable;
        if (!is_item_slot_shown(object->slot_name().str()))
            continue;
        if (handler) {
            const auto& in_hand = handler->item_in_hand();
            const auto& back = handler->returning_item();
            // Avoids showing an item twice. The slot of the item in hand is left empty while
            // nothing is returning; with an empty hand, the slot of the returning item is left
            // empty until it has arrived.
            if (in_hand ? (in_hand == object && !back) : (back == object))
                continue;
        }
        renderable->draw(g);
    }
}

// The first matching type wins, so a more specific type has to be tested before a type it derives
// from. Other kinds of object give null, and draw() skips them.
std::shared_ptr<InventorySlotRenderable> InventoryControl::create_slot_renderable(const SlotObject& object) const
{
    if (std::dynamic_pointer_cast<GlobalInventoryItemGameObject>(object))
        return std::make_shared<GlobalInventorySlotItemRenderable>(object,
                                                                   is_multi_slot_item(object->slot_name().str()));
    if (std::dynamic_pointer_cast<InventoryItemGameObject>(object))
        return std::make_shared<InventorySlotItemRenderable>(object, is_multi_slot_item(object->slot_name().str()));
    if (auto by_type = std::dynamic_pointer_cast<InventoryItemsByTypeGameObject>(object))
        return std::make_shared<InventorySlotItemsByTypeRenderable>(by_type);
    return nullptr;
}

popcap::EventInterest InventoryControl::wants_event(const popcap::events::Event& e)
{
    return {dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr, false};
}

// Handles moves, presses and releases in three separate branches. A press only notes the place and
// the slot; the item is acted on by a drag, by the hold time in update(), or by a release over the
// same slot.
popcap::EventResult InventoryControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    if (!cursor)
        return result;
    // Forgetting the slot makes the move branch report the item under the cursor afresh, although
    // the cursor may not have left it.
    if (e.handled())
        hovered_slot_ = -1;

    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        cursor_position_ = cursor->position();
        // A second finger cancels the pending press, so a two-finger gesture does not drag an item
        // out.
        if (second_contact(e))
            press_point_.reset();
        int s = -1;
        if (hit_test(cursor_position_))
            s = inventory_slot_at(minus(cursor_position_, absolute_position()));
        if (press_point_) {
            const int dx = cursor_position_.x() - press_point_->x(), dy = cursor_position_.y() - press_point_->y();
            // Once the cursor is far enough from the press point, the slot under that point is
            // taken, not the one under the cursor. A move by 3 and 4 counts as a distance of 5.
            // The product is formed in float, which avoids integer overflow.
            if (std::sqrt(float(dx) * dx + float(dy) * dy) >= float(drag_distance)) {
                result.handled = take_slot_at(minus(*press_point_, absolute_position()));
                press_point_.reset();
                return result;
            }
        }
        if (is_cursor_over_panel()) {
            if (!cursor_inside_) {
                // Coming back before the delay has passed cancels the deactivation.
                deactivate_timer_ = 0;
                cursor_inside_ = true;
                set_cursor("normal");
            }
            result.handled = true;
        } else if (cursor_inside_) {
            cursor_inside_ = false;
            // With a delay and at least one slot, update() raises the action later. Without them
            // it is raised now, except in touch mode, where the release branch takes care of it.
            if (deactivate_on_cursor_leave_delay_ > 0 && inventory_ && inventory_->slots_count() > 0)
                deactivate_timer_ = deactivate_on_cursor_leave_delay_;
            else if (!touch_mode())
                raise(ids::deactivate_inventory);
        }
        // Reports changes only. The item passed is null when the cursor is over no slot or over a
        // place past the last one, so that the listener can clear what it shows.
        if (s != hovered_slot_) {
            hovered_slot_ = s;
            SlotObject top;
            if (inventory_ && s >= 0 && unsigned(s) < inventory_->slots_count())
                top = inventory_->slot_item(unsigned(s)).lock();
            on_hovered_item_changed(top);
        }
        return result;
    }

    if (dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        press_time_ = 0;
        hovered_slot_ = -1;
        pressed_slot_ = -1;
        // A second contact puts back the item in hand and returns before a new press is noted.
        if (second_contact(e)) {
            const auto handler = input_handler_of(scene_of(inventory_));
            if (handler && handler->item_in_hand())
                handler->reset_item_in_hand(true);
            return result;
        }
        if (!e.handled()) {
            const math::Point2<int> at = cursor->position();
            if (hit_test(at)) {
                // Kept in screen coordinates and set even between slots; pressed_slot_ is then -1,
                // which rules out a long press and a click.
                press_point_ = at;
                pressed_slot_ = inventory_slot_at(minus(at, absolute_position()));
            }
            if (is_cursor_over_panel())
                result.handled = true;
        }
        return result;
    }

    if (dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        // Cleared first, whatever follows, so that update() cannot take a slot after the finger or
        // button is up.
        press_point_.reset();
        logic::BaseScene* scene = scene_of(inventory_);
        const auto handler = input_handler_of(scene);
        const math::Point2<int> at = cursor->position();
        if (e.handled() && handler && handler->item_in_hand())
            handler->reset_item_in_hand(true);
        if (!e.handled() && scene && handler && hit_test(at) && !handler->item_in_hand()) {
            const int b = inventory_slot_at(minus(at, absolute_position()));
            if (b != -1) {
                // The selected slot is looked up before the hand is reset, as the reset could
                // change the selection. It stays -1 if the selected object is not an inventory
                // slot.
                int d = -1;
                if (const auto selected = std::dynamic_pointer_cast<InventorySlotGameObject>(handler->selected_item()))
                    d = int(inventory_->slot_index_for(*selected));
                handler->reset_item_in_hand(true);
                // A click counts only if press and release hit the same slot: down on 5 and up on
                // 6 does nothing. A click on the slot already selected just resets the hand. Touch
                // selects the item, a mouse takes it.
                if (b != d && b == pressed_slot_)
                    result.handled = cursor->is_touch() ? select_slot_at(minus(at, absolute_position()))
                                                        : take_slot_at(minus(at, absolute_position()));
            }
            if (touch_mode())
                result.handled = true;
        }
        // In touch mode, lifting the finger outside the panel is what deactivates it.
        if (!cursor_inside_ && touch_mode())
            raise(ids::deactivate_inventory);
        pressed_slot_ = -1;
    }
    return result;
}

logic::BaseScene* InventoryControl::current_scene() const { return scene_of(inventory_); }

std::shared_ptr<KestrelRoadSceneInputHandler> InventoryControl::input_handler() const
{
    return input_handler_of(current_scene());
}

// A scene without a handler of this kind counts as free; no scene at all does not.
bool InventoryControl::scene_input_free() const
{
    logic::BaseScene* scene = current_scene();
    if (!scene)
        return false;
    const auto handler = input_handler_of(scene);
    return !handler || (handler->ready_for_input() && !handler->object_in_hand());
}

// The point is relative to the panel. The result tells that a slot was hit, not that an action
// ran: an expired item still gives true.
bool InventoryControl::select_slot_at(const math::Point2<int>& point)
{
    const int index = inventory_slot_at(point);
    // The cast turns the -1 of a miss into the largest unsigned value, so one comparison rejects
    // both a miss and a place past the last slot.
    if (!inventory_ || unsigned(index) >= inventory_->slots_count())
        return false;
    on_slot_select(inventory_->slot_item(unsigned(index)).lock());
    return true;
}

bool InventoryControl::take_slot_at(const math::Point2<int>& point)
{
    const int index = inventory_slot_at(point);
    if (!inventory_ || unsigned(index) >= inventory_->slots_count())
        return false;
    on_slot_take(inventory_->slot_item(unsigned(index)).lock());
    return true;
}

// With an item in hand the click combines the two: the same item name runs the held item's
// "any_click" actions, another one uses the held item on the clicked one. Either way the hand is
// emptied and the slot's own click actions are not run.
void InventoryControl::on_slot_select(const SlotObject& slot)
{
    if (!slot)
        return;
    logic::BaseScene* scene = current_scene_of(slot->owner());
    const auto handler = input_handler_of(scene);
    if (handler && handler->item_in_hand()) {
        // This is a copy, so it still refers to the item if one of the actions below empties the
        // hand.
        const auto in_hand = handler->item_in_hand();
        if (const auto item = std::dynamic_pointer_cast<InventoryItemGameObject>(slot)) {
            if (item->item_name() == in_hand->item_name()) {
                const auto* actions = in_hand->target_actions("any_click");
                auto* objects = dynamic_cast<ObjectScene*>(scene);
                if (actions && !actions->empty() && objects)
                    objects->execute_action_options(*actions, nullptr);
            } else if (item->item()) {
                handler->use_item_on_target(in_hand, item->item());
            }
        }
        handler->reset_item_in_hand(true);
        set_cursor("normal");
        return;
    }
    // Circles that still need the item go first; only if none took it is it selected.
    if (!put_into_circles(slot))
        select_item(slot);
}

void InventoryControl::on_slot_take(const SlotObject& slot)
{
    if (slot && !put_into_circles(slot))
        take_item(slot);
}

bool InventoryControl::take_item(const SlotObject& slot) { return run_click_actions(slot, true); }

bool InventoryControl::select_item(const SlotObject& slot) { return run_click_actions(slot, false); }

// Runs the slot's click actions for a take or a select, told apart by the flags set on each
// action. Gives false without a slot, an owner or an ObjectScene.
bool InventoryControl::run_click_actions(const SlotObject& slot, bool take)
{
    if (!slot || !slot->owner())
        return false;
    static const BasicStrDup just_select("just_select"), drag("drag"), action_delay("action_delay");
    ActionList list;
    for (const auto& action : slot->click_actions()) {
        if (!action)
            continue;
        // Written in both cases, so a value left by an earlier click of the other kind cannot
        // survive.
        action->set_bool(just_select, !take);
        if (take)
            action->set_bool(drag, true);
        float delay = 0;
        if (!action->get_float(action_delay, delay) || delay == 0) {
            // An action with no delay or a delay of 0 is passed on as a copy with -1, which leaves
            // the slot's own delay as it was. One with a delay of 0.5 goes into the list
            // unchanged.
            auto copy = std::make_shared<NamedProperties>(*action);
            copy->set_number(action_delay, -1);
            list.push_back(copy);
        } else {
            list.push_back(action);
        }
    }
    auto* objects = dynamic_cast<ObjectScene*>(current_scene_of(slot->owner()));
    return objects && objects->execute_action_options(list, nullptr);
}

// Gives the item to the first circles object that is enabled, not completed, needs it and does not
// have it yet. True means the item is dealt with, and callers then skip the normal take or select.
bool InventoryControl::put_into_circles(const SlotObject& slot)
{
    const auto item = std::dynamic_pointer_cast<InventoryItemGameObject>(slot);
    if (!item || !item->item() || !inventory_)
        return false;
    logic::BaseScene* scene = current_scene_of(item->owner());
    if (!scene)
        return false;
    const std::string name = item->item()->name();
    for (size_t i = 0; i < scene->objects_count(); ++i) {
        auto circles = std::dynamic_pointer_cast<CirclesSceneObject>(scene->object_at(unsigned(i)));
        if (!circles || !circles->is_enabled() || circles->is_completed() || !circles->has_item(name) ||
            circles->taken_item(name))
            continue;
        if (!circles->is_open())
            circles->open();
        // Only items in view at the last draw are in the map. For these a picture and a start
        // point are handed over; the others are taken without them.
        const auto drawn = renderables_.find(slot.get());
        if (drawn != renderables_.end()) {
            InventorySlotRenderable& renderable = *drawn->second;
            const auto size = renderable.dimensions();
            // Sizes are rounded to the nearest pixel, 79.6 to 80, and kept at 1 or more so that
            // the image is valid.
            const int w = std::max(int(size.width() + 0.5f), 1), h = std::max(int(size.height() + 0.5f), 1);
            auto picture = std::make_shared<Sexy::MemoryImage>(w, h);
            const auto kept = renderable.position();
            // The item is drawn into an image of its own size, so it has to sit at the origin for
            // this and is moved back afterwards. The inner block ends the Graphics before the
            // picture is passed on.
            renderable.set_position({0, 0});
            {
                Sexy::Graphics g(picture.get());
                renderable.draw(g);
            }
            renderable.set_position({std::round(kept.x()), std::round(kept.y())});
            // Turns the slot position into screen coordinates: a panel at (128, 743) and a slot at
            // (157, 20) give (285, 763).
            const math::Point2<int> start =
                math::Point2<int>(absolute_position().x() + int(kept.x()), absolute_position().y() + int(kept.y()));
            circles->take_from_inventory(item->item(), picture, start);
        } else {
            circles->take(item->item(), false);
        }
        // Done last, because the steps above still use the item and its place in the panel.
        inventory_->compact_slots(item->item_name().str());
        return true;
    }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
