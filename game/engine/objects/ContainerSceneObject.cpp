/*
 * Runs a scene object that opens into a close-up of other named scene objects and closes again.
 * Property callbacks bound in attach() fill the item sets, times and action lists that open() and
 * close() read later. Those two work largely by handing small named records to the owning
 * ObjectScene and dispatching events, while update() counts down the open delay, the opening
 * itself and the automatic removal. Two scene markers, one for opening and one for zooming out,
 * hold back transitions that would overlap. load() has to run before attach(), which puts a saved
 * open state back into effect.
 */
#include "game/engine/objects/ContainerSceneObject.h"

#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"
#include "game/engine/objects/container_local.h"
#include "game/engine/objects/objects_local.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/effects/EffectFrame.h"
#include "game/engine/support/ContainerFrameRenderable.h"
#include "game/engine/support/ShowHideObjectManager.h"
#include "game/engine/support/ZoomFromPointContainerRenderable.h"
#include "game/logic/Paths.h"

#include "media/D3DInterface.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Loaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tovak::popcap_game::kr_engine {

namespace {

// Written first by save(); load() compares it with the version in which a field appeared. Adding a
// field to save() needs a higher number here and a matching check in load().
constexpr int32_t saved_version = 20;

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    // A blank string has no first non-space character, and substr() would throw on npos, so it
    // leaves here as an empty string.
    if (a == std::string::npos)
        return {};
    // Two inclusive positions become a length by adding one: for "  ab " the first is 2 and the
    // last is 3, which gives 2 characters.
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Parts are trimmed and blank ones dropped, so "a; ;b;" gives a and b. Order and duplicates are
// kept; name_set() is the form without them.
std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        // With no further semicolon find() gives npos, which min() turns into the text length. The
        // last part thus needs no case of its own, and start then becomes size + 1, which ends the
        // loop.
        const size_t end = std::min(text.find(';', start), text.size());
        if (std::string name = trim(text.substr(start, end - start)); !name.empty())
            out.push_back(name);
        start = end + 1;
    }
    return out;
}

// Puts names into the form split_names() takes apart. From a std::set they come out sorted, not in
// the order of the property text.
template <class C>
std::string join(const C& names)
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : "; ") + n;
    return out;
}

std::string two_decimals(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.2f", v);
    return buffer;
}

// The name given here is the action type, the same field on_action() reads to tell records apart.
std::shared_ptr<NamedProperties> record(const char* name)
{
    return std::make_shared<NamedProperties>(BasicStrDup(name));
}

void set(NamedProperties& r, const char* key, const std::string& value) { r.set_text(BasicStrDup(key), value); }

// The count goes ahead of the strings, which is the layout read_set() expects.
void write_set(io::OStream& out, const std::set<std::string>& set)
{
    out.write_u32_le(static_cast<uint32_t>(set.size()));
    for (const auto& s : set)
        out.write_string(s);
}

void read_set(io::IStream& in, std::set<std::string>& set)
{
    // The stored set replaces the present one instead of being merged into it.
    set.clear();
    const uint32_t count = logic::read_list_count(in, 4);
    // The stream is tested on each round, so a save that breaks off ends the loop early whatever
    // count it announced.
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string s;
        in.read_string(s);
        // A string from a failed read is not inserted; the names read before it stay.
        if (in.good())
            set.insert(s);
    }
}

// The order left, top, right, bottom is part of the save format and has to match read_rect().
void write_rect(io::OStream& out, const container_zoom::Rect& r)
{
    out.write_f32_le(r.left);
    out.write_f32_le(r.top);
    out.write_f32_le(r.right);
    out.write_f32_le(r.bottom);
}

void read_rect(io::IStream& in, container_zoom::Rect& r)
{
    in.read_f32_le(r.left);
    in.read_f32_le(r.top);
    in.read_f32_le(r.right);
    in.read_f32_le(r.bottom);
}

math::Box2<float> box(const container_zoom::Rect& r)
{
    return math::Box2<float>::from_corners(r.left, r.top, r.right, r.bottom);
}

// An inventory item of the scene, known by its class name.
bool is_inventory_item(const logic::BaseSceneObject& object)
{
    // The leading "::" is part of the test: any namespace may stand in front, but a class whose
    // name merely ends in the same letters does not match.
    return std::string_view(object.class_name()).ends_with("::InventoryItemSceneObject");
}

// Name and kind must match in the same object. The search goes on past an object that has the name
// but is no inventory item.
bool inventory_item_named(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto o = std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(static_cast<unsigned>(i))))
            if (o->name() == name && is_inventory_item(*o))
                return true;
    return false;
}

} // namespace

// Adds in 64 bits and clamps to the 32-bit range, so INT32_MAX plus 10 stays INT32_MAX instead of
// wrapping round to a negative deep level.
int32_t level_plus(int32_t a, int64_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

std::set<std::string> name_set(const std::string& text)
{
    const std::vector<std::string> names = split_names(text);
    return {names.begin(), names.end()};
}

// Appends in scene order and leaves what the list already holds. nested_containers() depends on
// that order when two containers share a name.
void collect_containers(std::vector<std::shared_ptr<ContainerSceneObject>>& list, const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto c = std::dynamic_pointer_cast<ContainerSceneObject>(scene.object_at(static_cast<unsigned>(i))))
            list.push_back(c);
}

// The container

ContainerSceneObject::ContainerSceneObject() : container_self_(std::make_shared<ContainerSceneObject*>(this)) {}

// container_self_ is a shared cell that holds this pointer. Callbacks keep a weak reference to the
// cell, not to the container, and do nothing once the cell has expired or holds null.
ContainerSceneObject::ContainerSceneObject(const std::string& name, int deep_level)
    : MaterialSceneObject(name, deep_level), container_self_(std::make_shared<ContainerSceneObject*>(this))
{}

// The cell is emptied first, so a callback that still holds it locked finds null in it, and one
// that runs later cannot lock it at all.
ContainerSceneObject::~ContainerSceneObject()
{
    *container_self_ = nullptr;
    // The scene shares ownership of the fader, which can therefore outlive the container; its
    // click callback is taken off here.
    if (fader_)
        fader_->set_click_callback(nullptr);
}

namespace {
// The value of open_close_effect that selects the zoom path in open() and close(). Other values
// take the path where the items themselves appear and disappear over time.
const char* const zoom_from_point = "zoom_from_point";
}

// The marker sits on the scene, not on one container. While it is there, open() and close() of the
// other containers in that scene return early too.
const std::string& ContainerSceneObject::opening_event_name()
{
    static const std::string name = "container_opening_event";
    return name;
}

// While the scene carries this marker, open() just notes that it was asked, and update() tries
// again once the marker has gone.
const std::string& ContainerSceneObject::zooming_out_event_name()
{
    static const std::string name = "zooming_out_event";
    return name;
}

// The fields carry no names in the stream, so their order is the format. A change here has to be
// mirrored in load().
void ContainerSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    MaterialSceneObject::save(out);
    out.write_bool(open_);
    out.write_bool(fader_attached_);
    write_set(out, hidden_items_);
    out.write_bool(initialised_);
    out.write_f32_le(open_delay_left_);
    out.write_bool(enabled_);
    out.write_bool(closable_);
    out.write_bool(opening_);
    write_set(out, items_);
    write_set(out, added_items_);
    out.write_bool(clip_ != nullptr);
    if (clip_) {
        // load() reads this number and ignores it, but it has to stay, or the values after it
        // would be read from the wrong place.
        out.write_i32_le(0);
        for (int32_t v : {clip_->layer, clip_->sub_layer, clip_->left, clip_->top, clip_->right, clip_->bottom,
                          clip_->first_deep_level, clip_->last_deep_level})
            out.write_i32_le(v);
    }
    out.write_f32_le(disable_countdown_);
    write_named_properties(out, open_conditions_);
    out.write_bool(min_deep_level_set_);
    out.write_i32_le(min_deep_level_);
    out.write_bool(fader_hard_style_);
    // Keeps whether an opening was running, not how much of it was left. A stored 0 makes the
    // first update() after loading finish the opening, while -1 means none was running.
    out.write_f32_le(opening_left_ == -1.0f ? -1.0f : 0.0f);
    out.write_bool(open_pending_);
    for (const auto* block : {&zoom_block_, &over_frame_zoom_block_}) {
        out.write_bool(*block != nullptr);
        if (*block) {
            const ZoomBlockData& b = **block;
            out.write_i32_le(0);
            out.write_string(b.name);
            write_rect(out, b.target);
            write_rect(out, b.source);
            // The last level goes ahead of the first here, and load() reads them in that order.
            out.write_i32_le(b.last_deep_level);
            out.write_i32_le(b.first_deep_level);
            out.write_i32_le(b.zero_a);
            out.write_i32_le(b.zero_b);
        }
    }
}

// Fields that an older save lacks mostly keep the value the object already has; clip_ is the
// exception and is cleared in any case.
void ContainerSceneObject::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    MaterialSceneObject::load(in);
    in.read_bool(open_);
    // Saves before version 5 have one more byte at this place. It is read and dropped to keep the
    // following fields aligned.
    if (version < 5) {
        uint8_t dropped = 0;
        in.read_u8(dropped);
    }
    if (version >= 1)
        in.read_bool(fader_attached_);
    if (version >= 2)
        read_set(in, hidden_items_);
    if (version >= 3)
        in.read_bool(initialised_);
    if (version >= 4) {
        in.read_f32_le(open_delay_left_);
        // A delay still running when the game was saved is not waited out again. With -1 the first
        // update() finds it different from 0 and no longer positive, and opens the container; 0
        // still means no delay.
        if (open_delay_left_ > 0)
            open_delay_left_ = -1;
    }
    if (version >= 6)
        in.read_bool(enabled_);
    if (version >= 10)
        in.read_bool(closable_);
    // Version 7 alone put a property block behind the opening flag. The block has to be read to
    // get past it, but just the flag is kept.
    if (version == 7) {
        bool b = false;
        in.read_bool(b);
        if (b) {
            NamedProperties dropped;
            read_named_properties(in, dropped);
        }
        opening_ = b;
    }
    if (version >= 8)
        in.read_bool(opening_);
    if (version >= 9)
        read_set(in, items_);
    if (version >= 14)
        read_set(in, added_items_);
    clip_.reset();
    if (version >= 11) {
        bool present = false;
        in.read_bool(present);
        if (present && in.good()) {
            // The values are gathered in a temporary object and taken over if the stream is still
            // good, so a save that breaks off leaves no clip rather than a half-filled one.
            auto c = std::make_unique<ClipRectData>();
            int32_t ignored = 0;
            in.read_i32_le(ignored);
            for (int32_t* v : {&c->layer, &c->sub_layer, &c->left, &c->top, &c->right, &c->bottom, &c->first_deep_level,
                               &c->last_deep_level})
                in.read_i32_le(*v);
            if (in.good())
                clip_ = std::move(c);
        }
    }
    if (version >= 12)
        in.read_f32_le(disable_countdown_);
    if (version >= 13)
        read_named_properties(in, open_conditions_);
    if (version >= 15) {
        in.read_bool(min_deep_level_set_);
        in.read_i32_le(min_deep_level_);
    }
    if (version >= 16)
        in.read_bool(fader_hard_style_);
    if (version >= 17)
        in.read_f32_le(opening_left_);
    if (version >= 18)
        in.read_bool(open_pending_);
    // Each block is paired with the version that brought it in. A version 19 save holds the first
    // but not the second, and the second is then left as it is.
    for (auto [block, since] : {std::pair{&zoom_block_, 19}, std::pair{&over_frame_zoom_block_, 20}}) {
        if (version < since)
            continue;
        block->reset();
        bool present = false;
        in.read_bool(present);
        if (!present || !in.good())
            continue;
        auto b = std::make_shared<ZoomBlockData>();
        int32_t ignored = 0;
        in.read_i32_le(ignored);
        in.read_string(b->name);
        read_rect(in, b->target);
        read_rect(in, b->source);
        in.read_i32_le(b->last_deep_level);
        in.read_i32_le(b->first_deep_level);
        in.read_i32_le(b->zero_a);
        in.read_i32_le(b->zero_b);
        // As with the clip, a block that was not read to its end is discarded.
        if (in.good())
            *block = b;
    }
}

// Life in a scene

void ContainerSceneObject::bind_action_list(std::shared_ptr<popcap::PopCapPropertyHolder>& holder,
                                            const std::string& node, ActionList ContainerSceneObject::*list)
{
    // The pointer to member lets one routine serve the different action lists. The updater
    // captures path, manager name and that pointer by value, so it needs nothing from this call
    // when the property changes later.
    const std::string path = container_node() + "/" + node;
    const std::string manager = scene_name();
    holder = std::make_shared<popcap::PopCapPropertyHolder>(path, manager);
    std::weak_ptr<ContainerSceneObject*> self = container_self_;
    holder->value("actions", "",
                  properties::make_property_value_updater([self, path, manager, list](const std::string& text) {
                      auto cell = self.lock();
                      if (!cell || !*cell)
                          return;
                      ContainerSceneObject& c = **cell;
                      (c.*list).clear();
                      // The list has been emptied by now, so without an ObjectScene to parse the
                      // text it ends up empty and keeps no actions from the earlier text.
                      if (ObjectScene* scene = object_scene(c))
                          scene->read_actions(text, path, manager, c.*list);
                  }));
}

// Binds the properties first, then sends again what a loaded open container needs, and registers
// the action handlers last. The later steps read members that the bindings fill.
void ContainerSceneObject::attach()
{
    MaterialSceneObject::attach();
    const std::string manager = scene_name();
    container_properties_ = std::make_shared<popcap::PopCapPropertyHolder>(container_node(), manager);
    conditions_properties_ = std::make_shared<popcap::PopCapPropertyHolder>(container_node() + "/conditions", manager);
    std::weak_ptr<ContainerSceneObject*> self = container_self_;
    // This helper and those below wrap the store in the lock and null check of the shared cell, so
    // a property change that arrives after the container has gone does nothing.
    auto text_key = [&](popcap::PopCapPropertyHolder& p, const char* key, const char* def, auto fn) {
        p.value(key, def, properties::make_property_value_updater([self, fn](const std::string& text) {
                    if (auto cell = self.lock(); cell && *cell)
                        fn(**cell, text);
                }));
    };
    auto float_key = [&](const char* key, float def, float ContainerSceneObject::*member) {
        container_properties_->float_value(
            key, def, std::make_shared<properties::PropertyValueUpdater<float>>([self, member](float v) {
                if (auto cell = self.lock(); cell && *cell)
                    (**cell).*member = v;
            }));
    };
    auto bool_key = [&](const char* key, bool def, bool ContainerSceneObject::*member) {
        container_properties_->bool_value(
            key, def, std::make_shared<properties::PropertyValueUpdater<bool>>([self, member](bool v) {
                if (auto cell = self.lock(); cell && *cell)
                    (**cell).*member = v;
            }));
    };
    auto string_key = [&](const char* key, const char* def, std::string ContainerSceneObject::*member) {
        text_key(*container_properties_, key, def,
                 [member](ContainerSceneObject& c, const std::string& t) { c.*member = t; });
    };
    text_key(*conditions_properties_, "conditions", "",
             [](ContainerSceneObject& c, const std::string& t) { c.on_conditions_changed(t); });
    popcap::PopCapPropertyHolder& p = *container_properties_;
    text_key(p, "items", "", [](ContainerSceneObject& c, const std::string& t) { c.on_items_changed(t); });
    string_key("closers", "", &ContainerSceneObject::closers_);
    // Bound until the first attach() has finished. initialised_ is then set and saved, so a loaded
    // container keeps the hidden items that play has produced instead of starting over from the
    // property.
    if (!initialised_)
        text_key(p, "initially_hidden", "",
                 [](ContainerSceneObject& c, const std::string& t) { c.on_initially_hidden_changed(t); });
    text_key(p, "over_frame_objects", "",
             [](ContainerSceneObject& c, const std::string& t) { c.on_over_frame_objects_changed(t); });
    // Goes through set_show_time() and not float_key(), because the value has to be checked before
    // open() uses it as a countdown.
    container_properties_->float_value("show_time", 0.5f,
                                       std::make_shared<properties::PropertyValueUpdater<float>>([self](float v) {
                                           if (auto cell = self.lock(); cell && *cell)
                                               (**cell).set_show_time(v);
                                       }));
    float_key("hide_time", 0.5f, &ContainerSceneObject::hide_time_);
    if (in_design_mode()) {
        // An old flag form of "auto_disable" becomes its number of seconds.
        const std::string old = p.value("auto_disable", "-1");
        // "true" becomes 0, which removes the container without delay, and "false" becomes -1,
        // which on_item_gone() takes as off. The change comes before the binding below, so that
        // the binding reads a number.
        if (old == "true" || old == "false")
            p.properties()->find_property("auto_disable")->set_value(old == "true" ? "0.00" : "-1.00");
    }
    float_key("auto_disable", -1.0f, &ContainerSceneObject::auto_disable_);
    float_key("open_delay", 0.0f, &ContainerSceneObject::open_delay_);
    bool_key("need_fader", true, &ContainerSceneObject::need_fader_);
    bool_key("opaque_full_screen", false, &ContainerSceneObject::opaque_full_screen_);
    bool_key("need_clip", true, &ContainerSceneObject::need_clip_);
    bool_key("auto_h_center", false, &ContainerSceneObject::auto_h_center_);
    string_key("frame", "", &ContainerSceneObject::frame_);
    string_key("close_button", "", &ContainerSceneObject::close_button_);
    string_key("open_close_effect", "alpha_fade", &ContainerSceneObject::open_close_effect_);
    string_key("sound_open_name", "container_open", &ContainerSceneObject::sound_open_name_);
    string_key("sound_close_name", "container_close", &ContainerSceneObject::sound_close_name_);
    bool_key("sound_is_common", true, &ContainerSceneObject::sound_is_common_);
    bool_key("ignore_active_zone", false, &ContainerSceneObject::ignore_active_zone_);
    // Depends on the binding above having already stored the value in the member.
    if (opaque_full_screen_) {
        const std::string exit = p.value("container_exit_rect", "container_exit");
        if (in_design_mode())
            register_exit_rect(exit);
    }
    register_value_choosers();
    bind_action_list(cant_open_properties_, "cant_open_actions", &ContainerSceneObject::cant_open_actions_);
    bind_action_list(on_open_properties_, "on_open_actions", &ContainerSceneObject::on_open_actions_);
    bind_action_list(on_close_properties_, "on_close_actions", &ContainerSceneObject::on_close_actions_);

    // The effects of a loaded open container.
    if (open_ && fader_attached_)
        if (logic::BaseScene* scene = owner())
            if (auto f = find_scene_object_named<ContainerFaderSceneObject>(
                    *scene, ContainerFaderSceneObject::name_for(name()))) {
                // The save holds the fact that a fader was attached and its style, but no pointer
                // and no callback. These are put back here after finding the fader by the name
                // derived from this container's.
                fader_ = f;
                fader_->set_hard_style(fader_hard_style_);
                fader_->set_click_callback([self](const math::Point2<int>& point) {
                    if (auto cell = self.lock(); cell && *cell)
                        (*cell)->close_by_fader(point);
                });
            }
    // detach() pops the clip but keeps its data, so the push has to be dispatched again for the
    // container's new stay in a scene. The same goes for the zoom blocks and the minimum deep
    // level below.
    if (clip_)
        dispatch_clip_push();
    if (zoom_block_) {
        // An open container keeps its blocks, as zoom_block_step() counts down only while the
        // container is closed.
        zoom_block_countdown_ = 3;
        dispatch_zoom_block(*zoom_block_);
        if (over_frame_zoom_block_)
            dispatch_zoom_block(*over_frame_zoom_block_);
    }
    if (min_deep_level_set_) {
        auto r = record("set_objects_min_deep_level");
        set(*r, "deep_level", std::to_string(min_deep_level_));
        set(*r, "action_delay", two_decimals(0));
        run_record(r);
    }
    // Without a dispatcher no registrator is made and handlers_ stays null.
    handlers_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        handlers_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        // One handler serves the three ids registered below; on_action() sorts them out by the id
        // of the action.
        auto handler = [self](const logic::BaseAction& action) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->on_action(action);
        };
        handlers_->add(logic::ActionId("click_material_object"), handler);
        handlers_->add(logic::ActionId("take_inventory_item"), handler);
        handlers_->add(logic::actions::custom_action(), handler);
    }
    initialised_ = true;
}

// NaN and negative values fail the first comparison and infinity fails the second, so they end up
// as 0. With 0 the opening is over at the next update().
void ContainerSceneObject::set_show_time(float seconds)
{
    // An opening ends when its time runs out: a time below 0, an endless one or no number would hold
    // the scene's opening marker and the darkened close-up for ever, the container never open nor
    // closable.
    if (seconds >= 0 && std::isfinite(seconds)) {
        show_time_ = seconds;
        return;
    }
    show_time_ = 0;
    // A property can change many times, so the first bad value of an object is logged and later
    // ones are replaced silently.
    if (!bad_show_time_logged_) {
        bad_show_time_logged_ = true;
        if (auto s = logs::warning().stream())
            s << "container \"" << name() << "\": the show time " << seconds
              << " is no finite time of 0 or more; 0 is taken" << std::endl;
    }
}

// Takes back what was dispatched to the scene but leaves open_, clip_, the zoom block data and the
// minimum level as they are, so that a later attach() can restore them.
void ContainerSceneObject::detach()
{
    MaterialSceneObject::detach();
    // At 0 zoom_block_step() does nothing more, which keeps the block data from being reset while
    // the blocks themselves are withdrawn.
    zoom_block_countdown_ = 0;
    remove_zoom_blocks();
    if (min_deep_level_set_) {
        auto r = record("reset_objects_min_deep_level");
        set(*r, "action_delay", two_decimals(0));
        run_record(r);
    }
    if (clip_)
        dispatch_clip_pop();
    // The effect was also handed to the dispatcher, so dropping this reference alone need not end
    // it; it is killed first.
    if (zoom_renderable_) {
        zoom_renderable_->kill();
        zoom_renderable_.reset();
    }
    handlers_.reset();
    container_properties_.reset();
    active_zone_properties_.reset();
    conditions_properties_.reset();
    cant_open_properties_.reset();
    disabled_click_properties_.reset();
    on_open_properties_.reset();
    on_close_properties_.reset();
}

// The pictures depend on the frame and close_button properties, which attach() binds. Called
// earlier, this would work with names not yet read.
void ContainerSceneObject::collect_resources(ResourceList& list)
{
    MaterialSceneObject::collect_resources(list);
    for (const std::string& id : ContainerFrameRenderable::picture_ids(frame_, close_button_))
        list.emplace_back(BasicStrDup(id), visible_objects_resources);
}

void ContainerSceneObject::update(float dt)
{
    MaterialSceneObject::update(dt);
    // The test is for a value other than 0, not above 0, because load() uses -1 to ask for an
    // opening at the first update.
    if (open_delay_left_ != 0) {
        open_delay_left_ -= dt;
        if (open_delay_left_ <= 0) {
            // Reset before the call, so the delay counts as used up even when open() refuses.
            open_delay_left_ = 0;
            open(true, true, true);
        }
    }
    // Here -1 means off and 0 or more is a running countdown, so an auto_disable of 0 acts at the
    // next update.
    if (disable_countdown_ >= 0) {
        disable_countdown_ -= dt;
        if (disable_countdown_ <= 0) {
            // close() takes a countdown of 0 or more as the order to remove the container, so the
            // value must not stay negative. With 0.01 left and a step of 0.03 it would be -0.02,
            // and the removal would be skipped.
            disable_countdown_ = 0;
            close(true, true, false);
            disable_countdown_ = -1;
        }
    }
    ObjectScene* scene = object_scene(*this);
    if (open_pending_ && !(scene && scene->has_marker(zooming_out_event_name()))) {
        // Has to be cleared before the retry, since open() returns at once while it is set.
        open_pending_ = false;
        open(true, true, true);
    }
    if (zoom_renderable_ && zoom_renderable_->is_dead())
        zoom_renderable_.reset();
    // Covers an effect that is gone while its items still wait, as after loading a save made
    // during the zoom: opening_ is stored but the effect is not.
    if (opening_ && !zoom_renderable_) {
        show_items();
        opening_ = false;
    }
    if (opening_left_ >= 0) {
        opening_left_ -= dt;
        if (opening_left_ <= 0) {
            // The container counts as open from here on and not from the call of open(), so
            // close() and the closers have no effect during the opening.
            open_ = true;
            opening_left_ = -1;
            if (scene)
                scene->remove_marker(opening_event_name());
        }
        // While an opening runs open_ is still false. Leaving here keeps zoom_block_step() from
        // counting the blocks down as if the container were closed.
        return;
    }
    zoom_block_step();
}

void ContainerSceneObject::on_click(const math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    // Further clicks during the delay are ignored; otherwise each one would start the delay again.
    if (open_ || open_delay_left_ != 0)
        return;
    if (enabled_) {
        if (open_delay_ != 0)
            open_delay_left_ = open_delay_;
        else
            open(true, true, true);
        return;
    }
    // Bound at the first click on a disabled container instead of in attach(). detach() drops the
    // holder, so the next such click after that binds it anew.
    if (!disabled_click_properties_)
        bind_action_list(disabled_click_properties_, "disabled_click_actions",
                         &ContainerSceneObject::disabled_click_actions_);
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(disabled_click_actions_, this);
}

bool ContainerSceneObject::can_open()
{
    ObjectScene* scene = object_scene(*this);
    // Without an ObjectScene there is nothing to test the conditions with, and the container may
    // open.
    return !scene || scene->test_conditions(open_conditions_);
}

// Records and events

void ContainerSceneObject::run_record(const std::shared_ptr<NamedProperties>& r)
{
    // The scene takes lists of actions, so the single record is wrapped in one. Without an
    // ObjectScene it is dropped.
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(ActionList{r}, this);
}

// The event carries no name, so a receiver cannot tell from it which container sent it;
// dispatch_text() adds the name.
void ContainerSceneObject::dispatch_event(const char* name)
{
    if (logic::ActionDispatcher* d = dispatcher_of(*this))
        d->dispatch(logic::BaseAction(logic::ActionId(name)));
}

void ContainerSceneObject::dispatch_text(const char* name)
{
    if (logic::ActionDispatcher* d = dispatcher_of(*this))
        d->dispatch(logic::TextEvent(logic::ActionId(name), this->name()));
}

void ContainerSceneObject::play(const std::string& sound)
{
    // An empty sound property makes the opening or closing silent.
    if (sound.empty())
        return;
    if (ObjectScene* scene = object_scene(*this))
        scene->play_sound(sound, sound_is_common_);
}

void ContainerSceneObject::dispatch_zoom_block(const ZoomBlockData& b)
{
    // The action takes the source box before the target and the first level before the last, the
    // reverse of their order in the save data.
    if (logic::ActionDispatcher* d = dispatcher_of(*this))
        d->dispatch(AddZoomBlockAction(b.name, box(b.source), box(b.target), b.zero_a, b.zero_b, b.first_deep_level,
                                       b.last_deep_level));
}

// Works by name alone and does not check whether the blocks were ever added. The second name is
// the container's with a fixed suffix.
void ContainerSceneObject::remove_zoom_blocks()
{
    if (logic::ActionDispatcher* d = dispatcher_of(*this)) {
        d->dispatch(RemoveZoomBlockAction(name(), 0, 0));
        d->dispatch(RemoveZoomBlockAction(name() + "_over_frame", 0, 0));
    }
}

void ContainerSceneObject::zoom_block_step()
{
    // The decrement stands last in the chain, so a call counts only if the container is closed and
    // no zoom effect is left. From 3, the third such call removes the blocks; at 0 the first test
    // fails and nothing more happens.
    if (zoom_block_countdown_ > 0 && !open_ && !zoom_renderable_ && --zoom_block_countdown_ == 0) {
        remove_zoom_blocks();
        zoom_block_.reset();
        over_frame_zoom_block_.reset();
    }
}

// Reads clip_ without a test, so the caller has to make sure it is set.
void ContainerSceneObject::dispatch_clip_push()
{
    if (logic::ActionDispatcher* d = dispatcher_of(*this))
        d->dispatch(PushClipRectAction(clip_->layer, clip_->sub_layer, clip_->left, clip_->top, clip_->right,
                                       clip_->bottom, clip_->first_deep_level, clip_->last_deep_level, false));
}

// The clip is identified by its layer and sub-layer, so this has to run before clip_ is reset.
void ContainerSceneObject::dispatch_clip_pop()
{
    if (logic::ActionDispatcher* d = dispatcher_of(*this))
        d->dispatch(PopClipRectAction(clip_->layer, clip_->sub_layer));
}

// Opening and closing

void ContainerSceneObject::open(bool by_player, bool check_conditions, bool run_open_actions)
{
    // enabled_ holds back openings made in the player's name and lets others pass. A pending
    // opening is left to update().
    if (open_ || (by_player && !enabled_) || open_pending_)
        return;
    ObjectScene* scene = object_scene(*this);
    if (scene && scene->has_marker(opening_event_name()))
        return;
    auto show = record("show_object");
    // Tested ahead of the wait for a zoom-out and again when update() retries, so conditions that
    // change during the wait still count.
    if (check_conditions && !can_open()) {
        if (scene)
            scene->execute_action_options(cant_open_actions_, this);
        return;
    }
    if (scene && scene->has_marker(zooming_out_event_name())) {
        // Left before the opening actions run, so they run once, at the retry, and not a second
        // time for the wait.
        open_pending_ = true;
        return;
    }
    zoom_block_step();
    if (run_open_actions && scene)
        scene->execute_action_options(on_open_actions_, this);
    const int32_t base = base_deep_level();
    if (need_fader_ && owner()) {
        fader_ =
            find_scene_object_named<ContainerFaderSceneObject>(*owner(), ContainerFaderSceneObject::name_for(name()));
        const bool hard = cfg_hard_zoom_style();
        // The fader of an earlier opening is used again unless the configured zoom style has
        // changed since it was made; then it is taken out of the scene and built anew with the
        // options of the other style.
        if (!fader_ || fader_hard_style_ != hard) {
            if (fader_)
                owner()->remove_object(fader_.get());
            fader_hard_style_ = hard;
            fader_ = std::make_shared<ContainerFaderSceneObject>(name(), opaque_full_screen_);
            // A local holder: the options are read once while the fader is built, and later
            // property changes do not reach it.
            popcap::PopCapPropertyHolder options(container_node() + (hard ? "/fader/hard" : "/fader/normal"),
                                                 scene_name());
            fader_->set_zoom_scene_prc(options.float_value("zoom_scene_prc", 1.0f));
            fader_->set_need_blur(options.bool_value("need_blur", false));
            fader_->set_fish_eye(options.bool_value("fish_eye", false));
            fader_->set_hard_style(hard);
            owner()->add_object(fader_);
            fader_->hide();
        }
        // Done for a reused fader as well, because the base level may differ from that of the last
        // opening.
        fader_->set_deep_level(base);
        fader_->set_deep_level_saveable(true);
        std::weak_ptr<ContainerSceneObject*> self = container_self_;
        fader_->set_click_callback([self](const math::Point2<int>& point) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->close_by_fader(point);
        });
    }
    lay_out_close_up();
    float delay = show_time_;
    ShowHideObjectManager* manager = scene ? scene->show_hide_manager() : nullptr;
    if (open_close_effect_ == zoom_from_point) {
        // The close-up grows out of the container; its items show once it has grown.
        auto zoom = std::make_shared<ZoomFromPointContainerRenderable>(this, show_time_);
        // The effect keeps the weak cell, so it may finish after the container has gone without
        // calling into it.
        std::weak_ptr<ContainerSceneObject*> self = container_self_;
        zoom->set_on_done([self] {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->show_items();
        });
        start_zoom_effect(zoom);
        if (fader_ && manager)
            manager->show(fader_, 0);
        if (fader_)
            fader_->start_appearance(show_time_);
        // Saved with the container, and tells update() that the items are still to be shown if the
        // effect disappears first.
        opening_ = true;
        if (scene)
            scene->add_marker(opening_event_name());
        // Runs for as long as the effect does. Whichever ends first removes the opening marker,
        // but open_ becomes true when this countdown ends.
        opening_left_ = show_time_;
    } else {
        if (fader_ && manager)
            manager->show(fader_, 0);
        if (fader_)
            fader_->start_appearance(show_time_);
        set(*show, "name", visible_items_text());
        set(*show, "show_time", two_decimals(show_time_));
        set(*show, "container_name", name());
        // The items appear over show_time_ from the start, so opening_ stays false on this path
        // and there is no later call of show_items().
        run_record(show);
        if (scene)
            scene->add_marker(opening_event_name());
        opening_left_ = show_time_;
    }
    fader_attached_ = need_fader_;
    min_deep_level_set_ = false;
    bool floor = opaque_full_screen_;
    // With a fader the minimum deep level is set at once. An opaque full-screen close-up without
    // one gets it after the show time, so 0.5 gives a delay of "0.50". Any other container sets
    // none.
    if (fader_) {
        delay = 0;
        floor = true;
    }
    if (floor && delay >= 0) {
        auto r = record("set_objects_min_deep_level");
        set(*r, "deep_level", std::to_string(base));
        set(*r, "action_delay", two_decimals(delay));
        run_record(r);
        // Remembered and saved so that close() and detach() know there is a minimum to reset, and
        // attach() can set the same level again.
        min_deep_level_set_ = true;
        min_deep_level_ = base;
    }
    if (fader_attached_)
        dispatch_event("container_fader_attached");
    dispatch_text("container_opened");
    play(sound_open_name_);
}

void ContainerSceneObject::start_zoom_effect(const std::shared_ptr<ZoomFromPointContainerRenderable>& zoom)
{
    // An effect still running, such as the growing one when the container closes, is ended so that
    // two never draw the close-up together.
    if (zoom_renderable_)
        zoom_renderable_->kill();
    zoom_renderable_ = zoom;
    // The call takes a position and a size, for which this step has no further use; what counts is
    // the level it returns.
    math::Point2<int> position;
    math::Dimensions2<int> dimensions;
    zoom->set_deep_level(zoom_deep_level(position, dimensions));
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(RenderableAction(zoom, 0, 0));
}

// Reached from the effect's callback or from update(). The items get a show time of 0 because the
// growing has already taken up that time, and clearing opening_ keeps update() from showing them
// twice.
void ContainerSceneObject::show_items()
{
    auto show = record("show_object");
    set(*show, "name", visible_items_text());
    set(*show, "show_time", two_decimals(0));
    set(*show, "container_name", name());
    run_record(show);
    opening_ = false;
    if (ObjectScene* scene = object_scene(*this))
        scene->remove_marker(opening_event_name());
}

void ContainerSceneObject::close(bool by_player, bool run_close_actions, bool instant)
{
    // closable_ holds back only closings in the player's name; close_nested_containers() passes
    // false and gets past it.
    if (!open_ || (by_player && !closable_))
        return;
    ObjectScene* scene = object_scene(*this);
    if (scene && scene->has_marker(opening_event_name()))
        return;
    // Nested containers close first, with the same instant flag, so their items are not left
    // behind when this close-up goes.
    close_nested_containers(instant);
    const float t = instant ? 0 : hide_time_;
    bool found_fader = false;
    if (fader_attached_ && owner())
        if (auto f = find_scene_object_named<ContainerFaderSceneObject>(*owner(),
                                                                        ContainerFaderSceneObject::name_for(name()))) {
            // Remembered for the reset of the minimum level below, which has to wait for a fader
            // that is still disappearing.
            found_fader = true;
            f->start_disappearance(t);
            if (ShowHideObjectManager* manager = scene ? scene->show_hide_manager() : nullptr)
                manager->hide(f, t, false);
        }
    // Takes the whole of items_, hidden ones included, whereas opening uses visible_items_text().
    // An item that a script showed or hid meanwhile is thus covered too.
    std::string names = join(items_);
    if (!frame_.empty()) {
        if (clip_) {
            // The pop reads the layers from clip_, so it has to come before the reset.
            dispatch_clip_pop();
            clip_.reset();
        }
        names += (names.empty() ? "" : "; ") + ContainerFrameSceneObject::name_for(name());
    }
    auto hide = record("hide_object");
    set(*hide, "name", names);
    set(*hide, "hide_time", two_decimals(t));
    set(*hide, "container_name", name());
    if (open_close_effect_ == zoom_from_point) {
        // The close-up shrinks back into the container; its items leave at once.
        auto zoom = std::make_shared<ZoomFromPointContainerRenderable>(this, t);
        zoom->set_closing();
        start_zoom_effect(zoom);
        set(*hide, "hide_time", "-1");
    }
    run_record(hide);
    if (run_close_actions && scene)
        scene->execute_action_options(on_close_actions_, this);
    if (min_deep_level_set_) {
        min_deep_level_set_ = false;
        // With a fader and a hide time of 0.5 the reset is delayed by "0.50"; without one it is
        // "0.00".
        auto r = record("reset_objects_min_deep_level");
        set(*r, "action_delay", two_decimals(found_fader ? t : 0));
        run_record(r);
    }
    if (fader_attached_)
        dispatch_event("container_fader_detached");
    dispatch_text("container_closed");
    play(sound_close_name_);
    // A countdown may still be running when the player closes the container early. The removal is
    // then done here, after the hide time, instead of being lost.
    if (disable_countdown_ >= 0)
        disable_and_remove(t);
    open_ = false;
    fader_attached_ = false;
}

// The point clicked does not matter. The click counts as the player's, so closable_ can refuse it.
void ContainerSceneObject::close_by_fader(const math::Point2<int>&) { close(true, true, false); }

// The references are weak, so containers removed from the scene in the meantime are skipped, and
// close() itself returns for those that are not open.
void ContainerSceneObject::close_nested_containers(bool instant)
{
    for (const auto& weak : nested_containers())
        if (auto c = weak.lock())
            c->close(false, true, instant);
}

void ContainerSceneObject::disable_and_remove(float delay)
{
    // Switched off first, so that update() does not close and remove the container a second time.
    disable_countdown_ = -1;
    auto hide = record("hide_object");
    set(*hide, "name", name());
    run_record(hide);
    // The container is hidden at once but removed after the delay together with its items. For a
    // container box with items a and b the names are "box; a; b".
    auto remove = record("remove_object");
    set(*remove, "action_delay", two_decimals(delay));
    set(*remove, "name", items_.empty() ? name() : name() + "; " + join(items_));
    run_record(remove);
}

// Actions and item sets

void ContainerSceneObject::on_action(const logic::BaseAction& action)
{
    // The id tells which class the action has, so each cast in this method has to stay behind the
    // test of its id.
    if (action.id == logic::ActionId("click_material_object")) {
        auto clicked = static_cast<const logic::GameEvent&>(action).as<RenderableSceneObject>();
        if (!clicked)
            return;
        const std::string clicked_name = clicked->name();
        if (open_)
            for (const std::string& closer : split_names(closers_))
                if (closer == clicked_name) {
                    close(true, true, false);
                    break;
                }
        // Clicking an inventory item does not yet take it; that is reported by
        // take_inventory_item, handled below. Other objects count as gone with the click.
        if (!is_inventory_item(*clicked))
            on_item_gone(clicked_name);
        return;
    }
    if (action.id == logic::ActionId("take_inventory_item")) {
        // The item taken, as a scene object.
        if (auto item = static_cast<const logic::GameEvent&>(action).as<RenderableSceneObject>())
            on_item_gone(item->name());
        return;
    }
    if (action.id != logic::actions::custom_action())
        return;
    const NamedProperties& r = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string type = r.name.str();
    std::string names, container;
    bool flag = false;
    const bool has_name = r.get_text(BasicStrDup("name"), names);
    if (type == "enable_container") {
        // The name entry is a list here, so one record can switch several containers.
        if (has_name && r.get_bool(BasicStrDup("enable"), flag))
            for (const std::string& n : split_names(names))
                if (n == name())
                    enabled_ = flag;
    } else if (type == "enable_close_container") {
        // Looks at no name: a container that is open when the record arrives takes the flag.
        if (open_ && r.get_bool(BasicStrDup("enable"), flag))
            closable_ = flag;
    } else if (type == "open_container") {
        // The text has to equal the container's name as a whole; it is not split as a list. A
        // delay already running is left alone.
        if (!open_ && open_delay_left_ == 0 && has_name && names == name())
            open(true, true, true);
    } else if (type == "close_container") {
        if (!open_ || !has_name)
            return;
        const std::vector<std::string> list = split_names(names);
        // A name entry that is present but blank addresses any open container; otherwise the
        // container has to be in the list.
        if (!list.empty() && std::find(list.begin(), list.end(), name()) == list.end())
            return;
        bool immediate = false;
        r.get_bool(BasicStrDup("immediate"), immediate);
        close(true, true, immediate);
    } else if (type == "show_object" || type == "hide_object") {
        // Records from open(), show_items() and close() carry container_name. Skipping them keeps
        // the container's own showing and hiding out of hidden_items_, which would otherwise hold
        // all its items after closing.
        if (!has_name || r.get_text(BasicStrDup("container_name"), container))
            return;
        for (const std::string& n : split_names(names))
            if (items_.count(n)) {
                if (type == "show_object")
                    hidden_items_.erase(n);
                else
                    hidden_items_.insert(n);
            }
    }
}

// Tells whether something is left to collect: a listed progress object still in the scene, or a
// listed inventory item. The one just gone is left out, as it may still be in the scene while its
// click is being handled.
bool ContainerSceneObject::holds_items(const std::string& gone) const
{
    if (!owner())
        return false;
    for (const std::string& n : items_) {
        if (n == gone)
            continue;
        // rfind() from position 0 can match only at the start, so this is a plain prefix test.
        if (n.rfind(ids::progress_object_prefix, 0) == 0 && find_scene_object_named<RenderableSceneObject>(*owner(), n))
            return true;
        if (inventory_item_named(*owner(), n))
            return true;
    }
    return false;
}

void ContainerSceneObject::on_item_gone(const std::string& gone)
{
    // An auto_disable below 0 switches the automatic removal off.
    if (auto_disable_ < 0 || !owner() || holds_items(gone))
        return;
    disable_countdown_ = auto_disable_;
    // An open container is left to update(), which closes it after the countdown. A closed one is
    // removed right away, and its countdown is switched off again.
    if (!open_)
        disable_and_remove(0);
}

// Replaces the name of a phantom owner by its phantoms' names, numbered from 0; a count of 3 gives
// numbers 0, 1 and 2. Owners are looked up in the scene, so a name with no such object there stays
// as it is.
void ContainerSceneObject::expand_phantom_items(std::set<std::string>& set, const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i) {
        auto owner = std::dynamic_pointer_cast<PhantomOwnerSceneObject>(scene.object_at(static_cast<unsigned>(i)));
        if (!owner || !set.count(owner->name()))
            continue;
        set.erase(owner->name());
        for (int k = 0; k < owner->phantom_count(); ++k)
            set.insert(PhantomOwnerSceneObject::phantom_name(owner->name(), k));
    }
}

void ContainerSceneObject::on_items_changed(const std::string& text)
{
    // The list of nested containers is derived from the items, so it has to be worked out again at
    // the next use.
    nested_containers_.clear();
    nested_resolved_ = false;
    std::set<std::string> names = name_set(text);
    if (in_design_mode())
        link_items(item_names_, names);
    // Keeps the names as the property gives them, before phantoms are expanded, so that the next
    // change in design mode is compared with names of the same form.
    item_names_ = names;
    items_ = std::move(names);
    if (owner())
        expand_phantom_items(items_, *owner());
    // Items added during play are not in the property text and would be lost with each change of
    // it, so they are put back in.
    items_.insert(added_items_.begin(), added_items_.end());
}

void ContainerSceneObject::on_initially_hidden_changed(const std::string& text)
{
    hidden_items_ = name_set(text);
    if (owner())
        expand_phantom_items(hidden_items_, *owner());
}

void ContainerSceneObject::on_over_frame_objects_changed(const std::string& text)
{
    over_frame_objects_ = name_set(text);
}

void ContainerSceneObject::on_conditions_changed(const std::string& text)
{
    // Starts from an empty record, so nothing of the previous conditions remains.
    open_conditions_ = NamedProperties();
    set(open_conditions_, "conditions", text);
    set(open_conditions_, "conditions_prop_base", container_node() + "/conditions");
    set(open_conditions_, "property_manager_id", scene_name());
}

// Worked out at the first call with an owner and then reused until the items change. Item names
// that belong to no container are passed over.
const std::vector<std::weak_ptr<ContainerSceneObject>>& ContainerSceneObject::nested_containers()
{
    if (!nested_resolved_ && owner()) {
        std::vector<std::shared_ptr<ContainerSceneObject>> all;
        collect_containers(all, *owner());
        std::map<std::string, std::shared_ptr<ContainerSceneObject>> by_name;
        // emplace() keeps the entry already there, so of containers with the same name the first
        // in the scene is taken.
        for (const auto& c : all)
            by_name.emplace(c->name(), c);
        nested_containers_.clear();
        for (const std::string& n : items_)
            if (auto found = by_name.find(n); found != by_name.end())
                nested_containers_.push_back(found->second);
        // Set only when there is an owner; a call made before that returns an empty list without
        // fixing it as the answer.
        nested_resolved_ = true;
    }
    return nested_containers_;
}

// Entered in both sets: items_ takes effect now, while added_items_ lets the item survive a change
// of the items property.
void ContainerSceneObject::add_item(const std::string& name)
{
    added_items_.insert(name);
    items_.insert(name);
}

std::string ContainerSceneObject::visible_items_text() const
{
    std::string text = join(items_);
    if (!frame_.empty())
        text += (text.empty() ? "" : "; ") + ContainerFrameSceneObject::name_for(name());
    if (hidden_items_.empty())
        return text;
    std::vector<std::string> kept;
    // The joined text is filtered, so the frame's name is subject to hidden_items_ as well. With
    // items a, b and c and b hidden, a and c remain.
    for (const std::string& n : split_names(text))
        if (!hidden_items_.count(n))
            kept.push_back(n);
    return join(kept);
}

// The scene behind the close-up

std::shared_ptr<Sexy::Image> ContainerSceneObject::take_scene_snapshot() const
{
    if (!owner())
        return nullptr;
    std::vector<std::shared_ptr<RenderableSceneObject>> objects = scene_objects();
    // By the layer index of their scenes, then by deep level.
    auto layer = [](const std::shared_ptr<RenderableSceneObject>& o) {
        const ObjectScene* s = object_scene(*o);
        // An object whose scene is no ObjectScene sorts as layer 0.
        return s ? s->layer_index() : 0;
    };
    // The sort is stable, so objects with the same layer and deep level keep the order in which
    // scene_objects() gave them.
    std::stable_sort(objects.begin(), objects.end(), [&](const auto& a, const auto& b) {
        const int la = layer(a), lb = layer(b);
        return la != lb ? la < lb : a->deep_level() < b->deep_level();
    });
    const int32_t limit = base_deep_level();
    // Of the screen: the layout's part from the play area's offset.
    const math::Dimensions2<int> size = effect_screen_size();
    const math::Point2<int> offset = effect_screen_offset();
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    // Through the renderer when there is one (3-D animations draw only there), else in memory.
    auto draw_below = [&](Sexy::Graphics& g) {
        for (const auto& o : objects) {
            if (o->deep_level() >= limit)
                break;
            // Leaves out this container's own items and the faders and frames of any container, so
            // that the picture holds the scene behind and not the close-up.
            if (!o->is_visible() || !o->renderable() || contains_item(o->name()) ||
                dynamic_cast<ContainerFaderSceneObject*>(o.get()) || dynamic_cast<ContainerFrameSceneObject*>(o.get()))
                continue;
            o->renderable()->draw_if_visible(g);
            // A clip that one object's drawing leaves set would otherwise cut off the next.
            g.ClearClipRect();
        }
    };
    if (Sexy::D3DInterface* renderer = Sexy::D3DInterface::current()) {
        auto target = std::make_shared<Sexy::RTImage>(renderer);
        target->set_size(size.width(), size.height());
        target->clear();
        {
            // One drawing bracket for every object, not one per draw.
            Sexy::Graphics3D g(target.get());
            target->begin_draw(&g);
            // Moves the play area's offset to the image's corner: with an offset of 100, a point
            // at x 100 lands at 0. The clip below is therefore given in layout coordinates.
            g.Translate(-offset.x(), -offset.y());
            g.SetClipRect(offset.x(), offset.y(), size.width(), size.height());
            draw_below(g);
            // Closes the bracket while the graphics object it was opened with still exists.
            target->end_draw();
        }
        return target;
    }
    auto image = std::make_shared<Sexy::MemoryImage>(size.width(), size.height());
    Sexy::Graphics g(image.get());
    g.Translate(-offset.x(), -offset.y());
    draw_below(g);
    // The pixels were drawn directly into memory; this tells the image that they have changed.
    image->BitsChanged();
    return image;
}

} // namespace tovak::popcap_game::kr_engine
