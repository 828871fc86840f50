#pragma once
// Private to platform/d3d9/: the software rasterizer of the fixed-function pipeline. The device
// hands it one draw call with its state resolved: texture levels as 0xAARRGGBB views, the target's
// storage, the matrices, viewport and scissor.
#include <cstdint>
#include <vector>

#include "d3d9/d3d9.h"

namespace d3d9::detail {

inline constexpr int32_t max_stages = 8;
inline constexpr int32_t max_levels = 16;
inline constexpr int32_t tss_count = 33;
inline constexpr int32_t samp_count = 14;
inline constexpr int32_t rs_count = 256;

// The runs of rows with the same texels of a surface's pixels: for each row, the first row of
// the run it lies in. Kept by the surface and worked out by row_runs() when a draw first asks for
// them after a change of the pixels (version: the surface's count of changes).
struct RowRuns {
    const uint64_t* version = nullptr;
    uint64_t built = ~0ull;
    std::vector<int32_t> first;
};

// One mip level as 0xAARRGGBB texels; or_mask is OR-ed into every texel (X8R8G8B8 storage);
// opaque: every texel reads with alpha 255 (a format without alpha); runs: the runs of equal rows
// of exactly these texels, or null where they are not kept (render targets, locked surfaces,
// decoded or partial views).
// (No member initializers: draw calls set up only the levels they use.)
struct TexLevelView {
    const uint32_t* texels;
    int32_t width, height;
    int32_t pitch; // in texels
    uint32_t or_mask;
    bool opaque;
    RowRuns* runs;
};

// The first row of each row's run of equal rows in the view's texels (height values), worked out
// once a change of the pixels; null where the view keeps no runs.
const int32_t* row_runs(const TexLevelView& l);

struct StageTexture {
    int32_t levels = 0; // 0: no texture on the stage
    TexLevelView level[max_levels];
};

struct DrawState {
    const DWORD* rs = nullptr;                 // rs_count render states
    const DWORD (*tss)[tss_count] = nullptr;   // per stage
    const DWORD (*samp)[samp_count] = nullptr; // per sampler
    StageTexture tex[max_stages];
    // The device's matrices as they are at the draw call (its texture matrices one per stage).
    const D3DMATRIX* world = nullptr;
    const D3DMATRIX* view = nullptr;
    const D3DMATRIX* projection = nullptr;
    const D3DMATRIX* texture = nullptr;
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    // Not 0: the same key as the draw call before means the same render, stage and sampler states,
    // the same textures on the stages, viewport, scissor rectangle and target.
    uint64_t setup_key = 0;
};

// A clear of a render target put off until its pixels are next read or written: a frame cleared
// and then covered by its background writes its pixels once. A draw that writes every pixel of a
// rectangle takes that rectangle out of the clear, which stays put off as the few rectangles left
// (a picture drawn in pieces covers it piece by piece); anything else that reads or writes the
// pixels writes what is left of the clear first.
struct DeferredFill {
    static constexpr int32_t most = 4;
    RECT rects[most]{}; // apart from one another
    int32_t count = 0;
    uint32_t value = 0; // in the target's format
};

struct TargetView {
    uint8_t* bits = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // The target's clear put off (the rasterizer's view of a target only; null elsewhere).
    DeferredFill* deferred = nullptr;
};

// Fills r (inside the target) with value, in the target's format.
void fill_target(const TargetView& target, const RECT& r, uint32_t value);

// Puts off a fill of r (inside the target) with value until the pixels are next needed; what was
// put off before and r leaves is written first.
void defer_fill(const TargetView& target, const RECT& r, uint32_t value);

// Writes the target's clear put off, if one waits; but where a draw about to be made writes every
// pixel of covered whatever it held, only takes covered out of it (and writes what is left only
// where that is more rectangles than it keeps).
void settle_deferred(const TargetView& target, const RECT* covered = nullptr);

// Vertex stride and layout checks of an FVF: the bytes one vertex needs, 0 for an FVF the
// rasterizer cannot read (no position, or position type unknown).
uint32_t fvf_size(DWORD fvf);

// Draws vertex_count vertices (already checked against the primitive count and the storage) of
// the given type. Everything outside the target, the viewport and the scissor rectangle is cut.
void rasterize(const DrawState& state, const TargetView& target, D3DPRIMITIVETYPE type, const uint8_t* vertices,
               uint32_t vertex_count, uint32_t stride, DWORD fvf);

// Whether magnified (or less than twice minified) linear spans and linear stretches share each
// texture row's mix among the screen rows that sample it (the default) or sample pixel by pixel;
// the same bytes either way, for tests to compare.
void set_row_mixes(bool on);

// Whether spans take the shortcuts of common cases (point samples of clamped coordinates stepped in
// place, selections without copies, products by the span kernels) or the general per-pixel loops;
// the same bytes either way, for tests to compare.
void set_span_shortcuts(bool on);

// Copies src_rect of one surface into dst_rect of another with point or linear filtering (the
// StretchRect sampling rule); both rectangles are inside their surfaces and not empty.
void stretch(const TexLevelView& src, const RECT& src_rect, const TargetView& dst, const RECT& dst_rect, bool linear);

} // namespace d3d9::detail
