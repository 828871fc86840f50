/*
 * Runs named action lists for one scene on command from the action bus. A custom action leads to
 * prepare, which makes an entry and fills its list through the installed reader, and then, for the
 * starter command, to start, which runs the list on the scene. The reader must be set before an
 * entry is read, or its list stays empty until the next read.
 */
#include "game/logic/MiniGameStarter.h"

#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include "app/ConfigValue.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/HookSlot.h"

namespace tovak::popcap_game::kr_engine {

namespace {

constinit tovak::HookSlot<MiniGameStarter::ActionsReader> reader;

const std::string definitions_root = "root/common/mini_game_starter/";

// A definition is its node, or the nodes below it (an element of child elements only, such as a
// bare actions list, has no node of its own).
bool has_definition(const properties::PropertyManager& manager, const std::string& path)
{
    if (manager.find(path))
        return true;
    // The closing slash keeps a sibling with a longer name from matching: "box/" is not a prefix
    // of "boxes/actions".
    const std::string below = path + "/";
    for (const auto& node : manager.nodes())
        if (node->path().str().compare(0, below.size(), below) == 0)
            return true;
    return false;
}

} // namespace

MiniGameStarter::ActionsReader MiniGameStarter::set_actions_reader(ActionsReader hook)
{
    return reader.set(std::move(hook));
}

bool MiniGameStarter::enabled() { return popcap::config::cheat_panel.value(); }

// Adds the property manager only when none has this id, so later starters share the first one's.
// The scene is kept as a bare pointer and must outlive the starter.
MiniGameStarter::MiniGameStarter(logic::BaseScene& scene, logic::ActionDispatcher& dispatcher) : scene_(&scene)
{
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
        selecter && !selecter->manager(mini_game_starter_manager_id))
        selecter->add(mini_game_starter_manager_id, std::string("xml/") + mini_game_starter_manager_id + ".xml");
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&dispatcher);
    registrator_->add(logic::ActionId("custom_action"), [this](const logic::BaseAction& a) { on_custom_action(a); });
}

MiniGameStarter::~MiniGameStarter()
{
    registrator_.reset(); // no command reaches the entries while they go
    entries_.clear();
}

std::string MiniGameStarter::definition_path(const std::string& name) const
{
    // Scene "attic" and name "box" give "root/common/mini_game_starter/attic/box".
    return definitions_root + scene_->name() + "/" + name;
}

void MiniGameStarter::prepare(const std::string& name, bool skip_check)
{
    const std::string path = definition_path(name);
    if (!skip_check)
        if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
            if (properties::PropertyManager* manager = selecter->manager(mini_game_starter_manager_id);
                manager && !has_definition(*manager, path))
                return;
    // An entry that exists is reused and only its holder replaced, so preparing a name twice
    // leaves one entry.
    std::shared_ptr<Entry>& slot = entries_[name];
    if (!slot)
        slot = std::make_shared<Entry>();
    slot->holder = std::make_shared<popcap::PopCapPropertyHolder>(path, mini_game_starter_manager_id);
    // The updater keeps the entry weakly: an edit after the starter is gone reads nothing.
    std::weak_ptr<Entry> weak = slot;
    auto read = [weak, path] {
        std::shared_ptr<Entry> entry = weak.lock();
        if (!entry)
            return;
        // Cleared first, so an edit replaces the list instead of adding to it.
        entry->actions.clear();
        if (reader())
            reader()(path, *entry->holder, entry->actions);
    };
    popcap::PopCapPropertyHolder& holder = *slot->holder;
    if (holder.properties())
        holder.value("actions", "", properties::make_property_value_updater([read](const std::string&) { read(); }));
    else
        read(); // no node to watch: read once
}

// An unknown name does nothing, and empty actions in the list are skipped.
void MiniGameStarter::start(const std::string& name)
{
    auto found = entries_.find(name);
    if (found == entries_.end())
        return;
    const SceneActions actions = found->second->actions; // a run may edit the definition
    for (const SceneAction_& action : actions)
        if (action)
            action(*scene_);
}

// Null means the name was never prepared, unlike an empty list. The list behind the pointer
// changes with each edit of the definition.
const SceneActions* MiniGameStarter::actions(const std::string& name) const
{
    auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second->actions;
}

void MiniGameStarter::on_custom_action(const logic::BaseAction& action)
{
    const auto& custom = static_cast<const logic::CustomActionEvent&>(action);
    const std::string command = custom.properties.name.str();
    std::string name;
    if (!custom.properties.get_text(BasicStrDup(std::string("name")), name) || name.empty())
        return;
    if (command == "minigame_starter") {
        if (!has_entry(name))
            prepare(name, false);
        // When prepare found no definition there is still no entry, and start returns without
        // running anything.
        start(name);
    } else if (command == "enter_skipable_block") {
        // Skipping the check makes the entry even without a definition, so a later
        // "minigame_starter" for this name finds it and does not prepare again.
        if (!has_entry(name))
            prepare(name, true);
    }
}

} // namespace tovak::popcap_game::kr_engine
