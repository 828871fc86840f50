#include "game/engine/scripting/LuaSoundWrapper.h"

#include "game/engine/core/data/EngineServices.h"
#include "game/engine/util/EngineNames.h"
#include "resources/SoundPlayback.h"

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr double fade_speed = 0.02;
}

void LuaSoundWrapper::play(bool looped)
{
    if (handle_ != 0)
        popcap::stop_sound(handle_);
    handle_ = scene_ ? play_named_sound(name_, *scene_, looped) : 0;
}

void LuaSoundWrapper::stop()
{
    if (handle_ != 0 && popcap::is_sound_playing(handle_))
        popcap::adjust_sound(handle_, true, fade_speed);
    handle_ = 0;
}

bool LuaSoundWrapper::is_playing() const { return handle_ != 0 && popcap::is_sound_playing(handle_); }

} // namespace tovak::popcap_game::kr_engine
