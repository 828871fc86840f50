#pragma once
// The game's current voice: one play handle across scenes. A new voice cuts the previous one short
// with a fade-out when it is still playing.
#include <cstdint>
#include <functional>

namespace tovak::popcap_game::kr_engine {

class VoiceRegister {
public:
    using IsPlaying = std::function<bool(uint32_t handle)>;
    using FadeOut = std::function<void(uint32_t handle, bool stop, double step)>;

    VoiceRegister(); // over the sound layer
    VoiceRegister(IsPlaying is_playing, FadeOut fade_out);

    // A handle of 0 is never registered.
    void register_voice(uint32_t handle);
    // Stops the current voice at once when it still plays; there is none afterwards.
    void stop();
    uint32_t current() const { return current_; }

private:
    IsPlaying is_playing_;
    FadeOut fade_out_;
    uint32_t current_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
