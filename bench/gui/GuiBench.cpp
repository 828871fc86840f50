// A screen of 500 controls in a tree six deep (fan-out three), each interested in cursor events
// like a button: one screen-system update with the widget manager's update, one draw of the
// widget tree into a software image, and mouse moves dispatched over it. The controls draw and
// update nothing themselves, so the figures are the toolkit's own cost.
#include <benchmark/benchmark.h>

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"
#include "tovak/popcap/gui/SexyInputProcessor.h"

#include <memory>
#include <vector>

using namespace tovak::popcap;

namespace {

constexpr int W = 1280, H = 768, controls = 500;

class Button : public Control {
public:
    EventInterest wants_event(const events::Event& e) override
    {
        return {dynamic_cast<const tovak::popcap::CursorEvent*>(&e) != nullptr, false};
    }
    EventResult process_event(const events::Event& e) override
    {
        if (e.handled())
            return {};
        auto* c = static_cast<const tovak::popcap::CursorEvent*>(dynamic_cast<const tovak::popcap::CursorEvent*>(&e));
        return {c && hit_test(c->position())};
    }
};

class Page : public BasicScreen {};

struct Scene {
    Scene() : system(widgets)
    {
        widgets.Resize(Sexy::Rect(0, 0, W, H), Sexy::Rect(0, 0, W, H));
        screen = std::make_shared<Page>();
        screen->control().set_dimensions({W, H});
        // Breadth first: 3 + 9 + 27 + 81 + 243 + 137 controls, six levels below the root.
        std::vector<Control*> level{&screen->control()};
        while (static_cast<int>(all.size()) < controls) {
            std::vector<Control*> next;
            for (Control* parent : level) {
                for (int i = 0; i < 3 && static_cast<int>(all.size()) < controls; ++i) {
                    auto c = std::make_unique<Button>();
                    const auto d = parent->dimensions();
                    const int w = d.width() / 3, h = d.height() * 4 / 5;
                    c->set_position({i * w, d.height() / 10});
                    c->set_dimensions({w, h});
                    parent->add_child(c.get());
                    next.push_back(c.get());
                    all.push_back(std::move(c));
                }
            }
            level = std::move(next);
        }
        system.push(screen);
        system.update();
        image.Create(W, H);
    }
    ~Scene() { system.reset(); }

    Sexy::WidgetManager widgets{nullptr};
    ScreenSystem system;
    std::shared_ptr<Page> screen;
    std::vector<std::unique_ptr<Control>> all;
    Sexy::MemoryImage image;
};

void BM_Update(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.system.update();
        scene.widgets.UpdateFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

void BM_Draw(benchmark::State& state)
{
    Scene scene;
    Sexy::Graphics g(&scene.image);
    for (auto _ : state)
        scene.widgets.DrawScreen(&g);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

// 10 000 moves over the screen per iteration, through the widget manager's own hover handling
// and the input processor's dispatch.
void BM_MouseMoves(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            scene.widgets.MouseMove((i * 37) % W, (i * 53) % H);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MouseMoves)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
