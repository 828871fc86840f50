#pragma once
// The base of the objects that turn a scene's pointer, touch and key input into game actions. A
// handler is a scene object: its scene owns, attaches and saves it. While attached it is in the
// in-game screen's list of input handlers (it announces itself with "attach_input_handler"), and the
// screen forwards every input event to it through the operations below.
#include "game/logic/ObjectTree.h"

#include "tovak/Point2.h"

namespace tovak::popcap_game::logic {

class BaseInputHandler : public BaseSceneObject {
public:
    void save(io::OStream& out) const override = 0;
    void load(io::IStream& in) override = 0;
    // Fire "attach_input_handler" / "detach_input_handler" with this handler; a derived class that
    // overrides them calls these.
    void attach() override;
    void detach() override;

    // The mouse operations read the position from current_position().
    virtual void mouse_move(bool handled) = 0;
    virtual void mouse_down(bool handled) = 0;
    virtual void mouse_up(bool handled) = 0;
    virtual void touch_down(int id, math::Point2<int>& position, bool handled, bool primary)
    {
        (void)id, (void)position, (void)handled, (void)primary;
    }
    virtual void touch_move(int id, math::Point2<int>& position, bool handled)
    {
        (void)id, (void)position, (void)handled;
    }
    virtual void touch_up(int id, math::Point2<int>& position, bool handled)
    {
        (void)id, (void)position, (void)handled;
    }
    virtual void key_down(int key) { (void)key; }
    virtual void key_up(int key) { (void)key; }

    // Stores the position; when it differs from the one last delivered, calls mouse_move.
    void set_cursor_position(const math::Point2<int>& position, bool handled);
    const math::Point2<int>& current_position() const { return current_position_; }
    const math::Point2<int>& delivered_position() const { return delivered_position_; }

private:
    math::Point2<int> current_position_{0, 0};
    math::Point2<int> delivered_position_{-1, -1}; // never delivered
};

} // namespace tovak::popcap_game::logic
