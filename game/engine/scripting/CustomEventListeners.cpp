/*
 * Keeps pointers to name sets owned elsewhere and searches them at each query, so later changes to
 * a shown set count at once. A pointer must be non-null and be withdrawn before its set is
 * destroyed; showing it twice still keeps one entry.
 */
#include "game/engine/scripting/CustomEventListeners.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

std::set<const std::set<std::string>*>& shown_sets()
{
    static std::set<const std::set<std::string>*> sets;
    return sets;
}

} // namespace

void show_custom_event_names(const std::set<std::string>* names) { shown_sets().insert(names); }

void withdraw_custom_event_names(const std::set<std::string>* names) { shown_sets().erase(names); }

bool custom_event_listened(const std::string& name)
{
    const auto& sets = shown_sets();
    return std::any_of(sets.begin(), sets.end(), [&](const auto* names) { return names->count(name) != 0; });
}

} // namespace tovak::popcap_game::kr_engine
