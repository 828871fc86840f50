// Opening a chest in a scene of 200 objects at 1280x768 (150 pictures, 40 clickable objects, 10
// animations, the chest and its two items): the picture of the scene below the chest, drawn
// through the renderer, with the fader's quarter-size blur; and one frame of the fader at level
// 0.6 beside the peer, the renderer's frame of one full-screen image. Before timing, a fader frame
// at level 0.5 (undimmed, unzoomed) must give the peer's pixels when the peer draws the same picture.
#include <benchmark/benchmark.h>

#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "BackBuffer.h"
#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace objectstest;

namespace {

// Times the parts of opening a chest. Function-local statics build one device and one scene on
// first use, and the benchmarks share them. One benchmark takes the snapshot of the scene and
// blurs it within each round, and two more time those halves apart. The last two draw whole
// frames, one through the fader and one as a plain full-screen image, from a snapshot taken before
// their loops. The fader's frame is timed only after its unblurred pixels at level 0.5 match the
// plain image's.
constexpr int W = 1280, H = 768;
using Fader = ContainerFaderSceneObject::FaderRenderable;

// Low bits vary by position so that the picture is not one flat colour: at x 3, y 2 the pattern is
// 27, which turns 0xFF80A0C0 into 0xFF80A0DB. Only the low five bits change, so alpha stays as
// given. With round set, pixels outside the inscribed ellipse are fully transparent.
std::shared_ptr<Sexy::ExtendedMemoryImage> image(int w, int h, uint32_t argb, bool round)
{
    auto out = std::make_shared<Sexy::ExtendedMemoryImage>();
    out->Create(w, h);
    uint32_t* bits = out->get_bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x - w / 2.0f, dy = y - h / 2.0f;
            const bool in = !round || dx * dx * 4 / (w * w) + dy * dy * 4 / (h * h) < 1;
            bits[y * w + x] = in ? argb ^ uint32_t((x * 7 + y * 3) & 0x1F) : 0;
        }
    // Called after the last direct write to the bits, to tell the image that its contents have
    // changed.
    out->bits_changed();
    return out;
}

class PlayArea : public tovak::popcap::GuiHost {
public:
    PlayArea() { install(this); }
    int width() const override { return W; }
    int height() const override { return H; }
};

struct Screen {
    Screen()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        // A failed init leaves the object built with ok false; the benchmarks that read ok then
        // skip with an error instead of drawing.
        ok = renderer->init(nullptr, true, W, H);
    }
    template <class Draw>
    void frame(Draw draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw(g);
        screen->end_draw();
        renderer->present();
    }
    // Fills the target with black first, so the pixels returned depend on this drawing and not on
    // an earlier frame. They are read back before present, while the back buffer still holds the
    // drawing.
    template <class Draw>
    std::vector<uint32_t> pixels(Draw draw)
    {
        Sexy::Graphics3D g(renderer->screen_image());
        g.SetColor(Sexy::Color(0, 0, 0));
        g.FillRect(0, 0, W, H);
        draw(g);
        int w = 0, h = 0;
        std::vector<uint32_t> out = rendertest::back_buffer(*renderer, w, h);
        renderer->present();
        return out;
    }
    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
};

// The order of the two statics matters: the play area installs itself as GUI host before the
// renderer is initialised, and it is destroyed after the renderer.
Screen& screen()
{
    static PlayArea area;
    static Screen s;
    return s;
}

struct Scene {
    std::unique_ptr<Harness> h;
    std::shared_ptr<ContainerSceneObject> chest;

    Scene()
    {
        std::string xml = "<root><scenes><s1><objects><chest><container items=\"a; b\"/></chest>"
                          "<a position=\"600; 360\" dimensions=\"64; 64\"/><b position=\"680; 360\" "
                          "dimensions=\"64; 64\"/>";
        uint32_t seed = 11;
        // A fixed seed gives the same number sequence on each run. The unsigned product wraps
        // modulo 2^32; the first step from 11 gives 3548745448, and the shift and remainder make
        // that 62286.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000u; };
        std::vector<std::string> names;
        for (int i = 0; i < 197; ++i) {
            // The same name keys the XML element, the resource map and the object made below, so
            // all three have to agree.
            const std::string name = "o" + std::to_string(i);
            names.push_back(name);
            // The remainders keep x at or below 1183 and y at or below 671, which leaves 96
            // pixels, the picture's size, to the far edges. For instance, 62286 % 1184 is 718.
            xml += "<" + name + " position=\"" + std::to_string(next() % (W - 96)) + "; " +
                   std::to_string(next() % (H - 96)) + "\" deep_level=\"" + std::to_string(1 + i) + "\"/>";
        }
        xml += "</objects></s1></scenes></root>";
        h = std::make_unique<Harness>(xml);
        h->screen->keep = true;
        auto& res = *h->scene->resources;
        auto picture = image(96, 96, 0xFF80A0C0u, true);
        res.images["hall_back"] = image(W, H, 0xFF403020u, false);
        for (int i = 0; i < 197; ++i) {
            // Picks indices 19, 39 and so on up to 179. None of them is divisible by 5, so the
            // animations always go to plain renderable objects and never to the material objects
            // made in the loop below.
            if (i % 20 == 19) {
                auto a = square_animation(2, true, 64, 64);
                a->objects[0]->material.maps[0].set_image(image(8, 8, 0xFFE0C040u, false));
                res.animations[names[i]] = a;
            } else {
                // One picture object is shared by all these names, so the scene holds many draws
                // but few distinct images.
                res.images[names[i]] = picture;
            }
        }
        res.images["a"] = res.images["b"] = res.images["chest"] = picture;
        auto back = std::make_shared<RenderableSceneObject>("hall_back", 0);
        h->scene->add_object(back);
        for (int i = 0; i < 197; ++i) {
            std::shared_ptr<RenderableSceneObject> o;
            if (i % 5 == 0)
                o = std::make_shared<MaterialSceneObject>(names[i], 0);
            else
                o = std::make_shared<RenderableSceneObject>(names[i], 0);
            h->scene->add_object(o);
        }
        h->scene->add_object(std::make_shared<MaterialSceneObject>("a", 1000));
        h->scene->add_object(std::make_shared<MaterialSceneObject>("b", 1001));
        chest = std::make_shared<ContainerSceneObject>("chest", 999);
        h->scene->add_object(chest);
        h->scene->update(0);
        h->screen->layers[0].update(0);
    }
};

// The call to screen() comes first so that the device is set up before the scene is built, and so
// that the scene, finished later, is destroyed before it. The scene is built even when the device
// failed; callers check ok themselves.
Scene& scene()
{
    screen();
    static Scene s;
    return s;
}

// A fader over the picture of the scene at the level reached by an appearance of 1 s.
std::unique_ptr<Fader> fader_at(std::shared_ptr<Sexy::Image> snapshot, float seconds, bool blur)
{
    auto fader = std::make_unique<Fader>(nullptr, true);
    fader->set_snapshot(std::move(snapshot));
    fader->set_blur(blur);
    fader->prepare_snapshot();
    fader->start(Fader::appearing, 1.0f);
    // Advances in steps of 0.0325 s with a shorter last one: 0.5 s takes fifteen full steps and
    // one of about 0.0125. The small tolerance stops rounding in t from adding a needless tiny
    // step at the end.
    for (float t = 0; t + 1e-6f < seconds; t += 0.0325f)
        fader->update(std::min(0.0325f, seconds - t));
    return fader;
}

void BM_ChestSnapshotAndBlur(benchmark::State& state)
{
    Scene& s = scene();
    if (!screen().ok) {
        state.SkipWithError("no device");
        return;
    }
    size_t bytes = 0;
    // Each half timed within the same loop as well (both in milliseconds a round).
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double snapshot_ms = 0, blur_ms = 0;
    for (auto _ : state) {
        const clock::time_point t0 = clock::now();
        // The snapshot is taken anew in each round, so its cost is part of the round's time as
        // well as of snapshot_ms.
        std::shared_ptr<Sexy::Image> snapshot = s.chest->take_scene_snapshot();
        const clock::time_point t1 = clock::now();
        Fader fader(nullptr, true);
        fader.set_snapshot(snapshot);
        fader.set_blur(true);
        fader.prepare_snapshot();
        if (!fader.blurred()) {
            state.SkipWithError("no blurred picture");
            return;
        }
        snapshot_ms += ms(t0, t1);
        // The interval ends before the fader and the snapshot are destroyed. Their release counts
        // in the benchmark's own time but in neither half, so the two halves add up to slightly
        // less than the whole.
        blur_ms += ms(t1, clock::now());
        bytes = size_t(snapshot->GetWidth()) * snapshot->GetHeight() * 4;
    }
    state.counters["picture_bytes"] = double(bytes);
    // The sums cover all rounds, so dividing by the iteration count gives the mean milliseconds of
    // one round.
    state.counters["snapshot_ms"] = snapshot_ms / double(state.iterations());
    state.counters["blur_ms"] = blur_ms / double(state.iterations());
}
// Real time makes the reported figure wall-clock time, comparable with the steady_clock counters
// above.
BENCHMARK(BM_ChestSnapshotAndBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves apart: the picture alone, and the blur of one picture taken once.
void BM_ChestSnapshotOnly(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.chest->take_scene_snapshot());
}
BENCHMARK(BM_ChestSnapshotOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuarterSizeBlurOnly(benchmark::State& state)
{
    Scene& s = scene();
    std::shared_ptr<Sexy::Image> snapshot = s.chest->take_scene_snapshot();
    for (auto _ : state) {
        // A new fader in each round means that no round starts from one already prepared.
        Fader fader(nullptr, true);
        fader.set_snapshot(snapshot);
        fader.set_blur(true);
        fader.prepare_snapshot();
        benchmark::DoNotOptimize(fader.blurred());
    }
}
BENCHMARK(BM_QuarterSizeBlurOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FaderFrameAtLevel06(benchmark::State& state)
{
    Scene& s = scene();
    Screen& sc = screen();
    if (!sc.ok) {
        state.SkipWithError("no device");
        return;
    }
    std::shared_ptr<Sexy::Image> snapshot = s.chest->take_scene_snapshot();
    // Undimmed and unzoomed, the fader draws the picture as the peer does.
    {
        auto half = fader_at(snapshot, 0.5f, false);
        // Only overshoot is tested, with 0.0001 allowed for float rounding. Past 0.5 the pixel
        // comparison below would no longer be of an undimmed, unzoomed picture.
        if (half->level() > 0.5f + 1e-4f) {
            state.SkipWithError("the fader passed level 0.5");
            return;
        }
        const auto mine = sc.pixels([&](Sexy::Graphics& g) { half->draw(g); });
        const auto peer = sc.pixels([&](Sexy::Graphics& g) { g.DrawImage(snapshot.get(), 0, 0); });
        // Compares the whole vectors, so a single differing pixel is enough to skip the timing.
        if (mine != peer) {
            state.SkipWithError("the fader at level 0.5 differs from the peer's picture");
            return;
        }
    }
    auto fader = fader_at(snapshot, 0.5528f, true);
    // Publishes the level actually reached, since it is the elapsed time, not the level, that is
    // passed to fader_at.
    state.counters["level"] = fader->level();
    auto draw = [&](Sexy::Graphics& g) { fader->draw(g); };
    // One frame is drawn untimed, so that work done only on the first draw stays out of the
    // measurement.
    sc.frame(draw);
    for (auto _ : state)
        sc.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FaderFrameAtLevel06)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the renderer's frame of one full-screen image (the picture of the scene).
void BM_FullScreenImageFrame(benchmark::State& state)
{
    Scene& s = scene();
    Screen& sc = screen();
    if (!sc.ok) {
        state.SkipWithError("no device");
        return;
    }
    std::shared_ptr<Sexy::Image> snapshot = s.chest->take_scene_snapshot();
    auto draw = [&](Sexy::Graphics& g) { g.DrawImage(snapshot.get(), 0, 0); };
    sc.frame(draw);
    for (auto _ : state)
        sc.frame(draw);
    // One item per iteration makes the reported items per second the frame rate, as in the fader's
    // benchmark.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullScreenImageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
