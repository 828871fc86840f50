// A second file holding its own copies of the game layer's ids, for the test beside it.
#include "game/logic/Constants.h"

namespace action_ids_other_file {

tovak::popcap_game::logic::ActionId attach_control() { return tovak::popcap_game::ids::attach_control; }
tovak::popcap_game::logic::ActionId survey_screen_pushing() { return tovak::popcap_game::ids::survey_screen_pushing; }

} // namespace action_ids_other_file
