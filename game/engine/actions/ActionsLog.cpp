#include "game/engine/actions/ActionsLog.h"

#include "game/engine/actions/ActionLists.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

std::shared_ptr<BaseActionsLog>& current_log()
{
    static std::shared_ptr<BaseActionsLog> log;
    return log;
}

std::unique_ptr<ReadActionsRegistry>& registry()
{
    static std::unique_ptr<ReadActionsRegistry> r;
    return r;
}

} // namespace

BaseActionsLog* actions_log() { return current_log().get(); }
void set_actions_log(std::shared_ptr<BaseActionsLog> log) { current_log() = std::move(log); }
void reset_actions_log() { current_log().reset(); }

ReadActionsRegistry* ReadActionsRegistry::instance() { return registry().get(); }
void ReadActionsRegistry::make() { registry() = std::make_unique<ReadActionsRegistry>(); }
void ReadActionsRegistry::destroy() { registry().reset(); }

std::shared_ptr<NamedProperties> ReadActionsRegistry::find(const std::string& path) const
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    auto it = records_.find(path);
    return it == records_.end() ? nullptr : it->second;
}

void ReadActionsRegistry::store(const std::string& path, const std::shared_ptr<NamedProperties>& record)
{
    if (!record)
        return;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::shared_ptr<NamedProperties>& slot = records_[path];
    if (!slot)
        slot = record;
    else if (slot != record)
        *slot = NamedProperties(*record);
}

void ReadActionsRegistry::read_level(const std::string& manager_id)
{
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!read_ids_.insert(manager_id).second)
            return;
    }
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(manager_id) : nullptr;
    if (!manager)
        return;
    for (const properties::PropertyManager::NodePtr& node : manager->nodes()) {
        const std::string path = node->path().str();
        if (path.find("dialogs") != std::string::npos)
            continue;
        const properties::Properties::PropertyPtr actions = node->find_property("actions");
        if (!actions)
            continue;
        ActionList list;
        read_actions(actions->value().str(), path, manager_id, list);
    }
}

size_t ReadActionsRegistry::size() const
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return records_.size();
}

} // namespace tovak::popcap_game::kr_engine
