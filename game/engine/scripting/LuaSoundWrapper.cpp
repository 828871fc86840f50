/*
 * Keeps hold of at most one sound per wrapper through handle_: play fills it, while stop, fade_out
 * and the destructor give it up. Starting goes through the player hook when one is set, else
 * through play_named_sound.
 */
#include "game/engine/scripting/LuaSoundWrapper.h"

#include "game/engine/util/EngineNames.h"
#include "game/scripting/TextUtilities.h"
#include "resources/SoundPlayback.h"
#include "tovak/HookSlot.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

constinit tovak::HookSlot<LuaSoundWrapper::Player> player;

} // namespace

LuaSoundWrapper::Player LuaSoundWrapper::set_player(Player p) { return player.set(std::move(p)); }

void LuaSoundWrapper::play(bool looped)
{
    if (handle_ != 0) {
        popcap::stop_sound(handle_);
        handle_ = 0;
    }
    // The old sound has been stopped by now, so play without a scene leaves silence and handle_ at
    // 0.
    if (!scene_)
        return;
    const bool voice = starts_with(name_, "voice_");
    handle_ = player() ? player()(name_, *scene_, looped, voice) : play_named_sound(name_, *scene_, looped, voice);
}

void LuaSoundWrapper::stop()
{
    if (handle_ == 0)
        return;
    popcap::stop_sound(handle_);
    handle_ = 0;
}

void LuaSoundWrapper::fade_out(double speed)
{
    if (handle_ == 0)
        return;
    popcap::adjust_sound(handle_, true, speed);
    // With the handle forgotten, a later stop or the destructor cannot cut the fade short.
    handle_ = 0;
}

void LuaSoundWrapper::set_volume(int percent)
{
    if (handle_ != 0)
        popcap::set_sound_level(handle_, std::clamp(percent, 0, 100) / 100.0);
}

int LuaSoundWrapper::volume() const
{
    // Adding 0.5 before the cast rounds: a level of 0.29 may give 28.999... and still reads 29.
    return handle_ == 0 ? -1 : static_cast<int>(popcap::sound_level(handle_) * 100 + 0.5);
}

double LuaSoundWrapper::length() const { return scene_ ? named_sound_length(name_, *scene_) : 0.0; }

bool LuaSoundWrapper::playing() const { return handle_ != 0 && popcap::is_sound_playing(handle_); }

} // namespace tovak::popcap_game::kr_engine
