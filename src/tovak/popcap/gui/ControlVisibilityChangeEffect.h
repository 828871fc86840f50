#pragma once
// The base of the effects that show and hide a control; the control drives it. An effect runs
// while `showing` or `hiding` is set and is_done answers false.
namespace Sexy {
class Graphics;
}

namespace tovak::popcap {

class Control;

class ControlVisibilityChangeEffect {
public:
    virtual ~ControlVisibilityChangeEffect() = default;
    virtual void draw(Sexy::Graphics& g) { (void)g; }
    virtual void update(float seconds) = 0;
    virtual bool draws_control() const { return false; } // the control's subtree is drawn as well
    virtual bool updates_control() const { return false; }
    virtual bool is_done() const = 0;
    virtual void prepare(bool showing) { (void)showing; }
    virtual void on_started() {}
    virtual void on_finished() {}

    bool is_running() const { return (showing || hiding) && !is_done(); }

    bool showing = false;
    bool hiding = false;
    Control* control = nullptr;
};

} // namespace tovak::popcap
