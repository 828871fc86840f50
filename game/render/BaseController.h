#pragma once
// Something that changes one property of one object a little at every step until it finishes; its
// controller list drops it at the list's next update once finished.
namespace tovak::popcap_game {

class BaseController {
public:
    BaseController() = default;
    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;
    virtual ~BaseController() = default;

    virtual void step(float dt) = 0; // dt in seconds

    void finish() { finished_ = true; }
    bool is_finished() const { return finished_; }
    void do_step(float dt) { step(dt); }

private:
    bool finished_ = false;
};

} // namespace tovak::popcap_game
