// A scene of 1000 objects at 1280x768: 600 pictures with shadows (half of them hidden), 300 material
// objects with input masks and 100 animations. One update of the scene and its render layer; one
// draw through the renderer beside the same renderer drawing one full-screen image (the peer);
// the pointer's hit-test walk from the topmost object down; a save and a load of every object.
#include <benchmark/benchmark.h>

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace objectstest;

namespace {

// Times updating, drawing, hit-testing, saving and loading one large scene. A single Bench, built
// on first use, is shared by the scene benchmarks, so the updates of one are seen by those that
// run after it. The drawing benchmarks each make their own Screen and stop with an error when the
// renderer does not start. The full-screen image needs no scene and gives the cost of a simple
// frame for comparison.
constexpr int W = 1280, H = 768;

// Fills a picture with one colour. With round set, only the ellipse that touches the edges is
// filled and the corners are fully transparent.
std::shared_ptr<Sexy::ExtendedMemoryImage> image(int w, int h, uint32_t argb, bool round)
{
    auto out = std::make_shared<Sexy::ExtendedMemoryImage>();
    out->Create(w, h);
    uint32_t* bits = out->get_bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x - w / 2.0f, dy = y - h / 2.0f;
            // The sum is 1 on the ellipse's edge, and the edge itself is left out. In row 32 of a
            // 64 x 64 picture, x = 0 gives 32 * 32 * 4 / 4096 = 1 and stays empty, while x = 1
            // gives about 0.94 and is filled.
            const bool in = !round || dx * dx * 4 / (w * w) + dy * dy * 4 / (h * h) < 1;
            bits[y * w + x] = in ? argb : 0;
        }
    // Has to follow the writes, which went through a raw pointer that the image cannot observe.
    out->bits_changed();
    return out;
}

struct Bench {
    std::unique_ptr<Harness> h;
    // Holds all 1000 objects in a fixed order: pictures at 0 to 599, materials at 600 to 899,
    // animations at 900 to 999. BM_SaveAndLoad picks classes by these indices.
    std::vector<std::shared_ptr<RenderableSceneObject>> objects;
    // The same material objects again, in rising deep level, for the hit-test walk.
    std::vector<std::shared_ptr<MaterialSceneObject>> materials;

    Bench()
    {
        std::string xml = "<root><scenes><s1><objects>";
        uint32_t seed = 7;
        // Yields 0 to 99999 from a fixed seed. The low eight bits are dropped because they repeat
        // with short periods in a generator of this kind.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000u; };
        auto place = [&](const std::string& name, int deep, const char* more) {
            // Subtracting 64 keeps a 64-pixel picture on the screen: the largest x is 1215, so its
            // last column is 1278.
            xml += "<" + name + " position=\"" + std::to_string(next() % (W - 64)) + "; " +
                   std::to_string(next() % (H - 64)) + "\" deep_level=\"" + std::to_string(deep) + "\" " + more + "/>";
        };
        // The deep levels run from 10 to 609 here, 700 to 999 for materials and 1100 to 1199 for
        // animations, so no two objects share one. Odd pictures are the hidden ones.
        for (int i = 0; i < 600; ++i)
            place("p" + std::to_string(i), 10 + i,
                  i % 2 ? "visible=\"false\" shadow_offset=\"4; 4\"" : "shadow_offset=\"4; 4\"");
        for (int i = 0; i < 300; ++i)
            place("m" + std::to_string(i), 700 + i, "object_type=\"material\" input_offset=\"8; 8\"");
        for (int i = 0; i < 100; ++i)
            place("a" + std::to_string(i), 1100 + i, "");
        xml += "</objects></s1></scenes></root>";
        h = std::make_unique<Harness>(xml);
        h->screen->keep = true;
        auto& res = *h->scene->resources;
        auto picture = image(64, 64, 0xFF80A0C0u, true);
        auto shadow = image(64, 64, 0x60000000u, true);
        auto mask = image(32, 32, 0xFFFFFFFFu, true);
        // All names point to the same few pictures, so the scene has many objects but little
        // picture data. The names must match those in the XML and those given to the objects
        // below.
        for (int i = 0; i < 600; ++i) {
            res.images["p" + std::to_string(i)] = picture;
            res.images["shadows/p" + std::to_string(i) + "_shadow"] = shadow;
        }
        for (int i = 0; i < 300; ++i) {
            res.images["m" + std::to_string(i)] = picture;
            res.images["inputs/m" + std::to_string(i) + "_input"] = mask;
        }
        for (int i = 0; i < 100; ++i) {
            auto a = square_animation(2, true, 48, 48);
            a->objects[0]->material.maps[0].set_image(image(8, 8, 0xFFE0C040u, false));
            res.animations["a" + std::to_string(i)] = a;
        }
        for (int i = 0; i < 600; ++i)
            objects.push_back(std::make_shared<RenderableSceneObject>("p" + std::to_string(i), 0));
        for (int i = 0; i < 300; ++i) {
            materials.push_back(std::make_shared<MaterialSceneObject>("m" + std::to_string(i), 0));
            objects.push_back(materials.back());
        }
        for (int i = 0; i < 100; ++i)
            objects.push_back(std::make_shared<RenderableSceneObject>("a" + std::to_string(i), 0));
        for (const auto& o : objects)
            h->scene->add_object(o);
        // One update with no time passed, done before any timing, so the benchmarks start from a
        // scene and layer that have already been updated once.
        h->scene->update(0);
        h->screen->layers[0].update(0);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_Update(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.h->scene->update(1 / 60.0f);
        b.h->screen->layers[0].update(1 / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

struct Screen {
    Screen()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        // Stays false in ok when the renderer cannot start; the callers test it before asking for
        // a frame.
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
    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
};

void BM_DrawScene(benchmark::State& state)
{
    Bench& b = bench();
    Screen s;
    if (!s.ok) {
        state.SkipWithError("no device");
        return;
    }
    auto draw = [&b](Sexy::Graphics& g) { b.h->screen->layers[0].draw(g); };
    // One untimed frame takes the costs that arise only on first drawing out of the measurement.
    s.frame(draw);
    for (auto _ : state)
        s.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the renderer's full-screen frame of one opaque image.
void BM_DrawFullScreenImage(benchmark::State& state)
{
    Screen s;
    if (!s.ok) {
        state.SkipWithError("no device");
        return;
    }
    auto background = image(W, H, 0xFF406080u, false);
    auto draw = [&background](Sexy::Graphics& g) { g.DrawImage(background.get(), 0, 0); };
    s.frame(draw);
    for (auto _ : state)
        s.frame(draw);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawFullScreenImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pointer position: the material objects from the topmost down until one answers.
void BM_HitTestWalk(benchmark::State& state)
{
    Bench& b = bench();
    uint32_t seed = 3;
    int hits = 0;
    for (auto _ : state) {
        seed = seed * 1103515245u + 12345u;
        // Both coordinates come from one step of the generator, through different shifts, and the
        // remainders keep the point inside the screen.
        const math::Point2<int> p(int((seed >> 8) % W), int((seed >> 4) % H));
        // The materials were added with deep levels 700 + i, so walking backwards starts at the
        // topmost. A miss visits all 300, while a hit ends the walk early.
        for (auto it = b.materials.rbegin(); it != b.materials.rend(); ++it)
            if ((*it)->is_visible() && (*it)->inside(p)) {
                ++hits;
                break;
            }
    }
    benchmark::DoNotOptimize(hits);
    // The loop stops at the first hit, so a position counts at most once and the share cannot
    // exceed 100.
    state.counters["hit_pct"] = 100.0 * hits / double(state.iterations());
}
BENCHMARK(BM_HitTestWalk)->Unit(benchmark::kMicrosecond);

void BM_SaveAndLoad(benchmark::State& state)
{
    Bench& b = bench();
    size_t bytes = 0;
    for (auto _ : state) {
        // A new buffer for each iteration keeps bytes at the size of one save rather than a
        // growing total.
        std::stringbuf buffer;
        tovak::io::OStream out(&buffer);
        for (const auto& o : b.objects)
            o->save(out);
        bytes = buffer.str().size();
        std::stringbuf back(buffer.str());
        tovak::io::IStream in(&back);
        for (size_t i = 0; i < b.objects.size(); ++i) {
            // Objects are read in the order they were written, so the class chosen here must
            // follow the order in which Bench filled the list. Both branches become a pointer to
            // the base class, and load is called through it.
            auto fresh = i < 600 || i >= 900 ? std::make_shared<RenderableSceneObject>()
                                             : std::make_shared<MaterialSceneObject>();
            fresh->load(in);
        }
        // Tested once after the last object, so a failure anywhere in the reading that leaves the
        // stream bad is reported.
        if (!in.good())
            state.SkipWithError("the saved form did not read back");
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMillisecond);

} // namespace
