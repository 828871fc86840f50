/*
 * Turns bus actions into hook calls: a cursor name passes through choose_pointer, adjust_pointer
 * and apply_pointer in turn, while pause and resume share one counter.
 */
#include "game/logic/ScreenSystemActions.h"

#include "game/logic/Constants.h"

namespace tovak::popcap_game::logic {

void ScreenSystemActions::connect(ActionDispatcher* bus)
{
    // Old handlers go before new ones are added, so connecting again does not leave two sets.
    connections_.reset();
    if (!bus)
        return;
    connections_ = std::make_unique<PacketActionRegistrator>(bus);
    connections_->add(ids::set_cursor, [this](const BaseAction& a) {
        apply_pointer(adjust_pointer(choose_pointer(static_cast<const SetCursorEvent&>(a).cursor)));
    });
    connections_->add(ids::pause, [this](const BaseAction&) { pause(); });
    connections_->add(ids::resume, [this](const BaseAction&) { resume(); });
}

ScreenSystemActions::Pointer ScreenSystemActions::choose_pointer(const std::string& name)
{
    if (name == "normal")
        return Pointer::arrow;
    if (name == "none")
        return Pointer::none;
    if (name == "hand")
        return Pointer::hand;
    return custom_pointer(name) ? Pointer::custom : Pointer::hand;
}

void ScreenSystemActions::pause()
{
    // Two pauses count 0, 1, 2 and only the first reaches pause_sounds.
    if (pauses_++ == 0)
        pause_sounds();
}

void ScreenSystemActions::resume()
{
    if (pauses_-- == 1)
        resume_sounds();
}

} // namespace tovak::popcap_game::logic
