// The SDL2 audio backend: opens the default output at 44100 Hz 16-bit stereo and fills it from the
// mixer in SDL's callback. With SDL's dummy driver the callback still runs, silently.
#include <SDL.h>

#include "dsound/Backend_local.h"

namespace dsound::detail {
namespace {

struct SdlState {
    SDL_AudioDeviceID id = 0;
    Device* device = nullptr;
};

void SDLCALL fill(void* user, Uint8* stream, int len)
{
    auto* state = static_cast<SdlState*>(user);
    state->device->render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

bool open_sdl(Device& device, void** out)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    auto* state = new SdlState;
    state->device = &device;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(MIX_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = state;
    SDL_AudioSpec have{};
    state->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (state->id == 0) {
        delete state;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(state->id, 0);
    *out = state;
    return true;
}

void close_sdl(void* s)
{
    auto* state = static_cast<SdlState*>(s);
    if (!state)
        return;
    SDL_CloseAudioDevice(state->id);
    delete state;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

const BackendOps sdl_backend = {"sdl", open_sdl, close_sdl};

} // namespace dsound::detail
