#pragma once
// The one lock of the game logic. The action bus, the object tree and the saved games are used by
// the main thread and by the workers of a threaded scene change and of the scene preparers; each of
// their operations holds this lock. It is re-entrant, so a handler may fire, connect or change the
// tree from inside a dispatch.
#include <mutex>

namespace tovak::popcap_game::logic {

std::recursive_mutex& game_logic_mutex();

using GameLogicLock = std::lock_guard<std::recursive_mutex>;

} // namespace tovak::popcap_game::logic
