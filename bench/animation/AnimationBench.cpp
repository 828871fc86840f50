// A 3-D animation of 200 textured objects of 100 triangles each (half with alpha, a tenth of them
// morphs, every one moving along a position track) seen through a camera. Timed per frame:
// evaluation with the flat chunk build, the animation layer's draw into a sink that draws nothing,
// and the whole frame through the renderer (evaluation, drawing, present). The share of the
// animation layer in a frame is (evaluate + null draw) / renderer frame.
#include <benchmark/benchmark.h>

#include "animation/FishEye.h"
#include "animation/TextureControllers.h"
#include "animation/render/GraphicsSink.h"
#include "d3d/d3d.h"
#include "d3d9/Control.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"

#include <memory>
#include <vector>

using namespace tovak::popcap::a3d;

namespace {

// Builds one synthetic scene in memory and runs it through progressively longer parts of the
// animation pipeline. Each benchmark makes its own fixture before its timed loop, so textures,
// meshes and tracks cost nothing in the figures and no animation state passes from one benchmark
// to another. Time is simulated: it starts at 0 and grows by 0.016 per frame whatever the
// machine's speed, so equal iteration counts evaluate the same moments.
constexpr int W = 1280, H = 768;

// Fills the picture from a linear congruential sequence whose unsigned overflow wraps, so a seed
// gives the same texels in every run. The shift drops the weak low bits and leaves 24 bits of
// colour under a full alpha byte; translucency therefore comes from the materials alone.
std::shared_ptr<Sexy::ExtendedMemoryImage> texture(uint32_t seed)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(64, 64);
    uint32_t* p = image->get_bits();
    for (int i = 0; i < 64 * 64; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = 0xFF000000u | (seed >> 8);
    }
    image->bits_changed();
    return image;
}

std::shared_ptr<Animation> scene(const std::vector<std::shared_ptr<Sexy::ExtendedMemoryImage>>& textures)
{
    auto a = std::make_shared<Animation>();
    for (int i = 0; i < 200; ++i) {
        Mesh grid;
        const float rect[4] = {-4, -4, 4, 4}, uv[4] = {0, 0, 1, 1};
        grid.add_grid(rect, uv, 5, 10); // 100 triangles
        for (auto& v : grid.vertices) {
            // z has to take y before y is cleared, or the grid would collapse into a line.
            v.z = v.y; // stand the grid up in front of the camera, which looks along -y
            v.y = 0;
        }
        auto o = std::make_shared<Object>();
        o->material.set_alpha(i % 2 ? 0.5f : 1.0f);
        o->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
        o->material.maps[0].set_image(textures[size_t(i) % textures.size()]);
        auto alpha = std::make_shared<MaterialAlphaController>();
        alpha->value = i % 2 ? 0.5f : 1.0f;
        // The controller carries the same alpha as the material was given above, so both agree
        // from the first evaluation on.
        o->material.add_controller(alpha);
        // Multiples of ten are even, so all 20 morphs are opaque; the translucent objects are the
        // odd ones, all with plain meshes.
        if (i % 10 == 0) {
            // Every vertex moves by the same 1 along -y, so this target is the whole grid shifted,
            // with the same vertex count and indices as the first.
            std::vector<Mesh::Vertex> bulged = grid.vertices;
            for (auto& v : bulged)
                v.y -= 1;
            o->morph.set_indices(grid.indices);
            o->morph.set_targets({grid.vertices, bulged});
            o->morph.set_target_centers({{}, {}});
            // Keys are given as value, then time: target 0 at 0, target 1 at 10.
            o->morph.target_track.insert(0, 0);
            o->morph.target_track.insert(1, 10);
            auto time = std::make_shared<MorphTimeController>();
            time->track = std::make_shared<tovak::g::LinearFloatTrack>();
            time->track->insert(0, 0);
            time->track->insert(10, 10);
            time->set_start(0);
            time->set_duration(10);
            o->morph.add_controller(time);
            o->set_kind(Object::draws_morph);
        } else {
            o->set_mesh(std::make_shared<Mesh>(grid));
        }
        auto track = std::make_shared<tovak::g::LinearVectorTrack>();
        // Twenty columns by ten rows, 9 apart for grids 8 wide. Object 47 has column 7 and row 2,
        // so x = 7 * 9 - 90 = -27 and z = 2 * 9 - 45 = -27.
        const float x = float(i % 20) * 9 - 90, z = float(i / 20) * 9 - 45;
        track->insert({x, -150 - float(i % 7), z}, 0);
        track->insert({x + 3, -150 - float(i % 5), z + 2}, 10);
        o->transformation.set_position_track(track);
        a->objects.push_back(o);
    }
    auto camera = std::make_shared<Camera>();
    camera->set_fov(1.0f);
    camera->set_viewport(0, 0, W, H);
    camera->set_near(1);
    camera->set_far(1000);
    a->cameras["camera_1"] = camera;
    a->camera_track = std::make_shared<tovak::g::DiscreteStringTrack>();
    // The track picks the camera by name, so this text must match the key in the cameras map.
    a->camera_track->insert("camera_1", 0);
    return a;
}

struct Fixture {
    std::vector<std::shared_ptr<Sexy::ExtendedMemoryImage>> textures;
    std::shared_ptr<Animation> animation;
    Fixture()
    {
        for (uint32_t i = 0; i < 8; ++i)
            textures.push_back(texture(i + 1));
        animation = scene(textures);
    }
};

struct NullSink : DrawSink {
    size_t triangles = 0;
    NullSink()
    {
        state.viewport[2] = W;
        state.viewport[3] = H;
    }
    void draw_triangles_tex(Sexy::Image*, const DrawVertex*, int n) override { triangles += size_t(n); }
};

void BM_Evaluate(benchmark::State& state)
{
    Fixture f;
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        f.animation->build_flat_chunks(t);
        benchmark::DoNotOptimize(f.animation->flat_chunks.data());
    }
    state.counters["chunks"] = double(f.animation->flat_chunks.size());
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kMillisecond);

void BM_EvaluateAndDrawToNullSink(benchmark::State& state)
{
    Fixture f;
    NullSink sink;
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        // Cleared per frame, so the counter reports the last frame's triangles and not a sum over
        // the iterations.
        sink.triangles = 0;
        f.animation->draw(sink, 0, 0, t, 1, Sexy::Color(255, 255, 255, 255), -1);
    }
    state.counters["triangles"] = double(sink.triangles);
}
BENCHMARK(BM_EvaluateAndDrawToNullSink)->Unit(benchmark::kMillisecond);

void BM_FrameThroughRenderer(benchmark::State& state)
{
    tovak::g::d3d::init();
    auto renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
    if (!renderer->init(nullptr, true, W, H)) {
        state.SkipWithError("no device");
        return;
    }
    {
        // The inner block destroys the scene and its textures before the renderer they were drawn
        // with is reset.
        Fixture f;
        float t = 0;
        auto frame = [&] {
            t += 0.016f;
            Sexy::D3dScreenImage* screen = renderer->screen_image();
            Sexy::Graphics3D g(screen);
            screen->begin_draw(&g);
            GraphicsSink sink(g);
            f.animation->draw(sink, 0, 0, t, 1, Sexy::Color(255, 255, 255, 255), -1);
            screen->end_draw();
            renderer->present();
        };
        frame(); // the textures are made on the first frame
        for (auto _ : state)
            frame();
        state.SetLabel(d3d9::raster_backend());
    }
    renderer.reset();
}
// Wall-clock time is used because CPU time covers the benchmark's own thread and would miss
// drawing done on others.
BENCHMARK(BM_FrameThroughRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// Runs the evaluation without asking for flat chunks; set against BM_Evaluate it shows what
// building them adds.
void BM_ControllersOnly(benchmark::State& state)
{
    Fixture f;
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        f.animation->evaluate(t);
    }
}
BENCHMARK(BM_ControllersOnly)->Unit(benchmark::kMillisecond);

} // namespace
