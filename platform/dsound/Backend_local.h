#pragma once
// The output backends of the DirectSound stand-in, one table in their order of preference.
#include "dsound/DSound.h"

namespace dsound::detail {

struct BackendOps {
    const char* name;
    bool (*open)(Device& device, void** state); // starts output that calls Device::render
    void (*close)(void* state);
};

// SDL2 audio output (DSoundSdl.cpp): only moves the mixed bytes to the device.
extern const BackendOps sdl_backend;

} // namespace dsound::detail
