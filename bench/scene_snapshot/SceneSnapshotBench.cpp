// The scene snapshot of a 1280 x 768 scene of 200 objects (an opaque background and 199 alpha
// sprites of 64 to 192 pixels) through the renderer, beside the peer: the same renderables drawn by
// the render layers into the screen as one whole frame, presented. Before timing, the peer's
// picture drawn into a target of the snapshot's kind must equal the snapshot pixel for pixel.
// Frames (snapshots) are the items.
#include <benchmark/benchmark.h>

#include "d3d/d3d.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/render/RenderLayers.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

// Compares two ways of producing the same picture: scene_snapshot, and a normal frame drawn by the
// render layers. Bench puts each sprite into both a scene and the layers, so both paths work on
// the same objects. Each benchmark builds its own Bench, stops if there is no device, and calls
// same_picture before timing, so that no time is reported for two paths that draw different
// things.
constexpr int W = 1280, H = 768, objects = 200;

// An opaque picture ignores size and covers the whole screen; the others are squares of the given
// size holding a soft-edged disc.
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int size, bool opaque, uint32_t seed)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    const int w = opaque ? W : size, h = opaque ? H : size;
    image->Create(w, h);
    uint32_t* bits = image->get_bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x - w / 2.0f, y - h / 2.0f) / (w / 2.0f);
            // Here d is the distance from the centre in half-widths. Alpha is full up to 0.8 and
            // falls to zero at 1: at d = 0.9 it is 0.1 * 5 * 255, about 127. The fade begins at
            // 255, so there is no visible step at 0.8.
            const uint32_t a = opaque ? 255u : d >= 1 ? 0u : d > 0.8f ? uint32_t((1 - d) * 5 * 255) : 255u;
            bits[y * w + x] = a << 24 | ((uint32_t(x) * 3 + seed) & 255) << 16 | ((uint32_t(y) * 5 + seed) & 255) << 8 |
                              (seed * 40 & 255);
        }
    image->bits_changed();
    // Runs after the last write, since its result depends on the final pixels.
    image->analyze_pixels();
    return image;
}

class Sprite : public RenderableSceneObject {
public:
    Sprite(int index, std::shared_ptr<Sexy::Image> image, float x, float y)
        : RenderableSceneObject("o" + std::to_string(index), index), image_(std::move(image)), x_(x), y_(y)
    {}
    const char* class_name() const override { return "class bench::Sprite"; }
    // Ignores the scene's resources and uses the picture given to the constructor, so the bench
    // needs no resource files. The index passed as deep level decides the drawing order.
    Renderable create_renderable(const std::shared_ptr<ObjectResources>&) override
    {
        auto r = std::make_shared<SceneObjectRenderable>(image_, deep_level());
        r->set_position(tovak::math::Point2<float>(x_, y_));
        return r;
    }

private:
    std::shared_ptr<Sexy::Image> image_;
    float x_, y_;
};

struct Bench {
    Bench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        // On failure the constructor returns with the scene still null and no images, which is why
        // callers must check ok before using anything else.
        ok = renderer->init(nullptr, true, W, H);
        if (!ok)
            return;
        images = {picture(0, true, 1), picture(64, false, 2), picture(128, false, 3), picture(192, false, 4)};
        scene = std::make_shared<KestrelRoadScene>("hall");
        uint64_t s = 0x9E3779B97F4A7C15ull;
        auto next = [&s] {
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            return uint32_t(s >> 33);
        };
        // Object 0 is the background at level 0. The others get 1 + (i * 37) % 200, so i = 1 gives
        // 38 and i = 6 gives 23. As 37 and 200 share no factor, the levels 2 to 200 each occur
        // once, and the layers have real sorting to do.
        for (int i = 0; i < objects; ++i) {
            // Sprites cycle through the three sizes: i = 1 takes the 128-pixel picture, i = 2 the
            // 192-pixel one and i = 3 the 64-pixel one.
            const size_t kind = i == 0 ? 0 : 1 + size_t(i % 3);
            // The margin of 192 is the largest sprite's side, so every sprite lies wholly on the
            // screen.
            const float x = i == 0 ? 0.0f : float(next() % (W - 192)), y = i == 0 ? 0.0f : float(next() % (H - 192));
            // Deep levels out of the scene's order, as the level data gives them.
            auto sprite = std::make_shared<Sprite>(i == 0 ? 0 : 1 + (i * 37) % objects, images[kind], x, y);
            scene->add_object(sprite);
            sprite->on_start();
            layers.add(sprite->renderable(), 0);
        }
        layers.update(0);
    }
    // Lets go of the layers, scene and images before the renderer they were drawn with. It also
    // runs after a failed start, when they are simply empty.
    ~Bench()
    {
        layers.clear();
        scene.reset();
        images.clear();
        renderer.reset();
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;
    std::vector<std::shared_ptr<Sexy::ExtendedMemoryImage>> images;
    std::shared_ptr<KestrelRoadScene> scene;
    RenderLayers layers;
    bool ok = false;
};

// The peer's picture, drawn into a target like the snapshot's, equals the snapshot.
bool same_picture(benchmark::State& state, Bench& b)
{
    std::shared_ptr<Sexy::RTImage> snapshot = scene_snapshot(*b.scene, W, H);
    auto target = std::make_shared<Sexy::RTImage>(b.renderer.get());
    target->set_size(W, H);
    target->clear();
    {
        // The inner block ends the life of the graphics object before the target's pixels are
        // read.
        Sexy::Graphics3D g(target.get());
        target->begin_draw(&g);
        b.layers.draw(g);
        target->end_draw();
    }
    const uint32_t* ours = snapshot ? snapshot->get_bits() : nullptr;
    const uint32_t* theirs = target->get_bits();
    // Compares all 983 040 pixels as whole 32-bit values, alpha included. A missing snapshot or
    // missing bits count as a difference.
    if (ours && theirs && std::equal(ours, ours + W * H, theirs))
        return true;
    state.SkipWithError("the snapshot differs from the render layers' picture");
    return false;
}

void BM_SceneSnapshot(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    if (!same_picture(state, b))
        return;
    for (auto _ : state) {
        // The snapshot is released at the end of each pass, so its destruction is part of the
        // time.
        std::shared_ptr<Sexy::RTImage> snapshot = scene_snapshot(*b.scene, W, H);
        benchmark::DoNotOptimize(snapshot.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same renderables as the screen's whole frame, cleared, drawn and presented.
void BM_ScreenFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device");
        return;
    }
    if (!same_picture(state, b))
        return;
    for (auto _ : state) {
        Sexy::D3dScreenImage* screen = b.renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        // The background would cover this black fill anyway; it is here because a whole screen
        // frame includes the clearing.
        g.SetColor(Sexy::Color(0, 0, 0));
        g.FillRect(0, 0, W, H);
        b.layers.draw(g);
        screen->end_draw();
        b.renderer->present();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
