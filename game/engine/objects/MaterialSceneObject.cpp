/*
 * Keeps one record per state of a clickable object, fills it from property nodes, and answers
 * pointer calls, hit tests and saves from it. attach makes the record of the normal state, and
 * other states get theirs when current_state_data first misses them. Property updaters reach the
 * object only through the cell in material_self_ and a record only through a weak pointer, so late
 * calls find nothing instead of a dead object. Masks come later than the lists: load_input_mask
 * runs at start, on a state change or on becoming visible. Click lists and hint conditions are
 * also copied into maps by state name, and those maps are what is queried and saved.
 */
#include "game/engine/objects/MaterialSceneObject.h"

#include "game/engine/objects/FadingImageRenderable.h"
#include "game/engine/objects/SceneObjectPropHolders.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/LevelBounds.h"
#include "game/logic/ObjectTree.h"
#include "game/render/ContourImages.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Image.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstdio>

namespace tovak::popcap_game::kr_engine {

namespace {

// save writes this number first and load tests it before each optional field. A new field needs a
// higher number and its own test in load, or data with a lower number would be read out of step.
constexpr int32_t saved_version = 6;
const std::string contours_path = "root/gui/contours/";

// Functions that return a list by reference need one that outlives the call, so they share this
// static.
const ActionList& empty_list()
{
    static const ActionList list;
    return list;
}

// The normal state has its lists directly under the object's node. With node "a/b" and list
// "actions" the normal state gives "a/b/actions", and a state "open" gives
// "a/b/states/open/actions".
std::string list_path(const std::string& node, const BasicStrDup& state, const char* list)
{
    if (state == normal_state_name())
        return node + "/" + list;
    return node + "/states/" + state.str() + "/" + list;
}

// Callers pass an empty state for the normal one: "door" gives "inputs/door_input", and "door"
// with "open" gives "inputs/door_open_input".
std::string mask_id(const std::string& name, const std::string& state)
{
    return state.empty() ? "inputs/" + name + "_input" : "inputs/" + name + "_" + state + "_input";
}

} // namespace

// A null record is written as a false presence flag with no body, so the list keeps its length and
// the places of its entries when read back.
void write_action_list(io::OStream& out, const ActionList& list)
{
    out.write_u32_le(static_cast<uint32_t>(list.size()));
    for (const auto& record : list) {
        // read_action_list reads this number and ignores its value, but it must be written to keep
        // the two in step.
        out.write_u32_le(1);
        out.write_bool(record != nullptr);
        if (record)
            write_named_properties(out, *record);
    }
}

// The smallest entry: the 1, the presence byte.
void read_action_list(io::IStream& in, ActionList& list)
{
    list.clear();
    const uint32_t count = logic::read_list_count(in, 5);
    // A failed stream ends the loop at the next check, so a broken list may end with a partial
    // entry. load tests good() afterwards and drops such a list.
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        uint32_t one = 0;
        bool present = false;
        in.read_u32_le(one);
        in.read_bool(present);
        if (!present) {
            list.push_back(nullptr);
            continue;
        }
        auto record = std::make_shared<NamedProperties>();
        read_named_properties(in, *record);
        list.push_back(record);
    }
}

// The cell holds a plain pointer to this object and is owned by the object alone. Updaters take
// weak pointers to it, lock it and test both the cell and its content before each use.
MaterialSceneObject::MaterialSceneObject()
    : cursor_(ids::normal_cursor), material_self_(std::make_shared<MaterialSceneObject*>(this))
{}

MaterialSceneObject::MaterialSceneObject(const std::string& name, int deep_level)
    : RenderableSceneObject(name, deep_level), cursor_(ids::normal_cursor),
      material_self_(std::make_shared<MaterialSceneObject*>(this))
{}

// The cell is emptied first, so a callback that has the cell locked sees null. The contour is
// killed because others may still hold it after this object lets go.
MaterialSceneObject::~MaterialSceneObject()
{
    *material_self_ = nullptr;
    if (contour_renderable_)
        contour_renderable_->kill();
}

BasicStrDup MaterialSceneObject::default_cursor() const { return BasicStrDup(ids::normal_cursor); }

// The flag makes attach skip the "cursor" property and makes save write the name, so a cursor set
// here outlasts both a new attach and a reload.
void MaterialSceneObject::set_cursor(const std::string& name)
{
    cursor_ = BasicStrDup(name);
    cursor_overridden_ = true;
}

// Life in a scene

void MaterialSceneObject::attach()
{
    // Must come first: the next line dereferences properties().
    RenderableSceneObject::attach();
    popcap::PopCapPropertyHolder& p = *properties();
    if (!cursor_overridden_)
        cursor_ = BasicStrDup(p.value("cursor", default_cursor().str()));
    std::weak_ptr<MaterialSceneObject*> self = material_self_;
    // The result of the call is ignored; contour_ is set by the updater alone.
    p.value("contour", "", properties::make_property_value_updater([self](const std::string& text) {
                if (auto cell = self.lock(); cell && *cell)
                    (*cell)->contour_ = BasicStrDup(text);
            }));
    // The cached record is a bare pointer to a record that this map owns, so both must be dropped
    // together or state_record could return freed memory.
    state_data_.clear();
    cached_record_ = nullptr;
    // Bound before the normal record is loaded, because that load reads the flag. While the map is
    // empty a call only sets the flag; later calls also rebind the records that exist by then.
    p.bool_value("any_inventory_item_actions_enabled", false,
                 std::make_shared<properties::PropertyValueUpdater<bool>>([self](bool on) {
                     if (auto cell = self.lock(); cell && *cell)
                         (*cell)->set_any_inventory_item_actions_enabled(on);
                 }));
    auto normal = std::make_shared<StateData>();
    state_data_[normal_state_name()] = normal;
    load_state_data(node_path(), normal_state_name().str(), normal);
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        // Lets a custom action named "use_material_scene_object" click the object whose name it
        // carries, as if the pointer had hit the middle of its clickable area. The id is tested
        // before the static_cast, which is valid only for that kind of action.
        registrator_->add(logic::actions::custom_action(), [self](const logic::BaseAction& action) {
            auto cell = self.lock();
            if (!cell || !*cell || action.id != logic::actions::custom_action())
                return;
            const auto& record = static_cast<const logic::CustomActionEvent&>(action).properties;
            std::string name;
            if (record.name.str() == "use_material_scene_object" && record.get_text(BasicStrDup("name"), name) &&
                name == (*cell)->name())
                (*cell)->on_click((*cell)->click_point());
        });
    }
}

void MaterialSceneObject::on_start()
{
    RenderableSceneObject::on_start();
    if (is_visible())
        load_input_mask();
    popcap::PopCapPropertyHolder& p = *properties();
    // Only objects that support it can get "auto", which is also their default. For the others the
    // key is read as a bool and defaults to off.
    const std::string t = supports_auto_blink() ? p.value("blink_enabled", "auto")
                                                : NamedProperties::format_bool(p.bool_value("blink_enabled", false));
    const bool wanted = t == "true" || t == "auto";
    // A blink already enabled, for instance by a loaded save, starts whatever the property says.
    // blink_disabled_ holds back only the property's wish. The mode is set after init_blink
    // because that call ends by turning it off.
    if (blink_enabled_ || (wanted && !blink_disabled_)) {
        init_blink();
        blink_->data->auto_mode = t == "auto";
    }
    if (hovered_) {
        // A hover saved with the game is closed.
        hovered_ = false;
        if (StateDataPtr data = current_state_data())
            run_actions(data->on_leave_actions);
    }
}

void MaterialSceneObject::detach()
{
    // Done before the base class detaches, since run_actions needs the object's scene. It gives
    // every hover still open its leave list.
    if (hovered_) {
        hovered_ = false;
        if (StateDataPtr data = current_state_data())
            run_actions(data->on_leave_actions);
    }
    RenderableSceneObject::detach();
    blink_.reset();
    if (contour_renderable_) {
        contour_renderable_->kill();
        contour_renderable_.reset();
    }
    // The records stay with their lists, but lose the property holders and the mask. Clearing
    // mask_loaded lets load_input_mask look the picture up again; the next attach discards the
    // records altogether.
    for (auto& [state, data] : state_data_) {
        data->actions_holder.reset();
        data->hint_holder.reset();
        data->any_inventory_item_holder.reset();
        data->on_over_holder.reset();
        data->on_leave_holder.reset();
        data->state_holder.reset();
        data->input_mask.reset();
        data->mask_loaded = false;
    }
    registrator_.reset();
}

void MaterialSceneObject::on_state_changed()
{
    // Called for its side effect: it makes and loads the new state's record when there is none.
    // Records of earlier states stay in the map, so going back to one does not read it again.
    current_state_data();
    if (owner() && owner()->owner() && is_visible())
        load_input_mask();
}

void MaterialSceneObject::on_visibility_changed(bool old_visible)
{
    RenderableSceneObject::on_visibility_changed(old_visible);
    // A hidden object skips its mask in on_start and on_state_changed, so the load is made up for
    // here when it turns visible.
    if (owner() && owner()->owner() && is_visible() && !old_visible)
        load_input_mask();
}

void MaterialSceneObject::collect_resources(ResourceList& list)
{
    RenderableSceneObject::collect_resources(list);
    // Only the mask of the normal state is listed; load_input_mask asks the scene's resources for
    // the masks of other states by name.
    list.emplace_back(BasicStrDup(mask_id(name(), "")), resources_kind());
}

void MaterialSceneObject::run_actions(const ActionList& list)
{
    if (list.empty())
        return;
    // Without a scene the list is dropped, not kept for later.
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(list, this);
}

// Pointer

void MaterialSceneObject::on_click(const math::Point2<int>& point)
{
    (void)point;
    logic::ActionDispatcher* dispatcher = dispatcher_of(*this);
    if (!dispatcher)
        return;
    // The event carries the handle that the owner keeps for this object, not the bare pointer.
    const logic::SceneObjectPtr held = owner()->find_object(this);
    dispatcher->dispatch(logic::GameEvent(ids::click_material_object, held));
}

math::Point2<int> MaterialSceneObject::click_point()
{
    // The centre of the clickable area on the screen: the mask when there is one, else the picture.
    math::Point2<int> corner = position();
    math::Dimensions2<int> size;
    const std::shared_ptr<Sexy::Image>& mask = input_mask();
    if (mask) {
        const math::Vector2<int>& offset = input_offset();
        corner = {corner.x() + offset.x(), corner.y() + offset.y()};
        size = {mask->GetWidth(), mask->GetHeight()};
    } else if (renderable()) {
        corner = renderable()->int_position();
        size = renderable()->dimensions();
    }
    // With the object at (100, 50), an input offset of (10, -5) and a mask of 40 by 20, the corner
    // is (110, 45) and the centre (130, 55). The renderable then turns that into a screen point;
    // without one it is returned as it is.
    const math::Point2<int> centre(corner.x() + size.width() / 2, corner.y() + size.height() / 2);
    return renderable() ? renderable()->local_to_screen(centre) : centre;
}

void MaterialSceneObject::on_mouse_over()
{
    hovered_ = true;
    if (StateDataPtr data = current_state_data())
        run_actions(data->on_over_actions);
    show_contour();
}

void MaterialSceneObject::on_mouse_leave()
{
    hovered_ = false;
    if (StateDataPtr data = current_state_data())
        run_actions(data->on_leave_actions);
    // fade_contour uses the pointer unchecked, so this test is its precondition.
    if (contour_renderable_)
        fade_contour();
}

// State data

const ActionList& MaterialSceneObject::state_actions() const
{
    // Reads the saved map and not the state's record, so lists restored by load or given to
    // set_state_actions are found even when no record exists. find is used so that asking adds no
    // entry.
    auto found = saved_state_actions_.find(state_name());
    return found == saved_state_actions_.end() ? empty_list() : found->second;
}

const NamedProperties& MaterialSceneObject::state_hint_conditions() const
{
    static const NamedProperties none;
    auto found = saved_hint_conditions_.find(state_name());
    return found == saved_hint_conditions_.end() ? none : found->second;
}

const ActionList& MaterialSceneObject::state_any_inventory_item_actions()
{
    // These lists live only in the records and are not saved. The flag is tested first, so a
    // disabled object makes no record just to answer.
    if (!any_inventory_item_actions_enabled_)
        return empty_list();
    StateDataPtr data = current_state_data();
    return data ? data->any_inventory_item_actions : empty_list();
}

// Touches the saved map only; StateData::actions keeps its old list. A later change of the state's
// "actions" property replaces what is set here.
void MaterialSceneObject::set_state_actions(const ActionList& list) { saved_state_actions_[state_name()] = list; }

void MaterialSceneObject::set_any_inventory_item_actions(const ActionList& list)
{
    // Makes a record even in no scene, where current_state_data would return null. Such a record
    // has not been through load_state_data, and as current_state_data then finds it, its other
    // lists stay unread until attach starts afresh.
    StateDataPtr& data = state_data_[state_name()];
    if (!data)
        data = std::make_shared<StateData>();
    data->any_inventory_item_actions = list;
    // The flag is set directly because set_any_inventory_item_actions_enabled would load the list
    // from the property node over the one just given.
    any_inventory_item_actions_enabled_ = true;
    cached_record_ = nullptr;
}

MaterialSceneObject::StateData* MaterialSceneObject::state_record()
{
    // Comparing the state name makes a change of state miss the cache by itself. A null record
    // never counts as cached, so the look-up is repeated until a record can be made.
    if (cached_record_ && cached_state_ == state_name())
        return cached_record_;
    StateDataPtr data = current_state_data();
    cached_record_ = data.get();
    cached_state_ = state_name();
    return cached_record_;
}

MaterialSceneObject::StateDataPtr MaterialSceneObject::current_state_data()
{
    auto found = state_data_.find(state_name());
    if (found != state_data_.end())
        return found->second;
    // Without an owner nothing is stored, so the record can still be made and read once the object
    // is in a scene.
    if (!owner())
        return nullptr;
    auto data = std::make_shared<StateData>();
    // Stored before it is loaded, so an updater that asks for the same state during the load finds
    // this record and does not start a second one.
    state_data_[state_name()] = data;
    load_state_data(node_path(), state_name().str(), data);
    data->mask_loaded = false;
    return data;
}

void MaterialSceneObject::on_list_changed(const std::string& text, std::weak_ptr<StateData> weak,
                                          ActionList StateData::*list,
                                          const std::shared_ptr<popcap::PopCapPropertyHolder> StateData::*holder,
                                          const std::string* save_under_state)
{
    StateDataPtr data = weak.lock();
    if (!data)
        return;
    // The holder gives the path that the action text is read against. With no scene or no holder
    // the list is emptied, so it never keeps actions from an earlier text.
    ObjectScene* scene = object_scene(*this);
    const auto& h = (*data).*holder;
    if (scene && h)
        scene->read_actions(text, h->path().str(), scene_name(), (*data).*list);
    else
        ((*data).*list).clear();
    // Set only for the "actions" list. The copy is made after the list has changed, and also when
    // it was emptied, so state_actions and save follow the property.
    if (save_under_state)
        saved_state_actions_[BasicStrDup(*save_under_state)] = data->actions;
}

void MaterialSceneObject::load_state_data(const std::string& node, const std::string& state, const StateDataPtr& data)
{
    const BasicStrDup state_name(state);
    const std::string manager = scene_name();
    std::weak_ptr<MaterialSceneObject*> self = material_self_;
    // The record owns the holders the updaters are given to. A shared pointer in an updater that
    // its holder keeps would tie the two in a cycle and neither would be freed.
    std::weak_ptr<StateData> weak = data;
    // Member pointers let one routine bind the click, hover and leave lists. The updater can run
    // after this function returns, so it captures by value, and &state in it points to its own
    // copy of the name.
    auto bind_list = [&](std::shared_ptr<popcap::PopCapPropertyHolder> StateData::*holder, ActionList StateData::*list,
                         const char* node_name, bool save) {
        // The holder goes into the record before the updater is bound, because on_list_changed
        // takes the path from there. With no such node the list is left as it is and nothing is
        // bound.
        data.get()->*holder = existing_holder(list_path(node, state_name, node_name), manager);
        if (!(data.get()->*holder))
            return;
        (data.get()->*holder)
            ->value("actions", "",
                    properties::make_property_value_updater(
                        [self, weak, holder, list, save, state](const std::string& text) {
                            if (auto cell = self.lock(); cell && *cell)
                                (*cell)->on_list_changed(text, weak, list, holder, save ? &state : nullptr);
                        }));
    };
    bind_list(&StateData::actions_holder, &StateData::actions, "actions", true);
    data->hint_holder = existing_holder(list_path(node, state_name, "marked_for_hint"), manager);
    if (data->hint_holder)
        data->hint_holder->value(
            "conditions", "", properties::make_property_value_updater([self, weak, state](const std::string& text) {
                auto cell = self.lock();
                StateDataPtr d = weak.lock();
                if (!cell || !*cell || !d)
                    return;
                // The condition text is stored with the path and the manager id of its node, so
                // whoever evaluates the conditions later can do so without this holder.
                d->hint_conditions.set_text(BasicStrDup("marked_for_hint_conditions"), text);
                d->hint_conditions.set_text(BasicStrDup("marked_for_hint_conditions_prop_base"),
                                            d->hint_holder->path().str());
                d->hint_conditions.set_text(BasicStrDup("property_manager_id"), d->hint_holder->manager_id());
                // Merged key by key: values of the same name are replaced, while other keys
                // already saved for the state are kept.
                NamedProperties& saved = (*cell)->saved_hint_conditions_[BasicStrDup(state)];
                saved.name = d->hint_conditions.name;
                for (const auto& [key, value] : d->hint_conditions.values)
                    saved.values[key] = value;
            }));
    load_any_inventory_item_actions(node, state, data);
    bind_list(&StateData::on_over_holder, &StateData::on_over_actions, "on_over_actions", false);
    bind_list(&StateData::on_leave_holder, &StateData::on_leave_actions, "on_leave_actions", false);
}

void MaterialSceneObject::load_any_inventory_item_actions(const std::string& node, const std::string& state,
                                                          const StateDataPtr& data)
{
    // Also the way to switch off: a record loaded earlier loses its holder and its list here.
    if (!any_inventory_item_actions_enabled_) {
        data->any_inventory_item_holder.reset();
        data->any_inventory_item_actions.clear();
        return;
    }
    std::weak_ptr<MaterialSceneObject*> self = material_self_;
    std::weak_ptr<StateData> weak = data;
    data->any_inventory_item_holder =
        existing_holder(list_path(node, BasicStrDup(state), "on_any_inventory_item_actions"), scene_name());
    if (!data->any_inventory_item_holder)
        return;
    data->any_inventory_item_holder->value(
        "actions", "", properties::make_property_value_updater([self, weak](const std::string& text) {
            // The null last argument keeps this list out of the saved click lists, which
            // on_list_changed would otherwise overwrite.
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->on_list_changed(text, weak, &StateData::any_inventory_item_actions,
                                         &StateData::any_inventory_item_holder, nullptr);
        }));
}

void MaterialSceneObject::set_any_inventory_item_actions_enabled(bool enabled)
{
    // Set before the loop, since each load below reads it. All records are gone through, not just
    // the current one, so a later change of state finds the right list; states not yet loaded read
    // the flag when they are.
    any_inventory_item_actions_enabled_ = enabled;
    const std::string node = node_path();
    for (auto& [state, data] : state_data_)
        load_any_inventory_item_actions(node, state.str(), data);
}

// Input masks and hit tests

void MaterialSceneObject::load_input_mask()
{
    StateDataPtr data = current_state_data();
    if (!data || data->mask_loaded)
        return;
    // Set before the look-up and whatever it finds, so a missing mask is not searched for on every
    // call. Only detach or a new record allows another try.
    data->mask_loaded = true;
    ObjectScene* scene = object_scene(*this);
    auto resources = scene ? scene->scene_resources() : nullptr;
    const bool normal = state_name() == normal_state_name();
    bool uses_normal = normal;
    if (resources) {
        // For "door" in state "open" this tries "inputs/door_open_input" and then falls back to
        // "inputs/door_input". uses_normal records the fallback because the offset has to follow
        // the picture.
        data->input_mask = resources->image(mask_id(name(), normal ? "" : state_name().str()));
        if (!data->input_mask && !normal) {
            data->input_mask = resources->image(mask_id(name(), ""));
            uses_normal = true;
        }
    }
    // An object without its property node (its scene was left or is not attached, and a search over
    // the made scenes meets it) keeps the mask; its offset stays as it is.
    if (!data->input_mask || !properties())
        return;
    std::weak_ptr<StateData> weak = data;
    auto offset_updater = properties::make_point_updater([weak](const math::Point2<int>& p) {
        if (StateDataPtr d = weak.lock())
            d->input_offset = bound_vector({p.x(), p.y()});
    });
    if (normal) {
        properties()->position_value("input_offset", math::Point2<int>(), offset_updater);
        return;
    }
    math::Point2<int> d;
    // A borrowed mask brings its offset along as the default. If the object has "input_offset"
    // (12, 8) and the state names none, the state gets (12, 8); a state with a mask of its own
    // starts from (0, 0).
    if (uses_normal)
        d = properties()->position_value("input_offset", math::Point2<int>());
    data->state_holder = std::make_shared<popcap::PopCapPropertyHolder>(node_path() + "/states/" + state_name().str(),
                                                                        properties()->manager_id());
    data->state_holder->position_value("input_offset", d, offset_updater);
}

const std::shared_ptr<Sexy::Image>& MaterialSceneObject::input_mask() const
{
    static const std::shared_ptr<Sexy::Image> none;
    // Never makes a record or loads a mask, so the result is empty until load_input_mask has run
    // for the current state.
    auto found = state_data_.find(state_name());
    return found == state_data_.end() ? none : found->second->input_mask;
}

const math::Vector2<int>& MaterialSceneObject::input_offset()
{
    static const math::Vector2<int> zero;
    StateDataPtr data = current_state_data();
    return data ? data->input_offset : zero;
}

math::Point2<int> MaterialSceneObject::hint_anchor()
{
    const std::shared_ptr<Sexy::Image>& mask = input_mask();
    if (!mask)
        return RenderableSceneObject::hint_anchor();
    const math::Point2<int> p = position();
    const math::Vector2<int>& offset = input_offset();
    // Halves are rounded down and the object's angle is not applied. At x 200 with offset -10 and
    // a mask 31 wide, the anchor is at 200 - 10 + 15 = 205.
    return {p.x() + offset.x() + mask->GetWidth() / 2, p.y() + offset.y() + mask->GetHeight() / 2};
}

bool MaterialSceneObject::mask_test(Sexy::Image* mask, const math::Point2<int>& p, const math::Point2<int>& origin)
{
    const int w = mask->GetWidth(), h = mask->GetHeight();
    // The right and bottom edges are outside: with the origin at x 10 and a width of 4, only 10 to
    // 13 pass. The pixel test therefore gets only coordinates within the image. The mask must not
    // be null.
    if (p.x() < origin.x() || p.y() < origin.y() || p.x() >= origin.x() + w || p.y() >= origin.y() + h)
        return false;
    return image_hit_test(mask, {p.x() - origin.x(), p.y() - origin.y()});
}

bool MaterialSceneObject::inside(const math::Point2<int>& s)
{
    const Renderable& r = renderable();
    StateData* data = state_record();
    // Without a mask the renderable's own hit test decides, and an object with neither is never
    // hit.
    if (!data || !data->input_mask)
        return r ? r->hit_test(s) : false;
    math::Point2<int> p = r ? r->screen_to_local(s) : s;
    // The place and the turning centre come from the renderable when there is one, so the test
    // follows what is drawn; the object's own values stand in otherwise.
    const math::Point2<float> q = r ? r->position() : position_f();
    const math::Point2<float> c = r ? r->rotation_center() : rotation_center();
    // The mask is not turned; the point is turned back around the object's centre and tested
    // against the upright mask. For a half turn around (50, 50), a point at (60, 50) is tested as
    // (40, 50).
    if (angle() != 0.0f) {
        const math::Point2<float> centre(q.x() + c.x(), q.y() + c.y());
        const math::Vector2<float> v =
            rotate_vector({static_cast<float>(p.x()) - centre.x(), static_cast<float>(p.y()) - centre.y()}, -angle());
        p = round_point({centre.x() + v.x(), centre.y() + v.y()});
    }
    const math::Point2<int> qi = round_point(q);
    const math::Vector2<int>& offset = data->input_offset;
    return mask_test(data->input_mask.get(), p, {qi.x() + offset.x(), qi.y() + offset.y()});
}

bool MaterialSceneObject::inside_scene(const math::Point2<int>& s)
{
    const Renderable& r = renderable();
    StateData* data = state_record();
    if (!data || !data->input_mask)
        return r ? r->hit_test(s) : false;
    // The point is already in scene coordinates, so unlike in inside it is not converted, and the
    // object's own position is used instead of the renderable's. The turn is undone in the same
    // way.
    math::Point2<int> p = s;
    const math::Point2<int> pos = position();
    if (angle() != 0.0f) {
        const math::Point2<float> centre(static_cast<float>(pos.x()) + rotation_center().x(),
                                         static_cast<float>(pos.y()) + rotation_center().y());
        const math::Vector2<float> v =
            rotate_vector({static_cast<float>(p.x()) - centre.x(), static_cast<float>(p.y()) - centre.y()}, -angle());
        p = round_point({centre.x() + v.x(), centre.y() + v.y()});
    }
    const math::Vector2<int>& offset = data->input_offset;
    return mask_test(data->input_mask.get(), p, {pos.x() + offset.x(), pos.y() + offset.y()});
}

// Blink

void MaterialSceneObject::init_blink()
{
    // The two flags are opposites once set, here or in disable_blink, and both are saved. With
    // neither set, on_start goes by the property.
    blink_disabled_ = false;
    blink_enabled_ = true;
    // Both the record and its data must exist before the updaters are bound, as set_blink_type
    // writes into the data unless blink_ is null and set_blink_offset does nothing without it.
    blink_ = std::make_shared<BlinkDataProp>();
    blink_->data = std::make_shared<BlinkData>();
    const std::string manager = properties() ? properties()->manager_id() : scene_name();
    blink_->holder = std::make_shared<popcap::PopCapPropertyHolder>(node_path() + "/blink", manager);
    std::weak_ptr<MaterialSceneObject*> self = material_self_;
    // This updater needs the data only, so it holds that weakly; if init_blink runs again, an
    // updater from the earlier run cannot change the new data.
    std::weak_ptr<BlinkData> data = blink_->data;
    blink_->holder->value("blink_type", ids::small_blink,
                          properties::make_property_value_updater([self](const std::string& text) {
                              if (auto cell = self.lock(); cell && *cell)
                                  (*cell)->set_blink_type(text);
                          }));
    blink_->holder->dimensions_value("area_dim", math::Dimensions2<int>(),
                                     properties::make_dimensions_updater([data](const math::Dimensions2<int>& d) {
                                         if (auto b = data.lock())
                                             b->area_dim = d;
                                     }));
    blink_->holder->value("offset", "auto", properties::make_property_value_updater([self](const std::string& text) {
                              if (auto cell = self.lock(); cell && *cell)
                                  (*cell)->set_blink_offset(text);
                          }));
    blink_->data->auto_mode = false;
}

void MaterialSceneObject::disable_blink()
{
    // The type is cleared here and blink_disabled_ is saved, so on_start will not bring the blink
    // back from the property after a reload.
    blink_type_ = BasicStrDup();
    blink_.reset();
    blink_disabled_ = true;
    blink_enabled_ = false;
}

void MaterialSceneObject::set_blink_type(const std::string& type)
{
    if (blink_)
        blink_->data->type = BasicStrDup(type);
    // Kept on the object as well, since blink_ may not exist; this copy is the one save writes.
    blink_type_ = BasicStrDup(type);
}

void MaterialSceneObject::set_blink_offset(const std::string& text)
{
    if (!blink_)
        return;
    // Cleared first, so any text that is not a pair of numbers means automatic placing.
    blink_->data->offset.reset();
    int x = 0, y = 0;
    char rest = 0;
    // Exactly two conversions are wanted; the %c catches anything left after them. "12 ; -5" gives
    // (12, -5), "auto" converts nothing, and "12;5x" converts three items, so both of these leave
    // the offset empty.
    if (std::sscanf(text.c_str(), " %d ; %d %c", &x, &y, &rest) == 2)
        blink_->data->offset = std::make_shared<math::Vector2<int>>(x, y);
}

// Contour

int MaterialSceneObject::contour_type_code(const std::string& text) { return contour_type_from_text(text); }

void MaterialSceneObject::show_contour()
{
    // Entering again while an outline is still showing or fading must not leave two on the screen.
    if (contour_renderable_) {
        contour_renderable_->kill();
        contour_renderable_.reset();
    }
    if (contour_.str().empty())
        return;
    // An outline can be built only from a picture, so objects drawn by other kinds of renderable
    // show none.
    auto* picture = dynamic_cast<SceneObjectRenderable*>(renderable().get());
    if (!picture || !picture->image())
        return;
    popcap::PopCapPropertyHolder style(contours_path + contour_.str(), ids::common_property_manager_id);
    math::Point2<float> offset{0, 0};
    auto outline = create_contour_image(*picture->image(), read_contour_settings(style), &offset);
    contour_renderable_ = std::make_shared<FadingImageRenderable>(outline, deep_level() + 1, 0.0f, 1.0f, 0.25f, false);
    // The outline need not begin at the picture's corner; create_contour_image reports the shift,
    // which is added to the object's place.
    contour_renderable_->set_position({position_f().x() + offset.x(), position_f().y() + offset.y()});
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        ObjectScene* scene = object_scene(*this);
        dispatcher->dispatch(RenderableAction(contour_renderable_, 0, scene ? scene->layer_index() : 0));
    }
}

void MaterialSceneObject::fade_contour()
{
    // The killed renderable is still held by contour_renderable_, so its image, alpha and position
    // can be read below to build its replacement.
    contour_renderable_->kill();
    if (!contour_renderable_->image()) {
        contour_renderable_.reset();
        return;
    }
    // Fading starts from the alpha reached so far, so a short hover does not flash to full
    // strength. The step argument is scaled with it: 0.4 gives 0.1, and 1 gives the same 0.25 as
    // when showing.
    const float a = contour_renderable_->alpha();
    const math::Point2<int> p = contour_renderable_->position();
    contour_renderable_ = std::make_shared<FadingImageRenderable>(contour_renderable_->image(), deep_level() + 1, a,
                                                                  0.0f, a * 0.25f, true);
    contour_renderable_->set_position({static_cast<float>(p.x()), static_cast<float>(p.y())});
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        ObjectScene* scene = object_scene(*this);
        dispatcher->dispatch(RenderableAction(contour_renderable_, 0, scene ? scene->layer_index() : 0));
    }
}

// Saved form

void MaterialSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    // From here on the order is the format: load reads the same fields in the same sequence, and
    // the cursor name is present only when its flag is true.
    RenderableSceneObject::save(out);
    out.write_bool(cursor_overridden_);
    if (cursor_overridden_)
        out.write_string(cursor_.str());
    out.write_bool(hovered_);
    out.write_bool(blink_disabled_);
    out.write_bool(blink_enabled_);
    out.write_u32_le(static_cast<uint32_t>(saved_state_actions_.size()));
    for (const auto& [state, list] : saved_state_actions_) {
        out.write_string(state.str());
        write_action_list(out, list);
    }
    out.write_u32_le(static_cast<uint32_t>(saved_hint_conditions_.size()));
    for (const auto& [state, record] : saved_hint_conditions_) {
        out.write_string(state.str());
        write_named_properties(out, record);
    }
    out.write_string(blink_type_.str());
}

void MaterialSceneObject::load(io::IStream& in)
{
    int32_t v = 0;
    in.read_i32_le(v);
    RenderableSceneObject::load(in);
    in.read_bool(cursor_overridden_);
    if (cursor_overridden_) {
        // Version 0 has a number where later versions have the cursor's name. It is read and
        // dropped to keep the stream in step, and the normal cursor is used.
        if (v == 0) {
            int32_t ignored = 0;
            in.read_i32_le(ignored);
            cursor_ = BasicStrDup(ids::normal_cursor);
        } else {
            std::string text;
            in.read_string(text);
            cursor_ = BasicStrDup(text);
        }
    }
    // Fields that the stored version does not have are not read and keep the values the object
    // already has.
    if (v >= 2)
        in.read_bool(hovered_);
    if (v >= 3) {
        in.read_bool(blink_disabled_);
        in.read_bool(blink_enabled_);
    }
    if (v >= 4) {
        saved_state_actions_.clear();
        // Each entry holds at least a state name's length and a list count.
        const uint32_t count = logic::read_list_count(in, 8);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            std::string state;
            in.read_string(state);
            ActionList list;
            read_action_list(in, list);
            // Only entries read completely are kept; one cut off by a failing stream is dropped,
            // along with its state name.
            if (in.good())
                saved_state_actions_[BasicStrDup(state)] = std::move(list);
        }
    }
    // Tested before version 5 because blocks are read in the order save writes them, not by
    // version. In version 5 data the blink type follows the action lists directly; in version 6
    // the hint conditions stand between them.
    if (v >= 6) {
        saved_hint_conditions_.clear();
        const uint32_t count = logic::read_list_count(in, 16);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            std::string state;
            in.read_string(state);
            NamedProperties record;
            read_named_properties(in, record);
            if (in.good()) {
                NamedProperties& saved = saved_hint_conditions_[BasicStrDup(state)];
                saved.name = record.name;
                saved.values = record.values;
            }
        }
    }
    if (v >= 5) {
        std::string text;
        in.read_string(text);
        blink_type_ = BasicStrDup(text);
    }
}

std::shared_ptr<popcap::PopCapPropertyHolder> MaterialSceneObject::create_property_holder()
{
    return std::make_shared<MaterialSceneObjectPropHolder>(*this);
}

} // namespace tovak::popcap_game::kr_engine
