#pragma once
// What the engine's scene asks of the engine's game that owns it, without the game's headers: the
// game's current voice and its objects' static data cache. Nothing happens, or null is answered,
// when the scene's owner is not the engine's game.
#include <cstdint>

namespace tovak::popcap_game::logic {
class BaseGame;
class BaseScene;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class VoiceRegister;

VoiceRegister* voices_of(logic::BaseGame* game);
// The scene gets its record in the cache unless it has one.
void ensure_static_data(logic::BaseGame* game, const logic::BaseScene& scene);

} // namespace tovak::popcap_game::kr_engine
