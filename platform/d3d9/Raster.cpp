// The rasterizer's entry points: a draw call through the stages of RasterStages_local.h (vertex
// fetch and transform, clipping, coverage, attribute planes, sampling, combination, blend and
// store), and the StretchRect copy between surfaces.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "d3d9/Formats_local.h"
#include "d3d9/RasterKernels.h"
#include "d3d9/RasterStages_local.h"
#include "d3d9/Raster_local.h"
#include "pixels/PixelKernels.h"

namespace d3d9::detail {

namespace raster {

std::atomic<bool> row_mixes_on{true};
std::atomic<bool> shortcuts_on{true};

} // namespace raster

using raster::decode_fvf;
using raster::Layout;
using raster::pick_sampler;
using raster::Raster;
using raster::row_mixes_on;
using raster::SampleFn;
using raster::SampleJob;
using raster::shortcuts_on;

void set_row_mixes(bool on) { row_mixes_on.store(on, std::memory_order_relaxed); }

void set_span_shortcuts(bool on) { shortcuts_on.store(on, std::memory_order_relaxed); }

namespace {

// The layout of an FVF (size 0: unreadable), decoded once for the draws that follow with it: a
// device keeps one FVF for many draws.
const Layout& layout_of(DWORD fvf)
{
    thread_local DWORD decoded = 0;
    thread_local Layout layout; // FVF 0 has no position: size 0
    if (fvf != decoded) {
        Layout l;
        layout = decode_fvf(fvf, l) ? l : Layout{};
        decoded = fvf;
    }
    return layout;
}

} // namespace

uint32_t fvf_size(DWORD fvf) { return layout_of(fvf).size; }

void fill_target(const TargetView& t, const RECT& r, uint32_t value)
{
    const pixels::PixelKernels& k = pixels::pixel_kernels();
    const int32_t b = format_bytes(t.format), w = r.right - r.left;
    for (LONG y = r.top; y < r.bottom; ++y) {
        uint8_t* row = t.bits + size_t(y) * size_t(t.pitch) + size_t(r.left) * size_t(b);
        if (b == 4)
            k.fill_32(row, w, value);
        else if (b == 2)
            k.fill_16(row, w, value);
        else
            for (int32_t i = 0; i < w; ++i)
                std::memcpy(row + i * b, &value, size_t(b));
    }
}

namespace {

bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const RECT& a, const RECT& b)
{
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

} // namespace

void defer_fill(const TargetView& t, const RECT& r, uint32_t value)
{
    DeferredFill& d = *t.deferred;
    for (int32_t i = 0; i < d.count; ++i)
        if (!inside(d.rects[i], r))
            fill_target(t, d.rects[i], d.value);
    d.rects[0] = r;
    d.count = 1;
    d.value = value;
}

void settle_deferred(const TargetView& t, const RECT* covered)
{
    DeferredFill* d = t.deferred;
    if (!d || d->count == 0)
        return;
    if (!covered) {
        for (int32_t i = 0; i < d->count; ++i)
            fill_target(t, d->rects[i], d->value);
        d->count = 0;
        return;
    }
    // Each rectangle less the covered one: the bands above and below it, and the parts of the rows
    // between beside it.
    RECT left[DeferredFill::most * 4];
    int32_t n = 0;
    for (int32_t i = 0; i < d->count; ++i) {
        const RECT& r = d->rects[i];
        if (!overlap(r, *covered)) {
            left[n++] = r;
            continue;
        }
        const LONG top = std::max(r.top, covered->top), bottom = std::min(r.bottom, covered->bottom);
        const RECT parts[4] = {{r.left, r.top, r.right, top},
                               {r.left, bottom, r.right, r.bottom},
                               {r.left, top, std::max(r.left, covered->left), bottom},
                               {std::min(r.right, covered->right), top, r.right, bottom}};
        for (const RECT& p : parts)
            if (p.left < p.right && p.top < p.bottom)
                left[n++] = p;
    }
    if (n > DeferredFill::most) {
        for (int32_t i = 0; i < n; ++i)
            fill_target(t, left[i], d->value);
        n = 0;
    }
    std::copy(left, left + n, d->rects);
    d->count = n;
}

void rasterize(const DrawState& state, const TargetView& target, D3DPRIMITIVETYPE type, const uint8_t* vertices,
               uint32_t vertex_count, uint32_t stride, DWORD fvf)
{
    const Layout& l = layout_of(fvf);
    if (l.size == 0 || stride < l.size || !target.bits)
        return;
    // The rasterizer holds about 85 KB of span buffers, row mixes and their plans: kept off the
    // stack, and kept for the next draw call with its set-up.
    thread_local const std::unique_ptr<Raster> raster = std::make_unique<Raster>();
    if (raster->begin(state, target))
        raster->draw(type, vertices, vertex_count, stride, l);
}

namespace {

// Linear stretches row by row (the kernels' stretch_linear): each destination row is the mix of
// two source rows' horizontal mixes, and each source row is mixed once for the destination rows
// that sample it. The bytes of the general sampler: lerp(lerp(c00, c10, fx), lerp(c01, c11, fx), fy)
// at the same coordinates. Alpha forced by an X8 target is forced on the texels first; a mix of
// opaque texels stays opaque. Targets of other formats get the rows encoded from a whole buffer.
void stretch_rows(const TexLevelView& sub, const TargetView& dst, const RECT& dr, int32_t du, int32_t dv)
{
    const RasterKernels& k = raster_kernels();
    const int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    uint32_t store_or = 0;
    const bool direct = is_direct_argb(dst.format, &store_or);
    const uint32_t m = sub.or_mask | store_or;
    std::unique_ptr<uint32_t[]> scratch(new uint32_t[size_t(stretch_scratch(dw))]);
    const int32_t bytes = format_bytes(dst.format);
    uint8_t* first = dst.bits + size_t(dr.top) * size_t(dst.pitch) + size_t(dr.left) * size_t(bytes);
    if (direct) {
        k.stretch_linear(reinterpret_cast<uint32_t*>(first), dst.pitch / 4, dw, dh, sub.texels, sub.pitch, sub.width,
                         sub.height, m, du, dv, scratch.get());
        return;
    }
    std::unique_ptr<uint32_t[]> lines(new uint32_t[size_t(dw) * size_t(dh)]);
    k.stretch_linear(lines.get(), dw, dw, dh, sub.texels, sub.pitch, sub.width, sub.height, m, du, dv, scratch.get());
    for (int32_t y = 0; y < dh; ++y)
        encode_row(dst.format, lines.get() + size_t(y) * size_t(dw), first + size_t(y) * size_t(dst.pitch), dw);
}

} // namespace

void stretch(const TexLevelView& src, const RECT& sr, const TargetView& dst, const RECT& dr, bool linear)
{
    TexLevelView sub = src;
    sub.runs = nullptr; // the runs are those of the whole picture
    sub.texels = src.texels + size_t(sr.top) * size_t(src.pitch) + size_t(sr.left);
    sub.width = sr.right - sr.left;
    sub.height = sr.bottom - sr.top;
    const int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    if (linear && row_mixes_on.load(std::memory_order_relaxed) && sub.width < 16384 && sub.height < 16384) {
        // Every coordinate lies in [0, size << 16]: 32 bits and the row-mix kernel's range.
        stretch_rows(sub, dst, dr, int32_t((int64_t(sub.width) << 16) / dw), int32_t((int64_t(sub.height) << 16) / dh));
        return;
    }
    const int32_t bytes = format_bytes(dst.format);
    const SampleJob job{&sub, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 0};
    const SampleFn f = linear ? pick_sampler<true>(D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP)
                              : pick_sampler<false>(D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
    // Destination pixel centres mapped into the source rectangle, in 16.16 texels.
    const int64_t du = (int64_t(sub.width) << 16) / dw, dv = (int64_t(sub.height) << 16) / dh;
    std::unique_ptr<int64_t[]> uu(new int64_t[size_t(dw)]);
    std::unique_ptr<int64_t[]> vv(new int64_t[size_t(dw)]);
    std::unique_ptr<uint32_t[]> row(new uint32_t[size_t(dw)]);
    for (int32_t i = 0; i < dw; ++i)
        uu[i] = du / 2 + du * i;
    for (int32_t y = 0; y < dh; ++y) {
        const int64_t v = dv / 2 + dv * y;
        std::fill(vv.get(), vv.get() + dw, v);
        f(job, uu.get(), vv.get(), dw, row.get());
        uint8_t* out = dst.bits + size_t(dr.top + y) * size_t(dst.pitch) + size_t(dr.left) * size_t(bytes);
        encode_row(dst.format, row.get(), out, dw);
    }
}

const int32_t* row_runs(const TexLevelView& l)
{
    RowRuns* runs = l.runs;
    if (!runs || !runs->version || l.height <= 0)
        return nullptr;
    if (runs->built != *runs->version || runs->first.size() != size_t(l.height)) {
        runs->first.resize(size_t(l.height));
        const size_t row_bytes = size_t(l.width) * sizeof(uint32_t);
        const uint32_t* previous = l.texels;
        runs->first[0] = 0;
        for (int32_t y = 1; y < l.height; ++y) {
            const uint32_t* row = l.texels + size_t(y) * size_t(l.pitch);
            // Most rows differ in their first texel already.
            const bool same = l.width > 0 && row[0] == previous[0] && std::memcmp(row, previous, row_bytes) == 0;
            runs->first[size_t(y)] = same ? runs->first[size_t(y - 1)] : y;
            previous = row;
        }
        runs->built = *runs->version;
    }
    return runs->first.data();
}

} // namespace d3d9::detail
