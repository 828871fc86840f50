#pragma once
// The engine's input and step requests handed to every running game script: an entry takes part
// when it is created and started and its script has not asked to be removed; entries are visited in
// name order. The input calls visit every entry; the step requests stop at the first script that answers
// true.
#include "tovak/Point2.h"

namespace tovak::popcap_game::kr_engine {

class LuaGameScripts;

void scripts_mouse_move(LuaGameScripts& scripts);
void scripts_mouse_down(LuaGameScripts& scripts);
void scripts_mouse_up(LuaGameScripts& scripts);
void scripts_touch_down(LuaGameScripts& scripts, int contact, const math::Point2<int>& position);
void scripts_touch_move(LuaGameScripts& scripts, int contact, const math::Point2<int>& position);
void scripts_touch_up(LuaGameScripts& scripts, int contact, const math::Point2<int>& position);
void scripts_key_down(LuaGameScripts& scripts, int key);
void scripts_key_up(LuaGameScripts& scripts, int key);
bool scripts_bot_step(LuaGameScripts& scripts);
bool scripts_hint_step(LuaGameScripts& scripts);

} // namespace tovak::popcap_game::kr_engine
