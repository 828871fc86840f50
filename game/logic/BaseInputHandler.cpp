/*
 * Registers and unregisters an input handler through dispatched actions, and passes a cursor
 * position on to mouse_move when it differs from the last delivered one.
 */
#include "game/logic/BaseInputHandler.h"

#include "game/logic/Actions.h"
#include "game/logic/Constants.h"

namespace tovak::popcap_game::logic {

void BaseInputHandler::attach() { actions_dispatcher().dispatch(InputHandlerAction(ids::attach_input_handler, this)); }

void BaseInputHandler::detach() { actions_dispatcher().dispatch(InputHandlerAction(ids::detach_input_handler, this)); }

void BaseInputHandler::set_cursor_position(const math::Point2<int>& position, bool handled)
{
    current_position_ = position;
    if (current_position_ == delivered_position_)
        return;
    mouse_move(handled);
    // Recorded after mouse_move, so during that call delivered_position() still gives the previous
    // position.
    delivered_position_ = current_position_;
}

} // namespace tovak::popcap_game::logic
