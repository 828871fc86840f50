#pragma once
// The game layer's part of the program's start-up.
#include "game/logic/GameSession.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game::kr_engine {

// What the game layer gives the rest of the program from start-up on: the usage-statistics poster
// (difficulty, skipable-block and survey events reach the statistics client), the saved game's
// statistics and ignores blocks, and, once per run, the action-name providers of the property
// editor's action list. Removing takes the poster and the blocks away again.
void install_game_layer_services();
void remove_game_layer_services();

// The game's music over the application's music output, its sets read from
// "root/common/music/<set>" of the common skin; none without an application or music output.
std::unique_ptr<MusicManager> make_game_music();

// The blocks a saved game holds after the game: the statistics client's state of the game, then
// the group resource manager's ignore lists (an empty block while there is no manager).
SavedGameExtras statistics_and_ignores_blocks();

// The scripts' part of the start-up: the script state with the base script classes, then every
// script module of the packages' "lua", "lua/main.lua" first. In design mode a failed module asks
// whether to terminate (`script_error_prompt`: false when the developer answers Yes, which ends the
// run with false); otherwise it is logged and passed over.
void make_script_state();
bool run_first_script();
bool script_error_prompt(const std::string& module);
// The game's own script classes, registered by make_script_state right after the base classes;
// the layer that defines them sets it (an empty one removes it).
std::function<void()> set_game_script_registration(std::function<void()> registration);

} // namespace tovak::popcap_game::kr_engine
