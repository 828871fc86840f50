// Megapixels per second of fill, copy-convert, blended draw and constant-alpha blend on 1280 x 768
// images, each beside pixman doing the nearest operation on the same pixels. Items are pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>

#include "imaging/BOpAlphaK.h"
#include "imaging/ImageContext.h"
#include "imaging/ImageRow.h"
#include "imaging/OpDrawStd.h"
#include "imaging/PixelKernels.h"

using namespace tovak::g;

namespace {

constexpr int32_t W = 1280, H = 768;

// A xorshift generator that advances the caller's state in place. The state must not be 0, since
// shifts and xors of 0 stay 0. A fixed seed gives the same pixels in every run.
uint32_t next(uint32_t& s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// An image of random pixels (random alpha too) of the format.
struct Bench {
    explicit Bench(int32_t id, uint32_t seed = 99) : image(W, H, PelFmt(id))
    {
        // Goes over pitch x height bytes rather than width, so any row padding is filled too. Each
        // byte takes the low 8 bits of one step.
        for (int32_t i = 0; i < image.pitch() * H; ++i)
            image.pixels()[i] = uint8_t(next(seed));
    }
    // Wraps the same memory without copying it, so this Bench must outlive the returned image,
    // which the caller has to unref. Pixman takes the stride in bytes here.
    pixman_image_t* pixman(pixman_format_code_t code)
    {
        return pixman_image_create_bits(code, W, H, reinterpret_cast<uint32_t*>(image.pixels()), image.pitch());
    }
    ImageRow image;
};

// One pass counts as 1280 x 768 = 983,040 items. The product is 64-bit because a signed 32-bit one
// would overflow after 2,184 passes.
void finish(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * W * H); }

// The switch is not tied to one benchmark and stays as it was last set, so each timed function of
// our own calls this first. The label is read after the switch and names the kernels really in
// use.
void select(benchmark::State& state)
{
    set_simd_kernels_enabled(state.range(0) != 0);
    state.SetLabel(pixel_kernels().name);
}

void BM_Fill_Ours(benchmark::State& state)
{
    select(state);
    Bench dst(fmt::rgbx8888);
    for (auto _ : state) {
        dst.image.fill(0x00123456, nullptr);
        // Makes the compiler treat the written pixels as observed, so the repeated work can't be
        // dropped.
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_Fill_Pixman(benchmark::State& state)
{
    Bench dst(fmt::rgbx8888);
    for (auto _ : state) {
        // pixman_fill counts its stride in 32-bit words, not bytes, hence the division: a pitch of
        // 5120 bytes becomes 1280.
        pixman_fill(reinterpret_cast<uint32_t*>(dst.image.pixels()), dst.image.pitch() / 4, 32, 0, 0, W, H, 0x00123456);
        benchmark::ClobberMemory();
    }
    finish(state);
}

void copy_ours(benchmark::State& state, int32_t from, int32_t to)
{
    select(state);
    // The target gets seed 7 instead of 99, so it starts with other pixels than the source.
    Bench src(from), dst(to, 7);
    for (auto _ : state) {
        dst.image.assign(0, 0, src.image, nullptr);
        benchmark::ClobberMemory();
    }
    finish(state);
}

// Each format id and its pixman code must describe the same pixel size, as nothing here checks the
// pair.
void copy_pixman(benchmark::State& state, int32_t from, pixman_format_code_t fc, int32_t to, pixman_format_code_t tc)
{
    Bench src(from), dst(to, 7);
    pixman_image_t* s = src.pixman(fc);
    pixman_image_t* d = dst.pixman(tc);
    for (auto _ : state) {
        // SRC replaces the target without blending; the zeros are the source, mask and target
        // offsets.
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    // Frees only the wrappers; the pixels belong to src and dst, which are still alive here.
    pixman_image_unref(s);
    pixman_image_unref(d);
    finish(state);
}

void BM_Copy8888To565_Ours(benchmark::State& state) { copy_ours(state, fmt::rgba8888, fmt::rgb565); }
void BM_Copy8888To565_Pixman(benchmark::State& state)
{
    copy_pixman(state, fmt::rgba8888, PIXMAN_a8r8g8b8, fmt::rgb565, PIXMAN_r5g6b5);
}
void BM_Copy888To8888_Ours(benchmark::State& state) { copy_ours(state, fmt::rgb888, fmt::rgba8888); }
void BM_Copy888To8888_Pixman(benchmark::State& state)
{
    copy_pixman(state, fmt::rgb888, PIXMAN_r8g8b8, fmt::rgba8888, PIXMAN_a8r8g8b8);
}

void BM_DrawRgba8888OverRgbx8888_Ours(benchmark::State& state)
{
    select(state);
    Bench src(fmt::rgba8888), dst(fmt::rgbx8888, 7);
    ImageContext& ctx = ImageContext::instance();
    // Made once outside the loop, so only apply is timed, and handed back to the same context
    // afterwards.
    OpDrawStd* op = ctx.make_draw();
    const Rect r{0, 0, W, H};
    for (auto _ : state) {
        // The target is not reset, so later passes blend over their own result. With random alpha,
        // fully clear or fully opaque source pixels are rare, about 1 in 256 each.
        dst.image.apply(r, src.image, nullptr, *op);
        benchmark::ClobberMemory();
    }
    ctx.release(op);
    finish(state);
}

void BM_DrawRgba8888OverRgbx8888_Pixman(benchmark::State& state)
{
    Bench src(fmt::rgba8888), dst(fmt::rgbx8888, 7);
    pixman_image_t* s = src.pixman(PIXMAN_a8r8g8b8);
    pixman_image_t* d = dst.pixman(PIXMAN_x8r8g8b8);
    for (auto _ : state) {
        // OVER takes the source colours as already multiplied by alpha. Only the time is measured;
        // the resulting pixels are not compared.
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    finish(state);
}

void BM_AlphaK128Rgbx8888_Ours(benchmark::State& state)
{
    select(state);
    Bench src(fmt::rgbx8888), dst(fmt::rgbx8888, 7);
    ImageContext& ctx = ImageContext::instance();
    BOpAlphaK* op = ctx.make_alpha_k(128);
    const Rect r{0, 0, W, H};
    for (auto _ : state) {
        dst.image.apply(r, src.image, nullptr, *op);
        benchmark::ClobberMemory();
    }
    ctx.release(op);
    finish(state);
}

// The source through a solid 50 % mask, over the target.
void BM_AlphaK128Rgbx8888_Pixman(benchmark::State& state)
{
    Bench src(fmt::rgbx8888), dst(fmt::rgbx8888, 7);
    pixman_image_t* s = src.pixman(PIXMAN_x8r8g8b8);
    pixman_image_t* d = dst.pixman(PIXMAN_x8r8g8b8);
    // Pixman colours have 16 bits per channel: 128 x 257 = 0x8080, the same share as 128 of 255,
    // about 50.2 %. Only the mask's alpha is used, so its colours stay 0.
    const pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* m = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(m);
    pixman_image_unref(s);
    pixman_image_unref(d);
    finish(state);
}

} // namespace

// Argument: 1 the chosen (SIMD) kernels, 0 the plain ones.
BENCHMARK(BM_Fill_Ours)->Arg(1)->Arg(0);
// No argument, because the pixman functions never call select or read state.range.
BENCHMARK(BM_Fill_Pixman);
BENCHMARK(BM_Copy8888To565_Ours)->Arg(1)->Arg(0);
BENCHMARK(BM_Copy8888To565_Pixman);
BENCHMARK(BM_Copy888To8888_Ours)->Arg(1)->Arg(0);
BENCHMARK(BM_Copy888To8888_Pixman);
BENCHMARK(BM_DrawRgba8888OverRgbx8888_Ours)->Arg(1)->Arg(0);
BENCHMARK(BM_DrawRgba8888OverRgbx8888_Pixman);
BENCHMARK(BM_AlphaK128Rgbx8888_Ours)->Arg(1)->Arg(0);
BENCHMARK(BM_AlphaK128Rgbx8888_Pixman);
