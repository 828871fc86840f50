/*
 * Engine input reaches the game scripts through these free functions. Mouse, touch, bot and hint
 * calls walk the entries through one shared template, which tests each entry with takes_part()
 * just before calling its script. The key calls go to LuaGameScripts, whose own loops apply the
 * same test. No state is kept here.
 */
#include "game/scripting/GameScriptEvents.h"

#include "game/scripting/LuaGameScripts.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The answer of call decides the walk: true ends it and becomes the result, false moves on to the
// next entry. With no entry taking part the result is false.
template <class Call>
bool each_taking_part(LuaGameScripts& scripts, Call call)
{
    for (const auto& [name, entry] : scripts.entries())
        if (takes_part(entry))
            if (call(*entry.script))
                return true;
    return false;
}

math::Point2<float> to_float(const math::Point2<int>& p) { return {float(p.x()), float(p.y())}; }

} // namespace

void scripts_mouse_move(LuaGameScripts& scripts)
{
    // The comma operator drops whatever the handler gives and answers false, so one script cannot
    // keep the event from those after it.
    each_taking_part(scripts, [](GameScript& s) { return s.on_mouse_move(), false; });
}

void scripts_mouse_down(LuaGameScripts& scripts)
{
    each_taking_part(scripts, [](GameScript& s) { return s.on_lb_down(), false; });
}

void scripts_mouse_up(LuaGameScripts& scripts)
{
    each_taking_part(scripts, [](GameScript& s) { return s.on_lb_up(), false; });
}

void scripts_touch_down(LuaGameScripts& scripts, int contact, const math::Point2<int>& position)
{
    each_taking_part(scripts, [&](GameScript& s) { return s.on_touch_down(contact, to_float(position)), false; });
}

void scripts_touch_move(LuaGameScripts& scripts, int contact, const math::Point2<int>& position)
{
    each_taking_part(scripts, [&](GameScript& s) { return s.on_touch_move(contact, to_float(position)), false; });
}

void scripts_touch_up(LuaGameScripts& scripts, int contact, const math::Point2<int>& position)
{
    each_taking_part(scripts, [&](GameScript& s) { return s.on_touch_up(contact, to_float(position)), false; });
}

void scripts_key_down(LuaGameScripts& scripts, int key) { scripts.on_key_down(key); }

void scripts_key_up(LuaGameScripts& scripts, int key) { scripts.on_key_up(key); }

bool scripts_bot_step(LuaGameScripts& scripts)
{
    // Here the script's own answer is passed on, so scripts later in name order are not asked once
    // one has answered true.
    return each_taking_part(scripts, [](GameScript& s) { return s.on_bot_step(); });
}

bool scripts_hint_step(LuaGameScripts& scripts)
{
    return each_taking_part(scripts, [](GameScript& s) { return s.on_hint_step(); });
}

} // namespace tovak::popcap_game::kr_engine
