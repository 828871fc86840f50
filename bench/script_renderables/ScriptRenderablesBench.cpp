// A frame of 500 script renderables of 64 x 64, each with a show fade running, handed to render
// layers as the in-game screen takes them ("add_renderable"), their fades advanced, the layers
// updated and drawn into 1280 x 768 through the renderer; beside 500 plain image renderables of the
// same picture at the same alpha in the same kind of layers (the peer). Frames are the items.
#include <benchmark/benchmark.h>

#include "d3d/d3d.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/logic/Actions.h"
#include "game/render/RenderLayers.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"

#include <memory>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;

namespace {

constexpr int W = 1280, H = 768, count = 500;
constexpr float frame_time = 1.0f / 60;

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

tovak::math::Point2<float> place(int i) { return {float((i * 97) % (W - 64)), float((i * 61) % (H - 64))}; }

struct Bench {
    Bench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, W, H);
        image = sprite();
        dispatcher.connect(logic::actions::add_renderable(), [this](const logic::BaseAction& a) {
            const auto& added = static_cast<const kr::RenderableAction&>(a);
            layers.add(added.renderable, added.layer);
        });
    }
    ~Bench()
    {
        scripts.clear();
        layers.clear();
        image.reset();
        renderer.reset();
    }
    // Script renderables half faded in, fading on for days.
    void make_scripts()
    {
        for (int i = 0; i < count; ++i) {
            auto r = std::make_shared<kr::LuaImageRenderableWrapper>(image, &dispatcher);
            r->set_position(place(i));
            r->set_alpha(0.5f);
            r->attach();
            r->show(1e6f);
            scripts.push_back(r);
        }
    }
    void make_plain()
    {
        for (int i = 0; i < count; ++i) {
            auto r = std::make_shared<kr::SceneObjectRenderable>(image, 0);
            r->set_position(place(i));
            r->set_alpha(0.5f);
            layers.add(r, 0);
        }
    }
    void frame()
    {
        for (const auto& r : scripts)
            r->update_effects(frame_time);
        layers.update(frame_time);
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        g.SetColor(Sexy::Color(30, 30, 40));
        g.FillRect(0, 0, W, H);
        layers.draw(g);
        screen->end_draw();
        renderer->present();
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;
    std::shared_ptr<Sexy::ExtendedMemoryImage> image;
    logic::ActionDispatcher dispatcher;
    tovak::popcap_game::RenderLayers layers;
    std::vector<std::shared_ptr<kr::LuaRenderableWrapperBase>> scripts;
    bool ok = false;
};

void BM_ScriptRenderablesFading(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    b.make_scripts();
    b.frame();
    for (const auto& r : b.scripts)
        if (!r->exist() || !r->showing()) {
            state.SkipWithError("a script renderable is not shown fading");
            return;
        }
    for (auto _ : state)
        b.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptRenderablesFading)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: plain image renderables of the same picture and alpha.
void BM_PlainImageRenderables(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    b.make_plain();
    b.frame();
    for (auto _ : state)
        b.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainImageRenderables)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
