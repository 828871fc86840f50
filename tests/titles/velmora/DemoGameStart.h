#pragma once
// The tests' start of a new demo game as the main menu makes it, without the menu: the in-game screen is pushed, the game of the level set is made with its start
// scene ("debug/@start_level" when set, else the scenario's first scene), the groups "game" and
// "common_resources" are queued and their loading started, the game is attached to the session with "game" as the current
// group, and loading runs until the window's host reports it finished; then "new_game_started" is
// fired and the statistics count a new game. A session without a player gets the last one (or the
// first of the list, or a new "Player"). `prepare`, when given, sees the game before it is attached
// (to add game objects the engine's game does not make).
#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::gui {
class GameScreenSystem;
}

namespace tovak::popcap_game::kr_engine {
class KestrelRoadGame;
}

namespace tovak::popcap_game::velmora {

// The game started on the system's session, empty when the session is not the engine's or the
// level set does not load. The game is the sibling title's unless one is given (the title's, as
// its main menu makes it); `prepare` sees it before it is attached.
std::shared_ptr<logic::BaseGame> start_demo_game(gui::GameScreenSystem& system, const std::string& level_set,
                                                 std::shared_ptr<kr_engine::KestrelRoadGame> game = nullptr,
                                                 const std::function<void(logic::BaseGame&)>& prepare = {});

} // namespace tovak::popcap_game::velmora
