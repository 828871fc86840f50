/*
 * Offers the catalogue's font ids to the property editor as an indexed list, through one shared
 * instance. Only count fills the list, so it has to run before item, which throws for every index
 * while the list is empty. The catalogue is held weakly, so the selecter does not keep it alive.
 */
#include "resources/FontsPropertyValueSelecter.h"

#include "resources/GameResources.h"

#include <stdexcept>

namespace tovak::popcap_game {

namespace {
std::shared_ptr<FontsPropertyValueSelecter>& slot()
{
    // Holds null until create runs; a later create replaces the instance.
    static std::shared_ptr<FontsPropertyValueSelecter> selecter;
    return selecter;
}
} // namespace

void FontsPropertyValueSelecter::create(const std::shared_ptr<GameResources>& resources)
{
    slot() = std::make_shared<FontsPropertyValueSelecter>(resources);
}

std::shared_ptr<FontsPropertyValueSelecter> FontsPropertyValueSelecter::instance() { return slot(); }

int32_t FontsPropertyValueSelecter::count() const
{
    // Once filled, the list is not read again, so fonts catalogued later do not appear; while it
    // is empty, each call tries anew.
    if (ids_.empty())
        if (std::shared_ptr<GameResources> resources = resources_.lock()) {
            // Fonts of every folder of the catalogue: the gui's, the fonts', then the sounds'.
            std::vector<ResourceDescription> all;
            resources->descriptions(all);
            for (const ResourceDescription& d : all)
                if (d.kind == ResourceKind::font)
                    ids_.push_back(d.id);
        }
    return static_cast<int32_t>(ids_.size());
}

const char* FontsPropertyValueSelecter::item(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= ids_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return ids_[static_cast<size_t>(index)].c_str();
}

} // namespace tovak::popcap_game
