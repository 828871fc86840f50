// The present of the play screen: its 1280x768 pixels stretched linearly onto a 1800x1080 back
// buffer as StretchRect does it (the present's own kernel beside the AVX2 kernels: the AVX-512 one
// where the processor runs it), beside the present's AVX2 kernel, the kernel table's
// stretch_linear, a memcpy of the presented frame (1800x1080x4 bytes), the least
// pass over those pixels (each source row read once, each destination row written once), their
// nearest-texel stretch (the least a stretch of them computes), the frame's bytes streamed past
// the caches (the least such stores cost) and the present with its rows held in the caches (its
// arithmetic alone). Before timing, the present, its AVX2 kernel, the chosen kernels' stretch and
// the nearest stretch are checked against the plain loops byte for byte. Run with
// --benchmark_enable_random_interleaving=true and repetitions so that they alternate on a loaded
// machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <immintrin.h>

#include "BenchRandom.h"
#include "d3d9/Present_local.h"
#include "d3d9/RasterKernels.h"
#include "pixels/Simd.h"

namespace {

using d3d9::detail::RasterKernels;

constexpr int32_t w = 1280, h = 768, dw = 1800, dh = 1080;

// The device's surfaces start on a cache line; so does the benchmark's back buffer.
template <class T>
struct LineAligned {
    using value_type = T;
    LineAligned() = default;
    template <class U>
    LineAligned(const LineAligned<U>&)
    {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(64)); }
    bool operator==(const LineAligned&) const { return true; }
};

struct Frame {
    std::vector<uint32_t> src, scratch;
    std::vector<uint32_t, LineAligned<uint32_t>> out;
    int32_t du = int32_t((int64_t(w) << 16) / dw), dv = int32_t((int64_t(h) << 16) / dh);

    Frame() : src(size_t(w) * h), scratch(size_t(d3d9::detail::stretch_scratch(dw))), out(size_t(dw) * dh)
    {
        benchsupport::Rng rng;
        for (uint32_t& p : src)
            p = rng.next() << 1 ^ rng.next();
    }
    void stretch(const RasterKernels& k)
    {
        k.stretch_linear(out.data(), dw, dw, dh, src.data(), w, w, h, 0xFF000000u, du, dv, scratch.data());
    }
    void present() { d3d9::detail::present_linear(out.data(), dw, dw, dh, src.data(), w, w, h, 0xFF000000u, du, dv); }
    bool present_avx2()
    {
        return d3d9::detail::present_linear_avx2(out.data(), dw, dw, dh, src.data(), w, w, h, 0xFF000000u, du, dv);
    }
};

// The present's kernel: the AVX-512 one where the processor runs it and the AVX2 kernels are
// chosen.
const char* present_kernel()
{
    const bool avx2 = &d3d9::detail::raster_kernels() == d3d9::detail::avx2_raster_kernels();
    return avx2 && pixels::cpu_has_avx512() ? "avx512" : d3d9::detail::raster_kernels().name;
}

Frame& frame()
{
    static Frame f = [] {
        Frame a;
        a.stretch(d3d9::detail::plain_raster_kernels());
        const std::vector<uint32_t> plain(a.out.begin(), a.out.end());
        a.stretch(d3d9::detail::raster_kernels());
        if (!std::equal(plain.begin(), plain.end(), a.out.begin())) {
            std::fprintf(stderr, "the %s stretch differs from the plain one\n", d3d9::detail::raster_kernels().name);
            std::abort();
        }
        a.present();
        if (!std::equal(plain.begin(), plain.end(), a.out.begin())) {
            std::fprintf(stderr, "the present differs from the plain stretch\n");
            std::abort();
        }
        std::fill(a.out.begin(), a.out.end(), 0u);
        if (a.present_avx2() && !std::equal(plain.begin(), plain.end(), a.out.begin())) {
            std::fprintf(stderr, "the present's AVX2 kernel differs from the plain stretch\n");
            std::abort();
        }
        return a;
    }();
    return f;
}

// The present as StretchRect makes it (the present's kernel beside the AVX2 kernels).
void BM_Present(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state) {
        f.present();
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(present_kernel());
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

// The present through its AVX2 kernel, where the processor runs a wider one.
void BM_PresentAvx2(benchmark::State& state)
{
    Frame& f = frame();
    if (!f.present_avx2()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    for (auto _ : state) {
        f.present_avx2();
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_PresentAvx2)->Unit(benchmark::kMicrosecond);

// The present's work with its memory taken away: every source row one row and every destination
// row one row, all of them held in the caches; what is left is the present's arithmetic.
void BM_PresentInCache(benchmark::State& state)
{
    Frame& f = frame();
    std::vector<uint32_t> plain(dw), scratch(size_t(d3d9::detail::stretch_scratch(dw)));
    d3d9::detail::plain_raster_kernels().stretch_linear(plain.data(), 0, dw, dh, f.src.data(), 0, w, h, 0xFF000000u,
                                                        f.du, f.dv, scratch.data());
    d3d9::detail::present_linear(f.out.data(), 0, dw, dh, f.src.data(), 0, w, h, 0xFF000000u, f.du, f.dv);
    if (!std::equal(plain.begin(), plain.end(), f.out.begin())) {
        std::fprintf(stderr, "the present in the caches differs from the plain stretch\n");
        std::abort();
    }
    for (auto _ : state) {
        d3d9::detail::present_linear(f.out.data(), 0, dw, dh, f.src.data(), 0, w, h, 0xFF000000u, f.du, f.dv);
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(present_kernel());
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_PresentInCache)->Unit(benchmark::kMicrosecond);

// The kernel table's stretch_linear, as the present was made before.
void BM_TableStretch(benchmark::State& state)
{
    Frame& f = frame();
    const RasterKernels& k = d3d9::detail::raster_kernels();
    for (auto _ : state) {
        f.stretch(k);
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(k.name);
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_TableStretch)->Unit(benchmark::kMicrosecond);

void BM_CopyFrame(benchmark::State& state)
{
    Frame& f = frame();
    std::vector<uint32_t> copy(f.out.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), f.out.data(), f.out.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMicrosecond);

// Each destination row is the nearest source row copied whole, then its first 520 pixels again:
// the source read once (the repeated rows from the cache) and the destination written once.
void BM_LeastPass(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state) {
        for (int32_t y = 0; y < dh; ++y) {
            const uint32_t* s = f.src.data() + size_t(y * h / dh) * w;
            uint32_t* d = f.out.data() + size_t(y) * dw;
            std::memcpy(d, s, size_t(w) * 4);
            std::memcpy(d + w, s, size_t(dw - w) * 4);
        }
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_LeastPass)->Unit(benchmark::kMicrosecond);

// The nearest-texel stretch of the frame, each destination pixel the source texel at the centre of
// its footprint: as the present, eight pixels a block from a window of eight texels (or gathered
// where the block's texels spread wider), written through the caches. Only the mixing is left out.
struct Nearest {
    std::vector<int32_t> at;
    std::vector<int32_t, LineAligned<int32_t>> index; // eight a block
};

__attribute__((target("avx2"))) void stretch_nearest(Nearest& plan, uint32_t* out, int32_t dw, int32_t dh,
                                                     const uint32_t* src, int32_t sw, int32_t sh, int32_t du,
                                                     int32_t dv)
{
    const int32_t blocks = (dw + 7) / 8;
    plan.at.resize(size_t(blocks));
    plan.index.resize(size_t(blocks) * 8);
    for (int32_t b = 0; b < blocks; ++b) {
        int32_t* x = plan.index.data() + size_t(b) * 8;
        for (int32_t j = 0; j < 8; ++j)
            x[j] = std::min(int32_t((int64_t(du) / 2 + int64_t(std::min(8 * b + j, dw - 1)) * du) >> 16), sw - 1);
        const int32_t at = x[7] - x[0] <= 7 ? std::min(x[0], sw - 8) : -1;
        for (int32_t j = 0; j < 8 && at >= 0; ++j)
            x[j] -= at;
        plan.at[size_t(b)] = at;
    }
    for (int32_t y = 0; y < dh; ++y) {
        const uint32_t* row = src + size_t(std::min(int32_t((int64_t(dv) / 2 + int64_t(y) * dv) >> 16), sh - 1)) * sw;
        uint32_t* o = out + size_t(y) * dw;
        for (int32_t b = 0; b < blocks; ++b) {
            const int32_t at = plan.at[size_t(b)];
            const __m256i index =
                _mm256_load_si256(reinterpret_cast<const __m256i*>(plan.index.data() + size_t(b) * 8));
            const __m256i px =
                at >= 0
                    ? _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + at)), index)
                    : _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), index, 4);
            if (8 * b + 8 <= dw)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 8 * b), px);
            else
                _mm256_maskstore_epi32(
                    reinterpret_cast<int*>(o + 8 * b),
                    _mm256_cmpgt_epi32(_mm256_set1_epi32(dw - 8 * b), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)), px);
        }
    }
}

void BM_NearestStretch(benchmark::State& state)
{
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    Frame& f = frame();
    Nearest plan;
    std::vector<uint32_t> plain(f.out.size());
    for (int32_t y = 0; y < dh; ++y)
        for (int32_t x = 0; x < dw; ++x)
            plain[size_t(y) * dw + x] =
                f.src[size_t(std::min(int32_t((int64_t(f.dv) / 2 + int64_t(y) * f.dv) >> 16), h - 1)) * w +
                      size_t(std::min(int32_t((int64_t(f.du) / 2 + int64_t(x) * f.du) >> 16), w - 1))];
    stretch_nearest(plan, f.out.data(), dw, dh, f.src.data(), w, h, f.du, f.dv);
    if (!std::equal(plain.begin(), plain.end(), f.out.begin())) {
        std::fprintf(stderr, "the nearest stretch differs from the plain one\n");
        std::abort();
    }
    for (auto _ : state) {
        stretch_nearest(plan, f.out.data(), dw, dh, f.src.data(), w, h, f.du, f.dv);
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_NearestStretch)->Unit(benchmark::kMicrosecond);

// The destination written once past the caches: the least streamed stores of it cost, whatever is
// computed (the present writes through the caches, so that its lines drain while it mixes).
void BM_StreamFrame(benchmark::State& state)
{
    Frame& f = frame();
    const __m128i v = _mm_set1_epi32(0x10203040);
    for (auto _ : state) {
        auto* d = reinterpret_cast<__m128i*>(f.out.data());
        for (size_t i = 0; i < f.out.size() / 4; ++i)
            _mm_stream_si128(d + i, v);
        _mm_sfence();
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * 4);
}
BENCHMARK(BM_StreamFrame)->Unit(benchmark::kMicrosecond);

} // namespace
namespace {

// The present's two passes apart: the row lerps of the 1080 destination rows (from two mixed rows
// in the cache) and the row mixes of the 768 source rows (planned block by block as they go).
void BM_RowLerps(benchmark::State& state)
{
    Frame& f = frame();
    const RasterKernels& k = d3d9::detail::raster_kernels();
    std::vector<uint32_t> a(dw, 0x10203040u), b(dw, 0xF0E0D0C0u);
    for (auto _ : state) {
        for (int32_t y = 0; y < dh; ++y)
            k.lerp_spans(f.out.data() + size_t(y) * dw, a.data(), b.data(), 100, dw);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RowLerps)->Unit(benchmark::kMicrosecond);

void BM_RowMixes(benchmark::State& state)
{
    Frame& f = frame();
    const RasterKernels& k = d3d9::detail::raster_kernels();
    std::vector<uint32_t> a(dw);
    for (auto _ : state) {
        for (int32_t y = 0; y < h; ++y)
            k.bilinear_row_mix(a.data(), f.src.data() + size_t(y) * w, w, 0xFF000000u, f.du / 2, f.du, dw);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RowMixes)->Unit(benchmark::kMicrosecond);

} // namespace
