/*
 * Manages what the player carries at the pointer, either an inventory item shown by a hand
 * renderable or a scene object that is itself moved. An item is selected or taken at once, and a
 * press or a long enough drag turns a selection into a carried item. While it moves, the target
 * search picks the object under it, which drives the over and leave actions, the cursor, the
 * highlight and the hint. Using it runs the item's actions through the owner and notes a reset
 * that the next update carries out. The owner supplies the pointer, scene, sounds and action
 * running, and gets each renderable to draw.
 */
#include "game/engine/core/input/SceneHand.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/ItemInHandRenderable.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"

#include "game/render/ContourImages.h"
#include "game/render/ImageRenderable.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Image.h"
#include "tovak/HookSlot.h"

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

namespace tovak::popcap_game::kr_engine {

namespace {

const BasicStrDup key_name(std::string("name"));
const BasicStrDup open_container_name(std::string("open_container"));
const BasicStrDup remove_from_inventory_name(std::string("remove_from_inventory"));
const BasicStrDup take_from_inventory_name(std::string("take_from_inventory"));
const BasicStrDup key_scene_name(std::string("scene_name"));
// Entries of an item's action table that are not object names. The default entry stands in when
// the target has neither an entry nor a reaction of its own; the any-click entry runs in addition
// to whatever else the use did.
const std::string default_entry = "default";
const std::string any_click_entry = "any_click";

// One slot shared by all hands. Constant initialisation makes it usable from the static
// initialisers of other files, whatever their order.
constinit tovak::HookSlot<SceneHand::HandMaker> hand_maker;

// Smallest y that move_object_in_hand allows for a carried object, shared by all hands.
int& screen_top()
{
    static int y = 0;
    return y;
}

} // namespace

// The fraction is cut off, so a move by (3, 3), about 4.24, counts as 4. Coordinates become double
// before the subtraction, so far apart points cannot overflow an int.
int pixel_distance(const math::Point2<int>& a, const math::Point2<int>& b)
{
    const double dx = double(a.x()) - b.x(), dy = double(a.y()) - b.y();
    return int(std::sqrt(dx * dx + dy * dy));
}

SceneHand::SceneHand(SceneHandOwner& owner) : owner_(owner) {}
SceneHand::~SceneHand() = default;

// Both contour flags are false when the property is absent. They are handed over when a hand
// renderable is made, so reading them again does not alter one already in the hand.
void SceneHand::read_settings()
{
    settings_ =
        std::make_unique<popcap::PopCapPropertyHolder>("root/common/input_handler", ids::common_property_manager_id);
    contour_for_item_in_hand_ = settings_->bool_value("contour_for_item_in_hand", false);
    contour_for_item_in_hand_touch_mode_ = settings_->bool_value("contour_for_item_in_hand_touch_mode", false);
}

// Renderables are killed before their pointers are dropped because they were announced to the
// owner; letting go of the pointer here does not by itself end them. The item reset starts no
// flight back.
void SceneHand::detach()
{
    settings_.reset();
    if (object_fly_back_renderable_)
        object_fly_back_renderable_->kill();
    object_fly_back_renderable_.reset();
    if (object_contour_renderable_)
        object_contour_renderable_->kill();
    object_contour_renderable_.reset();
    reset_item_in_hand(false);
}

void SceneHand::update()
{
    // Resets asked for while actions run are done here, so those actions still find the item in
    // the hand. This comes before the positioning below, which then skips a renderable that has
    // just been dropped.
    if (reset_pending_) {
        reset_pending_ = false;
        reset_item_in_hand(reset_with_fly_back_);
    }
    if (hand_renderable_ && item_follows_pointer_)
        hand_renderable_->set_position(owner_.pointer_position());
    // The returning item is held for as long as its flight lives and is let go together with it.
    if (item_fly_back_renderable_ && item_fly_back_renderable_->is_dead()) {
        item_fly_back_renderable_.reset();
        returning_item_.reset();
    }
    if (object_fly_back_renderable_ && object_fly_back_renderable_->is_dead())
        object_fly_back_renderable_.reset();
    if (target_hint_renderable_ && target_hint_renderable_->is_dead())
        target_hint_renderable_.reset();
    // A carried object that has lost its owner is let go without a flight and without getting its
    // earlier state back. One that no longer exists fails the lock and is passed over.
    if (auto carried = object_in_hand_.lock(); carried && !carried->owner())
        end_object_in_hand();
}

// Opens a container by holding the pointer still. A container right under the pointer goes first,
// and any other object there ends the attempt; with nothing there, the place where the carried
// item is shown is tried as well.
void SceneHand::long_press()
{
    KestrelRoadScene* s = owner_.hand_scene();
    if (!s)
        return;
    const Point at = owner_.pointer_position();
    auto found = owner_.object_under(at);
    if (found && dynamic_cast<ContainerSceneObject*>(found.get())) {
        found->on_click(at);
        return;
    }
    if (found || !item_follows_pointer_ || !hand_renderable_)
        return;
    // The offset is taken off the pointer position to reach the item's picture. With the touch
    // offset (0, 100) and the pointer at (300, 400), the second look is at (300, 300). Here a
    // container fader counts too, so a close-up can get the click.
    const Point& offset = hand_renderable_->offset();
    const Point centre(at.x() - offset.x(), at.y() - offset.y());
    found = owner_.object_under(centre);
    if (found &&
        (dynamic_cast<ContainerSceneObject*>(found.get()) || dynamic_cast<ContainerFaderSceneObject*>(found.get())))
        found->on_click(centre);
}

// Nothing is dropped yet; update does that. A second request before the next update replaces the
// fly-back choice of the first.
void SceneHand::request_reset(bool fly_back)
{
    reset_pending_ = true;
    reset_with_fly_back_ = fly_back;
}

// With just_select the item is marked but stays out of the hand, and choosing the marked item
// again clears the mark. Otherwise it goes into the hand at once. Calls are ignored while scenes
// are being prepared.
void SceneHand::take_item_from_inventory(const ItemPtr& item, bool just_select, bool drag)
{
    if (owner_.preparing_scenes() || !item)
        return;
    if (!just_select) {
        selected_item_.reset();
        take_into_hand(item);
        // Must follow take_into_hand, which turns following on outside touch mode; the caller's
        // drag choice replaces that.
        item_follows_pointer_ = drag;
    } else if (item == selected_item_) {
        selected_item_.reset();
    } else {
        selected_item_ = item;
        item_follows_pointer_ = false;
        // Starting point from which take_selected_when_dragged measures the drag.
        selection_position_ = owner_.pointer_position();
    }
}

SceneHand::HandMaker SceneHand::set_hand_renderable_maker(HandMaker maker) { return hand_maker.set(std::move(maker)); }

const SceneHand::HandMaker& SceneHand::hand_renderable_maker() { return hand_maker(); }

// A maker from the slot may return null for an item it does not handle; the ordinary renderable is
// then made, so the result is never null.
std::shared_ptr<ItemInHandRenderable> SceneHand::make_default_hand_renderable(const ItemPtr& item) const
{
    if (const HandMaker& maker = hand_maker())
        if (auto made = maker(item, contour_for_item_in_hand_, contour_for_item_in_hand_touch_mode_))
            return made;
    return std::make_shared<ItemInHandRenderable>(item, contour_for_item_in_hand_,
                                                  contour_for_item_in_hand_touch_mode_);
}

// Whatever was in the hand is replaced without a flight back. In touch mode item_follows_pointer_
// keeps its value here, and the caller or a later drag decides it.
void SceneHand::take_into_hand(const ItemPtr& item)
{
    if (hand_renderable_)
        hand_renderable_->kill();
    item_in_hand_ = item;
    if (!touch_mode())
        item_follows_pointer_ = true;
    // The owner has to return a renderable, since it is used below without a test.
    hand_renderable_ = owner_.hand_renderable_of(item);
    owner_.announce_renderable(hand_renderable_, 2, 0);
    hand_renderable_->set_position(owner_.pointer_position());
    if (touch_mode()) {
        owner_.freeze_for_carry(true);
        // Shifts the picture away from the touch point; long_press takes this same offset into
        // account when it looks under the picture.
        hand_renderable_->set_offset(Point(0, 100));
    }
    // Has to stay last: item may be a reference to selected_item_ itself, as in
    // choose_target_at_press and take_selected_when_dragged, and clearing it earlier would empty
    // item before it is used.
    selected_item_.reset();
}

// Turns a selection into a carried item once the pointer is far enough from where the selection
// was made. The distance is not rounded and the limit itself counts: a move by (6, 8) is exactly
// 10 and is enough for a radius of 10.
void SceneHand::take_selected_when_dragged()
{
    if (touch_mode() || !selected_item_)
        return;
    const Point at = owner_.pointer_position();
    const double dx = double(at.x()) - selection_position_.x(), dy = double(at.y()) - selection_position_.y();
    if (std::sqrt(dx * dx + dy * dy) >= drag_take_radius)
        take_into_hand(selected_item_);
}

// Empties the hand and drops the selection and the current target. A flight needs the request, an
// item, an inventory and a picture; if one of them is lacking the item just disappears from the
// pointer.
void SceneHand::reset_item_in_hand(bool fly_back)
{
    selected_item_.reset();
    returning_item_.reset();
    // An earlier flight is ended first, so no two item flights run at once.
    if (item_fly_back_renderable_) {
        item_fly_back_renderable_->kill();
        item_fly_back_renderable_.reset();
    }
    if (hand_renderable_) {
        KestrelRoadGame* g = owner_.hand_game();
        auto inventory = g ? find_game_object<BaseInventoryGameObject>(*g) : nullptr;
        if (fly_back && item_in_hand_ && inventory)
            if (std::shared_ptr<Sexy::Image> image = hand_renderable_->item_image()) {
                const Point centre = hand_renderable_->image_centre(); // the picture starts where it is drawn
                // The flight takes a top left corner, hence half the picture is subtracted: a
                // centre of (200, 150) with a 64 by 48 image starts at (168, 126).
                auto flight =
                    owner_.item_flight(image, Point(centre.x() - image->mWidth / 2, centre.y() - image->mHeight / 2),
                                       inventory, item_in_hand_->item_name().str());
                // The owner may give no flight or one that is already over; then there is no sound
                // and no returning item.
                if (flight && !flight->is_dead()) {
                    item_fly_back_renderable_ = flight;
                    owner_.announce_renderable(flight, 2, 3);
                    returning_item_ = item_in_hand_;
                    owner_.play_hand_sound("item_in_hand_fly_back");
                }
            }
        // Killed after its image and centre were read for the flight above.
        hand_renderable_->kill();
        hand_renderable_.reset();
        owner_.freeze_for_carry(false);
    }
    item_in_hand_.reset();
    item_target_.reset();
}

// An object counts if it belongs to this scene, is visible, is not behind an open close-up and is
// allowed by a running mini game. With the close-up at level 50, an object at 49 is refused and
// one at 50 passes. A hidden close-up restricts nothing.
bool SceneHand::reachable(const KestrelRoadScene& s, MaterialSceneObject& object,
                          const RenderableSceneObject* close_up) const
{
    if (object.owner() != &s || !object.is_visible())
        return false;
    if (close_up && close_up->is_visible() && object.deep_level() < close_up->deep_level())
        return false;
    return accepts_input_in_mini_game(s, object);
}

// The result runs parallel to material_objects(): entry i describes object i, and callers index
// both lists together. The returned reference is to a member that is refilled when the scene, its
// revision or the list size changes.
const std::vector<uint8_t>& SceneHand::material_kinds(const KestrelRoadScene& s)
{
    // The classes of the scene's material objects never change: they are asked once for each
    // version of the list, not for every object at every move.
    if (kinds_scene_ != &s || kinds_revision_ != s.material_revision() ||
        material_kinds_.size() != s.material_objects().size()) {
        kinds_scene_ = &s;
        kinds_revision_ = s.material_revision();
        material_kinds_.clear();
        for (const auto& weak : s.material_objects()) {
            auto o = weak.lock();
            // An object that is gone still gets an entry, with no bits set, so the indexes stay
            // aligned. Both bits may be set for one object.
            uint8_t kind = 0;
            if (dynamic_cast<ContainerSceneObject*>(o.get()))
                kind |= kind_container;
            if (dynamic_cast<ContainerFaderSceneObject*>(o.get()))
                kind |= kind_fader;
            material_kinds_.push_back(kind);
        }
    }
    return material_kinds_;
}

std::shared_ptr<MaterialSceneObject> SceneHand::find_item_target() { return search_targets(Search::targets); }

std::shared_ptr<MaterialSceneObject> SceneHand::find_highlight_target() { return search_targets(Search::highlight); }

// Names of the scene's objects on which global items are used. The owner is asked when the scene
// name is first met, and an empty answer is kept as well, so scenes without such objects cost one
// lookup afterwards.
const std::set<std::string>& SceneHand::linked_objects(const logic::BaseScene& scene)
{
    auto found = link_cache_.find(scene.name());
    if (found == link_cache_.end()) {
        found = link_cache_.emplace(scene.name(), std::set<std::string>()).first;
        owner_.global_item_targets(scene, found->second);
    }
    return found->second;
}

// The caller's held pointer owns the close-up, and the raw pointer returned is valid as long as
// held is. It must be empty on entry, as the loop stops once it is filled; the result is null when
// no close-up exists.
const RenderableSceneObject* SceneHand::open_close_up(const KestrelRoadScene& s,
                                                      std::shared_ptr<MaterialSceneObject>& held)
{
    // The open close-up (the first container fader) limits the reachable objects to those in front.
    const auto& objects = s.material_objects();
    const std::vector<uint8_t>& kinds = material_kinds(s);
    for (size_t i = 0; i < objects.size() && !held; ++i)
        if (kinds[i] & kind_fader)
            held = objects[i].lock();
    return held.get();
}

// The object is looked up by name once per scene and kept weakly; a name that was not found is
// remembered too. Whether it can be reached is tested at every call, because visibility and the
// open close-up change while the object stays the same.
std::shared_ptr<MaterialSceneObject> SceneHand::target_by_name(const KestrelRoadScene& s, const std::string& name,
                                                               const RenderableSceneObject* close_up)
{
    auto& cached = target_cache_[s.name()];
    auto found = cached.find(name);
    if (found == cached.end()) {
        std::weak_ptr<MaterialSceneObject> named;
        for (size_t i = 0; i < s.objects_count(); ++i)
            if (auto o = s.object_at(unsigned(i)); o && o->name() == name) {
                named = o;
                break;
            }
        found = cached.emplace(name, named).first;
    }
    auto o = found->second.lock();
    return o && reachable(s, *o, close_up) ? o : nullptr;
}

// Adds the objects the item names as targets, in the order of its names. An entry without a scene
// list holds for any scene; one with a list must include this scene.
void SceneHand::add_named_targets(BaseInventorySlotGameObject& entry, const KestrelRoadScene& s,
                                  const RenderableSceneObject* close_up)
{
    const bool design = design_mode();
    std::set<std::string> scenes;
    for (const std::string& name : entry.use_target_names()) {
        if (BaseInventorySlotGameObject::is_special_target(name))
            continue;
        entry.target_scenes(name, scenes);
        if (!scenes.empty() && !entry.is_target_in_scene(name, s.name()))
            continue;
        auto o = target_by_name(s, name, close_up);
        if (!o)
            continue;
        // An inventory item lying in the scene is a target only while it can be taken.
        if (auto* item_object = dynamic_cast<InventoryItemSceneObject*>(o.get());
            item_object && !item_object->can_take())
            continue;
        // While the levels are made, a target found in a scene records that scene in its entry.
        if (design && scenes.empty())
            entry.add_target_scene(name, s.name());
        // The same object may be added again as a container or a reacting object. The repeat is
        // harmless, since nearest_hit needs a strictly smaller distance to replace its choice.
        candidates_.push_back(o);
    }
}

// Containers go straight into candidates_, while objects with a reaction wait in reacting_, so
// that the caller can place them after all containers.
void SceneHand::add_containers_and_reacting(KestrelRoadScene& s, const RenderableSceneObject* close_up, bool highlight)
{
    const auto& objects = s.material_objects();
    const std::vector<uint8_t>& kinds = material_kinds(s);
    for (size_t i = 0; i < objects.size(); ++i) {
        const bool container = (kinds[i] & kind_container) != 0;
        // For the highlight only containers matter here; the rest are passed over before the
        // costlier lock and reach test.
        if (!container && highlight)
            continue;
        auto o = objects[i].lock();
        if (!o || !reachable(s, *o, close_up))
            continue;
        if (container) {
            // The cast needs no check because the kind bit was set by a successful dynamic_cast on
            // this object.
            auto& c = static_cast<ContainerSceneObject&>(*o);
            if (c.enabled() && c.can_open())
                candidates_.push_back(o);
        }
        // A container that cannot be opened may still react to items. The move comes last because
        // the container branch above still needs o.
        if (!highlight && (!o->state_any_inventory_item_actions().empty() || !owner_.scene_led_to(*o, s).empty()))
            reacting_.push_back(std::move(o));
    }
}

// Keeps the candidates that the probe overlaps and that nothing drawn later covers, in candidate
// order. first_hit is set by any hit from the first groups, even if another object ends up as the
// target.
std::vector<std::shared_ptr<MaterialSceneObject>>
SceneHand::hits_under(ItemInHandRenderable& probe, const KestrelRoadScene& s, size_t first_count, bool* first_hit)
{
    const Point saved_position = probe.position(), saved_offset = probe.offset();
    // An item that does not follow the pointer is tested at the pointer itself, without its
    // offset. The probe may be the renderable on screen, so its place is put back before
    // returning.
    if (!item_follows_pointer_) {
        probe.set_position(owner_.pointer_position());
        probe.set_offset(Point(0, 0));
    }
    std::vector<std::shared_ptr<MaterialSceneObject>> hits;
    std::vector<std::shared_ptr<MaterialSceneObject>> drawn; // the objects in draw order, when a hit needs them
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const auto& c = candidates_[i];
        if (!probe.overlaps(*c))
            continue;
        // The list is built at the first overlap, so a move over empty ground does not lock every
        // object of the scene.
        if (drawn.empty())
            for (const auto& weak : s.material_objects())
                drawn.push_back(weak.lock());
        if (!is_not_covered(drawn, *c)) // an object drawn after it hides it
            continue;
        hits.push_back(c);
        // The index tells the group: with three named targets and containers, first_count is 3,
        // and a hit at index 3 or higher leaves the flag alone.
        if (first_hit && i < first_count)
            *first_hit = true;
    }
    probe.set_position(saved_position);
    probe.set_offset(saved_offset);
    return hits;
}

std::shared_ptr<MaterialSceneObject>
SceneHand::nearest_hit(const std::vector<std::shared_ptr<MaterialSceneObject>>& hits,
                       const BaseInventorySlotGameObject& item) const
{
    // The hit nearest to the pointer by its centre (the middle of its input mask when it has one);
    // the nearest hit the item has a use for goes first.
    const Point at = owner_.pointer_position();
    std::shared_ptr<MaterialSceneObject> nearest, nearest_with_entry;
    float best = std::numeric_limits<float>::max(), best_with_entry = std::numeric_limits<float>::max();
    for (const auto& h : hits) {
        const auto p = h->position();
        float cx = float(p.x()), cy = float(p.y());
        // For an object at (100, 100) with mask offset (10, 0) and a 40 by 20 mask, the centre is
        // (130, 110). A pointer at (130, 140) is then 30 away.
        if (const auto& mask = h->input_mask()) {
            const auto& offset = h->input_offset();
            cx += float(offset.x()) + float(mask->mWidth) / 2.0f;
            cy += float(offset.y()) + float(mask->mHeight) / 2.0f;
        } else {
            const auto& d = h->dimensions();
            cx += float(d.width()) / 2.0f;
            cy += float(d.height()) / 2.0f;
        }
        const float distance = std::hypot(cx - float(at.x()), cy - float(at.y()));
        if (distance < best) {
            best = distance;
            nearest = h;
        }
        // Kept apart from the plain nearest: an object with an entry 80 away wins over one without
        // an entry 30 away. At equal distances the earlier candidate stays.
        if (item.target_actions(h->name()) && distance < best_with_entry) {
            best_with_entry = distance;
            nearest_with_entry = h;
        }
    }
    return nearest_with_entry ? nearest_with_entry : nearest;
}

// A target search takes named targets, containers and reacting objects; a highlight search
// replaces the reacting objects with the linked ones; a linked search takes the linked ones alone.
// The carried item goes before a selected one. Returns null without a scene, an item or a hit.
std::shared_ptr<MaterialSceneObject> SceneHand::search_targets(Search search, bool* first_hit)
{
    if (first_hit)
        *first_hit = false;
    const bool highlight = search != Search::targets;
    const bool first_groups = search != Search::linked;
    KestrelRoadScene* s = owner_.hand_scene();
    const ItemPtr item = item_in_hand_ ? item_in_hand_ : selected_item_;
    if (!s || !item)
        return nullptr;
    std::shared_ptr<ItemInHandRenderable> probe = hand_renderable_;
    // Selecting an item turns item_follows_pointer_ off, so hits_under places this temporary probe
    // at the pointer.
    if (!probe) // a selected item: a hand renderable of its own for the test, dropped afterwards
        probe = owner_.hand_renderable_of(item);
    std::shared_ptr<MaterialSceneObject> close_up_object;
    const RenderableSceneObject* close_up = open_close_up(*s, close_up_object);

    // Candidates in a fixed order: the item's targets by name, the containers, then the objects with
    // a reaction to any item (for the highlight, the objects global items are used on). Ties are
    // decided by this order.
    candidates_.clear();
    // Its destructor covers the early returns as well. The hits are held in a vector of their own,
    // so the object returned outlives the clearing.
    struct Release { // the lists hold no object after the search
        std::vector<std::shared_ptr<MaterialSceneObject>>& a;
        std::vector<std::shared_ptr<MaterialSceneObject>>& b;
        ~Release() { a.clear(), b.clear(); }
    } release{candidates_, reacting_};
    if (first_groups)
        add_named_targets(*item, *s, close_up);
    reacting_.clear();
    if (first_groups)
        add_containers_and_reacting(*s, close_up, highlight);
    if (highlight)
        for (const std::string& name : linked_objects(*s))
            if (auto o = target_by_name(*s, name, close_up))
                reacting_.push_back(std::move(o));
    // Marks the end of the named targets and containers, before the last group is appended.
    const size_t first_count = candidates_.size();
    candidates_.insert(candidates_.end(), reacting_.begin(), reacting_.end());
    reacting_.clear();
    if (candidates_.empty())
        return nullptr;

    const auto hits = hits_under(*probe, *s, first_count, first_hit);
    if (hits.size() <= 1)
        return hits.empty() ? nullptr : hits.front();
    return nearest_hit(hits, *item);
}

// Outside touch mode the press takes the selected item into the hand, and the search then uses it
// as the carried item. In touch mode it stays selected and is tested with a temporary probe. A
// busy object is not accepted as target.
void SceneHand::choose_target_at_press()
{
    if (!selected_item_)
        return;
    if (!touch_mode())
        take_into_hand(selected_item_);
    auto target = find_item_target();
    if (target && !owner_.busy_object(*target))
        item_target_ = target;
    else
        item_target_.reset();
}

// Requires an item in the hand, since its leave and over actions are read without a test.
void SceneHand::move_with_item()
{
    const Point at = owner_.pointer_position();
    // Once on, following stays on when the pointer comes back near the place of the press.
    if (owner_.pointer_pressed() && pixel_distance(at, owner_.pointer_press_position()) > drag_take_radius)
        item_follows_pointer_ = true;
    bool named_or_container = false;
    auto target = search_targets(Search::targets, &named_or_container);
    auto old = item_target_.lock();
    // While the new or the old target is busy the change is put off: item_target_ keeps the old
    // object and the next move tries again. The leave actions run before the over actions, and an
    // old target that no longer exists gets none.
    if (target != old && !(target && owner_.busy_object(*target)) && !(old && owner_.busy_object(*old))) {
        item_target_ = target;
        if (old)
            owner_.run_item_actions(item_in_hand_->leave_actions_of(old->name()));
        if (target)
            owner_.run_item_actions(item_in_hand_->over_actions_of(target->name()));
    }
    // Passes the accepted target, which differs from the one just found while a change is put off.
    owner_.item_cursor_over(item_target_.lock());
    // The highlight search shares the first two groups with the target search: a hit there is a
    // highlight; otherwise only the objects global items are used on can give one.
    KestrelRoadScene* s = owner_.hand_scene();
    // The second search runs only if the first groups gave no hit and the scene has linked
    // objects, which spares most of the work on each move.
    if (hand_renderable_)
        hand_renderable_->set_over_target(
            named_or_container || (s && !linked_objects(*s).empty() && search_targets(Search::linked) != nullptr));
    owner_.target_hint_changed(false);
}

// A fixed cursor is left alone. With an object given, an item must be in the hand, as it names the
// cursor.
void SceneHand::default_item_cursor(const std::shared_ptr<MaterialSceneObject>& over)
{
    if (!owner_.cursor_fixed())
        owner_.show_cursor(over ? item_in_hand_->over_object_cursor(over->name()).str() : ids::normal_cursor);
}

// Shows one hint at a time, and only for a target the item has actions for. Hiding also forgets
// the spent target, so the same object can give a hint again.
void SceneHand::default_target_hint(bool hide)
{
    if (hide) {
        if (target_hint_renderable_)
            target_hint_renderable_->kill();
        target_hint_renderable_.reset();
        target_hint_spent_on_.reset();
        return;
    }
    auto target = item_target_.lock();
    // The mark holds for one target; going to another object, or to none, clears it.
    if (target_hint_spent_on_.lock() != target)
        target_hint_spent_on_.reset();
    if (target_hint_renderable_ || !target || !item_in_hand_ || target_hint_spent_on_.lock() == target)
        return;
    const auto* actions = item_in_hand_->target_actions(target->name());
    if (!actions || actions->empty())
        return;
    KestrelRoadGame* g = owner_.hand_game();
    const std::shared_ptr<GameResources> resources = g && g->session() ? g->session()->resources() : nullptr;
    target_hint_renderable_ =
        std::make_shared<ItemInHandTargetHintRenderable>(0.35f, owner_.pointer_position(), resources.get());
    target_hint_renderable_->set_deep_level(INT32_MAX);
    if (hand_renderable_)
        hand_renderable_->start_target_hint();
    owner_.announce_renderable(target_hint_renderable_, 0, 0);
    owner_.play_hand_sound("item_in_hand_target_hint");
    // A hint that is over as soon as it is announced marks its target as spent. Without the mark,
    // each further call over the same object would make a new hint and play the sound again.
    if (target_hint_renderable_->is_dead())
        target_hint_spent_on_ = target;
}

// Opening a container changes which objects can be reached, so the highlight is worked out again
// without waiting for the pointer to move.
void SceneHand::container_opened()
{
    if (hand_renderable_)
        hand_renderable_->set_over_target(find_highlight_target() != nullptr);
}

// An item that was not dragged along is brought to where the touch ended; one that follows is
// already moved by update.
void SceneHand::touch_ended()
{
    if (hand_renderable_ && !item_follows_pointer_)
        hand_renderable_->set_position(owner_.pointer_position());
}

// Searches anew instead of using item_target_, which can lag behind when a busy object put off the
// change.
void SceneHand::use_item_in_hand()
{
    use_item_on_target(item_in_hand_ ? item_in_hand_ : selected_item_, find_item_target());
}

// A container is opened, and an object leading to another scene is followed outside touch mode if
// the item has no entry for it; both end the use early. In other cases the use is dispatched and
// reported, and then the item's entry, the object's own reaction or the default entry is run.
void SceneHand::use_item_on_target(const ItemPtr& item, const std::shared_ptr<MaterialSceneObject>& target)
{
    KestrelRoadScene* s = owner_.hand_scene();
    if (!item || !s)
        return;
    if (target && target->owner() && dynamic_cast<InventoryItemSceneObject*>(target.get())) {
        // The inventory answers by taking the item; the use goes on.
        if (KestrelRoadGame* g = owner_.hand_game(); g && g->session())
            g->actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, target));
    } else if (target && dynamic_cast<ContainerSceneObject*>(target.get())) {
        // Opening a container does not use up the item: a reset still waiting is cancelled and it
        // stays in the hand.
        reset_pending_ = false;
        auto open = std::make_shared<NamedProperties>(open_container_name);
        open->set_text(key_name, target->name());
        owner_.run_item_actions({open});
        return;
    } else if (target && !touch_mode() && !item->target_actions(target->name())) {
        // An object that leads to another scene takes the item along: it is taken into the hand
        // again there.
        if (const std::string next = owner_.scene_led_to(*target, *s); !next.empty()) {
            // The take action names the next scene and is run before the object's own actions,
            // which lead there.
            auto take = std::make_shared<NamedProperties>(take_from_inventory_name);
            take->set_text(key_name, item->item_name().str());
            take->set_text(key_scene_name, next);
            owner_.run_item_actions({take});
            owner_.run_item_actions(target->state_actions());
            return;
        }
    }
    if (KestrelRoadGame* g = owner_.hand_game(); g && g->session())
        g->actions_dispatcher().dispatch(UseInventoryItemAction(ids::use_inventory_item, item, target));
    report_use(*item, target.get());

    const std::string target_name = target ? target->name() : std::string();
    // A miss always empties the hand with a flight back; on a target the item's entry decides, and
    // flying back counts only if the item leaves the hand. Both flags are set before the actions
    // run, so a request_reset made by one of them has the last word.
    reset_pending_ = !target || item->removes_from_hand(target_name);
    reset_with_fly_back_ = reset_pending_ && (!target || item->flies_back(target_name));
    const BaseInventorySlotGameObject::ActionList* entry = target ? item->target_actions(target_name) : nullptr;
    if (!entry) {
        // Played for a click on nothing and also for an object the item has no entry for, even if
        // that object reacts below.
        owner_.play_hand_sound("inventory_item_miss_target");
        if (target && !target->state_any_inventory_item_actions().empty())
            owner_.run_item_actions(target->state_any_inventory_item_actions());
        else
            entry = item->target_actions(default_entry);
    }
    if (entry) {
        // A copy, so that the removal added below does not become part of the item's own action
        // list.
        auto actions = *entry;
        if (target && item->removes_from_inventory(target_name)) {
            auto remove = std::make_shared<NamedProperties>(remove_from_inventory_name);
            remove->set_text(key_name, item->item_name().str());
            actions.push_back(remove);
        }
        owner_.run_item_actions(actions);
    }
    if (const auto* any = item->target_actions(any_click_entry))
        owner_.run_item_actions(*any);
    if (reset_with_fly_back_)
        owner_.show_cursor("default");
}

// The pointer position is added only for a miss. An item "key" used on "door" ends in
// "name=key&action=use&on=door"; with no target at (10, 20) it ends in "on=none&cursor_pos=10;
// 20".
void SceneHand::report_use(const BaseInventorySlotGameObject& item, const MaterialSceneObject* target) const
{
    const Point at = owner_.pointer_position();
    std::ostringstream event;
    event << "inventory_item&name=" << item.item_name().str() << "&action=use&on=";
    if (target)
        event << target->name();
    else
        event << "none&cursor_pos=" << at.x() << "; " << at.y();
    owner_.report_statistics(event.str());
}

void SceneHand::set_item_in_hand_angle(float angle)
{
    if (hand_renderable_)
        hand_renderable_->set_angle(angle);
}

// Applies to the renderable now in the hand and is not remembered; taking an item in touch mode
// sets the offset afresh.
void SceneHand::set_item_in_hand_offset(const Point& offset)
{
    if (hand_renderable_)
        hand_renderable_->set_offset(offset);
}

// A carried object is not shifted at once; the limit is applied at its next move.
void SceneHand::set_screen_top(int y) { screen_top() = y; }

// The object itself is carried, not a picture of it. Its state and position are stored so that
// drop_object_in_hand can bring them back.
void SceneHand::take_object_into_hand(const std::shared_ptr<ObjectInHandSceneObject>& object, bool follow)
{
    if (!object)
        return;
    object_in_hand_ = object;
    // Read before the state becomes "in_hand", otherwise the drop would restore the wrong one.
    object_state_before_hand_ = object->state_name().str();
    object->take_into_hand();
    object->set_state("in_hand");
    object_position_ = object_home_ = object->position();
    if (const auto& r = object->renderable())
        r->set_deep_level(INT32_MAX); // drawn in front of everything while carried
    const auto& d = object->dimensions();
    if (touch_mode()) {
        // The extra 80 holds the object above the touch point. A 101 by 60 object gets (51, 110),
        // so a touch at (200, 300) puts its corner at (149, 190).
        grab_offset_ = Point(int(std::lround(d.width() / 2.0)), int(std::lround(d.height() / 2.0)) + 80);
        if (object_contour_renderable_)
            object_contour_renderable_->kill();
        object_contour_renderable_ = make_object_contour(*object);
        if (object_contour_renderable_) {
            if (const auto& r = object->renderable()) {
                // The contour starts where the object is now and one level behind it. This has to
                // be done before move_object_in_hand, which shifts both by the same amount.
                object_contour_renderable_->set_position(r->position());
                object_contour_renderable_->set_deep_level(r->deep_level() - 1);
            }
            owner_.announce_renderable(object_contour_renderable_, 1, 0);
        }
    } else {
        grab_offset_ = Point(d.width() / 2, d.height() / 2);
    }
    move_object_in_hand();
    object_follows_pointer_ = follow;
    owner_.freeze_for_carry(follow);
    if (KestrelRoadScene* s = owner_.hand_scene())
        s->refresh_input_masks();
}

// Returns null when the object is not drawn from an image or no contour could be made; the object
// is then carried without one.
std::shared_ptr<ImageRenderable> SceneHand::make_object_contour(RenderableSceneObject& object) const
{
    auto* picture = dynamic_cast<SceneObjectRenderable*>(object.renderable().get());
    if (!picture)
        return nullptr;
    const std::shared_ptr<Sexy::Image>& image = picture->image();
    if (!image)
        return nullptr;
    popcap::PopCapPropertyHolder holder("root/gui/contours/object_in_hand", ids::common_property_manager_id);
    std::shared_ptr<Sexy::Image> contour = create_contour_image(*image, read_contour_settings(holder));
    return contour ? std::make_shared<ImageRenderable>(contour) : nullptr;
}

// Puts the object at the pointer less the grab offset, with its top edge held at the screen top:
// for a top of 50, a pointer y of 60 and a grab y of 30 give 30, which becomes 50. The other edges
// are not limited.
void SceneHand::move_object_in_hand()
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return;
    const Point previous = object_position_ = carried->position();
    const Point at = owner_.pointer_position();
    Point place(at.x() - grab_offset_.x(), at.y() - grab_offset_.y());
    if (place.y() < screen_top())
        place.set_y(screen_top());
    carried->set_position(place);
    if (object_contour_renderable_) {
        // The contour keeps its offset from the object.
        const auto p = object_contour_renderable_->position();
        // Moved by the difference after the limit was applied, so the contour stops with the
        // object: from (100, 100) to (110, 95) it shifts by (10, -5).
        object_contour_renderable_->set_position(
            math::Point2<float>(p.x() + float(place.x() - previous.x()), p.y() + float(place.y() - previous.y())));
        if (const auto& r = carried->renderable()) {
            object_contour_renderable_->set_scale_x(r->scale_x());
            object_contour_renderable_->set_scale_y(r->scale_y());
        }
    }
}

// Tries the carried object on the objects under it. Returns false, with the object still in the
// hand, if nothing took it.
bool SceneHand::use_object_in_hand()
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return false;
    const Point saved = carried->position();
    const Point at = owner_.pointer_position();
    // An object that does not follow the pointer is tried 40 lower than move_object_in_hand would
    // place it: with a grab y of 110 its top is 70 above the pointer instead of 110.
    const int lift = object_follows_pointer_ ? 0 : 40;
    carried->set_position(Point(at.x() - grab_offset_.x(), at.y() - (grab_offset_.y() - lift)));
    const bool used = carried->use_on_objects();
    // Put back before the drop, which takes the current position as the start of the flight.
    carried->set_position(saved);
    if (!used)
        return false;
    drop_object_in_hand(true);
    return true;
}

// Ends the carrying and restores the earlier state and scale. The object returns home only if
// asked to and if place_back() agrees; otherwise it stays where it is.
void SceneHand::drop_object_in_hand(bool fly_back)
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return;
    if (object_fly_back_renderable_) {
        object_fly_back_renderable_->kill();
        object_fly_back_renderable_.reset();
    }
    // Kept now, because the object is set to its home position before the flight is made.
    const Point start = carried->position();
    // end_object_in_hand below calls this again, so a repeated release has to be harmless.
    carried->release_from_hand();
    if (object_contour_renderable_) {
        object_contour_renderable_->kill();
        object_contour_renderable_.reset();
    }
    if (const auto& r = carried->renderable())
        r->set_scale(carried->scale(), carried->scale());
    // The level it was drawn at while carried (the earlier state may bring another renderable).
    const int carried_level = carried->renderable() ? carried->renderable()->deep_level() : carried->deep_level();
    carried->set_state(object_state_before_hand_);
    if (fly_back && carried->place_back()) {
        carried->set_position(object_home_);
        const auto& r = carried->renderable();
        if (r && carried->is_visible()) {
            auto flight = std::make_shared<ObjectInHandFlyBackRenderable>(r, start, object_home_);
            flight->set_sound_player(owner_.sound_player());
            // If the flight is over at once, the object simply stands at its home position.
            if (!flight->is_dead()) {
                flight->set_deep_level(carried_level); // in front, as it was carried
                object_fly_back_renderable_ = flight;
                owner_.announce_renderable(flight, 2, 3);
            }
        }
    }
    end_object_in_hand();
}

// Shared end of a drop and of update's check for a lost owner. It lifts the freeze and returns the
// renderable to the object's own level; state and position are the caller's concern.
void SceneHand::end_object_in_hand()
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return;
    carried->release_from_hand();
    if (const auto& r = carried->renderable())
        r->set_deep_level(carried->deep_level()); // back among the scene's objects
    object_in_hand_.reset();
    object_follows_pointer_ = false;
    owner_.freeze_for_carry(false);
}

} // namespace tovak::popcap_game::kr_engine
