#pragma once
// A channel of a sound decoded whole: its buffer duplicates the loaded one.
#include "media/DSoundChannel.h"

namespace Sexy {

class DSoundInstance : public DSoundChannel {
public:
    using DSoundChannel::DSoundChannel;

    bool play(bool looping, bool auto_release) override;
    bool resume() override;
    void set_position(double seconds) override;

private:
    bool looping_ = false;
};

} // namespace Sexy
