// One frame of the render layers (update, then draw) over 2 000 (and 200) renderables in five layers, plain and
// with two zoom blocks and a clip band over every layer, beside a plain loop making the same calls on
// the same renderables. The "allocs/frame" counter counts operator new calls inside the frames.
#include "game/render/RenderLayers.h"
#include "game/render/TransformationRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<uint64_t> allocations{0};
}

// Counted; the library's operator delete frees what this takes from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

using tovak::math::Box2;
using tovak::popcap_game::BaseRenderable;
using tovak::popcap_game::RenderLayers;
using tovak::popcap_game::TransformationRenderable;

namespace {

constexpr int layer_count = 5;

class Sprite : public TransformationRenderable {
public:
    Sprite(float x, float y) : x_(x), y_(y) {}
    void update(float dt) override { phase_ += dt; }
    void after_update() override { ++passes_; }
    void draw(Sexy::Graphics& g) override { g.mColor.mRed = static_cast<int>(x_ * sx_ + y_ * sy_ + phase_) & 255; }
    void set_x(float x) override { x_ = x; }
    void set_y(float y) override { y_ = y; }
    void set_scale(float sx, float sy) override
    {
        sx_ = sx;
        sy_ = sy;
    }
    float x() const override { return x_; }
    float y() const override { return y_; }
    float scale_x() const override { return sx_; }
    float scale_y() const override { return sy_; }

private:
    float x_, y_, sx_ = 1, sy_ = 1, phase_ = 0;
    int passes_ = 0;
};

std::vector<std::shared_ptr<Sprite>> make_sprites(int count)
{
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<Sprite>(float(i % 640), float(i % 480));
        s->set_deep_level(i % 97);
        sprites.push_back(s);
    }
    return sprites;
}

void report(benchmark::State& state, uint64_t allocated)
{
    state.counters["allocs/frame"] = benchmark::Counter(double(allocated) / double(state.iterations()));
}

void add_all(RenderLayers& layers, const std::vector<std::shared_ptr<Sprite>>& sprites)
{
    for (size_t i = 0; i < sprites.size(); ++i)
        layers.add(sprites[i], int(i) % layer_count);
    layers.update(0); // the first update sorts
}

// The peer: the same calls on the same renderables in the same order, in a plain loop over one array.
void BM_PlainLoop(benchmark::State& state)
{
    Sexy::MemoryImage screen(64, 64);
    Sexy::Graphics g(&screen);
    auto sprites = make_sprites(int(state.range(0)));
    RenderLayers layers;
    add_all(layers, sprites);
    std::vector<BaseRenderable*> all;
    for (int layer = 0; layer < layer_count; ++layer) {
        RenderLayers::Renderables members;
        layers.layer_renderables(layer, members);
        for (const auto& r : members)
            all.push_back(r.get());
    }
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        for (BaseRenderable* r : all) {
            r->do_update(0.01f);
            r->after_update();
        }
        for (BaseRenderable* r : all)
            r->draw_if_visible(g);
        benchmark::DoNotOptimize(g.mColor);
    }
    report(state, allocations.load() - before);
}
BENCHMARK(BM_PlainLoop)->Arg(2000)->Arg(200);

// The peer of the zoomed frame: the plain loop with the moves and scales a zoom makes around each
// draw (read, set, draw, set back), without finding the blocks or clipping.
void BM_PlainLoopMoved(benchmark::State& state)
{
    Sexy::MemoryImage screen(64, 64);
    Sexy::Graphics g(&screen);
    auto sprites = make_sprites(int(state.range(0)));
    RenderLayers layers;
    add_all(layers, sprites);
    std::vector<TransformationRenderable*> all;
    for (int layer = 0; layer < layer_count; ++layer) {
        RenderLayers::Renderables members;
        layers.layer_renderables(layer, members);
        for (const auto& r : members)
            all.push_back(static_cast<TransformationRenderable*>(r.get()));
    }
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        for (TransformationRenderable* r : all) {
            r->do_update(0.01f);
            r->after_update();
        }
        for (TransformationRenderable* r : all) {
            const float x = r->x(), y = r->y(), sx = r->scale_x(), sy = r->scale_y();
            r->set_x(2 * x + 50);
            r->set_y(2 * y + 50);
            r->set_scale(2 * sx, 2 * sy);
            r->draw_if_visible(g);
            r->set_x(x);
            r->set_y(y);
            r->set_scale(sx, sy);
        }
        benchmark::DoNotOptimize(g.mColor);
    }
    report(state, allocations.load() - before);
}
BENCHMARK(BM_PlainLoopMoved)->Arg(2000)->Arg(200);

void run_layers(benchmark::State& state, bool zoomed)
{
    Sexy::MemoryImage screen(64, 64);
    Sexy::Graphics g(&screen);
    RenderLayers layers;
    auto sprites = make_sprites(int(state.range(0)));
    add_all(layers, sprites);
    if (zoomed)
        for (int layer = 0; layer < layer_count; ++layer) {
            layers.add_zoom_block("a", Box2<float>::from_corners(0, 0, 100, 100),
                                  Box2<float>::from_corners(0, 0, 200, 200), layer, 0, 60);
            layers.add_zoom_block("b", Box2<float>::from_corners(0, 0, 100, 100),
                                  Box2<float>::from_corners(50, 50, 150, 150), layer, 20, 96);
            layers.push_clip_rect(layer, Box2<int>::from_corners(0, 0, 32, 32), 30, 70, true);
        }
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        layers.update(0.01f);
        layers.draw(g);
        benchmark::DoNotOptimize(g.mColor);
    }
    report(state, allocations.load() - before);
}

void BM_RenderLayersPlain(benchmark::State& state) { run_layers(state, false); }
BENCHMARK(BM_RenderLayersPlain)->Arg(2000)->Arg(200);

void BM_RenderLayersZoomed(benchmark::State& state) { run_layers(state, true); }
BENCHMARK(BM_RenderLayersZoomed)->Arg(2000)->Arg(200);

} // namespace
