/*
 * Keeps a map of exit records in step with the level properties, answers pointer and script
 * queries from it, and writes and restores it as a saved-game block. In attach the updater of
 * "rects" calls read_exits, which builds a fresh record per listed name through read_exit; further
 * updaters then write property values into the record's fields. Name queries go through find,
 * while exit_at combines hit_test with the installed SceneExitServices and a cache of the last
 * condition test. The path, manager id and widescreen mode must be set before exits are read,
 * because read_exit depends on all three.
 */
#include "game/engine/support/SceneExitRectsHolder.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/Paths.h"
#include "game/scripting/ImageUtilities.h"
#include "game/scripting/PropertyCopy.h"

#include "app/ConfigValue.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "sexy/Image.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const template_path = "root/common/exit_rects";
// "none" uses the position as it stands, "move" lets apply_position shift it when the screen is
// not wide, and "own" reads "wide_position" instead of "position" when it is.
const char* const widescreen_choices = "none; move; own";
const char* const effect_choices = "default; fade; zoom; fish_eye; none";

// The smallest saved exit: its name, the record's version, four strings, six numbers, the action
// count and an empty conditions record (version, name, count).
constexpr uint64_t min_exit_bytes = 4 + 4 + 4 * 4 + 6 * 4 + 4 + 3 * 4;
// The smallest saved action: its version and the presence byte.
constexpr uint64_t min_action_bytes = 4 + 1;

using popcap::PopCapPropertyHolder;

std::shared_ptr<PopCapPropertyHolder> make_holder(const std::string& path, const std::string& manager_id)
{
    return std::make_shared<PopCapPropertyHolder>(path, manager_id);
}

// The own node falls back on the template node: through a base when both are in one manager, else
// key by key (pick).
void link_template(PopCapPropertyHolder& own, PopCapPropertyHolder& base)
{
    // Bases are linked by path inside one manager, so nodes of different managers get no link and
    // depend on pick for the fallback.
    if (own.properties() && base.properties() && own.manager() == base.manager())
        own.properties()->add_base(base.path().str());
}

// The holder a key is read from: the own node when it (or its bases) has the key, else the
// template node when that has it, else the own node, where reading creates it with its default.
PopCapPropertyHolder& pick(PopCapPropertyHolder& own, PopCapPropertyHolder* base, const std::string& key)
{
    if (own.properties() && own.properties()->find_property(key))
        return own;
    if (base && base->properties() && base->properties()->find_property(key))
        return *base;
    return own;
}

// Does nothing when there is no selecter registry, so callers need no check of their own.
void register_choices(const std::string& path, const std::string& key, const char* choices)
{
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, path, key, properties::make_strings_selecter(choices));
}

// Guards the loops of load against a damaged count: a count that cannot fit sets the stream's fail
// bit, so the caller only has to return.
bool fits(io::IStream& in, int64_t count, uint64_t min_bytes)
{
    // A negative value means the length is unknown, and then any count of 0 or more passes.
    // Otherwise 3 entries of at least 64 bytes need 192 bytes left; with 191 the stream fails. The
    // sign of count is tested first, so the cast to unsigned cannot turn a negative count into a
    // huge one.
    const int64_t left = in.remaining();
    if (count >= 0 && (left < 0 || uint64_t(count) * min_bytes <= uint64_t(left)))
        return true;
    in.setstate(io::Stream::fail);
    return false;
}

// T has to be named at the call, as in updater<bool>, because a lambda does not deduce the
// argument of std::function.
template <class T>
properties::PropertyValueUpdaterPtr updater(std::function<void(T)> setter)
{
    return std::make_shared<properties::PropertyValueUpdater<T>>(std::move(setter));
}

} // namespace

// The scene is kept as a plain pointer that is not owned here. It may be null; attach then makes
// no window subscription.
SceneExitRectsHolder::SceneExitRectsHolder(logic::BaseScene* scene) : scene_(scene) {}

SceneExitRectsHolder::~SceneExitRectsHolder() = default;

void SceneExitRectsHolder::attach(const std::string& path, const std::string& manager_id)
{
    const std::shared_ptr<SceneExitServices> services = SceneExitServices::get();
    // Held weakly, so the holder does not keep the list alive; once the list is gone, exit_at
    // skips the check for pending takes.
    objects_to_find_ = services->objects_to_find_by_name(scene_);
    last_exit_.clear();
    // Both members must be set before "rects" is read below, since its updater runs read_exits,
    // which builds every exit's node path from them.
    path_ = path;
    manager_id_ = manager_id;

    // In design mode, reading a key through the template's holder creates it with its default, so
    // the common node shows the key for editing.
    if (popcap::config::design_mode.value()) {
        PopCapPropertyHolder common(template_path, ids::common_property_manager_id);
        common.value("widescreen_mode", "none");
        register_choices(template_path, "widescreen_mode", widescreen_choices);
    }
    // Drops the window subscription of an earlier attach before the settings are bound again.
    connections_.reset();
    settings_ = make_holder(path, manager_id);
    template_settings_ = make_holder(template_path, ids::common_property_manager_id);
    link_template(*settings_, *template_settings_);
    // Read ahead of "rects": read_exit picks the position key by this mode and apply_position
    // shifts by it, so the opposite order would place the exits by the old mode.
    pick(*settings_, template_settings_.get(), "widescreen_mode")
        .value("widescreen_mode", "none",
               properties::make_property_value_updater([this](const std::string& text) { widescreen_mode_ = text; }));
    pick(*settings_, template_settings_.get(), "rects")
        .value("rects", "", properties::make_property_value_updater([this](const std::string& text) {
                   rects_ = text;
                   // A changed list rebuilds every record, not just the names that were added or
                   // removed.
                   read_exits();
               }));
    register_choices(path, "widescreen_mode", widescreen_choices);

    // The dispatcher is reached through the scene's owner, so a scene without an owner or session
    // gets no window subscription and rereads its exits only when "rects" changes.
    if (scene_ && scene_->owner() && scene_->owner()->session()) {
        connections_ = std::make_shared<logic::PacketActionRegistrator>(&scene_->owner()->actions_dispatcher());
        // A new application window can change whether the screen is wide, and with it the position
        // key and the shift, so the exits are read again.
        connections_->add(ids::make_app_window, [this](const logic::BaseAction& action) {
            if (action.id == ids::make_app_window)
                read_exits();
        });
    }
}

void SceneExitRectsHolder::detach()
{
    connections_.reset();
    last_exit_.clear();
    objects_to_find_.reset();
    for (auto& [name, exit] : exits_) {
        exit->input_mask.reset();
        // Cleared together with the mask; otherwise hit_test would take the missing mask for a
        // finished lookup and use the plain rectangle from then on.
        exit->mask_looked_up = false;
        // Only the holders go. The field values they delivered stay in the record, so name queries
        // and save still work after a detach.
        exit->settings.reset();
        exit->actions_settings.reset();
        exit->conditions_settings.reset();
        exit->template_settings.reset();
    }
    settings_.reset();
    template_settings_.reset();
}

void SceneExitRectsHolder::read_exits()
{
    // The records are replaced, so pointers obtained earlier from find or exit_actions are invalid
    // after this. An empty list leaves no exits, and a name listed twice is read twice with the
    // second record kept.
    exits_.clear();
    std::vector<std::string> names;
    split_list(names, rects_);
    for (const std::string& name : names)
        exits_[name] = read_exit(name);
}

// Builds one record from the exit's own node, with the node of the same name under the common
// template as fallback. The order of the reads matters: dimensions come before the position, and
// the position before the border shift.
std::shared_ptr<SceneExitRectsHolder::ExitRectData> SceneExitRectsHolder::read_exit(const std::string& name)
{
    auto exit = std::make_shared<ExitRectData>();
    exit->name = name;
    // The plain field setters use this raw pointer and need the record to be alive whenever they
    // run. The setters that do more lock the weak pointer instead, which lets them skip a record
    // that is gone without owning it.
    ExitRectData* record = exit.get();
    const std::weak_ptr<ExitRectData> weak = exit;
    const std::string exit_path = path_ + "/" + name;
    const std::string exit_template = std::string(template_path) + "/" + name;
    // An exit named "left" gets the cursor "exit_scene_left" unless its node or the template names
    // another.
    const std::string default_cursor = "exit_scene_" + name;

    // Seeds the common node of this exit name with the defaults used below, again only while
    // designing.
    if (popcap::config::design_mode.value()) {
        PopCapPropertyHolder common(exit_template, ids::common_property_manager_id);
        common.value("change_scene_effect", "default");
        common.value("change_scene_effect_hard", "default");
        common.int_value("deep_level", INT32_MAX);
        common.value("cursor", default_cursor);
        common.bool_value("over_container", false);
        common.value("dimensions", "0; 0");
        common.value("position", "0; 0");
        common.value("wide_position", "0; 0");
        common.value("hint_offset", "0; 0");
        common.bool_value("border_link_enabled", true);
        common.value("side_h", "none");
        common.value("side_v", "bottom");
    }

    auto own = make_holder(exit_path, manager_id_);
    exit->template_settings = make_holder(exit_template, ids::common_property_manager_id);
    PopCapPropertyHolder* base = exit->template_settings.get();
    link_template(*own, *base);
    exit->settings = own;
    // Binds one text key to one string field: the member pointer selects the field, and the
    // updater stores the text there. The fallback applies when neither node has the key.
    auto text = [&](const char* key, const std::string& fallback, std::string ExitRectData::*field) {
        pick(*own, base, key)
            .value(key, fallback, properties::make_property_value_updater([record, field](const std::string& t) {
                       record->*field = t;
                   }));
    };
    text("exit_to_scene", "", &ExitRectData::target_scene);
    text("change_scene_effect", "default", &ExitRectData::effect);
    text("change_scene_effect_hard", "default", &ExitRectData::hard_effect);
    // INT32_MAX is also the field's initial value, so an exit without a set level keeps the
    // largest one.
    pick(*own, base, "deep_level").int_value("deep_level", INT32_MAX, updater<int32_t>([record](int32_t v) {
                                                 record->deep_level = v;
                                             }));
    text("cursor", default_cursor, &ExitRectData::cursor);
    pick(*own, base, "over_container").bool_value("over_container", false, updater<bool>([record](bool v) {
                                                      record->over_container = v;
                                                  }));
    // Has to precede the position, because in "move" mode apply_position compares the exit's right
    // edge, x plus width, with the screen.
    pick(*own, base, "dimensions")
        .dimensions_value(
            "dimensions", {0, 0},
            properties::make_dimensions_updater([record](const math::Dimensions2<int>& d) { record->dimensions = d; }));
    // The key is chosen once per read. A switch between wide and normal screens takes effect when
    // the window action makes the exits be read again.
    const char* position_key = widescreen_mode_ == "own" && is_wide_screen() ? "wide_position" : "position";
    pick(*own, base, position_key)
        .position_value(position_key, math::Point2<int>(0, 0),
                        properties::make_point_updater([this, weak](const math::Point2<int>& p) {
                            if (auto exit = weak.lock())
                                apply_position(*exit, p);
                        }));
    pick(*own, base, "hint_offset")
        .position_value("hint_offset", math::Point2<int>(0, 0),
                        properties::make_point_updater([record](const math::Point2<int>& p) {
                            record->hint_offset = math::Vector2<int>(p.x(), p.y());
                        }));

    // Older lists have to be moved before the child nodes are read below; afterwards the child
    // node would already hold its own list and the migration would skip it.
    if (popcap::config::design_mode.value()) {
        migrate_exit_list(exit_path, manager_id_, "actions");
        migrate_exit_list(exit_path, manager_id_, "conditions");
    }
    const std::string actions_path = exit_path + "/actions";
    exit->actions_settings = make_holder(actions_path, manager_id_);
    exit->actions_settings->value(
        "actions", "",
        properties::make_property_value_updater([weak, actions_path, manager = manager_id_](const std::string& t) {
            // The service is fetched when the updater runs, so a later change of the list is read
            // by whichever service is installed then.
            if (auto exit = weak.lock())
                SceneExitServices::get()->read_actions(t, actions_path, manager, exit->actions);
        }));

    const std::string conditions_path = exit_path + "/conditions";
    exit->conditions_settings = make_holder(conditions_path, manager_id_);
    exit->conditions_settings->value(
        "conditions", "",
        properties::make_property_value_updater([weak, conditions_path, manager = manager_id_](const std::string& t) {
            auto exit = weak.lock();
            if (!exit)
                return;
            // The conditions are not evaluated here. The record carries the list text, the node
            // path below which its entries lie and the manager id, and the service's test works
            // from that. It is built aside and then moved over the old one, so nothing of a
            // previous list remains.
            NamedProperties conditions{BasicStrDup(std::string("condition"))};
            conditions.set_text(BasicStrDup(std::string("conditions")), t);
            conditions.set_text(BasicStrDup(std::string("conditions_prop_base")), conditions_path);
            conditions.set_text(BasicStrDup(std::string("property_manager_id")), manager);
            exit->conditions = std::move(conditions);
        }));

    // Works on the position stored by the reads above and replaces it with the shifted one. By
    // default the link is on, with "none" as the horizontal side and "bottom" as the vertical one.
    if (pick(*own, base, "border_link_enabled").bool_value("border_link_enabled", true)) {
        const std::string side_h = pick(*own, base, "side_h").value("side_h", "none");
        const std::string side_v = pick(*own, base, "side_v").value("side_v", "bottom");
        register_choices(exit_path, "side_h", "left; right; center; none");
        register_choices(exit_path, "side_v", "top; bottom; none");
        exit->position = popcap::Tooltip::shift_for_border_link(exit->position, side_h, side_v);
    }
    register_choices(exit_path, "change_scene_effect", effect_choices);
    register_choices(exit_path, "change_scene_effect_hard", effect_choices);
    // The scene and conditions keys get selecters that supply their own choices, unlike the fixed
    // lists registered above.
    if (properties::SelecterRegistry* registry = properties::selecter_registry()) {
        properties::register_value_selecter(*registry, exit_path, "exit_to_scene",
                                            ScenesPropertyValueSelecter::instance());
        properties::register_value_selecter(*registry, conditions_path, "conditions",
                                            ConditionsPropertyValueSelecter::instance());
    }
    return exit;
}

void SceneExitRectsHolder::migrate_exit_list(const std::string& exit_path, const std::string& manager_id,
                                             const std::string& child)
{
    // Returns early when the node is missing, the old attribute is absent or the child node
    // already has its list, so a second run changes nothing.
    PopCapPropertyHolder exit(exit_path, manager_id);
    if (!exit.properties() || !exit.manager())
        return;
    const std::shared_ptr<properties::Property> old = exit.properties()->find_property(child);
    const std::string child_path = exit_path + "/" + child;
    PopCapPropertyHolder target(child_path, manager_id);
    if (!old || !target.properties() || target.properties()->find_property(child))
        return;
    // For the child "actions", an entry "a" of exit "door" goes from "door/a" to "door/actions/a",
    // and the list text goes to the attribute "actions" of "door/actions".
    const std::string text = old->value().str();
    target.value(child, text);
    std::vector<std::string> entries;
    split_list(entries, text);
    for (const std::string& entry : entries)
        if (exit.manager()->find(exit_path + "/" + entry))
            properties::copy_properties(exit_path + "/" + entry, manager_id, child_path + "/" + entry, manager_id, true,
                                        false);
    old->set_link_flag(true);
}

// Stores the position, in "move" mode on a screen that is not wide shifted by the host's
// horizontal offset. With an offset of 160 and a host width of 1024, x = 100 lies left of the
// offset and becomes 260; x = 1100 with width 100 ends at 1200, beyond 1184, and becomes 940; an
// exit between those limits stays.
void SceneExitRectsHolder::apply_position(ExitRectData& exit, const math::Point2<int>& point) const
{
    // 64 bits keep the sums from overflowing; the result is clamped to an int before it is stored.
    int64_t x = point.x();
    if (widescreen_mode_ == "move" && !is_wide_screen()) {
        const popcap::GuiHost& host = popcap::GuiHost::get();
        const int64_t offset = host.screen_offset().x();
        if (x < offset)
            x += offset;
        else if (x + exit.dimensions.width() > host.width() + offset)
            x -= offset;
    }
    exit.position = math::Point2<int>(int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), point.y());
}

bool SceneExitRectsHolder::hit_test(const math::Point2<int>& point, ExitRectData& exit,
                                    SceneExitServices& services) const
{
    // The mask is looked up once, and a lookup that finds none counts too. While the scene has no
    // resources the flag stays unset, so the lookup is tried again on a later test.
    if (!exit.mask_looked_up && services.has_scene_resources(scene_)) {
        exit.mask_looked_up = true;
        exit.input_mask = services.scene_image(scene_, "inputs/exit_rect_" + exit.name + "_input");
    }
    // Coordinates relative to the exit's top left corner, subtracted in 64 bits because a loaded
    // position may lie near the limits of an int.
    const int64_t x = int64_t(point.x()) - exit.position.x();
    const int64_t y = int64_t(point.y()) - exit.position.y();
    // With a mask, the image alone decides and the dimensions are ignored. The range checks come
    // first so that the narrowing to int keeps the value.
    if (exit.input_mask)
        return x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX &&
               popcap::image_hit_test(exit.input_mask.get(), math::Point2<int>(int(x), int(y)));
    // The right and bottom edges are outside: a width of 10 covers x from 0 to 9, and a width or
    // height of 0 or less is never hit.
    return x >= 0 && y >= 0 && x < exit.dimensions.width() && y < exit.dimensions.height();
}

std::string SceneExitRectsHolder::exit_at(const math::Point2<int>& point, bool use_cache, bool need_enabled)
{
    const std::shared_ptr<SceneExitServices> services = SceneExitServices::get();
    // While takes are pending, no exit is reported, and the cache is emptied so that the
    // conditions are tested afresh afterwards.
    if (std::shared_ptr<logic::BaseSceneObject> list = objects_to_find_.lock())
        if (services->has_pending_takes(*list)) {
            last_exit_.clear();
            return {};
        }
    const bool open = services->has_open_container(scene_);
    for (const auto& [name, exit] : exits_) {
        // The flag has to equal the container state: an open container hides the ordinary exits,
        // and without one the over-container exits are out of reach.
        if (exit->over_container != open || !hit_test(point, *exit, *services))
            continue;
        // The cache holds a single name and its result. On a miss the conditions are tested even
        // without need_enabled, so that a later cached call can use the answer.
        if (!use_cache || name != last_exit_) {
            last_exit_ = name;
            last_exit_enabled_ = services->test_active_conditions(exit->conditions, scene_);
        }
        // A disabled exit does not block the ones after it: the search goes on to the next
        // overlapping exit. That exit takes over the cache, or the end of the loop empties it, so
        // the disabled one is tested again on the next call.
        if (!need_enabled || last_exit_enabled_)
            return name;
    }
    last_exit_.clear();
    return {};
}

// The result points into the map's record and is valid only until the exits are read or loaded
// again.
const SceneExitRectsHolder::ExitRectData* SceneExitRectsHolder::find(const std::string& name) const
{
    auto found = exits_.find(name);
    return found == exits_.end() ? nullptr : found->second.get();
}

std::string SceneExitRectsHolder::target_scene(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    return exit ? exit->target_scene : std::string();
}

std::string SceneExitRectsHolder::change_effect(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    if (!exit)
        return {};
    // The style is asked on each call, so switching it needs no new read of the exits.
    return cfg_hard_zoom_style() ? exit->hard_effect : exit->effect;
}

std::string SceneExitRectsHolder::cursor(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    return exit ? exit->cursor : std::string();
}

int32_t SceneExitRectsHolder::deep_level(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    // Distinct from an existing exit without a set level, which answers INT32_MAX.
    return exit ? exit->deep_level : INT32_MIN;
}

bool SceneExitRectsHolder::is_over_container(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    return exit && exit->over_container;
}

std::array<int, 4> SceneExitRectsHolder::exit_rect(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    if (!exit)
        return {0, 0, 0, 0};
    // Saved games may hold any numbers: the far edges stop at the limits of an int.
    const int x = exit->position.x(), y = exit->position.y();
    // An x of 10 with a width of 30 gives a right edge of 40, the first column outside, as in
    // hit_test.
    const auto edge = [](int from, int size) {
        return int(std::clamp<int64_t>(int64_t(from) + size, INT32_MIN, INT32_MAX));
    };
    return {x, y, edge(x, exit->dimensions.width()), edge(y, exit->dimensions.height())};
}

math::Vector2<int> SceneExitRectsHolder::hint_offset(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    return exit ? exit->hint_offset : math::Vector2<int>();
}

bool SceneExitRectsHolder::is_exit_enabled(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    // Tests the conditions on each call and neither uses nor changes the cache of exit_at.
    return exit && SceneExitServices::get()->test_active_conditions(exit->conditions, scene_);
}

const SceneExitRectsHolder::Actions* SceneExitRectsHolder::exit_actions(const std::string& name) const
{
    const ExitRectData* exit = find(name);
    return exit ? &exit->actions : nullptr;
}

void SceneExitRectsHolder::exit_names(std::vector<std::string>& out) const
{
    // Replaces whatever the caller's list held; the names come in the map's sorted order, not in
    // the order of "rects".
    out.clear();
    for (const auto& [name, exit] : exits_)
        out.push_back(name);
}

// The sequence of fields is the saved format and has to match load step by step. The leading 0 is
// the block's version and the 2 after each name the record's; a new field needs a higher record
// version and a matching test in load.
void SceneExitRectsHolder::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_i32_le(int32_t(exits_.size()));
    for (const auto& [name, exit] : exits_) {
        out.write_string(name);
        out.write_i32_le(2);
        out.write_string(exit->target_scene);
        out.write_string(exit->effect);
        out.write_string(exit->hard_effect);
        out.write_string(exit->cursor);
        out.write_i32_le(exit->position.x());
        out.write_i32_le(exit->position.y());
        out.write_i32_le(exit->dimensions.width());
        out.write_i32_le(exit->dimensions.height());
        out.write_i32_le(exit->hint_offset.x());
        out.write_i32_le(exit->hint_offset.y());
        out.write_i32_le(int32_t(exit->actions.size()));
        for (const std::shared_ptr<NamedProperties>& action : exit->actions)
            write_named_properties_ptr(out, action);
        write_named_properties(out, exit->conditions);
        out.write_i32_le(exit->deep_level);
    }
}

// Each record enters the map only after it was read whole, so a stream that fails midway leaves
// the exits before the break and drops the unfinished one.
void SceneExitRectsHolder::load(io::IStream& in)
{
    io::read_block_version(in, "SceneExitRectsHolder", 0);
    exits_.clear();
    int32_t count = 0;
    in.read_i32_le(count);
    if (!in.good() || !fits(in, count, min_exit_bytes))
        return;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        in.read_string(name);
        const int32_t version = io::read_block_version(in, "SceneExitRectsHolder::ExitRectData", 2);
        auto exit = std::make_shared<ExitRectData>();
        exit->name = name;
        in.read_string(exit->target_scene);
        in.read_string(exit->effect);
        // Records of version 0 have no hard effect, and the field stays empty.
        if (version > 0)
            in.read_string(exit->hard_effect);
        in.read_string(exit->cursor);
        // Position, dimensions and hint offset as x and y or width and height, in the order save
        // writes them.
        int32_t v[6] = {};
        for (int32_t& value : v)
            in.read_i32_le(value);
        exit->position = math::Point2<int>(v[0], v[1]);
        exit->dimensions = math::Dimensions2<int>(v[2], v[3]);
        exit->hint_offset = math::Vector2<int>(v[4], v[5]);
        int32_t actions = 0;
        in.read_i32_le(actions);
        // A value of -2 announces that the real count follows in the next word; save itself writes
        // the count directly.
        if (in.good() && actions == -2)
            in.read_i32_le(actions);
        if (!in.good() || !fits(in, actions, min_action_bytes))
            return;
        for (int32_t a = 0; a < actions && in.good(); ++a) {
            std::shared_ptr<NamedProperties> action;
            read_named_properties_ptr(in, action);
            exit->actions.push_back(std::move(action));
        }
        read_named_properties(in, exit->conditions);
        // Records before version 2 carry no deep level and keep the initial INT32_MAX.
        if (version >= 2)
            in.read_i32_le(exit->deep_level);
        if (!in.good())
            return;
        // A name that occurs twice in the block keeps its last record.
        exits_[name] = std::move(exit);
    }
}

} // namespace tovak::popcap_game::kr_engine
