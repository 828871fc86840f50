#pragma once
// The player-profile helpers the menu screens share: a player's name as text and back, and the
// current player's flags.
#include <string>

namespace tovak::popcap_game::kr_engine {

// A player's name (UTF-16, as the player list keeps it) as wide text, and UTF-8 text as a name.
std::wstring player_name_text(const std::u16string& name);
std::u16string player_name_of(const std::string& utf8);

// Adds the flag to the current player's flags and, when it is new, has the session write the
// profile; nothing without a player.
void set_player_flag(const std::string& name);

} // namespace tovak::popcap_game::kr_engine
