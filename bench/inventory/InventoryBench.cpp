// The inventory panel over a 200-slot inventory: one update and draw of its 8 panel slots (every
// item without a picture of its own draws its red 50 x 50 square fitted into the 120 x 120 slot),
// beside 8 image renderables of the same pictures at the same places and scale. The
// "renderables_made" counter gives the slot renderables the steady frames made (0: none). Then
// the slot operations: an item placed in a slot of its own and compacted out of 200 slots.
#include <benchmark/benchmark.h>

#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/play/inventory/InventoryControl.h"
#include "game/play/inventory/InventorySlotRenderables.h"
#include "game/render/ImageRenderable.h"

#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/Graphics3D.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace playtest;

namespace {

constexpr int slots_count = 200, panel_slots = 8;

struct InventoryBench : Play {
    InventoryBench() : Play("<root/>", "<root><gui><interface><inventory slots_count=\"8\"/></interface></gui></root>")
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, 1024, 768);
        for (int i = 0; i < slots_count; ++i) {
            auto item = std::make_shared<InventoryItemGameObject>(hall_item("item" + std::to_string(i)));
            game->add_game_object(item);
            inventory->place_item(item);
        }
        inventory->set_first_visible(96);
        frame(); // the slot renderables made once
        red = std::make_shared<Sexy::MemoryImage>(50, 50);
        std::fill(red->GetBits(), red->GetBits() + 50 * 50, 0xFFFF0000u);
        red->BitsChanged();
        for (int i = 0; i < panel_slots; ++i) {
            auto peer = std::make_shared<ImageRenderable>(red, 0);
            const auto at = panel().panel_slot_position(i);
            const auto size = panel().panel_slot_dimensions(i);
            const float scale = float(size.width()) / 50.0f;
            peer->set_scale_x(scale);
            peer->set_scale_y(scale);
            peer->set_position(at);
            peers.push_back(peer);
        }
    }
    InventoryControl& panel() { return dynamic_cast<InventoryControl&>(*inventory->inventory_control().lock()); }
    // Drawn through the renderer, as the game draws.
    template <class Draw>
    void on_screen(Draw draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw(g);
        screen->end_draw();
    }
    void frame()
    {
        panel().update(1 / 60.0f);
        on_screen([&](Sexy::Graphics& g) { panel().draw(g); });
    }
    std::set<const void*> renderables()
    {
        std::set<const void*> made;
        for (const auto& [slot, renderable] : panel().renderables())
            made.insert(renderable.get());
        return made;
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
    std::shared_ptr<Sexy::MemoryImage> red;
    std::vector<std::shared_ptr<ImageRenderable>> peers;
};

void BM_PanelFrame(benchmark::State& state)
{
    InventoryBench b;
    const std::set<const void*> before = b.renderables();
    for (auto _ : state)
        b.frame();
    const std::set<const void*> after = b.renderables();
    int made = 0;
    for (const void* r : after)
        made += before.count(r) == 0 ? 1 : 0;
    state.counters["renderables_made"] = made;
    state.counters["slots_drawn"] = double(after.size());
}
BENCHMARK(BM_PanelFrame)->Unit(benchmark::kMicrosecond);

void BM_PanelPeerFrame(benchmark::State& state)
{
    InventoryBench b;
    for (auto _ : state)
        b.on_screen([&](Sexy::Graphics& g) {
            for (const auto& peer : b.peers)
                peer->draw(g);
        });
    state.counters["renderer"] = b.ok ? 1 : 0;
}
BENCHMARK(BM_PanelPeerFrame)->Unit(benchmark::kMicrosecond);

// One item into a slot of its own past 200 slots, then out again by its name (the last slot, so
// every slot's items are compared on the way).
void BM_PlaceAndCompactItem(benchmark::State& state)
{
    InventoryBench b;
    auto item = std::make_shared<InventoryItemGameObject>(b.hall_item("extra"));
    int pending = 0;
    for (auto _ : state) {
        b.inventory->place_item(item);
        b.inventory->compact_slots("extra");
        if (++pending == 4096) { // the items that left go on an update, as in play
            state.PauseTiming();
            b.inventory->update(0);
            pending = 0;
            state.ResumeTiming();
        }
    }
    state.counters["slots"] = b.inventory->slots_count();
}
BENCHMARK(BM_PlaceAndCompactItem)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
