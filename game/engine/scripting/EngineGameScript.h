#pragma once
// The free functions of the game's script registration that reach the platform: the cursor moves
// through the window's pointer warp, or through a mover installed in its place (tests record it).
#include "tovak/Point2.h"

#include <functional>

namespace tovak::popcap_game::kr_engine {

using CursorMover = std::function<void(const math::Point2<int>& point)>;
CursorMover set_cursor_mover(CursorMover mover);

// "set_cursor_position": nothing while the last input came from touch; otherwise each coordinate
// gets 0.5 added and is truncated toward zero, the widget manager maps the point into its area, and
// the pointer moves there.
void set_cursor_position(const math::Point2<float>& point);

} // namespace tovak::popcap_game::kr_engine
