// The diary's grow at three quarters at 1920 x 1080: the captured diary (1440 x 810) drawn scaled and
// faded over the darkened screen, beside the peer that draws the same picture once unscaled. Then
// the hint object's update with 50 hints shown in 10 groups of 5 and 20 container hints waiting for
// their hidden objects.
#include <benchmark/benchmark.h>

#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/journal/OpenCloseEffectControl.h"

#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"

#include "tests/game/play/journal/JournalFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

// Times the drawing of the diary's grow, its separate parts and its peer, and then the hint
// object's update. The drawing benchmarks that need a renderer each build their own GrowBench and
// differ in the function they pass to frame, which runs it between begin_draw and end_draw without
// presenting. The effect is advanced once, in the constructor, so every timed frame draws the same
// moment. The hint benchmark uses a game world instead, and the screen copy needs nothing but two
// buffers.
struct GrowBench {
    GrowBench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, 1920, 1080);
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(1440, 810);
        std::fill(image->get_bits(), image->get_bits() + 1440 * 810, 0xFFECDEBEu);
        // Must follow the fill: the pixels were written through a raw pointer, and this call tells
        // the image that they changed.
        image->bits_changed();
        picture = image;
        // This centres the diary: (1920 - 1440) / 2 = 240 and (1080 - 810) / 2 = 135.
        target.set_position({240, 135});
        target.set_dimensions({1440, 810});
        grow = std::make_unique<kr::OpenCloseEffectControl>(target, true, tovak::math::Point2<int>(1800, 1000),
                                                            tovak::math::Dimensions2<int>(150, 150), 1.0f,
                                                            kr::OpenCloseEffectControl::Darkening());
        grow->set_dimensions({1920, 1080});
        grow->set_picture(picture);
        grow->update(0.75f);
    }
    template <class Draw>
    void frame(Draw draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw(g);
        screen->end_draw();
    }

    // Members are destroyed in reverse order, so grow goes before the target it was built from,
    // and the renderer goes last.
    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
    std::shared_ptr<Sexy::Image> picture;
    tovak::popcap::Control target;
    std::unique_ptr<kr::OpenCloseEffectControl> grow;
};

void BM_DiaryGrowFrame(benchmark::State& state)
{
    GrowBench b;
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) { b.grow->draw(g); });
    // Shows 1 when the renderer started and 0 when it did not, so that a reader can judge the time
    // beside it.
    state.counters["renderer"] = b.ok ? 1 : 0;
}
BENCHMARK(BM_DiaryGrowFrame)->Unit(benchmark::kMicrosecond);

void BM_DiaryGrowPeerDraw(benchmark::State& state)
{
    GrowBench b;
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) { g.DrawImage(b.picture.get(), 240, 135); });
}
BENCHMARK(BM_DiaryGrowPeerDraw)->Unit(benchmark::kMicrosecond);

void BM_HintUpdate(benchmark::State& state)
{
    journaltest::JournalWorld world;
    world.enter();
    auto hint = std::make_shared<kr::HintGameObject>();
    world.game->add_game_object(hint);
    for (int group = 0; group < 10; ++group) {
        std::string names;
        for (int i = 0; i < 5; ++i) {
            // Numbers run on across the groups: group 3 holds o15 to o19, and its names read
            // "o15;o16;o17;o18;o19;".
            const std::string name = "o" + std::to_string(group * 5 + i);
            auto object = std::make_shared<kr::TakeableSceneObject>(name, 1);
            world.hall->add_object(object);
            object->set_visible(true);
            names += name + ";";
        }
        world.custom("hint_object", {{"name", names}, {"infinite", "true"}});
    }
    for (int i = 0; i < 20; ++i) {
        auto object = std::make_shared<kr::TakeableSceneObject>("hidden" + std::to_string(i), 1);
        object->set_takeable(true);
        world.hall->add_object(object);
        // The object stays invisible while its name is an item of the chest, which is what makes
        // the request below wait.
        object->set_visible(false);
        auto chest = std::make_shared<kr::ContainerSceneObject>("chest" + std::to_string(i), 1);
        chest->add_item(object->name());
        world.hall->add_object(chest);
        // One charge is added for each request, before it is served.
        hint->add_charge(1);
        hint->serve_hint_request(object);
    }
    for (auto _ : state)
        hint->update(0);
    // Both counters are read after the loop; 10 groups and 20 pending moves mean that the whole
    // load was still there at the end.
    state.counters["groups"] = double(hint->hint_groups().size());
    state.counters["pending"] = double(hint->pending_moves().size());
}
BENCHMARK(BM_HintUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

// The grow's two parts alone: the full-screen darkening and the scaled, faded picture; and the
// memory floor of the darkening.
namespace {
void BM_GrowPartDarkening(benchmark::State& state)
{
    GrowBench b;
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) {
            g.SetColor(Sexy::Color(0, 0, 0, 75));
            g.FillRect(0, 0, 1920, 1080);
        });
}
BENCHMARK(BM_GrowPartDarkening)->Unit(benchmark::kMicrosecond);
void BM_GrowPartScaledPicture(benchmark::State& state)
{
    GrowBench b;
    for (auto _ : state)
        b.frame([&](Sexy::Graphics& g) {
            // The colour set next acts on images only with this on; white keeps the picture's own
            // colours, and alpha 191 is three quarters of 255, rounded down.
            g.SetColorizeImages(true);
            g.SetColor(Sexy::Color(255, 255, 255, 191));
            // The size is three quarters of the way from 150 x 150 to the diary's: 150 + 0.75 *
            // 1290 = 1117.5, cut to 1117, and 150 + 0.75 * 660 = 645.
            g.DrawImage(b.picture.get(), 200, 100, 1117, 645);
        });
}
BENCHMARK(BM_GrowPartScaledPicture)->Unit(benchmark::kMicrosecond);

// The floor under any darkening of the whole screen: every pixel of a 1920 x 1080 picture read and
// written once, as a plain copy into another picture.
void BM_GrowFloorScreenCopy(benchmark::State& state)
{
    // Each buffer takes 1920 * 1080 * 4 = 8,294,400 bytes. Both are filled here, so their memory
    // is first touched outside the timing.
    std::vector<uint32_t> from(size_t(1920) * 1080, 0xFF808080u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        // Nothing reads the copy, so without these two calls the compiler could drop it.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GrowFloorScreenCopy)->Unit(benchmark::kMicrosecond);
} // namespace
BENCHMARK_MAIN();
