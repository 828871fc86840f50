/*
 * Each call locks the weak pointer anew and works on the control only if that succeeds. The
 * temporary shared pointer keeps the control alive until the call ends, even if its last other
 * owner lets go meanwhile.
 */
#include "game/scripting/LuaControlWrapper.h"

#include "tovak/Math.h"
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap_game {

namespace {

ScriptPosition float_point(const math::Point2<int>& p)
{
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

} // namespace

void LuaControlWrapper::enable()
{
    if (auto c = control_.lock())
        c->set_enabled(true);
}

void LuaControlWrapper::disable()
{
    if (auto c = control_.lock())
        c->disable();
}

void LuaControlWrapper::show()
{
    if (auto c = control_.lock())
        c->set_visible(true);
}

void LuaControlWrapper::hide()
{
    if (auto c = control_.lock())
        c->hide();
}

void LuaControlWrapper::set_position(const ScriptPosition& p)
{
    // Script positions are floats, control positions whole pixels: (10.5, -2.5) is set as (11,
    // -3), so position() may answer other numbers than were set.
    if (auto c = control_.lock())
        c->set_position({math::round_to_int(p.x()), math::round_to_int(p.y())});
}

ScriptPosition LuaControlWrapper::position() const
{
    auto c = control_.lock();
    // A control really placed at (0, 0) gives the same answer as one that is gone; valid() tells
    // them apart.
    return c ? float_point(c->position()) : ScriptPosition(0, 0);
}

ScriptPosition LuaControlWrapper::absolute_position() const
{
    auto c = control_.lock();
    return c ? float_point(c->absolute_position()) : ScriptPosition(0, 0);
}

ScriptDimensions LuaControlWrapper::dimensions() const
{
    auto c = control_.lock();
    return c ? c->dimensions() : ScriptDimensions(0, 0);
}

bool LuaControlWrapper::visible() const
{
    auto c = control_.lock();
    return c && c->is_visible();
}

} // namespace tovak::popcap_game
