#pragma once
// Splits a ";"-separated list of the data files into its trimmed parts.
#include <string>
#include <vector>

namespace tovak::popcap_game {

// Every part before a ";" is kept, also an empty one; the part after the last ";" only when
// something other than blanks (codes up to 32) is left. An empty text gives no part.
void split_list(std::vector<std::string>& out, const std::string& text);

} // namespace tovak::popcap_game
