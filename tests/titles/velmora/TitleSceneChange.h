#pragma once
// The request that the level data's "change_scene" action makes, as the title's tests send it
// through a session: the game goes to the named scene and keeps the one it leaves (no new start).
// Both the in-game and the menu fixtures send their games on with it.
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "resources/NamedProperties.h"

#include <string>

namespace titletest {

inline tovak::popcap_game::NamedProperties scene_change_request(const std::string& name)
{
    tovak::popcap_game::NamedProperties change{tovak::BasicStrDup("change_scene")};
    change.set_text(tovak::BasicStrDup("name"), name);
    change.set_text(tovak::BasicStrDup("start_new"), "false");
    return change;
}

inline void request_scene_change(tovak::popcap_game::logic::BaseGameSession& session, const std::string& name)
{
    session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(scene_change_request(name)));
}

} // namespace titletest
