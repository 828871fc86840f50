/*
 * Lists inventory item names for the property editor in two steps: count() rebuilds the stored
 * names from the session's resources, and item() reads that list by index. So count() has to come
 * first.
 */
#include "game/engine/core/data/EngineValueSelecters.h"

#include "game/logic/GameSession.h"

#include "resources/GameResources.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

std::shared_ptr<GlobalInventoryItemsPropertyValueSelecter> GlobalInventoryItemsPropertyValueSelecter::create(bool flag)
{
    return std::make_shared<GlobalInventoryItemsPropertyValueSelecter>(flag);
}

int32_t GlobalInventoryItemsPropertyValueSelecter::count() const
{
    names_.clear();
    logic::BaseGameSession* session = logic::current_game_session();
    if (!session || !session->resources())
        return 0;
    std::vector<ResourceDescription> descriptions;
    session->resources()->descriptions(descriptions);
    const std::string prefix = "inventory/";
    // For example, "inventory/tools/rope" gives "rope". Ids that share a last part give repeated
    // names.
    for (const ResourceDescription& d : descriptions)
        if (d.id.compare(0, prefix.size(), prefix) == 0)
            names_.push_back(d.id.substr(d.id.rfind('/') + 1));
    return static_cast<int32_t>(names_.size());
}

const char* GlobalInventoryItemsPropertyValueSelecter::item(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= names_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    // The pointer refers to the stored string, so it is valid only until the next count() clears
    // the list.
    return names_[static_cast<size_t>(index)].c_str();
}

} // namespace tovak::popcap_game::kr_engine
