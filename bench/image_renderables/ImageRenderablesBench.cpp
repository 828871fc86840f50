// 500 image renderables of 64 x 64 (a fifth each plain, tinted, rotated, scaled and on four free
// corners) drawn into 1280 x 768 through the renderer, beside the same images drawn by the drawing
// helpers directly (the peer); and one frame of the screenshot fade of a scene change at 1280 x 768
// (the frame's clear included), and one frame of the image zoom-in over a screenshot three quarters
// of the way (magnified 1.75 times, half faded). Frames are the items.
#include <benchmark/benchmark.h>

#include "d3d/d3d.h"
#include "game/engine/effects/ImageZoomInEffectRenderable.h"
#include "game/engine/effects/SceneChangeGame.h"
#include "game/engine/effects/ShowSceneRenderable.h"
#include "game/render/ImageRenderable.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <memory>
#include <vector>

namespace {

constexpr int W = 1280, H = 768, count = 500;

enum Kind { Plain, Tinted, Rotated, Scaled, Cornered, kinds };

std::shared_ptr<Sexy::ExtendedMemoryImage> sprite()
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(64, 64);
    uint32_t* bits = image->get_bits();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 32;
            const uint32_t a = dx * dx + dy * dy < 30 * 30 ? 255u : 0u;
            bits[y * 64 + x] = a << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80u;
        }
    image->bits_changed();
    image->analyze_pixels();
    return image;
}

struct Item {
    Kind kind;
    float x, y;
};

std::vector<Item> layout()
{
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back({Kind(i % kinds), float((i * 97) % (W - 64)), float((i * 61) % (H - 64))});
    return items;
}

const Sexy::Color tint(255, 180, 120, 200);

struct Bench {
    Bench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, W, H);
        image = sprite();
        for (const Item& it : layout()) {
            auto r = std::make_shared<tovak::popcap_game::ImageRenderable>(image);
            r->set_position(tovak::math::Point2<float>(it.x, it.y));
            switch (it.kind) {
            case Tinted: r->set_color(tint); break;
            case Rotated: r->set_angle(0.6f, 32, 32); break;
            case Scaled:
                r->set_scale_x(1.5f);
                r->set_scale_y(0.75f);
                break;
            case Cornered:
                r->set_corners({it.x, it.y}, {it.x + 70, it.y + 6}, {it.x + 64, it.y + 60}, {it.x - 4, it.y + 64});
                break;
            default: break;
            }
            renderables.push_back(r);
            items.push_back(it);
        }
    }
    ~Bench()
    {
        renderables.clear();
        image.reset();
        renderer.reset();
    }
    template <class Draw>
    void frame(Draw&& draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        g.SetColor(Sexy::Color(30, 30, 40));
        g.FillRect(0, 0, W, H);
        draw(g);
        screen->end_draw();
        renderer->present();
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;
    std::shared_ptr<Sexy::ExtendedMemoryImage> image;
    std::vector<std::shared_ptr<tovak::popcap_game::ImageRenderable>> renderables;
    std::vector<Item> items;
    bool ok = false;
};

void BM_ImageRenderables(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    auto draw = [&](Sexy::Graphics3D& g) {
        for (auto& r : b.renderables)
            r->draw(g);
    };
    b.frame(draw);
    for (auto _ : state)
        b.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ImageRenderables)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the drawing helpers called with the same arguments, no renderable in between.
void BM_DrawingHelpers(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    Sexy::Image* image = b.image.get();
    auto draw = [&](Sexy::Graphics3D& g) {
        using namespace tovak::popcap;
        for (const Item& it : b.items) {
            switch (it.kind) {
            case Plain: draw_image_colored(image, &g, it.x, it.y, Sexy::Color::White); break;
            case Tinted: draw_image_colored(image, &g, it.x, it.y, tint); break;
            case Rotated: draw_image_rotated_colored(image, &g, it.x, it.y, Sexy::Color::White, 0.6f, 32, 32); break;
            case Scaled: draw_image_transformed(image, &g, it.x, it.y, 1.5f, 0.75f, Sexy::Color::White); break;
            default: {
                const float quad[4][2] = {
                    {it.x, it.y}, {it.x + 70, it.y + 6}, {it.x + 64, it.y + 60}, {it.x - 4, it.y + 64}};
                draw_image_quad(image, &g, quad, Sexy::Color::White);
            }
            }
        }
    };
    b.frame(draw);
    for (auto _ : state)
        b.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawingHelpers)->Unit(benchmark::kMillisecond)->UseRealTime();

class ReadyGame : public tovak::popcap_game::kr_engine::SceneChangeGame {
public:
    bool is_preparing_scene() const override { return false; }
    void enable_update(bool) override {}
};

// One frame of the screenshot fade half way: the black rectangle and the screenshot over the screen.
void BM_ShowSceneFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    auto shot = std::make_shared<Sexy::RTImage>(b.renderer.get());
    shot->set_size(W, H);
    shot->clear();
    ReadyGame game;
    tovak::popcap_game::kr_engine::ShowSceneRenderable show(shot, &game, 1e9f, 1e9f);
    show.update(0.01f);
    auto draw = [&](Sexy::Graphics3D& g) { show.draw(g); };
    b.frame(draw);
    for (auto _ : state)
        b.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShowSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The screen size the effects read.
class ScreenHost : public tovak::popcap::GuiHost {
public:
    ScreenHost() { install(this); }
    ~ScreenHost() override { install(nullptr); }
    int width() const override { return W; }
    int height() const override { return H; }
};

// One frame of the image zoom-in: the black screen and the screenshot on four corners over it.
void BM_ImageZoomInFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    ScreenHost host;
    auto shot = std::make_shared<Sexy::RTImage>(b.renderer.get());
    shot->set_size(W, H);
    shot->clear();
    b.frame([&](Sexy::Graphics3D&) {
        Sexy::Graphics3D g(shot.get());
        shot->begin_draw(&g);
        b.renderables.front()->draw(g);
        shot->end_draw();
    });
    tovak::popcap_game::kr_engine::ImageZoomInEffectRenderable zoom(shot, 1, 0.5f, 0.5f, {W / 3, H / 2});
    for (int i = 0; i < 24; ++i)
        zoom.update(0.03125f);
    auto draw = [&](Sexy::Graphics3D& g) { zoom.draw(g); };
    b.frame(draw);
    for (auto _ : state)
        b.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ImageZoomInFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// The frame around the effect alone (the clear and the present), to read the effect's share.
void BM_EmptyFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    auto draw = [](Sexy::Graphics3D&) {};
    b.frame(draw);
    for (auto _ : state)
        b.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
