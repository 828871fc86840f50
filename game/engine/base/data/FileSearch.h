#pragma once
// File searches through the mounted packages (or the disk)
// and the lower-casing of found names.
#include "paklib/PakInterfaceBase.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

// The entries of a search, in the order it returns them; none when nothing matches.
std::vector<paklib::FindData> find_files(const std::string& pattern);
std::string lower_case(std::string text); // by the global locale

} // namespace tovak::popcap_game::kr_engine
