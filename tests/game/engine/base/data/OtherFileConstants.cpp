// A second file with its own copies of the engine's constants.
#include "game/engine/base/data/EngineConstants.h"

namespace enginetest {

// Returns a reference, not a copy, so the caller gets the very object that this source file sees.
const tovak::popcap_game::logic::ActionId& other_file_custom_action() { return tovak::popcap_game::ids::custom_action; }
const tovak::popcap_game::logic::ActionId& other_file_attach_scene() { return tovak::popcap_game::ids::attach_scene; }
const tovak::popcap_game::logic::ActionId& other_file_pause() { return tovak::popcap_game::ids::pause; }
const std::string& other_file_normal_cursor() { return tovak::popcap_game::ids::normal_cursor; }

tovak::popcap_game::logic::ActionId other_file_intern(const std::string& name)
{
    // Constructs the id in this source file, so a caller can compare it with one made from the
    // same name elsewhere.
    return tovak::popcap_game::logic::ActionId(name);
}

} // namespace enginetest
