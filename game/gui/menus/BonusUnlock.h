#pragma once
// The bonus game and the bonus content open once the player has finished the story: two flags of
// the current player's profile, set by the main menu when "scenario_complete" fires. Without a
// session or a current player nothing is set and every test is false.
#include <string>

namespace tovak::popcap_game::kr_engine {

extern const std::string bonus_game_unlocked_flag;    // "bonus_game_unlocked"
extern const std::string bonus_content_unlocked_flag; // "bonus_content_unlocked"

// Exact, case-sensitive look-up in the current player's flags.
bool player_has_flag(const std::string& name);
void unlock_bonus_game();
void unlock_bonus_content();
bool bonus_game_unlocked();
bool bonus_content_unlocked();

} // namespace tovak::popcap_game::kr_engine
