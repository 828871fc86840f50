/*
 * Turns the text of an action list into records and runs such records on behalf of a scene.
 * Reading builds a record per entry from the entry's node, its templates and its type's defaults,
 * and stores it in the ReadActionsRegistry by path, where the next reading of that path looks
 * first. Running filters the records in order and dispatches, delays or defers what passes; failed
 * conditions make it read and run the entry's "else_actions", which can nest. The custom readers
 * are shared by all threads without a lock, so they have to be in place before lists are read.
 */
#include "game/engine/actions/ActionLists.h"

#include "game/engine/actions/ActionScripts.h"
#include "game/engine/actions/ActionsLog.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/actions/actions_local.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/logic/GameStat.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "game/logic/GameResourcesSetup.h"

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

// The vector is built on the first call, so a registration made during another file's static
// initialisation already finds it.
std::vector<CustomActionReader>& custom_readers()
{
    static std::vector<CustomActionReader> readers;
    return readers;
}

struct Keys {
    BasicStrDup action_delay{std::string("action_delay")};
    BasicStrDup execute_once{std::string("execute_once")};
    BasicStrDup scene_name{std::string("scene_name")};
    BasicStrDup active{std::string("active")};
    BasicStrDup conditions{std::string("conditions")};
    BasicStrDup marked{std::string("marked_for_hint_conditions")};
    BasicStrDup conditions_base{std::string("conditions_prop_base")};
    BasicStrDup marked_base{std::string("marked_for_hint_conditions_prop_base")};
    BasicStrDup prop_base{std::string("prop_base")};
    BasicStrDup manager_id{std::string("property_manager_id")};
    BasicStrDup true_text{std::string("true")};
};

// Made once and kept, so that reading and running compare and store ready pooled keys instead of
// interning the same texts for every record.
const Keys& keys()
{
    static const Keys k;
    return k;
}

// Readers are asked in the order they were added, and the first that returns true ends the asking.
// The script hook still gets its turn after that, and what it delivers replaces the record's whole
// contents, including anything a reader put there.
void read_unknown_type(const std::string& type, popcap::PopCapPropertyHolder& holder, const std::string& path,
                       const std::string& manager_id, ActionPtr& record)
{
    for (const CustomActionReader& reader : custom_readers())
        if (reader(type, holder, record))
            break;
    ActionScripts* scripts = action_scripts();
    if (!scripts || !detail::custom_actions_hook_exists())
        return;
    try {
        // The script fills a separate record, assigned only once the call has returned, so an
        // exception leaves the record as the readers made it. Assigning through the pointer keeps
        // the shared object itself, which others may hold.
        NamedProperties fresh{BasicStrDup(type)};
        scripts->enum_custom_actions(type, path, manager_id, fresh);
        *record = fresh;
    } catch (const std::exception& e) {
        // The failure ends here, so one bad script costs its own entry's parameters while
        // read_list goes on with the shared options and the remaining entries.
        if (auto s = logs::error().stream())
            s << "enum_custom_actions(\"" << type << "\") at " << path << ": " << e.what() << std::endl;
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "enum_custom_actions(\"" << type << "\") at " << path << " failed" << std::endl;
    }
}

// Design mode: an open editor window learns of the attributes the entry's templates lent it, which
// marks the level's manager changed.
void report_template_links(properties::Properties& entry, const std::string& manager_id)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(manager_id) : nullptr;
    if (!manager)
        return;
    for (const properties::RootInfo::Entry& lent : entry.root_info().entries())
        lent.report(*manager);
}

// Everything about an entry is found through its path, node_path + "/" + name, and the manager id.
// The order inside the loop matters: templates first, then the type's reader, then the shared
// options that depend on its defaults, and the registry last.
template <class List>
void read_list(const std::string& entries, const std::string& node_path, const std::string& manager_id, List& out)
{
    out.clear();
    // The editor's registries belong to the main thread; a loader thread's reading leaves them
    // to the main thread's reading of the same lists.
    const bool editor = on_main_thread();
    // The property editor offers the action names for the list's "actions".
    if (properties::SelecterRegistry* choices = editor ? properties::selecter_registry() : nullptr)
        properties::register_value_selecter(*choices, node_path, "actions", ActionsPropertyValueSelecter::instance());
    std::vector<std::string> names;
    split_list(names, entries);
    ReadActionsRegistry* registry = ReadActionsRegistry::instance();
    const Keys& k = keys();
    int32_t position = 0;
    for (const std::string& name : names) {
        const std::string path = node_path + "/" + name;
        popcap::PopCapPropertyHolder holder(path, manager_id);
        // The editor shows the entries in list order.
        if (properties::PropertyWndStyleHolder* styles =
                editor ? properties::PropertyWndStyleHolder::instance() : nullptr)
            styles->set_style(BasicStrDup(path),
                              properties::PropertyWndStyle(BasicStrDup(), 0, false, false, false, false, position));
        ++position;
        // With the node path "root/x", the entry "show_2" has the type "show" and the template
        // "root/templates/actions/show". Its path stays "root/x/show_2", so the suffix lets one
        // list hold several actions of a type.
        const std::string type = strip_number_suffix(name);
        // The bases have to be attached before the first value is read, since a value the entry
        // leaves out may come from them.
        add_holder_template_base(holder, "root/templates/actions/" + type);
        add_holder_template_base(holder, "root/templates/action");

        // A record found for the path is refilled in place, so those who already hold the pointer
        // see the new values.
        ActionPtr record = registry ? registry->find(path) : nullptr;
        if (!record)
            record = std::make_shared<NamedProperties>(BasicStrDup(type));

        // The type's reader receives these defaults, and "execute_once" and the hint conditions
        // below use them, so it must run before either is read.
        detail::EntryDefaults defaults;
        if (!detail::read_action_type(type, holder, record, defaults))
            read_unknown_type(type, holder, path, manager_id, record);

        const float delay = holder.float_value("action_delay", 0.0f);
        const bool once = holder.bool_value("execute_once", defaults.execute_once);
        // Rounding to two decimals can change what happens: 1.256 is stored as "1.26", and 0.004
        // as "0.00", which run_list takes as no delay at all.
        record->set_text(k.action_delay, format_number(delay));
        record->set_bool(k.execute_once, once);
        // In design mode the editor shows an entry's "mark_for_hint" as linked.
        if (editor && holder.properties() && detail::design_mode())
            if (const std::shared_ptr<properties::Property> mark = holder.properties()->find_property("mark_for_hint"))
                mark->set_link_flag(true);
        // For "change_scene" the attribute must not be stored as the shared option: run_list would
        // take it as a filter and defer the action whenever it names a scene other than the
        // running one.
        if (type != "change_scene")
            record->set_text(k.scene_name, holder.value("scene_name", std::string()));

        const std::string conditions_path = path + "/conditions";
        const std::string marked_path = path + "/marked_for_hint";
        popcap::PopCapPropertyHolder conditions(conditions_path, manager_id);
        add_holder_template_base(conditions, "root/templates/action/conditions");
        popcap::PopCapPropertyHolder marked(marked_path, manager_id);
        add_holder_template_base(marked, "root/templates/actions/" + type + "/marked_for_hint");
        add_holder_template_base(marked, "root/templates/action/marked_for_hint");
        const std::string conditions_text = conditions.value("conditions", std::string());
        // An entry that states no hint conditions gets an empty text if its type hints by default,
        // and the condition "false" if not.
        const std::string marked_text = marked.value("conditions", defaults.hint ? std::string() : "false");
        // The property editor offers the scenes for "scene_name" and the condition names for both
        // condition lists.
        if (properties::SelecterRegistry* choices = editor ? properties::selecter_registry() : nullptr) {
            if (type != "change_scene")
                properties::register_value_selecter(*choices, path, "scene_name",
                                                    ScenesPropertyValueSelecter::instance());
            properties::register_value_selecter(*choices, conditions_path, "conditions",
                                                ConditionsPropertyValueSelecter::instance());
            properties::register_value_selecter(*choices, marked_path, "conditions",
                                                ConditionsPropertyValueSelecter::instance());
        }

        record->set_bool(k.active, holder.bool_value("active", true));
        record->set_text(k.conditions, conditions_text);
        record->set_text(k.marked, marked_text);
        // The paths and the manager id travel with the record, because the conditions and the else
        // branch are looked up when the action runs, long after this holder is gone.
        record->set_text(k.conditions_base, conditions_path);
        record->set_text(k.marked_base, marked_path);
        record->set_text(k.prop_base, path);
        record->set_text(k.manager_id, manager_id);
        if (editor && holder.properties() && detail::design_mode())
            report_template_links(*holder.properties(), manager_id);

        // Stored at the end because a custom reader receives the pointer by reference and may have
        // put another record in it.
        if (registry)
            registry->store(path, record);
        out.push_back(record);
    }
}

// The shared options of a record, found in one walk over its values (pooled keys compare by
// pointer); null when absent.
struct Options {
    const BasicStrDup* active = nullptr;
    const BasicStrDup* scene = nullptr;
    const BasicStrDup* once = nullptr;
    const BasicStrDup* delay = nullptr;
    const BasicStrDup* conditions = nullptr;
    const BasicStrDup* conditions_base = nullptr;
    const BasicStrDup* manager_id = nullptr;
};

// The pointers lead into action.values, so they are good only while the record lives and its
// values stay unchanged.
Options options_of(const NamedProperties& action)
{
    const Keys& k = keys();
    Options o;
    for (const auto& [key, value] : action.values) {
        if (key == k.active)
            o.active = &value;
        else if (key == k.scene_name)
            o.scene = &value;
        else if (key == k.execute_once)
            o.once = &value;
        else if (key == k.action_delay)
            o.delay = &value;
        else if (key == k.conditions)
            o.conditions = &value;
        else if (key == k.conditions_base)
            o.conditions_base = &value;
        else if (key == k.manager_id)
            o.manager_id = &value;
    }
    return o;
}

// Declared ahead because run_else and run_list call each other.
template <class List>
bool run_list(const List& actions, ActionScene* scene);

// Returns the caller's result untouched when the record lacks its path or manager id, or when the
// else list is empty. Otherwise the nested run's answer takes its place: after an earlier action
// fired (true), an else list whose entries are all filtered out turns the result to false.
template <class List>
bool run_else(const NamedProperties& action, ActionScene* scene, bool result)
{
    std::string base, manager_id;
    if (!action.get_text(keys().prop_base, base) || !action.get_text(keys().manager_id, manager_id))
        return result;
    const std::string path = base + "/else_actions";
    // Has to come before the holder is fetched, so that an "actions" text given only by the
    // template is found.
    add_template_base(path, manager_id, "root/templates/action/else_actions");
    std::string entries;
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    const popcap::PropertyManagerSelecter::HolderPtr holder = selecter ? selecter->holder(path, manager_id) : nullptr;
    if (holder)
        entries = holder->value("actions", std::string());
    // The else list is read anew on each run whose conditions fail. Its entries can have else
    // lists of their own, each one level further down:
    // "root/x/show/else_actions/hide/else_actions".
    List list;
    read_list(entries, path, manager_id, list);
    if (list.empty())
        return result;
    return run_list(list, scene);
}

// The first filter that stops a record settles it, and the loop moves on to the next. The caller's
// list must not change until the call returns, since the loop walks it directly.
template <class List>
bool run_list(const List& actions, ActionScene* scene)
{
    if (!scene)
        return false;
    ActionGame* game = scene->owner_game();
    ActionScene::DelegateGuard delegate; // released when the call ends, also by an exception
    if (!game) {
        game = current_game();
        if (!game)
            return false;
        const std::shared_ptr<ActionScene> current = game->current_action_scene();
        if (!current)
            return false;
        // Moved into the outer variable so that the delegation lasts for the whole loop and not
        // just to the end of this block.
        delegate = current->push_action_delegate(*scene);
    }
    logic::ActionDispatcher* dispatcher = game->action_dispatcher();
    if (!dispatcher)
        return false;

    const Keys& k = keys();
    const ListConditionsScope conditions_scope; // the level's holders asked for once
    bool result = false;
    for (const ActionPtr& action : actions) {
        if (!action)
            continue;
        // Postponed and deferred actions leave the result alone, so a list that had nothing else
        // returns false.
        if (scene->postpone_for_zoom_out(action))
            continue;
        const Options o = options_of(*action);
        // A record without the option counts as active; one that has it must hold exactly "true".
        if (o.active && *o.active != k.true_text)
            continue;
        // An empty scene name fits every scene. A deferred action has not yet been tested for its
        // conditions, marked as executed or logged.
        if (o.scene && *o.scene->c_str() && o.scene->c_str() != scene->scene_name()) {
            game->defer_action(action);
            continue;
        }
        if (!test_record_conditions(scene, o.conditions, o.conditions_base, o.manager_id)) {
            result = run_else<List>(*action, scene, result);
            continue;
        }
        // Asked only after the conditions hold, because the call also records the run: asked
        // earlier, it would use up an action that was merely held back.
        if (o.once && *o.once == k.true_text && !scene->record_executed_once(*action))
            continue;
        if (BaseActionsLog* log = actions_log())
            log->log(*action);
        float delay = 0;
        if (o.delay)
            NamedProperties::parse_float(*o.delay, delay);
        // Tested before the comparison with 0, because NaN != 0 is true and the action would be
        // scheduled for a time that no clock value ever reaches.
        if (std::isnan(delay)) {
            if (auto s = logs::warning().stream())
                s << "action \"" << action->name.c_str() << "\": \"action_delay\" is not a number; dropped"
                  << std::endl;
            continue;
        }
        // Any other value than 0 goes to the scene's delayed actions, a negative one too, and
        // counts as scheduled.
        if (delay != 0) {
            scene->add_delayed_action(*action, delay);
            result = true;
            continue;
        }
        dispatcher->dispatch(tovak::popcap_game::logic::CustomActionEvent(*action));
        result = true;
    }
    return result;
}

} // namespace

std::string format_number(float value)
{
    // The longest finite float has 39 digits before the point; with sign, point, two decimals and
    // the terminator that makes 44 characters, so 64 are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(value));
    return text;
}

void read_actions(const std::string& entries, const std::string& node_path, std::string manager_id, ActionList& out)
{
    read_list(entries, node_path, manager_id, out);
}

void read_actions(const std::string& entries, const std::string& node_path, std::string manager_id, ActionQueue& out)
{
    read_list(entries, node_path, manager_id, out);
}

namespace {
// Counted per thread, so lists running on one thread neither need a lock nor use up another's
// depth.
thread_local int stored_list_depth = 0;
}

// The depth is compared before it is raised: at 63 a run is accepted and makes it 64, and the next
// one inside it is refused.
StoredListRun::StoredListRun(const std::string& path) : refused_(stored_list_depth >= max_depth)
{
    if (!refused_) {
        ++stored_list_depth;
        return;
    }
    if (auto s = logs::error().stream())
        s << "the stored action list " << path << " runs inside " << max_depth
          << " others (a list that runs itself?); not run" << std::endl;
}

StoredListRun::~StoredListRun()
{
    // A refused run never raised the depth; lowering it here would let a list that runs itself
    // creep past the bound.
    if (!refused_)
        --stored_list_depth;
}

bool run_action_list(const ActionList& actions, ActionScene* scene) { return run_list(actions, scene); }
bool run_action_list(const ActionQueue& actions, ActionScene* scene) { return run_list(actions, scene); }

void add_custom_action_reader(CustomActionReader reader) { custom_readers().push_back(std::move(reader)); }
void clear_custom_action_readers() { custom_readers().clear(); }

void register_templates_property_manager()
{
    popcap::register_property_manager_file(popcap::templates_property_manager_id, templates_path());
}

void add_template_base(const std::string& node_path, std::string manager_id, const std::string& template_path)
{
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
        selecter->import(node_path, manager_id, template_path, popcap::templates_property_manager_id);
}

void add_holder_template_base(const popcap::PopCapPropertyHolder& holder, const std::string& template_path)
{
    // A holder without properties is left alone, as the import would create its node.
    if (!holder.properties())
        return;
    add_template_base(holder.path().str(), holder.manager_id(), template_path);
}

namespace detail {
bool design_mode() { return popcap::config::design_mode.value(); }
} // namespace detail

} // namespace tovak::popcap_game::kr_engine
