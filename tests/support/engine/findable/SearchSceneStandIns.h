#pragma once
// What the engine's scene and game do around a search until they answer it themselves: the game's
// global marks ("set_global_mark"), the scene's "start_trigger" (a trigger of that name joins the
// scene), the scene running a taken object's "on_take_actions" on "take_object", the scene's
// "on_start" stored actions, and a conditions evaluator that knows "have_global_marks".
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/engine/support/SceneExitServices.h"
#include "game/logic/ActionNames.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace findabletest {

using namespace objectstest;

inline std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    tovak::popcap_game::split_list(parts, text);
    return parts;
}

inline std::string text_of(const NamedProperties& record, const char* key)
{
    std::string value;
    record.get_text(tovak::BasicStrDup(key), value);
    return value;
}

class MarksConditions : public SceneExitServices {
public:
    explicit MarksConditions(const std::set<std::string>& marks) : marks_(marks) {}
    // The named conditions are joined by "and": the first unknown name or missing mark ends the
    // test with false. Each condition's keys are read from the node at the base path plus "/" and
    // its name.
    bool test_active_conditions(const NamedProperties& record, logic::BaseScene*) override
    {
        const std::string base = text_of(record, "conditions_prop_base");
        const std::string manager = text_of(record, "property_manager_id");
        for (const std::string& name : split(text_of(record, "conditions"))) {
            tovak::popcap::PopCapPropertyHolder node(base + "/" + name, manager);
            if (name != "have_global_marks")
                return false;
            for (const std::string& key : split(node.value("keys", "")))
                if (!marks_.count(key))
                    return false;
        }
        return true;
    }

private:
    // A reference, not a copy, so marks set after construction are seen; the set must outlive this
    // object.
    const std::set<std::string>& marks_;
};

class SearchSceneStandIns {
public:
    explicit SearchSceneStandIns(Harness& h) : h_(h), listener_(&h.dispatcher())
    {
        SceneExitServices::install(std::make_shared<MarksConditions>(global_marks));
        listener_.add(logic::actions::custom_action(), [this](const logic::BaseAction& a) {
            const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(a).properties;
            if (record.name.str() == "set_global_mark")
                global_marks.insert(text_of(record, "name"));
            else if (record.name.str() == "start_trigger")
                for (const std::string& name : split(text_of(record, "name")))
                    h_.scene->add_object(std::make_shared<TriggerSceneObject>(name));
        });
        listener_.add(ids::take_object, [this](const logic::BaseAction& a) {
            // An event whose object is not takeable gives null here and is passed over.
            if (auto taken = static_cast<const logic::GameEvent&>(a).as<TakeableSceneObject>())
                h_.scene->execute_action_options(taken->on_take_actions(), taken.get());
        });
    }
    // The destructor's body runs before the members are destroyed, so the evaluator is replaced
    // while the marks it refers to still exist.
    ~SearchSceneStandIns() { SceneExitServices::install(nullptr); }

    void run_stored(const std::string& name)
    {
        const std::string path = "root/scenes/" + h_.scene_name + "/stored_actions/" + name;
        tovak::popcap::PopCapPropertyHolder node(path, h_.scene_name);
        ActionList actions;
        h_.scene->read_actions(node.value("actions", ""), path, h_.scene_name, actions);
        for (auto& record : actions) { // entries are typed by their name without "_" and digits
            std::string type = record->name.str();
            // For "set_global_mark_2", cut is 15, the last "_", and the erase leaves
            // "set_global_mark", which the listener's exact comparison needs. "door2" stays whole
            // because no "_" precedes its digit, and a name of digits alone gives npos.
            const size_t cut = type.find_last_not_of("0123456789");
            if (cut != std::string::npos && cut + 1 < type.size() && type[cut] == '_')
                type.erase(cut);
            record->name = tovak::BasicStrDup(type);
        }
        h_.scene->execute_action_options(actions, nullptr);
    }

    std::set<std::string> global_marks;

private:
    Harness& h_;
    logic::PacketActionRegistrator listener_;
};

} // namespace findabletest
