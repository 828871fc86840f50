#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include "game/engine/core/data/Screen.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"

#include "resources/SplitList.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

void Ferrowick3NecessaryObjectsByNameSceneObject::attach()
{
    NecessaryObjectsByNameSceneObject::attach();
    show_hide_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_of(*this));
    show_hide_->add(logic::actions::custom_action(), [this](const logic::BaseAction& a) { on_show_hide(a); });
}

void Ferrowick3NecessaryObjectsByNameSceneObject::detach()
{
    show_hide_.reset();
    NecessaryObjectsByNameSceneObject::detach();
}

NecessaryObjectsByNameSceneObject::Panel Ferrowick3NecessaryObjectsByNameSceneObject::create_panel()
{
    return std::make_shared<Ferrowick3NecessaryObjectsByNameControl>(*this, is_wide_screen());
}

void Ferrowick3NecessaryObjectsByNameSceneObject::on_show_hide(const logic::BaseAction& action)
{
    const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string type = record.name.str();
    std::string names;
    if ((type != "show_object" && type != "hide_object") || !record.get_text(BasicStrDup("name"), names))
        return;
    std::vector<std::string> list;
    split_list(list, names);
    for (const Item& e : entries())
        if (std::find(list.begin(), list.end(), e->name()) != list.end()) {
            if (panel())
                panel()->request_relayout();
            return;
        }
}

void Ferrowick3NecessaryObjectsByNameSceneObject::entry_removed(size_t position)
{
    if (position >= entry_count())
        return;
    const std::string name = entry(position)->name();
    found_[task_context()].push_back(name);
    for (NameEntry& e : names_[task_context()])
        if (e.name == name)
            e.active = false;
}

size_t Ferrowick3NecessaryObjectsByNameSceneObject::name_entry_count() const
{
    auto found = names_.find(task_context());
    return found == names_.end() ? 0 : found->second.size();
}

const Ferrowick3NecessaryObjectsByNameSceneObject::NameEntry&
Ferrowick3NecessaryObjectsByNameSceneObject::name_entry(size_t i) const
{
    auto found = names_.find(task_context());
    if (found == names_.end() || i >= found->second.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return found->second[i];
}

size_t Ferrowick3NecessaryObjectsByNameSceneObject::index_of(const NecessaryObjectByNameSlot& slot)
{
    std::vector<NameEntry>& entries = names_[slot.context()];
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == slot.name())
            return i;
    NameEntry made{slot.context(), slot.name(), slot.text(), true};
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].active) {
            entries[i] = std::move(made);
            return i;
        }
    entries.push_back(std::move(made));
    return entries.size() - 1;
}

} // namespace tovak::popcap_game::kr_engine
