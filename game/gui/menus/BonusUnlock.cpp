/*
 * Keeps two unlock states as named flags on the current player's profile, with each setter and its
 * matching test sharing one name constant so they cannot drift apart.
 */
#include "game/gui/menus/BonusUnlock.h"

#include "game/gui/menus/PlayerProfiles.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"

namespace tovak::popcap_game::kr_engine {

const std::string bonus_game_unlocked_flag = "bonus_game_unlocked";
const std::string bonus_content_unlocked_flag = "bonus_content_unlocked";

bool player_has_flag(const std::string& name)
{
    logic::BaseGameSession* session = logic::current_game_session();
    // A missing session gives a null user here, so the one test below covers both cases.
    const std::shared_ptr<logic::User> user = session ? session->user() : nullptr;
    return user && user->has_flag(name);
}

void unlock_bonus_game() { set_player_flag(bonus_game_unlocked_flag); }
void unlock_bonus_content() { set_player_flag(bonus_content_unlocked_flag); }
bool bonus_game_unlocked() { return player_has_flag(bonus_game_unlocked_flag); }
bool bonus_content_unlocked() { return player_has_flag(bonus_content_unlocked_flag); }

} // namespace tovak::popcap_game::kr_engine
