/*
 * Packs each hint into one record of text parameters, wrapped in hint data that dispatches the
 * record when executed. The makers differ only in the action type and parameters they choose, and
 * several fall through to the by-name maker, so the scripts cannot tell those kinds apart. Whether
 * a script listens is checked on execution, not when the hint is built.
 */
#include "game/engine/hints/LuaHinter.h"

#include "game/engine/hints/HintData.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/scripting/CustomEventListeners.h"

#include "tovak/LogChannel.h"

#include "resources/NamedProperties.h"

#include <iterator>
#include <set>
#include <utility>

namespace tovak::popcap_game::kr_engine {

namespace {

using Parameters = std::initializer_list<std::pair<const char*, std::string>>;

// A hint for the scripts: given only when some script listens to its type; otherwise nothing runs
// and the type is logged once.
class ScriptHintData : public DispatchActionsHintData {
public:
    bool execute(KestrelRoadScene& scene) override
    {
        // Without this check, front() below would be undefined on an empty list.
        if (actions().empty())
            return false;
        const std::string type = actions().front()->name.str();
        if (!custom_event_listened(type)) {
            // The set is shared by all hint objects, so a new hint of a type already reported
            // stays silent. The type is recorded even when the warning channel gives no stream.
            static std::set<std::string> logged;
            if (logged.insert(type).second)
                if (auto s = logs::warning().stream())
                    s << "hint \"" << type << "\": no script listens to it; the hint is not given" << std::endl;
            return false;
        }
        return DispatchActionsHintData::execute(scene);
    }
};

// One action record for the scripts, described by the text.
std::shared_ptr<BaseHintData> dispatch(const char* type, Parameters parameters, std::string text)
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(type));
    // An initializer_list does not own its elements. The callers' braces live until the call ends,
    // so the list is read here and must not be stored.
    for (const auto& [key, value] : parameters)
        record->set_text(BasicStrDup(key), value);
    auto data = std::make_shared<ScriptHintData>();
    // There is exactly one record, which is why execute looks only at the first action's name.
    data->set_actions({record});
    data->set_name(std::move(text));
    return data;
}

std::string name_of(const std::shared_ptr<RenderableSceneObject>& object)
{
    // A null object becomes an empty name, so the record still carries the parameter.
    return object ? object->name() : std::string();
}

} // namespace

std::shared_ptr<BaseHintData> LuaHinter::make_item_by_name_hint(const std::string& name)
{
    return dispatch("lua_item_by_name_hint", {{"name", name}}, name);
}

std::shared_ptr<BaseHintData> LuaHinter::make_item_by_contour_hint(const std::string& name)
{
    // This is a virtual call, so a subclass that replaces the by-name maker changes contour hints
    // too.
    return make_item_by_name_hint(name);
}

std::shared_ptr<BaseHintData> LuaHinter::make_take_item_hint(const std::string& name)
{
    return make_item_by_name_hint(name);
}

std::shared_ptr<BaseHintData>
LuaHinter::make_inventory_item_on_target_hint(unsigned slot_index, const std::shared_ptr<RenderableSceneObject>& target)
{
    // The index goes out as text, exactly as passed in: slot 2 and a target named "door" are
    // described as "inventory_item_index(2) -> door".
    const std::string index = std::to_string(slot_index);
    const std::string target_name = name_of(target);
    return dispatch("lua_use_inventory_item_on_target_hint",
                    {{"inventory_item_index", index}, {"target_name", target_name}},
                    "inventory_item_index(" + index + ") -> " + target_name);
}

std::shared_ptr<BaseHintData> LuaHinter::make_object_in_hand_hint(const std::shared_ptr<RenderableSceneObject>& object,
                                                                  const std::shared_ptr<RenderableSceneObject>& target)
{
    const std::string object_name = name_of(object);
    const std::string target_name = name_of(target);
    return dispatch("lua_use_object_in_hand_on_target_hint", {{"name", object_name}, {"target_name", target_name}},
                    object_name + " -> " + target_name);
}

std::shared_ptr<BaseHintData> LuaHinter::make_scene_entry_hint(const std::string& name)
{
    return make_item_by_name_hint(name);
}

// The scripts are told the first step only: the outermost container and what to open in it.
std::shared_ptr<BaseHintData> LuaHinter::make_item_in_container_hint(const ContainerChain& containers,
                                                                     const std::string& name)
{
    if (containers.empty())
        return make_item_by_name_hint(name);
    const std::string container_name = containers.front()->name();
    // For the chain cupboard, box and the name "key", the record carries cupboard and box,
    // described as "cupboard [box]". With box alone in the chain it carries box and key. The empty
    // chain has to be handled before this, since front() needs an element.
    const std::string inner = containers.size() == 1 ? name : (*std::next(containers.begin()))->name();
    return dispatch("lua_item_in_container_hint", {{"container_name", container_name}, {"name", inner}},
                    container_name + " [" + inner + "]");
}

std::shared_ptr<BaseHintData> LuaHinter::make_marked_object_hint(const std::string& name)
{
    return make_item_by_name_hint(name);
}

} // namespace tovak::popcap_game::kr_engine
