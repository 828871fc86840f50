#pragma once
// The game screen system's answers to the pointer and pause actions of the game layer: "set_cursor"
// picks the pointer ("normal" the arrow, "none" no pointer, "hand" the hand, compared exactly; any
// other name a custom pointer, the hand when there is none), and "pause" / "resume" are counted, so
// that the first pause pauses the sounds and the resume back to none resumes them. The screen
// system derives from this and fills in the hooks.
#include "game/logic/Actions.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::logic {

class ScreenSystemActions {
public:
    enum class Pointer { arrow, hand, none, custom };

    ScreenSystemActions() = default;
    virtual ~ScreenSystemActions() = default;
    ScreenSystemActions(const ScreenSystemActions&) = delete;
    ScreenSystemActions& operator=(const ScreenSystemActions&) = delete;

    // Connects the three actions on the session's bus; null disconnects.
    void connect(ActionDispatcher* bus);

    // The pointer for a name, through the custom-pointer hook for other names.
    Pointer choose_pointer(const std::string& name);
    void pause();
    void resume();
    int pause_count() const { return pauses_; }

protected:
    // Whether the screen system has a custom pointer of that name (and has made it current).
    virtual bool custom_pointer(const std::string& name)
    {
        (void)name;
        return false;
    }
    // The chosen kind before it is applied; unchanged here.
    virtual Pointer adjust_pointer(Pointer pointer) { return pointer; }
    virtual void apply_pointer(Pointer pointer) { (void)pointer; }
    virtual void pause_sounds() {}
    virtual void resume_sounds() {}

private:
    std::unique_ptr<PacketActionRegistrator> connections_;
    int pauses_ = 0;
};

} // namespace tovak::popcap_game::logic
