/*
 * Decides whether the conditions of an action record or of a plain list hold. The list's text is
 * split into names, each name gives a type, and the type's evaluator reads its settings from the
 * node of that name below the base path; types that are not built in go to the scripts. The first
 * condition that fails ends the test. Parsed lists and settings are kept per thread, the facts
 * learned from the scripts are shared under a mutex, and a ListConditionsScope keeps the level
 * holders while a list runs.
 */
#include "game/engine/actions/Conditions.h"

#include "game/engine/actions/ActionScripts.h"
#include "game/engine/actions/ActionsLog.h"
#include "game/engine/actions/actions_local.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Difficulty.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/logic/Publisher.h"

#include "app/ConfigValue.h"
#include "app/SurveyPoster.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueText.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "sexy/Rand.h"
#include "tovak/ExceptionText.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tovak::popcap_game::kr_engine {

// An empty name means that there is no override and item_in_hand asks the scene. The reference
// lets set_item_in_hand_override assign to the same string.
std::string& item_in_hand_override()
{
    static std::string name;
    return name;
}

namespace {

// An absent value means that the scripts have not been asked yet. That differs from an empty set
// or false, which are answers and are kept until reset_condition_scripts.
struct ScriptFacts {
    std::mutex lock;
    std::optional<std::set<std::string>> names;
    std::optional<bool> is_condition_active;
};

ScriptFacts& script_facts()
{
    static ScriptFacts facts;
    return facts;
}

// Constant initialization makes the slot ready before any static constructor runs, so it can be
// set from one.
constinit tovak::HookSlot<ConditionRandom> condition_random;

// An empty function in the slot means the ordinary generator.
int draw_random()
{
    const ConditionRandom& random = condition_random();
    return random ? random() : Sexy::Rand();
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    split_list(parts, text);
    return parts;
}

// Asks the scripts once and keeps the answer until reset_condition_scripts clears it.
bool is_condition_active_exists()
{
    {
        std::lock_guard<std::mutex> hold(script_facts().lock);
        if (script_facts().is_condition_active)
            return *script_facts().is_condition_active;
    }
    // The scripts are asked without the lock, since the mutex is not recursive and a call that
    // came back here would block. Two threads may both ask; the answer stored first is the one
    // both return.
    const bool exists = lua_function_exists("is_condition_active");
    std::lock_guard<std::mutex> hold(script_facts().lock);
    if (!script_facts().is_condition_active)
        script_facts().is_condition_active = exists;
    return *script_facts().is_condition_active;
}

// ">=", "=", "<", "<="; any other comparison holds.
template <class Number>
bool compare(Number n, Number count, const std::string& type)
{
    // The found amount stands on the left: with 3 found and a count of 5, ">=" and "=" fail while
    // "<" and "<=" hold.
    if (type == ">=")
        return n >= count;
    if (type == "=")
        return n == count;
    if (type == "<")
        return n < count;
    if (type == "<=")
        return n <= count;
    return true;
}

// The texts of a kept holder's keys as read before; an attribute that changes afterwards makes
// them stale.
struct KeyTexts {
    // The weak reference does not keep the holder alive, so entries of unloaded levels can be
    // recognized and dropped.
    std::weak_ptr<popcap::PopCapPropertyHolder> owner;
    // Keys are stored as bare pointers, so the names passed in must outlive the entry; the
    // evaluators pass string literals.
    std::vector<std::pair<const char*, std::string>> texts;
    // Evaluators hold references to these lists. Appending to a deque leaves its existing elements
    // in place, where a vector could move them.
    std::deque<std::pair<const char*, std::vector<std::string>>> lists; // split texts (kept in place)
    // The flag is atomic and separately owned, so a listener can set it from another thread
    // without touching the entry itself.
    std::shared_ptr<std::atomic<bool>> stale = std::make_shared<std::atomic<bool>>(false);
};

// Told of every change of an attribute after the first (the reading itself).
class StaleOnChange : public properties::PropertyValueUpdaterBase {
public:
    // Only a weak reference is held: once the entry has been replaced, its flag is gone and later
    // changes reported here do nothing.
    explicit StaleOnChange(std::weak_ptr<std::atomic<bool>> stale) : stale_(std::move(stale)) {}
    void apply(const std::string&) override
    {
        // Without skipping the first call, reading a text would mark it stale at once and the next
        // test would discard it.
        if (first_) {
            first_ = false;
            return;
        }
        if (const auto stale = stale_.lock())
            *stale = true;
    }

private:
    std::weak_ptr<std::atomic<bool>> stale_;
    bool first_ = true;
};

// The key texts kept per thread for the selecter's holders (the holder's control block, kept by
// the weak reference, tells a new holder at an old address apart).
KeyTexts* kept_key_texts(const std::shared_ptr<popcap::PopCapPropertyHolder>& holder)
{
    // Each thread has its own map, so lookups need no lock, at the price of each thread reading a
    // node's texts for itself.
    thread_local std::unordered_map<const popcap::PopCapPropertyHolder*, KeyTexts> kept;
    thread_local size_t sweep_at = 1024;
    if (kept.size() >= sweep_at) { // the holders of unloaded levels go
        std::erase_if(kept, [](const auto& entry) { return entry.second.owner.expired(); });
        // Doubling the limit avoids a sweep on each call while many holders are alive: if 700
        // entries survive, the next sweep waits for 1400; if 300 survive, it waits for 1024.
        sweep_at = std::max<size_t>(1024, 2 * kept.size());
    }
    KeyTexts& entry = kept[holder.get()];
    // When neither owner is ordered before the other, both share one control block. A newly
    // created entry has an empty owner, fails this test and is set up by the branch below.
    const bool same = !entry.owner.owner_before(holder) && !holder.owner_before(entry.owner) && !entry.owner.expired();
    if (!same || *entry.stale) {
        // Replacing the whole entry also replaces the flag, so listeners from the earlier reading
        // cannot mark the new texts stale.
        entry = KeyTexts();
        entry.owner = holder;
    }
    // Rehashing does not move the map's elements and the sweep takes only expired owners, so the
    // pointer stays usable while the caller holds the holder.
    return &entry;
}

// What a condition reads of its node: through the holder, or the texts it read before.
class ConditionKeys {
public:
    // Null texts mean that nothing is kept and each key is read through the holder.
    ConditionKeys(popcap::PopCapPropertyHolder& holder, KeyTexts* texts) : holder_(holder), texts_(texts) {}

    std::string value(const char* name, const std::string& default_text)
    {
        // The default is passed as a function, so its text is made only when the key has to be
        // read.
        return text(name, [&] { return default_text; });
    }
    bool bool_value(const char* name, bool default_value)
    {
        // The default is turned into text and parsed like a stored value, so both take the same
        // path; the number readers below do likewise.
        return properties::text_to_bool(text(name, [&] { return std::string(default_value ? "true" : "false"); }));
    }
    int32_t int_value(const char* name, int32_t default_value)
    {
        return properties::text_to_int(text(name, [&] { return properties::int_text(default_value); }));
    }
    float float_value(const char* name, float default_value)
    {
        return static_cast<float>(
            properties::text_to_double(text(name, [&] { return properties::float_text(default_value); })));
    }
    // A ";" list (its parts trimmed), empty by default.
    const std::vector<std::string>& list(const char* name)
    {
        // Comparing the pointers settles the usual case quickly; strcmp catches equal names held
        // at different addresses.
        if (texts_)
            for (const auto& [key, parts] : texts_->lists)
                if (key == name || std::strcmp(key, name) == 0)
                    return parts;
        std::vector<std::string> parts = split(value(name, std::string()));
        // Without kept texts there is a single slot, and the next call of list() overwrites what
        // the returned reference shows. An evaluator may therefore read only one list this way.
        if (!texts_) {
            last_list_ = std::move(parts);
            return last_list_;
        }
        texts_->lists.emplace_back(name, std::move(parts));
        return texts_->lists.back().second;
    }
    const BasicStrDup& path() const { return holder_.path(); }

private:
    template <class Default>
    const std::string& text(const char* name, Default make_default)
    {
        // The returned reference is good only until the next key is read, because last_ is reused
        // and the vector of texts may move its strings. The callers copy or parse it at once.
        if (texts_)
            for (const auto& [key, value] : texts_->texts)
                if (key == name || std::strcmp(key, name) == 0)
                    return value;
        // Nothing is kept for a holder without properties, so it is asked again each time until
        // the node has some.
        if (!texts_ || !holder_.properties()) {
            last_ = holder_.value(name, make_default());
            return last_;
        }
        // Each key gets its own listener, as each has its own first call to ignore, but all of
        // them set the entry's one flag. A change of one key thus discards all texts of the node.
        texts_->texts.emplace_back(name,
                                   holder_.value(name, make_default(), std::make_shared<StaleOnChange>(texts_->stale)));
        return texts_->texts.back().second;
    }

    popcap::PopCapPropertyHolder& holder_;
    KeyTexts* texts_;
    std::string last_;
    std::vector<std::string> last_list_;
};

// What a condition sees: the scene (null when the conditions are tested without one) and its game.
struct Context {
    // A null game is possible even with a scene, so evaluators check it separately.
    ActionScene* scene;
    ActionGame* game;
    // This is a reference to the caller's string, so a Context must not outlive the test it was
    // made for.
    const std::string& manager_id;

    // The rule of every condition that looks at the scene: without a scene it holds. Its keys are
    // read before, also where the scene is missing.
    template <class Test>
    bool in_scene(Test test) const
    {
        return !scene || test(*scene);
    }
};

using Evaluator = bool (*)(ConditionKeys& keys, const Context& c);

// The property editor offers the choices for the condition's key.
void offer_choices(ConditionKeys& h, const char* key, const char* choices)
{
    // Without a registry there is no editor to tell, and the call does nothing.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, h.path().str(), key, properties::make_strings_selecter(choices));
}

constexpr const char* comparisons = ">=; =; <; <=";

// Each listed mark must be present, or with Wanted false each must be absent. With keys "a; b" and
// only "a" set, both variants fail; an empty list satisfies both.
template <bool Wanted>
bool have_marks(ConditionKeys& h, const Context& c)
{
    const std::vector<std::string>& marks = h.list("keys");
    return c.in_scene([&](ActionScene& scene) {
        // The empty name asks whether marks exist at all. Without this check a missing holder
        // would read as "no mark set", and have_not_marks would hold.
        if (!scene.has_mark(std::string()).has_value())
            return false; // no marks holder
        return std::all_of(marks.begin(), marks.end(),
                           [&](const std::string& m) { return scene.has_mark(m).value_or(false) == Wanted; });
    });
}

template <bool Wanted>
bool have_global_marks(ConditionKeys& h, const Context& c)
{
    const std::vector<std::string>& marks = h.list("keys");
    return c.in_scene([&](ActionScene&) {
        // A missing game fails both variants; with a game, an empty list holds.
        return c.game && std::all_of(marks.begin(), marks.end(),
                                     [&](const std::string& m) { return c.game->has_global_mark(m) == Wanted; });
    });
}

// Base selects which of the scene's two questions is asked. Setting "taked" to false turns the
// condition round.
template <bool Base>
bool circle_taked(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    const bool taked = h.bool_value("taked", true);
    return c.in_scene([&](ActionScene& scene) {
        return (Base ? scene.circles_object_taken(name) : scene.circle_taken(name)) == taked;
    });
}

bool item_in_task(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    return c.in_scene([&](ActionScene& scene) { return scene.item_in_task(name); });
}

template <bool Active>
bool task_state(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    const bool expected = h.bool_value(Active ? "active" : "complete", true);
    return c.in_scene([&](ActionScene&) {
        // No game, or a game without an answer for the task, fails the condition whether true or
        // false was expected.
        const std::optional<bool> v = !c.game  ? std::nullopt
                                      : Active ? c.game->task_active(name)
                                               : c.game->task_complete(name);
        return v && *v == expected;
    });
}

// With "key; rope" listed, only the key held and "exist" false, "any_of" makes it hold because the
// rope is absent; without "any_of" it fails because the key is held.
bool item_in_inventory(ConditionKeys& h, const Context& c)
{
    const std::vector<std::string>& names = h.list("name");
    const bool exist = h.bool_value("exist", true);
    const bool any_of = h.bool_value("any_of", false);
    return c.in_scene([&](ActionScene&) {
        ActionGame* game = c.game;
        // As with marks, the empty name asks whether there is an inventory. Otherwise a missing
        // one would satisfy "exist" set to false.
        if (!game || !game->inventory_holds(std::string()).has_value())
            return false;
        auto holds = [&](const std::string& n) { return game->inventory_holds(n).value_or(false) == exist; };
        // The empty list is handled here because std::any_of is false for it, whereas std::all_of
        // below is true.
        if (any_of)
            return names.empty() || std::any_of(names.begin(), names.end(), holds);
        return std::all_of(names.begin(), names.end(), holds);
    });
}

bool items_in_inventory_slot(ConditionKeys& h, const Context& c)
{
    offer_choices(h, "type", comparisons);
    const std::string slot = h.value("slot_name", "");
    const int count = h.int_value("count", 1);
    const std::string comparison = h.value("type", ">=");
    return c.in_scene([&](ActionScene&) {
        const std::optional<uint32_t> n = c.game ? c.game->inventory_slot_count(slot) : std::nullopt;
        // A slot without a count fails the condition for every comparison, "<" included.
        return n && compare<uint32_t>(*n, static_cast<uint32_t>(count), comparison);
    });
}

bool inventory_item_can_take(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    const bool can_take = h.bool_value("can_take", true);
    // No answer counts as "cannot be taken", so an item unknown to the scene satisfies "can_take"
    // set to false.
    return c.in_scene(
        [&](ActionScene& scene) { return scene.inventory_item_can_take(name).value_or(false) == can_take; });
}

bool item_in_hand(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    return c.in_scene([&](ActionScene& scene) {
        // A set override decides alone; the scene's own object in hand is then not asked for.
        if (!item_in_hand_override().empty())
            return item_in_hand_override() == name;
        const std::optional<std::string> in_hand = scene.object_in_hand();
        return in_hand && *in_hand == name;
    });
}

bool group_collected(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    const bool collected = h.bool_value("collected", true);
    return c.in_scene([&](ActionScene& scene) {
        // A group the scene has no answer for fails the condition, even with "collected" set to
        // false.
        const std::optional<bool> complete = scene.group_complete(name);
        return complete && *complete == collected;
    });
}

bool object_visible(ConditionKeys& h, const Context& c)
{
    const std::vector<std::string>& names = h.list("name");
    const bool visible = h.bool_value("visible", true);
    const bool check_in_container = h.bool_value("check_in_container", false);
    return c.in_scene([&](ActionScene& scene) {
        // Unlike the mark conditions, an empty list of names fails here.
        if (names.empty())
            return false;
        for (const std::string& n : names) {
            // An object the scene has no answer for counts as not visible, so it satisfies
            // "visible" set to false.
            const std::optional<bool> object = scene.object_visible(n);
            bool v = object.value_or(false);
            // The container is asked only about an object that the scene knows but reports as
            // hidden.
            if (!v && object && check_in_container)
                v = scene.shown_by_container(n);
            // Every name has to match the wanted visibility; the first that does not ends the
            // test.
            if (v != visible)
                return false;
        }
        return true;
    });
}

bool object_state(ConditionKeys& h, const Context& c)
{
    const std::string object = h.value("object_name", "");
    const std::string state = h.value("state_name", "");
    const bool equal = h.bool_value("equal_state", true);
    return c.in_scene([&](ActionScene& scene) {
        const std::optional<std::string> current = scene.object_state(object);
        // An object without a state counts as not equal, so it satisfies "equal_state" set to
        // false whatever state is named.
        return (current && *current == state) == equal;
    });
}

bool objects_crossing(ConditionKeys& h, const Context& c)
{
    const std::string first = h.value("object_name_1", "");
    const std::string second = h.value("object_name_2", "");
    const bool crossing = h.bool_value("crossing", true);
    return c.in_scene([&](ActionScene& scene) { return scene.objects_crossing(first, second) == crossing; });
}

// Asks the game alone: it holds without a game.
bool counter_value(ConditionKeys& h, const Context& c)
{
    offer_choices(h, "type", comparisons);
    const std::string name = h.value("counter_name", "");
    const int count = h.int_value("count", 1);
    const std::string comparison = h.value("type", ">=");
    return !c.game || compare<int>(c.game->counter(name), count, comparison); // signed: -1 is below 1
}

bool container_enabled(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    const bool enabled = h.bool_value("enabled", true);
    // A container without an answer counts as disabled.
    return c.in_scene([&](ActionScene& scene) { return scene.container_enabled(name).value_or(false) == enabled; });
}

bool items_by_name_collected(ConditionKeys& h, const Context& c)
{
    const std::string group = h.value("group", "");
    const int items_count = h.int_value("items_count", 0);
    return c.in_scene([&](ActionScene& scene) {
        const std::optional<bool> enabled = scene.group_enabled(group);
        // A missing or disabled group fails before its progress is looked at, even if it is
        // complete.
        if (!enabled || !*enabled)
            return false;
        if (scene.group_complete(group).value_or(false))
            return true;
        // With "items_count" 3, two collected items fail and three hold. The default 0 switches
        // the count off, leaving only completeness to decide.
        return items_count != 0 && scene.group_collected_count(group).value_or(0) >= items_count;
    });
}

bool blink_enabled(ConditionKeys& h, const Context& c)
{
    const std::string blink = h.value("blink_name", "");
    const bool enabled = h.bool_value("enabled", true);
    return c.in_scene([&](ActionScene& scene) {
        if (blink.empty())
            return true;
        const std::optional<bool> blinks = scene.object_blinks(blink);
        // An object without an answer holds for either value of "enabled", so it does not block
        // the action.
        return !blinks || *blinks == enabled;
    });
}

bool skipable_block_entered(ConditionKeys& h, const Context& c)
{
    const std::string block = h.value("block_name", "");
    const bool entered = h.bool_value("entered", true);
    return c.in_scene(
        [&](ActionScene& scene) { return block.empty() || scene.skipable_block_entered(block) == entered; });
}

// A failing script function fails the condition.
bool call_condition_function(const std::string& name, ActionGame* game)
{
    // Missing scripts fail this condition, in contrast to script_condition, where a type that
    // cannot be tested holds.
    ActionScripts* scripts = action_scripts();
    if (!scripts)
        return false;
    try {
        return scripts->call_condition_function(name, game);
    } catch (const std::exception& e) {
        if (auto s = logs::error().stream())
            s << "condition script \"" << name << "\" failed: " << e.what() << std::endl;
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "condition script \"" << name << "\" failed" << std::endl;
    }
    return false;
}

bool lua_function(ConditionKeys& h, const Context& c)
{
    const std::string name = h.value("name", "");
    // An empty name holds without calling the scripts.
    return c.in_scene([&](ActionScene&) { return name.empty() || call_condition_function(name, c.game); });
}

bool random(ConditionKeys& h, const Context& c)
{
    const float percent = std::clamp(h.float_value("percent", 0.25f), 0.0f, 1.0f);
    // The share is turned into whole percent, rounded to the nearest: 0.25 gives 25, so the
    // remainders 0 to 24 hold. The added half keeps a product just under a whole number from
    // losing a percent.
    return c.in_scene([&](ActionScene&) { return draw_random() % 100 < static_cast<int>(percent * 100 + 0.5f); });
}

bool hint_battery_full(ConditionKeys& h, const Context& c)
{
    const bool full = h.bool_value("full", true);
    return c.in_scene([&](ActionScene&) {
        const std::optional<float> charge = c.game ? c.game->hint_charge() : std::nullopt;
        // A charge of 1.0 or more counts as full. At 0.9 the condition fails with "full" true and
        // holds with it false; without a charge it fails either way.
        return charge && (*charge < 1.0f) != full;
    });
}

bool current_scene(ConditionKeys& h, const Context& c)
{
    // Off the main thread the registry is not even asked for, so no choices are offered there.
    if (properties::SelecterRegistry* registry = on_main_thread() ? properties::selecter_registry() : nullptr)
        properties::register_value_selecter(*registry, h.path().str(), "name", ScenesPropertyValueSelecter::instance());
    const std::string name = h.value("name", c.scene ? c.scene->scene_name() : std::string());
    const bool in_scene = h.bool_value("in_scene", true);
    return c.in_scene([&](ActionScene& scene) { return (scene.scene_name() == name) == in_scene; });
}

bool difficult_mode(ConditionKeys& h, const Context&)
{
    offer_choices(h, "name", "casual; advanced; expert; hardcore");
    const std::string name = h.value("name", "casual");
    const bool equal = h.bool_value("equal", true);
    // The scene is not consulted, so this is tested even without one. No current rules count as
    // "casual".
    const std::shared_ptr<GameDifficultRules> rules = current_difficult_rules();
    const std::string current = rules ? rules->name() : "casual";
    return (current == name) == equal;
}

bool special_edition_name(ConditionKeys& h, const Context&)
{
    const std::string name = h.value("name", "");
    const bool equal = h.bool_value("equal", true);
    // This too is tested without a scene, as the edition does not depend on one.
    return (publisher_edition() == name) == equal;
}

struct ConditionType {
    const char* name;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    Evaluator evaluate;
};

// The built-in types, in the order the property editor offers them.
const ConditionType condition_types[] = {
    {"have_marks", have_marks<true>},
    {"have_not_marks", have_marks<false>},
    {"have_global_marks", have_global_marks<true>},
    {"have_not_global_marks", have_global_marks<false>},
    {"circle_taked", circle_taked<false>},
    {"circle_base_taked", circle_taked<true>},
    {"item_in_task", item_in_task},
    {"task_active", task_state<true>},
    {"task_complete", task_state<false>},
    {"item_in_inventory", item_in_inventory},
    {"items_in_inventory_slot", items_in_inventory_slot},
    {"inventory_item_can_take", inventory_item_can_take},
    {"item_in_hand", item_in_hand},
    {"group_collected", group_collected},
    {"object_visible", object_visible},
    {"object_state", object_state},
    {"objects_crossing", objects_crossing},
    {"counter_value", counter_value},
    {"container_enabled", container_enabled},
    {"items_by_name_collected", items_by_name_collected},
    {"blink_enabled", blink_enabled},
    {"skipable_block_entered", skipable_block_entered},
    {"lua_function", lua_function},
    {"random", random},
    {"hint_battery_full", hint_battery_full},
    {"current_scene", current_scene},
    {"difficult_mode", difficult_mode},
    {"special_edition_name", special_edition_name},
    {"survey_mode",
     [](ConditionKeys&, const Context& c) {
         return c.in_scene([](ActionScene&) { return popcap::is_survey_enabled(); });
     }},
    {"touch_mode", [](ConditionKeys& h, const Context&) { return touch_mode() == h.bool_value("equal", true); }},
    {"bot_mode", [](ConditionKeys& h,
                    const Context&) { return popcap::config::bot_mode.value() == h.bool_value("enabled", true); }},
    {"true", [](ConditionKeys&, const Context&) { return true; }},
    {"false", [](ConditionKeys&, const Context& c) { return c.in_scene([](ActionScene&) { return false; }); }},
};

// The built-in evaluator of the type; null for any other type.
Evaluator evaluator_of(const std::string& type)
{
    // Built once, on first use. The string_view keys point at the literals of condition_types,
    // which last for the whole program.
    static const std::unordered_map<std::string_view, Evaluator> table = [] {
        std::unordered_map<std::string_view, Evaluator> types;
        for (const ConditionType& t : condition_types)
            types.emplace(t.name, t.evaluate);
        return types;
    }();
    const auto it = table.find(type);
    return it == table.end() ? nullptr : it->second;
}

// A type of the scripts' ("is_condition_active"); any other type holds, and so does a failing test.
bool script_condition(const std::string& type, ConditionKeys& h, const Context& c)
{
    // The order matters: a type the scripts do not list, or a test without a game, is settled
    // before the scripts are asked about is_condition_active.
    if (!is_lua_condition(type) || !c.game || !is_condition_active_exists())
        return true;
    try {
        // The script receives the node's path and the manager id instead of texts already read.
        return action_scripts()->is_condition_active(type, c.game, h.path().str(), c.manager_id);
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "the scripts' condition \"" << type << "\" failed, so it holds: " << current_exception_text()
              << std::endl;
        return true;
    }
}

struct ConditionName {
    // The name keeps its number suffix because it is the node's name in the path. The type goes
    // without it, so one list can hold several conditions of a type.
    std::string name;
    std::string type;
    Evaluator evaluate; // null: a type of the scripts, or unknown
};
using ConditionNames = std::vector<ConditionName>;

bool evaluate_one(const ConditionName& condition, ConditionKeys& keys, const Context& c)
{
    return condition.evaluate ? condition.evaluate(keys, c) : script_condition(condition.type, keys, c);
}

ConditionNames parse_conditions(const std::string& conditions)
{
    std::vector<std::string> names;
    split_list(names, conditions);
    ConditionNames parsed;
    for (std::string& name : names) {
        std::string type = strip_number_suffix(name);
        const Evaluator evaluate = evaluator_of(type);
        // The type is derived and the evaluator looked up before this line, because the moves
        // leave both strings without a dependable value.
        parsed.push_back({std::move(name), std::move(type), evaluate});
    }
    return parsed;
}

// The parsed form of a pooled conditions text, kept per thread: equal texts share one pooled copy,
// so its address names the text.
const ConditionNames& parsed_conditions(const BasicStrDup& conditions)
{
    // A map's elements stay in place when others are added, so a returned reference survives a
    // nested test that parses another list. Entries stay as long as the thread does.
    thread_local std::map<const char*, ConditionNames> parsed;
    const char* text = conditions.c_str();
    auto it = parsed.find(text);
    if (it == parsed.end())
        it = parsed.emplace(text, parse_conditions(text)).first;
    return it->second;
}

using Holders = popcap::PropertyManagerSelecter::Holders;

} // namespace

// The levels' managers and holders found while a list runs, by manager id, with the selecter that
// gave them.
struct ListConditionsScope::Kept {
    popcap::PropertyManagerSelecter* selecter = nullptr;
    std::map<std::string, Holders> holders;
};

namespace {

// Null outside a ListConditionsScope. Each thread has its own pointer, so a scope serves only the
// thread that opened it.
thread_local ListConditionsScope::Kept* list_kept = nullptr;

// The level's manager and holders, asked of the selecter once for the list (and once more when
// the level's files are registered first).
Holders level_holders(const std::string& manager_id)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (!selecter)
        return {};
    // Holders kept from another selecter are passed over, so a replaced selecter is asked
    // directly.
    ListConditionsScope::Kept* kept = list_kept && list_kept->selecter == selecter ? list_kept : nullptr;
    if (kept)
        if (auto found = kept->holders.find(manager_id); found != kept->holders.end())
            return found->second;
    Holders holders = selecter->holders(manager_id);
    // A level may not be registered yet; level_files is called for it, and the second question
    // then decides.
    if (!holders.manager()) {
        level_files(manager_id);
        holders = selecter->holders(manager_id);
    }
    // Only a found manager is kept. A level that is still missing is asked for again at the next
    // test.
    if (kept && holders.manager())
        kept->holders.emplace(manager_id, holders);
    return holders;
}

// The scene's own game comes first and the current game stands in for a missing one; without a
// scene there is no game at all.
ActionGame* game_of(ActionScene* scene)
{
    if (!scene)
        return nullptr;
    ActionGame* game = scene->owner_game();
    return game ? game : current_game();
}

// One condition read through its node's holder: the kept one with the texts read of it before,
// or, in design mode (edits take effect at once) outside the lists of triggers and scripts, and
// for a manager without kept holders, one made afresh.
bool holds(const ConditionName& condition, const std::string& path, bool fresh, Holders& holders, const Context& c)
{
    // A null holder from the selecter also leads to the fresh one below, even when fresh was not
    // asked for.
    if (!fresh)
        if (const popcap::PropertyManagerSelecter::HolderPtr kept = holders.holder(path)) {
            // The local pointer keeps the holder alive while the evaluator uses it and the texts
            // kept for it.
            ConditionKeys keys(*kept, kept_key_texts(kept));
            return evaluate_one(condition, keys, c);
        }
    const popcap::PropertyManagerSelecter::HolderPtr made = holders.fresh_holder(path);
    // Null texts make this reading go to the node for each key and leave nothing behind for the
    // next test.
    ConditionKeys keys(*made, nullptr);
    return evaluate_one(condition, keys, c);
}

bool evaluate(ActionScene* scene, const ConditionNames& names, const std::string& base_path,
              const std::string& manager_id)
{
    // Done before the loop, so the level is looked up even when the list has no names.
    Holders holders = level_holders(manager_id);
    // The property editor offers the condition names for the list.
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && on_main_thread())
        properties::register_value_selecter(*registry, base_path, "conditions",
                                            ConditionsPropertyValueSelecter::instance());
    const Context context{scene, game_of(scene), manager_id};
    // The words are searched for anywhere in the base path, so a list below a "triggers" node uses
    // kept texts in design mode as well.
    const bool fresh = detail::design_mode() && base_path.find("triggers") == std::string::npos &&
                       base_path.find("lua_scripts") == std::string::npos;
    std::string path = base_path + "/";
    const size_t base_size = path.size();
    for (const ConditionName& c : names) {
        // One buffer serves all names: with base "root/a" it becomes "root/a/x", is cut back to
        // "root/a/", then becomes "root/a/y".
        path.resize(base_size);
        path += c.name;
        // Conditions after the first failure are neither read nor run, so the order in the list
        // decides whether a later script function is called or a random number drawn.
        if (!holds(c, path, fresh, holders, context))
            return false;
    }
    return true;
}

// The pooled value of a record's key; null when absent.
const BasicStrDup* find_value(const NamedProperties& record, const BasicStrDup& key)
{
    // The result points into the record's own map and is good only while that entry stays there.
    auto it = record.values.find(key);
    return it == record.values.end() ? nullptr : &it->second;
}

bool evaluate_record(const NamedProperties& record, ActionScene* scene, const BasicStrDup& conditions_key,
                     const BasicStrDup& base_key)
{
    static const BasicStrDup manager_key(std::string("property_manager_id"));
    // Each key is looked up only if the one before was found, so a gap anywhere leaves the manager
    // null, which test_record_conditions takes as holding.
    const BasicStrDup* conditions = find_value(record, conditions_key);
    const BasicStrDup* base = conditions ? find_value(record, base_key) : nullptr;
    const BasicStrDup* manager = base ? find_value(record, manager_key) : nullptr;
    return test_record_conditions(scene, conditions, base, manager);
}

} // namespace

ListConditionsScope::ListConditionsScope()
{
    // Scopes may nest. An inner one installs nothing and uses what the outer one has gathered.
    if (list_kept)
        return;
    kept_ = std::make_unique<Kept>();
    // The selecter is noted so that level_holders can tell whether the kept holders still belong
    // to the current one.
    kept_->selecter = popcap::PropertyManagerSelecter::instance();
    list_kept = kept_.get();
}

ListConditionsScope::~ListConditionsScope()
{
    // Only the scope that installed the store removes it; otherwise the end of an inner scope
    // would cut off the outer. The pointer is cleared before kept_ itself is destroyed.
    if (kept_)
        list_kept = nullptr;
}

bool test_record_conditions(ActionScene* scene, const BasicStrDup* conditions, const BasicStrDup* base,
                            const BasicStrDup* manager)
{
    // A record that lacks any of the three values has no conditions to fail, so it holds.
    if (!conditions || !base || !manager)
        return true;
    // An empty list holds (the level is still made sure of, and the editor told of the list).
    if (!*conditions->c_str() && !properties::selecter_registry())
        if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
            !selecter || selecter->manager(manager->str()))
            return true;
    // The pooled text lets the parsed form be found by address, so repeated tests of a record do
    // not split its list again.
    return evaluate(scene, parsed_conditions(*conditions), base->str(), manager->str());
}

bool evaluate_conditions(ActionScene* scene, const std::string& conditions, const std::string& base_path,
                         const std::string& manager_id)
{
    // A plain string has no pooled address to look up, so the list is parsed on each call.
    return evaluate(scene, parse_conditions(conditions), base_path, manager_id);
}

bool test_active_conditions(const NamedProperties& record, ActionScene* scene)
{
    static const BasicStrDup active(std::string("active")), conditions(std::string("conditions")),
        base(std::string("conditions_prop_base"));
    bool is_active = true;
    // A record switched off fails before its conditions are read. Without an "active" value
    // is_active stays true and the conditions decide.
    if (record.get_bool(active, is_active) && !is_active)
        return false;
    return evaluate_record(record, scene, conditions, base);
}

// Uses its own pair of keys and does not look at "active". A record without these keys holds.
bool test_marked_for_hint_conditions(const NamedProperties& record, ActionScene* scene)
{
    static const BasicStrDup conditions(std::string("marked_for_hint_conditions")),
        base(std::string("marked_for_hint_conditions_prop_base"));
    return evaluate_record(record, scene, conditions, base);
}

// The reference points into the kept set, so it must not be held across reset_condition_scripts,
// which destroys that set.
const std::set<std::string>& lua_condition_names()
{
    ScriptFacts& facts = script_facts();
    {
        std::lock_guard<std::mutex> hold(facts.lock);
        if (facts.names)
            return *facts.names;
    }
    // Gathered in a local set without the lock, so script code does not run while the mutex is
    // held.
    std::set<std::string> names;
    if (ActionScripts* scripts = action_scripts()) {
        try {
            if (scripts->function_exists("enum_conditions"))
                for (const std::string& n : scripts->enum_conditions())
                    names.insert(n);
        } catch (...) { // a script error keeps what was gathered before it
            if (auto s = logs::error().stream())
                s << "enum_conditions failed: " << current_exception_text() << std::endl;
        }
    }
    std::lock_guard<std::mutex> hold(facts.lock);
    // If another thread finished first, its set stays and this one is dropped, so references
    // already given out remain good. An empty set is kept as well, so a lookup made without
    // scripts stands until the next reset.
    if (!facts.names)
        facts.names = std::move(names);
    return *facts.names;
}

bool is_lua_condition(const std::string& name) { return lua_condition_names().count(name) != 0; }

void reset_condition_scripts()
{
    // Both facts are cleared under one lock, and the next question about either goes to the
    // scripts again.
    std::lock_guard<std::mutex> hold(script_facts().lock);
    script_facts().names.reset();
    script_facts().is_condition_active.reset();
}

// Passing an empty name removes the override.
void set_item_in_hand_override(const std::string& name) { item_in_hand_override() = name; }

std::shared_ptr<ConditionsPropertyValueSelecter> ConditionsPropertyValueSelecter::instance()
{
    static const auto selecter = std::make_shared<ConditionsPropertyValueSelecter>();
    return selecter;
}

bool ConditionsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    names.clear();
    // The built-in types come first in table order, followed by the scripts' names in the sorted
    // order of their set.
    for (const ConditionType& type : condition_types)
        names.push_back(type.name);
    for (const std::string& name : lua_condition_names())
        names.push_back(name);
    return true;
}

// Setting an empty function brings back the ordinary generator, since draw_random tests for it.
ConditionRandom set_condition_random(ConditionRandom random) { return condition_random.set(std::move(random)); }

} // namespace tovak::popcap_game::kr_engine
