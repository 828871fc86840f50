/*
 * Adds the game's own entries to the property window's context menu and carries them out. For a
 * node's path `editor_menu_entries` decides from the path, the current scene and the node's
 * attributes which entries to offer; `editor_menu_command` later gets the chosen entry's text and
 * the same kind of path and calls the matching helper. The helpers look everything up again from
 * the path, because nothing is kept between the two calls. Action records are read from the
 * property managers and run through the current scene, while the test entries only show a message
 * box.
 */
#include "devtools/editor/EditorMenu.h"

#include "devtools/editor/EditorDialogs.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"
#include "game/logic/Paths.h"

#include "paklib/PakApi.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "resources/SplitList.h"
#include "sexy/ImageLib.h"
#include "tovak/FilePlacement.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/MessageBox.h"

#include <algorithm>
#include <memory>

namespace tovak::popcap_game::kr_engine {

namespace e = editor_entries;

namespace {

BasicStrDup key(const char* text) { return BasicStrDup(std::string(text)); }

const std::string common_objects_prefix = "root/scenes/common_scene/objects";

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool ends_with(const std::string& text, const std::string& suffix)
{
    // The size test comes first: with a shorter text the subtraction would wrap around and
    // `compare` would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::shared_ptr<KestrelRoadScene> current_engine_scene()
{
    // Gives null when there is no game, when it is of another kind, or when its scene is not a
    // `KestrelRoadScene`; callers need only the one test.
    auto* game = dynamic_cast<KestrelRoadGame*>(current_game());
    return game ? std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene()) : nullptr;
}

std::string objects_folder_of(const KestrelRoadScene& scene)
{
    return scene_objects_path(scene.name(), scene.sub_scene_name());
}

// A missing attribute and an empty one both read as an empty string; `found` tells them apart. A
// null node counts as missing.
std::string attribute(const properties::Properties* node, const char* name, bool* found = nullptr)
{
    const auto attribute = node ? node->find_property(std::string(name)) : nullptr;
    if (found)
        *found = attribute != nullptr;
    return attribute ? attribute->value().str() : std::string();
}

bool has_attribute(const properties::Properties* node, const char* name)
{
    return node && node->find_property(std::string(name)) != nullptr;
}

// The name after the last "/", when the path is a common-scene object whose picture folder
// "gui/inventory/..." does not exist.
bool inventory_candidate(const std::string& path, std::string& name)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    name = path.substr(slash + 1);
    // Only the exact path that `inventory_item_path` builds for the name is accepted, so a node
    // deeper inside an object fails here. `name` has been overwritten by then, even when the
    // answer is false.
    if (path != inventory_item_path(name) || !starts_with(path, common_objects_prefix))
        return false;
    // The rest keeps its leading slash: "root/scenes/common_scene/objects/key" leaves "/key", and
    // the folder looked for is "gui/inventory/key".
    const std::string rest = path.substr(common_objects_prefix.size());
    return !paklib::pak_folder_exists(popcap::Skin::data_path("gui/inventory" + rest));
}

// The text after "/<folder>/" when nothing follows it but a name (no further "/").
bool name_after(const std::string& path, const std::string& folder, std::string& name)
{
    const std::string marker = "/" + folder + "/";
    const size_t at = path.find(marker);
    if (at == std::string::npos)
        return false;
    // With the folder "scenes", "root/scenes/attic" gives "attic" and true, while
    // "root/scenes/attic/objects" gives "attic/objects" and false. A path that ends right after
    // the marker gives an empty name and true, so a caller that needs a name must test for that.
    name = path.substr(at + marker.size());
    return name.find('/') == std::string::npos;
}

// The object the path names under the objects folder: "<object>" (state "normal") or
// "<object>/states/<state>", when it exists, is visible and is in that state.
std::shared_ptr<RenderableSceneObject> mask_object(const KestrelRoadScene& scene, const std::string& path)
{
    const std::string folder = objects_folder_of(scene);
    // The added slash keeps out the folder itself and any sibling whose name merely begins the
    // same way.
    if (!starts_with(path, folder + "/"))
        return nullptr;
    const std::string rest = path.substr(folder.size() + 1);
    std::vector<std::string> parts;
    size_t from = 0;
    // Splits the rest at each slash and keeps the last piece too: "door/states/open" becomes
    // "door", "states", "open", and "door" alone stays one part.
    for (size_t at = rest.find('/');; at = rest.find('/', from)) {
        parts.push_back(rest.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    std::string object, state;
    if (parts.size() == 1) {
        object = parts[0];
        state = "normal";
    } else if (parts.size() == 3 && parts[1] == "states") {
        object = parts[0];
        state = parts[2];
    } else {
        return nullptr;
    }
    auto found = find_scene_object<RenderableSceneObject>(scene, object);
    // An object without a state reads as an empty text here, so it does not pass for "normal".
    if (!found || !found->is_visible() || scene.object_state(object).value_or(std::string()) != state)
        return nullptr;
    return found;
}

void information(const std::string& text, const std::string& caption)
{
    win32::message_box(nullptr, text, caption, win32::MB_OK | win32::MB_ICONINFORMATION);
}

void error_box(const std::string& text)
{
    win32::message_box(nullptr, text, "Error", win32::MB_OK | win32::MB_ICONERROR);
}

// Runs the records as a list in the scene, with no further argument; conditions stored in the
// records are left as they are.
void run_records(const ActionList& records, KestrelRoadScene& scene) { scene.execute_action_options(records, nullptr); }

// The records of the node's "actions" list; false without a node or list.
bool node_actions(const std::string& path, ActionList& records, std::string* manager = nullptr)
{
    std::string id;
    properties::Properties* node = find_node_in_managers(path, id);
    bool found = false;
    const std::string list = attribute(node, "actions", &found);
    if (!found)
        return false;
    read_actions(list, path, id, records);
    if (manager)
        *manager = id;
    return true;
}

// The record of the entry the path names in its parent's list ("<parent>/<entry>"); none when the
// parent has no list or the list no such entry.
ActionPtr named_record(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return nullptr;
    std::string id;
    // Called for the manager's id: the parent's list must be read from the same manager that holds
    // the entry.
    if (!find_node_in_managers(path, id))
        return nullptr;
    const std::string parent = path.substr(0, slash);
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(id) : nullptr;
    const auto node = manager ? manager->find(parent) : nullptr;
    bool found = false;
    const std::string list = attribute(node.get(), "actions", &found);
    if (!found)
        return nullptr;
    ActionList records;
    read_actions(list, parent, id, records);
    for (const ActionPtr& record : records) {
        std::string base;
        // Records are told apart by their "prop_base", the full path of their own node, so the
        // entry is matched by path and not by its place in the list.
        if (record && record->get_text(key("prop_base"), base) && base == path)
            return record;
    }
    return nullptr;
}

// Wraps a bare conditions text in a record, because `test_active_conditions` takes records. The
// base path and the manager's id say where the conditions belong.
NamedProperties condition_record(const std::string& conditions, const std::string& base, const std::string& manager)
{
    NamedProperties record(key("condition"));
    record.set_text(key("conditions"), conditions);
    record.set_text(key("conditions_prop_base"), base);
    record.set_text(key("property_manager_id"), manager);
    return record;
}

// Asks for a plain name (no folder parts) with the text dialog, preset "empty"; an unsafe name, or
// one the check refuses, shows the "Error" box and asks again. False on cancel or without the
// dialog.
template <class Refused>
bool ask_name(std::string& name, Refused refused)
{
    if (!editing_dialogs_module())
        return false;
    name = "empty";
    name.reserve(256);
    if (!ask_text(name))
        return false;
    for (;;) {
        std::string message;
        // The name is checked for safety before `refused` sees it, so a check that builds a file
        // path from the name gets only accepted ones.
        if (!is_safe_path_name(name))
            message = utf8_to_1251("Недопустимое имя");
        else if (refused(name))
            message = utf8_to_1251("Такой объект уже существует");
        else
            return true;
        error_box(message);
        // `name` still holds the refused input, so the user corrects it and does not start from
        // "empty" again.
        if (!ask_text(name))
            return false;
    }
}

void add_to_inventory(const std::string& path)
{
    std::string name;
    const std::shared_ptr<KestrelRoadScene> scene = current_engine_scene();
    // The test made for the menu is repeated here; it also supplies the item's name.
    if (!scene || !inventory_candidate(path, name))
        return;
    logic::BaseGame* game = scene->owner();
    const auto inventory = game ? find_game_object<BaseInventoryGameObject>(*game) : nullptr;
    if (!inventory)
        return;
    auto object = std::make_shared<GlobalInventoryItemSceneObject>(name, 0);
    // The item is in the scene only while the inventory takes it over. The local shared pointer
    // keeps it alive until after the removal.
    scene->add_object(object);
    inventory->add_scene_item(object);
    scene->remove_object(object.get());
}

void add_empty_object(KestrelRoadScene& scene)
{
    // For the sub-scene "box" and the name "key" the file becomes the scene's objects folder plus
    // "/sub_scenes/box/key.png".
    std::string folder = objects_folder(scene.name());
    if (!scene.sub_scene_name().empty())
        folder += "/sub_scenes/" + scene.sub_scene_name();
    std::replace(folder.begin(), folder.end(), '\\', '/'); // the scenario file may spell it with "\\"
    const auto file_of = [&](const std::string& name) { return folder + "/" + name + ".png"; };
    std::string name;
    // A picture in the packages or on the disk (where a new one is written) is taken.
    const auto taken = [&](const std::string& n) {
        return paklib::pak_file_exists(file_of(n)) || file_exists(file_of(n));
    };
    if (!ask_name(name, taken))
        return;
    const std::string file = file_of(name);
    create_parent_folders(file);
    ImageLib::Image image;
    // A picture of one pixel is enough to give the object a file. If it cannot be made or written,
    // the function stops before it touches the resources or properties.
    if (!image.Create(1, 1) || !ImageLib::write_png(file, image))
        return;
    if (!scene.resources())
        return;
    // The order counts: the picture is on the disk before the resources are renewed, and the type
    // is set before the restart is dispatched.
    scene.renew_resources();
    popcap::PopCapPropertyHolder holder(scene_object_path(scene.name(), scene.sub_scene_name(), name), scene.name());
    holder.value("object_type", "material");
    if (scene.owner())
        scene.actions_dispatcher().dispatch(FlagAction(ids::restart_current_scene, false));
}

void create_input_mask(KestrelRoadScene& scene, const std::string& path)
{
    // The object is looked up again since it may have been hidden or changed its state after the
    // menu was shown; then nothing is sent.
    if (const auto object = mask_object(scene, path); object && scene.owner())
        scene.actions_dispatcher().dispatch(logic::GameEvent(ids::create_input_mask, object));
}

void do_actions(KestrelRoadScene& scene, const std::string& path)
{
    ActionList records;
    if (node_actions(path, records))
        run_records(records, scene);
}

void do_action(KestrelRoadScene& scene, const std::string& path)
{
    const ActionPtr record = named_record(path);
    if (!record)
        return;
    // The conditions are emptied in a copy, so this one action runs whether or not they hold, and
    // the record that was read keeps them. `do_actions`, by contrast, passes the records on with
    // their conditions.
    auto copy = std::make_shared<NamedProperties>(*record);
    copy->set_text(key("conditions"), std::string());
    run_records(ActionList{copy}, scene);
}

void test_action(KestrelRoadScene& scene, const std::string& path)
{
    const ActionPtr record = named_record(path);
    if (!record)
        return;
    // The else list is read as it stands: a test adds no node or attribute to the level data.
    ActionList else_records;
    node_actions(path + "/else_actions", else_records);
    std::string text;
    // `text` remains empty if the record is not active and has no "conditions" to list.
    describe_conditions(*record, &scene, text);
    information(text, e::test_action);
}

void test_condition(KestrelRoadScene& scene, const std::string& path)
{
    std::string id;
    properties::Properties* node = find_node_in_managers(path, id);
    bool found = false;
    const std::string conditions = attribute(node, "conditions", &found);
    if (!found)
        return;
    // Unlike the action and trigger tests, this one gives only the overall answer, without a line
    // per condition.
    const bool active = test_active_conditions(condition_record(conditions, path, id), &scene);
    information(active ? "Active" : "Not Active", e::test_condition);
}

void test_trigger(KestrelRoadScene& scene, const std::string& path)
{
    std::string id;
    // A trigger keeps its conditions in a child node, "<trigger>/conditions", in an attribute of
    // the same name. Without that attribute no box is shown.
    properties::Properties* node = find_node_in_managers(path + "/conditions", id);
    bool found = false;
    const std::string conditions = attribute(node, "conditions", &found);
    if (!found)
        return;
    ActionList actions;
    node_actions(path + "/actions", actions);
    std::string text;
    describe_conditions(condition_record(conditions, path + "/conditions", scene.name()), &scene, text);
    information(text, e::test_trigger);
}

void insert_actions(KestrelRoadScene& scene, const std::string& path)
{
    std::string name;
    // The check refuses nothing, so a name already in use is accepted; only the rules for a plain
    // name apply.
    if (!ask_name(name, [](const std::string&) { return false; }))
        return;
    const std::string node = path + "/" + name;
    // The new node is addressed in the manager named after the current scene, whichever manager
    // the menu's path was found in.
    popcap::PopCapPropertyHolder holder(node, scene.name());
    ActionList records;
    read_actions(holder.value("actions", std::string()), node, scene.name(), records);
}

void go_to_scene(const std::string& path)
{
    std::string name;
    if (!name_after(path, "scenes", name))
        return;
    const int answer = win32::message_box(nullptr, utf8_to_1251("Перейти на сцену ") + name + "?", e::go_to_scene,
                                          win32::MB_YESNO | win32::MB_ICONQUESTION);
    // Fetched after the box is closed, so the record runs in the scene that is current once the
    // user has answered.
    const std::shared_ptr<KestrelRoadScene> scene = current_engine_scene();
    if (answer != win32::IDYES || !scene)
        return;
    // The scene change is an ordinary "change_scene" record built in memory; it goes the same way
    // as records read from the level data.
    auto record = std::make_shared<NamedProperties>(key("change_scene"));
    record->set_text(key("name"), name);
    record->set_text(key("start_new"), "false");
    record->set_text(key("action_delay"), format_number(-1));
    run_records(ActionList{record}, *scene);
}

} // namespace

// Asks the managers in the order of `ids` and takes the first that has the path. `manager_id` is
// written only on success, and the caller does not own the returned node.
properties::Properties* find_node_in_managers(const std::string& path, std::string& manager_id)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    if (!selecter)
        return nullptr;
    for (const std::string& id : selecter->ids())
        if (properties::PropertyManager* manager = selecter->manager(id))
            if (const auto node = manager->find(path)) {
                manager_id = id;
                return node.get();
            }
    return nullptr;
}

bool describe_conditions(const NamedProperties& record, ActionScene* scene, std::string& text)
{
    const NamedProperties copy = record;
    if (test_active_conditions(copy, scene)) {
        text = "Active";
        return true;
    }
    std::string conditions;
    // Without a conditions text there is nothing to break down, and `text` stays as the caller
    // passed it.
    if (!copy.get_text(key("conditions"), conditions))
        return false;
    text = "Not Active:\n";
    std::vector<std::string> parts;
    split_list(parts, conditions);
    for (const std::string& part : parts) {
        // Each condition is tested alone in a copy that keeps the record's other attributes, such
        // as the base path. If "a" holds and "b" does not, the text is "Not Active:", an empty
        // line, "a: +" and "b: -".
        NamedProperties single = copy;
        single.set_text(key("conditions"), part);
        text += "\n" + part + ": " + (test_active_conditions(single, scene) ? "+" : "-");
    }
    return false;
}

// Only appends to `out`. The entries that depend on the scene exclude one another, while those
// chosen by attributes add up: a node with "action_delay" and "conditions" gets three of them.
void editor_menu_entries(const std::string& path, std::vector<std::string>& out)
{
    std::string name;
    if (inventory_candidate(path, name))
        out.push_back(e::add_to_inventory);
    if (const std::shared_ptr<KestrelRoadScene> scene = current_engine_scene()) {
        const std::string folder = objects_folder_of(*scene);
        if (path == folder) {
            // The new object always goes into the current scene or sub-scene, so the entry appears
            // on that objects folder only.
            out.push_back(e::add_empty_object);
        } else if (starts_with(path, folder + "/")) {
            // A path inside the objects folder ends the chain here even when no mask can be made
            // for it.
            if (mask_object(*scene, path))
                out.push_back(e::create_input_mask);
        } else if (ends_with(path, "/stored_actions")) {
            // The common scene and the scene already shown are left out, as is an empty name.
            out.push_back(e::insert_actions);
        } else if (name_after(path, "scenes", name) && !name.empty() && name != common_scene_name().str() &&
                   name != scene->name()) {
            out.push_back(e::go_to_scene);
        }
    }
    std::string id;
    // Searched without regard to the scene, so the entries below can appear when there is no
    // current scene; their commands then do nothing.
    const properties::Properties* node = find_node_in_managers(path, id);
    if (has_attribute(node, "actions"))
        out.push_back(e::do_actions);
    // Offered by the path alone; `test_trigger` finds out itself whether the trigger has
    // conditions.
    if (name_after(path, "triggers", name))
        out.push_back(e::test_trigger);
    // The "action_delay" attribute is what marks a node as a single action here.
    if (has_attribute(node, "action_delay")) {
        out.push_back(e::do_action);
        out.push_back(e::test_action);
    }
    if (has_attribute(node, "conditions"))
        out.push_back(e::test_condition);
}

void editor_menu_command(const std::string& entry, const std::string& path)
{
    // The entry's text is also its identifier, so both functions must use the same
    // `editor_entries` constants. This entry and the next fetch the scene themselves; the others
    // share the test below, and an unknown text does nothing.
    if (entry == e::add_to_inventory) {
        add_to_inventory(path);
        return;
    }
    if (entry == e::go_to_scene) {
        go_to_scene(path);
        return;
    }
    const std::shared_ptr<KestrelRoadScene> scene = current_engine_scene();
    if (!scene)
        return;
    if (entry == e::add_empty_object)
        add_empty_object(*scene);
    else if (entry == e::create_input_mask)
        create_input_mask(*scene, path);
    else if (entry == e::do_actions)
        do_actions(*scene, path);
    else if (entry == e::do_action)
        do_action(*scene, path);
    else if (entry == e::test_action)
        test_action(*scene, path);
    else if (entry == e::test_condition)
        test_condition(*scene, path);
    else if (entry == e::test_trigger)
        test_trigger(*scene, path);
    else if (entry == e::insert_actions)
        insert_actions(*scene, path);
}

// The returned id is what `unregister_editor_menu` needs to take both handlers out again, so the
// caller has to keep it.
int register_editor_menu()
{
    return popcap::PropertyWnd::instance().register_handlers(
        [](const std::string& path, std::vector<std::string>& out) { editor_menu_entries(path, out); },
        [](const std::string& entry, const std::string& path) { editor_menu_command(entry, path); });
}

void unregister_editor_menu(int id) { popcap::PropertyWnd::instance().unregister_handlers(id); }

} // namespace tovak::popcap_game::kr_engine
