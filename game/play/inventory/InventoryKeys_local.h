#pragma once
// The record keys the inventory's actions carry, the names of a "; " list, and two small helpers of
// the panels' input, for the inventory's own sources.
#include "resources/SplitList.h"
#include "tovak/BasicStrDup.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Events.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine::inventory_keys {

inline const BasicStrDup key_name(std::string("name"));
inline const BasicStrDup key_instantly(std::string("instantly"));
inline const BasicStrDup key_just_select(std::string("just_select"));
inline const BasicStrDup key_drag(std::string("drag"));
inline const BasicStrDup key_takeable(std::string("takeable"));
inline const BasicStrDup key_state(std::string("state"));
inline const BasicStrDup key_time(std::string("time"));
inline const BasicStrDup key_mode(std::string("mode"));

// The list's names, empty ones left out.
inline std::vector<std::string> names_of(const std::string& list)
{
    std::vector<std::string> names;
    split_list(names, list);
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

inline math::Point2<int> minus(const math::Point2<int>& a, const math::Point2<int>& b)
{
    return {a.x() - b.x(), a.y() - b.y()};
}

// The control that handled the event (the dispatch stores its address), or null.
inline const popcap::Control* handler_of(const popcap::events::Event& e)
{
    return reinterpret_cast<const popcap::Control*>(e.handled());
}

} // namespace tovak::popcap_game::kr_engine::inventory_keys
