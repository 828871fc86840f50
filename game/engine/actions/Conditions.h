#pragma once
// The conditions evaluator: a ";" list of condition names held by a node, each a child node whose
// type is its name less a "_<digits>" suffix; every condition must hold. Scripts add types through
// "enum_conditions" / "is_condition_active".
#include "game/engine/base/data/EngineServices.h"

#include "game/engine/util/ValueSelecters.h"

#include "resources/NamedProperties.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The scene may be null: conditions that need a scene are then skipped (they hold).
bool evaluate_conditions(ActionScene* scene, const std::string& conditions, const std::string& base_path,
                         const std::string& manager_id);
// False when "active" is false; the record's conditions when it carries "conditions",
// "conditions_prop_base" and "property_manager_id"; true otherwise.
bool test_active_conditions(const NamedProperties& record, ActionScene* scene);
// The core of the record tests: the conditions text, its base path and its manager id as the
// record carries them (pooled texts); true when one is missing.
bool test_record_conditions(ActionScene* scene, const BasicStrDup* conditions, const BasicStrDup* base,
                            const BasicStrDup* manager);
// While one lives on the thread, the conditions of the actions of one list ask the property manager
// selecter for a level's manager and holders once for the list; the runner makes one for each list
// it runs, and a list run inside it shares the outer one's.
class ListConditionsScope {
public:
    ListConditionsScope();
    ~ListConditionsScope();
    ListConditionsScope(const ListConditionsScope&) = delete;
    ListConditionsScope& operator=(const ListConditionsScope&) = delete;
    struct Kept;

private:
    std::unique_ptr<Kept> kept_; // only the outermost keeps
};

// The record's marked-for-hint conditions when it carries all three keys; true otherwise.
bool test_marked_for_hint_conditions(const NamedProperties& record, ActionScene* scene);

// The script condition types, asked of the scripts once per run (until reset).
const std::set<std::string>& lua_condition_names();
bool is_lua_condition(const std::string& name);
// Forgets the script facts kept for the run (when the script state is made anew, and in tests).
void reset_condition_scripts();

// The property editor's choice of condition names: the built-in types, then the script condition
// types; built once.
class ConditionsPropertyValueSelecter : public NamesPropertyValueSelecter {
public:
    ConditionsPropertyValueSelecter() : NamesPropertyValueSelecter(true, false, false, true) {}
    static std::shared_ptr<ConditionsPropertyValueSelecter> instance();

protected:
    bool build(std::vector<std::string>& names) const override;
};

// While the hint logic tries an inventory item: "item_in_hand" compares with this name (while it
// is not empty).
void set_item_in_hand_override(const std::string& name);
std::string& item_in_hand_override();

// The random source of "random" (the framework's by default); returns the previous one.
using ConditionRandom = std::function<int()>;
ConditionRandom set_condition_random(ConditionRandom random);

} // namespace tovak::popcap_game::kr_engine
