#pragma once
// The repeat of a held scroll arrow: one step at the press, then, while the arrow stays down, the step
// of the press again after the first delay and a fresh step right after it, and so on every interval.
namespace tovak::popcap {

class ArrowRepeat {
public:
    // held: an arrow is down this frame, stepping (x, y); scroll(x, y) is called for every step due.
    template <class Scroll>
    void update(float seconds, bool held, int x, int y, float first_delay, float interval, Scroll&& scroll)
    {
        bool first = true, released = false;
        if (timer_ > 0) {
            if (held) {
                timer_ -= seconds;
                if (timer_ <= 0) {
                    timer_ = 0;
                    scroll(pending_x_, pending_y_);
                    first = false;
                    pending_x_ = pending_y_ = 0;
                }
            } else {
                timer_ = 0;
                pending_x_ = pending_y_ = 0;
                released = true;
            }
        }
        if (timer_ == 0 && !released && held) {
            pending_x_ = x;
            pending_y_ = y;
            timer_ = first ? first_delay : interval;
            scroll(x, y);
        }
    }

private:
    float timer_ = 0;
    int pending_x_ = 0, pending_y_ = 0;
};

} // namespace tovak::popcap
