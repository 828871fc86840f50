// The layer actions of the engine's vocabulary, answered by the test stand-in of the game screen's
// layers, and raised from a second thread beside a drawing main thread.
#include "support/engine/vocabulary/LayerHost.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tovak::popcap_game;
using enginetest::LayerHost;

namespace {

struct Dot : BaseRenderable {
    void draw(Sexy::Graphics&) override { ++draws; }
    int draws = 0;
};

void show(logic::ActionDispatcher& bus, int layer, bool on)
{
    bus.dispatch(kr_engine::ControlLayerAction(ids::show_control_layer, layer, on));
}
void freeze(logic::ActionDispatcher& bus, int layer, bool on)
{
    bus.dispatch(kr_engine::ControlLayerAction(ids::freeze_control_layer, layer, on));
}

} // namespace

TEST(LayerHost, ShowAndFreezeCount)
{
    logic::ActionDispatcher bus;
    LayerHost host(bus);
    show(bus, 1, false);
    show(bus, 1, false);
    show(bus, 1, true);
    EXPECT_FALSE(host.is_visible(1));
    show(bus, 1, true);
    EXPECT_TRUE(host.is_visible(1));
    // A show without a hide before it leaves the counter at 1: one hide does not hide.
    show(bus, 0, true);
    show(bus, 0, false);
    EXPECT_TRUE(host.is_visible(0));
    // Numbers other than 0 to 2 act on layer 2.
    show(bus, 7, false);
    EXPECT_FALSE(host.is_visible(2));
    EXPECT_TRUE(host.is_visible(3));

    freeze(bus, 1, true);
    freeze(bus, 1, true);
    freeze(bus, 1, false);
    EXPECT_FALSE(host.takes_input(1));
    freeze(bus, 1, false);
    EXPECT_TRUE(host.takes_input(1));

    show(bus, 1, false);
    show(bus, 1, false);
    bus.dispatch(kr_engine::FlagAction(ids::restart_current_scene, false));
    EXPECT_EQ(host.show_counter(1), 0);
}

TEST(LayerHost, RenderablesControlsAndBlocksReachTheirSets)
{
    logic::ActionDispatcher bus;
    LayerHost host(bus);
    auto dot = std::make_shared<Dot>();
    bus.dispatch(kr_engine::RenderableAction(dot, 3, 0)); // no render set 3
    bus.dispatch(kr_engine::AddZoomBlockAction("z", {0, 0, 10, 10}, {0, 0, 20, 20}, 3, 0, 0, 10));
    RenderLayers::Renderables members;
    for (int set = 0; set < 3; ++set) {
        host.render_set(set).layer_renderables(0, members);
        EXPECT_TRUE(members.empty());
    }
    bus.dispatch(kr_engine::RenderableAction(dot, 2, 4));
    host.render_set(2).layer_renderables(4, members);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0], dot);

    bus.dispatch(kr_engine::SubLayerMinPriorityAction(0, 0, 5));
    EXPECT_EQ(host.render_set(0).sub_layer_min_priority(0), 5);
    bus.dispatch(kr_engine::AddZoomBlockAction("z", {0, 0, 10, 10}, {0, 0, 20, 20}, 1, 0, 0, 10));
    Renderer::ZoomChain chain;
    EXPECT_TRUE(host.render_set(1).zoom_chain(0, 5, chain));
    bus.dispatch(kr_engine::RemoveZoomBlockAction("z", 1, 0));
    EXPECT_FALSE(host.render_set(1).zoom_chain(0, 5, chain));

    auto* a = reinterpret_cast<tovak::popcap::Control*>(0x10);
    auto* b = reinterpret_cast<tovak::popcap::Control*>(0x20);
    bus.dispatch(AttachControlAction(a, 2, 5));
    bus.dispatch(AttachControlAction(b, 2, 1));
    bus.dispatch(AttachControlAction(b, 4, 1)); // no control layer 4
    ASSERT_EQ(host.children(2).size(), 2u);
    EXPECT_EQ(host.children(2)[0].first, b);
    EXPECT_EQ(host.children(2)[1].first, a);
}

// The scene-preparation worker raises its actions while the main thread updates and draws: the bus
// delivers them under the game-logic lock, which the layers' update and draw hold as well.
TEST(LayerHost, WorkerActionsBesideADrawingMainThread)
{
    logic::ActionDispatcher bus;
    LayerHost host(bus);
    Sexy::MemoryImage screen(8, 8);
    Sexy::Graphics g(&screen);
    constexpr int rounds = 300;
    std::thread worker([&] {
        for (int i = 0; i < rounds; ++i) {
            show(bus, i % 3, false);
            freeze(bus, i % 3, true);
            bus.dispatch(kr_engine::SubLayerMinPriorityAction(0, 0, i % 2 ? INT32_MIN : 3));
            bus.dispatch(kr_engine::RenderableAction(std::make_shared<Dot>(), 0, i % 4));
            show(bus, i % 3, true);
            freeze(bus, i % 3, false);
        }
    });
    for (int i = 0; i < rounds; ++i) {
        host.update(0.01f);
        host.draw(g);
    }
    worker.join();
    host.update(0.01f);
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_TRUE(host.is_visible(layer));
        EXPECT_TRUE(host.takes_input(layer));
    }
    EXPECT_EQ(host.actions_answered(), rounds * 6);
}
