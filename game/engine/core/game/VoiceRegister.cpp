/*
 * Keeps one sound handle as the current voice and fades out its predecessor through two
 * replaceable functions, which default to the sound layer.
 */
#include "game/engine/core/game/VoiceRegister.h"

#include "resources/SoundPlayback.h"

namespace tovak::popcap_game::kr_engine {

VoiceRegister::VoiceRegister()
    : VoiceRegister([](uint32_t handle) { return popcap::is_sound_playing(handle); },
                    [](uint32_t handle, bool stop, double step) { popcap::adjust_sound(handle, stop, step); })
{}

VoiceRegister::VoiceRegister(IsPlaying is_playing, FadeOut fade_out)
    : is_playing_(std::move(is_playing)), fade_out_(std::move(fade_out))
{}

void VoiceRegister::register_voice(uint32_t handle)
{
    if (handle == 0)
        return;
    // The old voice is asked first, as its handle may outlast the sound; its fade runs on after
    // the new handle takes over.
    if (current_ != 0 && is_playing_(current_))
        fade_out_(current_, true, 0.02);
    current_ = handle;
}

void VoiceRegister::stop()
{
    if (current_ != 0 && is_playing_(current_))
        fade_out_(current_, true, 1.0); // the whole volume in one step
    current_ = 0;
}

} // namespace tovak::popcap_game::kr_engine
