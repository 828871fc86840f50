#pragma once
// The publisher settings of "publisher/app.xml": platform, edition, bonus and guide switches and
// the more-games list. Read once; keys missing from the file are written back with their defaults.
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap_game::kr_engine {

using MoreGames = std::vector<std::pair<std::string, std::string>>; // (name, link)

std::string publisher_platform();
std::string publisher_platform_resolution();
bool publisher_users_shared_config();
std::string publisher_edition();
bool publisher_bonus_game_enabled();
bool publisher_bonus_content_enabled();
bool publisher_guide_enabled();
const MoreGames* publisher_more_games(); // null when the list is empty

// Reads the settings from a file of the given path anew (start-up reads "publisher/app.xml" at the
// first accessor call; tests read their own files).
void read_publisher_settings(const std::string& path);

} // namespace tovak::popcap_game::kr_engine
