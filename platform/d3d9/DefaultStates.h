#pragma once
// The documented initial value of every render, texture-stage and sampler state.
#include <cstddef>
#include <cstdint>

#include "d3d9/d3d9types.h"

namespace d3d9 {

// Fills states[0..count) (indexed by D3DRENDERSTATETYPE); Z testing starts on only with an
// automatic depth buffer.
void default_render_states(DWORD* states, size_t count, bool auto_depth);
// Fills one stage's states[0..count) (indexed by D3DTEXTURESTAGESTATETYPE).
void default_stage_states(DWORD* states, size_t count, uint32_t stage);
// Fills one sampler's states[0..count) (indexed by D3DSAMPLERSTATETYPE).
void default_sampler_states(DWORD* states, size_t count);

} // namespace d3d9
