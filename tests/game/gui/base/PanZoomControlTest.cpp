/*
 * Feeds made-up wheel and touch events to a PanZoomControl and compares the resulting offset and
 * scale with values worked out by hand. The fixture's helpers first put the cursor and contacts
 * into one shared input, then pass an event that refers to it, and return whether the control took
 * the event. Animations and edge scrolling move on only through `update`, so the tests choose the
 * elapsed time themselves. Running through them is one rule: the zoomed content must never leave
 * part of the screen bare.
 */
#include "game/gui/base/PanZoomControl.h"

#include "support/HeadlessApp.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using tovak::popcap_game::gui::PanZoomControl;
namespace popcap = tovak::popcap;

namespace {

// The touch mode's setup: 1024 x 768 content on a screen of that size, margins 0, zoom 1 to 1.5.
class PanZoom : public ::testing::Test {
protected:
    // Declared before the control, so the application exists when the control is built and
    // outlives it.
    testsupport::HeadlessApp app{1024, 768};
    popcap::Input input;
    PanZoomControl control{1024, 768, 0, 0, 1.0f, 1.5f, 1.0f, 0, 0};

    void at(int x, int y) { input.set_cursor_position({x, y}); }
    // The position and the contact are set before the event is made, because the event carries the
    // shared input.
    bool press(int contact, int x, int y)
    {
        at(x, y);
        input.touch_down(contact);
        return control.process_event(popcap::SelectPressEvent(input, false, contact)).handled;
    }
    bool move(int contact, int x, int y)
    {
        at(x, y);
        return control.process_event(popcap::PositionEvent(input, 0, 0, contact)).handled;
    }
    bool release(int contact)
    {
        input.touch_up(contact);
        return control.process_event(popcap::SelectReleaseEvent(input, contact)).handled;
    }
    void wheel(int x, int y, int delta)
    {
        at(x, y);
        control.process_event(popcap::WheelEvent(input, delta));
    }
    // The zoomed content still covers the screen.
    void expect_covered() const
    {
        // At scale 1.5 the horizontal offset may run from 1024 * (1 - 1.5) = -512 to 0 and the
        // vertical one from -384 to 0. At scale 1 both ranges shrink to 0. The small tolerance is
        // for float rounding.
        const PanZoomControl::View& v = control.view();
        EXPECT_LE(v.offset_x, 0.0f);
        EXPECT_LE(v.offset_y, 0.0f);
        EXPECT_GE(v.offset_x, 1024 * (1 - v.scale_x) - 1e-3f);
        EXPECT_GE(v.offset_y, 768 * (1 - v.scale_y) - 1e-3f);
    }
    void zoom_to_max()
    {
        // Ten times the delta that adds 0.12 goes well past the limit, so the zoom stops at 1.5.
        // Zooming around the centre leaves the offset at (512 * -0.5, 384 * -0.5) = (-256, -192),
        // which later tests start from.
        wheel(512, 384, 1200);
        ASSERT_FLOAT_EQ(control.zoom(), 1.5f);
    }
};

TEST_F(PanZoom, TheWheelZoomsAroundTheCursorWithinTheLimits)
{
    // The content under the cursor stays put: 100 - 100 * 1.12 = -12.
    wheel(100, 100, 120);
    EXPECT_NEAR(control.zoom(), 1.12f, 1e-5);
    EXPECT_NEAR(control.view().offset_x, -12.0f, 1e-3);
    EXPECT_NEAR(control.view().offset_y, -12.0f, 1e-3);
    expect_covered();

    // Zooming out from the minimum must leave the view exactly as it was, with no drift in the
    // offset.
    PanZoomControl fresh{1024, 768, 0, 0, 1.0f, 1.5f, 1.0f, 0, 0};
    at(100, 100);
    fresh.process_event(popcap::WheelEvent(input, -120));
    EXPECT_EQ(fresh.view(), (PanZoomControl::View{0, 0, 1, 1}));
}

TEST_F(PanZoom, APinchZoomsByItsWideningUpToTheMaximum)
{
    EXPECT_FALSE(press(1, 400, 384));
    EXPECT_FALSE(press(2, 600, 384));
    EXPECT_TRUE(move(2, 700, 384)); // 100 wider: + 0.5
    EXPECT_NEAR(control.zoom(), 1.5f, 1e-5);
    // Another 100 pixels would ask for 2.0; the zoom stays at the maximum, yet the move still
    // counts as handled.
    EXPECT_TRUE(move(2, 800, 384));
    EXPECT_FLOAT_EQ(control.zoom(), 1.5f);
    expect_covered();
}

TEST_F(PanZoom, EnsureVisibleEasesOutAndSwallowsInputMeanwhile)
{
    zoom_to_max();
    control.ensure_visible(0.5f);
    ASSERT_TRUE(control.is_animating());
    // e = 1 - (1 - 0.5)^2 = 0.75, so the scale is 1.5 - 0.5 * 0.75 = 1.125.
    control.update(0.25f); // t = 0.5, e = 0.75
    EXPECT_NEAR(control.view().scale_x, 1.125f, 1e-5);
    control.ensure_visible(0.1f); // ignored
    // Contact 7 was never pressed, yet its move is handled: while the animation runs, it takes
    // events that would otherwise pass.
    EXPECT_TRUE(move(7, 10, 10));
    EXPECT_TRUE(press(7, 10, 10));
    control.update(0.25f);
    EXPECT_FALSE(control.is_animating());
    EXPECT_EQ(control.view(), (PanZoomControl::View{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(control.zoom(), 1.0f);
}

TEST_F(PanZoom, EnsureVisibleOfAnEmptyRectDoesNothing)
{
    zoom_to_max();
    const PanZoomControl::View before = control.view();
    // The last two values are the right and bottom edges, not a size, so 100 to 100 has no width.
    control.ensure_visible(0.0f, PanZoomControl::FloatBox{100, 100, 100, 5000});
    control.ensure_visible(0.5f, PanZoomControl::FloatBox{100, 100, 5000, 100});
    control.ensure_visible(0.5f, PanZoomControl::FloatBox{2000, 100, 2000, 200}); // would pan off the content
    EXPECT_FALSE(control.is_animating());
    EXPECT_EQ(control.view(), before);
}

TEST_F(PanZoom, EnsureVisibleOfARectTakesTheOffsetOfItsCorner)
{
    zoom_to_max();                                                          // offset (-256, -192)
    // A corner at 0 keeps the offset on that axis instead of setting it to 0.
    control.ensure_visible(0.0f, PanZoomControl::FloatBox{0, 0, 100, 100}); // nothing to move
    EXPECT_EQ(control.view(), (PanZoomControl::View{-256, -192, 1.5f, 1.5f}));
    // The offset becomes minus the corner as given, not multiplied by the zoom: -100, not -150.
    control.ensure_visible(0.0f, PanZoomControl::FloatBox{100, 50, 200, 150});
    EXPECT_EQ(control.view(), (PanZoomControl::View{-100, -50, 1.5f, 1.5f}));
}

TEST_F(PanZoom, AnEdgeZoneScrollsOnlyAfterTheTouchHasReachedIntoIt)
{
    zoom_to_max();
    control.set_edge_zone(50);
    press(1, 10, 384);
    // A touch that begins inside the zone does not scroll. It has to leave first, here to x = 60
    // beyond the 50 pixels, and come back.
    move(1, 10, 384);
    const PanZoomControl::View before = control.view();
    control.update(0.1f);
    EXPECT_EQ(control.view(), before);
    move(1, 60, 384);
    move(1, 10, 384);
    // 819.2 * 0.01 = 8.192 pixels; the second step below brings the sum to 16.384.
    control.update(0.01f); // (1 - 10 / 50) * 1024 = 819.2 px/s
    EXPECT_NEAR(control.view().offset_x - before.offset_x, 8.192f, 1e-3);
    expect_covered();
    control.set_edge_zone(50); // the same width keeps the reach
    move(1, 10, 384);
    control.update(0.01f);
    EXPECT_NEAR(control.view().offset_x - before.offset_x, 16.384f, 1e-3);
}

TEST_F(PanZoom, ADragPansFromTwentyPixelsAndItsReleaseIsHandled)
{
    zoom_to_max();
    const PanZoomControl::View before = control.view();
    press(1, 500, 400);
    // 19 pixels are still no drag, so the release is left unhandled too.
    EXPECT_FALSE(move(1, 519, 400));
    EXPECT_EQ(control.view(), before);
    EXPECT_FALSE(release(1));

    press(1, 500, 400);
    EXPECT_TRUE(move(1, 520, 400)); // only the last step applies
    EXPECT_NEAR(control.view().offset_x - before.offset_x, 20.0f, 1e-3);
    // Measured from the press at (500, 400), the pan is now (30, 5).
    EXPECT_TRUE(move(1, 530, 405));
    EXPECT_NEAR(control.view().offset_x - before.offset_x, 30.0f, 1e-3);
    EXPECT_NEAR(control.view().offset_y - before.offset_y, 5.0f, 1e-3);
    EXPECT_TRUE(release(1));
    expect_covered();
}

TEST_F(PanZoom, AnUnzoomedViewNeverPans)
{
    // At scale 1 the only offset that covers the screen is 0, with or without a zone.
    for (float zone : {-1.0f, 50.0f}) {
        control.set_edge_zone(zone);
        press(1, 10, 400);
        move(1, 300, 400);
        move(1, 5, 5);
        control.update(0.5f);
        release(1);
        EXPECT_EQ(control.view(), (PanZoomControl::View{0, 0, 1, 1})) << zone;
    }
}

TEST_F(PanZoom, TheOffsetStaysWithinTheCoveredRange)
{
    struct Step {
        int wheel_x, wheel_y, delta;
        float pan_x, pan_y;
    };
    // The steps build on one another, as the control is not reset. The first already overshoots
    // everywhere: the wheel asks for more than 1.5, the pan of 3000 exceeds the 512 pixels of
    // room, and zoom_at asks for 1.7.
    const Step steps[] = {{0, 0, 600, 3000, 3000},
                          {1024, 768, 120, -3000, -3000},
                          {512, 0, -240, 40, -40},
                          {0, 768, 360, -500, 500},
                          {900, 100, -1200, 10, 10}};
    for (const Step& step : steps) {
        wheel(step.wheel_x, step.wheel_y, step.delta);
        expect_covered();
        control.pan_by(step.pan_x, step.pan_y);
        expect_covered();
        control.zoom_at(float(step.wheel_x), float(step.wheel_y), control.zoom() + 0.2f);
        expect_covered();
    }
    // A duration of 0 applies at once, without an `update`.
    control.ensure_visible(0.0f);
    EXPECT_EQ(control.view(), (PanZoomControl::View{0, 0, 1, 1}));
}

} // namespace
