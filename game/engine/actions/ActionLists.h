#pragma once
// Action lists: a node's "actions" attribute names its entries, each a child node describing one
// action by its type (the entry name less a "_<digits>" suffix) and its parameters. Reading turns
// the entries into records with the shared options; running passes each record through postponing,
// "active", "scene_name", its conditions (else its "else_actions"), "execute_once" and
// "action_delay", and fires it as "custom_action" carrying a copy of the record.
#include "game/engine/base/data/EngineServices.h"

#include "resources/NamedProperties.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

using ActionList = std::vector<ActionPtr>;
using ActionQueue = std::list<ActionPtr>; // where actions are appended and taken out later

// Fills out (emptied first) with one record per entry of the ";" list, read from the entries below
// the node path in the manager of the id.
void read_actions(const std::string& entries, const std::string& node_path, std::string manager_id, ActionList& out);
void read_actions(const std::string& entries, const std::string& node_path, std::string manager_id, ActionQueue& out);

// Runs the list on behalf of the scene; true when an action of this call was fired or scheduled
// (the else branch's result replaces it). A scene that belongs to no game runs through the current
// game, its actions handed to it by the current scene meanwhile. False, with nothing done, when no
// game with a current scene and a dispatcher can be found, or without a scene.
bool run_action_list(const ActionList& actions, ActionScene* scene);
bool run_action_list(const ActionQueue& actions, ActionScene* scene);

// One run of a stored list (a scene's "execute", an "actions_group") while it lives. Such runs stand
// inside one another at most `max_depth` deep on a thread, far above what real lists need, so a list
// that runs itself, directly or through others, ends there: the run past the bound is refused and
// logged with the list's path, and the runs around it go on.
class StoredListRun {
public:
    static constexpr int max_depth = 64;
    explicit StoredListRun(const std::string& path);
    ~StoredListRun();
    StoredListRun(const StoredListRun&) = delete;
    StoredListRun& operator=(const StoredListRun&) = delete;
    bool refused() const { return refused_; }

private:
    bool refused_;
};

// Readers of action types that no built-in branch knows: (type, entry holder, record) -> true when
// the reader knew the type. Appended at start-up, before any list is read.
using CustomActionReader =
    std::function<bool(const std::string& type, popcap::PopCapPropertyHolder& holder, ActionPtr& record)>;
void add_custom_action_reader(CustomActionReader reader);
void clear_custom_action_readers(); // when the program's set-up is made anew (tests)

// The templates manager: "templates_property_manager_id" over the xml folder's "/templates.xml",
// registered when no manager has the id yet.
void register_templates_property_manager();
// Makes the node at the template path of the templates manager a base of the node at the path of
// the manager (creating that node); nothing when a manager or the template node is missing.
void add_template_base(const std::string& node_path, std::string manager_id, const std::string& template_path);
void add_holder_template_base(const popcap::PopCapPropertyHolder& holder, const std::string& template_path);

// The two-decimal text of numbers in records ("%0.2f").
std::string format_number(float value);

} // namespace tovak::popcap_game::kr_engine
