// The developer overlay of a scene's objects: boxes, the lists under the cursor and off the screen.
#include "game/engine/support/DeepLevelMapControl.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/render/ImageRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// A scene of four objects on a 1024 x 768 screen. The harness takes places and visibility from the
// xml, and the picture sizes set in the constructor decide which objects overlap or reach off the
// screen.
struct Overlay : ::testing::Test {
    Overlay()
    {
        metrics.screen_width = 1024;
        metrics.screen_height = 768;
        set_screen_metrics_override(&metrics);
        h.scene->resources->images["a"] = opaque_image(100, 50);
        h.scene->resources->images["b"] = opaque_image(100, 50);
        // With its place at x = 1000 this picture ends at 1025, one pixel more than the screen's
        // 1024, the smallest overhang that counts as outside.
        h.scene->resources->images["c"] = opaque_image(25, 10);
        h.scene->resources->images["d"] = opaque_image(30, 30);
        // The names must match the xml nodes and the picture keys. The order matters as well,
        // since the test finds a at box 0 and b at box 1.
        for (const char* name : {"a", "b", "c", "d"}) {
            auto object = std::make_shared<MaterialSceneObject>(name, 0);
            h.add_and_start(object);
        }
    }
    // The override is a pointer to this fixture's own member, so it must be cleared before the
    // member goes away.
    ~Overlay() override { set_screen_metrics_override(nullptr); }
    bool send(DeepLevelMapControl& map, const tovak::popcap::events::Event& e) { return map.process_event(e).handled; }

    ScreenMetrics metrics;
    Harness h{"<root><scenes><s1><objects><a/><b position=\"50; 20\"/><c position=\"1000; 0\"/>"
              "<d visible=\"false\"/></objects></s1></scenes></root>"};
    tovak::popcap::Input input;
};

} // namespace

TEST_F(Overlay, BoxesTheListsAndEveryCursorEvent)
{
    DeepLevelMapControl map(*h.scene);
    ASSERT_EQ(map.boxes().size(), 3u) << "the hidden object has no box";
    EXPECT_EQ(map.dimensions(), (tovak::math::Dimensions2<int>(1024, 768)));
    EXPECT_EQ(map.boxes()[1].second->int_position(), (tovak::math::Point2<int>(50, 20)));
    // The fill is half-clear red: alpha 0x32 is 50 of 255, so the scene stays visible beneath the
    // box.
    EXPECT_EQ(dynamic_cast<Sexy::MemoryImage&>(*map.boxes()[0].second->image()).GetBits()[0], 0x32FF0000u);
    EXPECT_EQ(map.outside_names(), std::vector<std::string>{"c"}) << "one pixel past the right edge";

    // The point lies in both a (0..99 by 0..49) and b (50..149 by 20..69), so both are listed, in
    // scene order. c starts at x = 1000 and is not under it.
    input.set_cursor_position({60, 30});
    EXPECT_TRUE(send(map, tovak::popcap::PositionEvent(input, 0, 0)));
    EXPECT_EQ(map.hovered_names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(send(map, tovak::popcap::SelectPressEvent(input, false, -1))) << "a click reaches nothing below";
    EXPECT_TRUE(send(map, tovak::popcap::ContextPressEvent(input, false)));
    // Only the pointer events are held back; keys are declined, so they can still reach what lies
    // below the overlay.
    EXPECT_FALSE(map.wants_event(tovak::popcap::KeyPressEvent(input, 13)).interested);

    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    map.draw(g);
    // Pixels are stored row by row, so row 20, column 50 is b's top left corner. The check after
    // it takes row 49, as a is 50 high and its outline must lie inside its box.
    EXPECT_EQ(canvas.GetBits()[20 * 1024 + 50], 0xFFFFFFFFu) << "b outlined in white";
    EXPECT_EQ(canvas.GetBits()[49 * 1024 + 0], 0xFFFFFFFFu) << "a's last row";
}

TEST_F(Overlay, TheRightListStartsBelowThePlayAreasTop)
{
    metrics.offset_y = 40;
    set_screen_metrics_override(&metrics);
    DeepLevelMapControl map(*h.scene);
    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    map.draw(g);
    // Read after draw, and the size is asserted first because both entries are indexed below.
    ASSERT_EQ(map.right_baselines().size(), 2u);
    EXPECT_GT(map.right_baselines()[0], 40) << "oy + ascent, not ascent - oy";
    EXPECT_GT(map.right_baselines()[1], map.right_baselines()[0]);
}

TEST_F(Overlay, NothingVisibleOfSizeGivesNoBoxes)
{
    // A harness made without a scene description has no objects, so the overlay is built from an
    // empty list and must report that and not fail.
    Harness empty;
    DeepLevelMapControl map(*empty.scene);
    EXPECT_TRUE(map.empty());
}
