// The fan of circles: places, the drawing by progress, icons, input and the flights into circles.
#include "game/engine/objects/CirclesControl.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/TakeObjectRenderable.h"
#include "game/engine/support/CirclesPositionController.h"

#include "animation/Model.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace objectstest;

namespace {

// The ring's box puts the fan's centre at (450, 325), and the angle is a quarter turn. "gem" is an
// item with no object in the scene, and "coin" alone has a hint action.
const char* const scene_xml = "<root><scenes><s1><objects><ring position=\"400; 300\" dimensions=\"100; 50\"><circles "
                              "items=\"coin; feather; gem\" "
                              "angle_between_circles=\"1.5707964\"><items><coin><on_hint actions=\"hint_coin\">"
                              "<hint_coin/></on_hint></coin></items></circles></ring><coin/><feather/>"
                              "</objects></s1></scenes></root>";

// "position" moves from (0, 0) to (100, 0) in a second.
std::shared_ptr<tovak::popcap::a3d::Animation> fan_animation()
{
    // The node named "position" gives the distance of a circle from the centre, and its time the
    // progress. The fan therefore opens in 1 second to a radius of 100.
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    auto track = std::make_shared<tovak::g::LinearVectorTrack>();
    track->insert({0, 0, 0}, 0);
    track->insert({100, 0, 0}, 1);
    auto& node = animation->named_nodes["position"];
    node.set_position_track(track);
    node.set_mode(0);
    return animation;
}

std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    // The bits were written directly, so the image has to be told that its contents changed.
    image->BitsChanged();
    return image;
}

uint32_t pixel(Sexy::Image& image, int x, int y)
{
    // Needs an image held in memory, as the cast throws for another kind, and a point inside it,
    // as the index isn't checked.
    auto& memory = dynamic_cast<Sexy::MemoryImage&>(image);
    return memory.GetBits()[y * memory.GetWidth() + x];
}

// A started ring with two objects that can be taken, plus the events to steer it. The resources go
// in before the objects start.
struct Fan : ::testing::Test {
    explicit Fan(bool with_animation = true, bool animated_gem = false)
    {
        if (with_animation)
            h.scene->resources->animations["interface/circle_animation"] = fan_animation();
        // Normally "gem" has no resource at all. With this flag it is an animation 20 by 10, which
        // leads to another way of making its icon.
        if (animated_gem)
            h.scene->resources->animations["gem"] = square_animation(1, false, 20, 10);
        h.scene->resources->images["interface/circle"] = filled(40, 40, 0xFFFF0000u);
        h.scene->resources->images["interface/circle_shadow"] = filled(40, 40, 0xFF000000u);
        h.scene->resources->images["ring"] = opaque_image(100, 50);
        h.scene->resources->images["coin"] = filled(100, 50, 0xFF0A143Cu); // (10, 20, 60)
        h.scene->resources->images["feather"] = filled(10, 10, 0xFFFFFFFFu);
        ring = std::make_shared<CirclesSceneObject>("ring", 0);
        coin = std::make_shared<MaterialSceneObject>("coin", 1);
        feather = std::make_shared<MaterialSceneObject>("feather", 2);
        h.add_and_start(coin);
        h.add_and_start(feather);
        h.add_and_start(ring);
        ring->set_position(math::Point2<int>(400, 300));
        control = ring->control();
        // Both records are emptied after the set-up, so index 0 in a test is the first thing the
        // fan itself added.
        h.scene->events.clear();
        h.screen->added.clear();
    }
    // With 0 seconds the fan is open in state and has built its items, but hasn't spread yet.
    void open_to(float seconds)
    {
        ring->open();
        control->update(seconds);
    }
    // Steps the flights the fan added, and the fan, until they land.
    void land()
    {
        // Twenty steps of 0.1 give the flights 2 seconds. After each step the control and the ring
        // get an update of 0, so they notice landings without the fan moving on.
        for (int i = 0; i < 20; ++i) {
            for (const auto& added : h.screen->added)
                if (!added.renderable->is_dead())
                    added.renderable->update(0.1f);
            control->update(0);
            ring->update(0);
        }
    }
    bool send(const tovak::popcap::events::Event& e) { return control->process_event(e).handled; }
    bool move(int x, int y)
    {
        // The event reads the cursor from the input object, so the position has to be set before
        // the event is built.
        input.set_cursor_position({x, y});
        return send(tovak::popcap::PositionEvent(input, 0, 0));
    }
    bool press(int x, int y)
    {
        input.set_cursor_position({x, y});
        return send(tovak::popcap::SelectPressEvent(input, false, -1));
    }

    Harness h{scene_xml};
    std::shared_ptr<CirclesSceneObject> ring;
    std::shared_ptr<MaterialSceneObject> coin, feather;
    std::shared_ptr<CirclesControl> control;
    tovak::popcap::Input input;
};

struct FanWithoutAnimation : Fan {
    FanWithoutAnimation() : Fan(false) {}
};

// The empty body makes the fixture a complete class, so it can be built as a plain object inside a
// test that already has the renderer's fixture. It is not run as a test itself.
struct FanWithAnimatedIcon : Fan {
    FanWithAnimatedIcon() : Fan(true, true) {}
    void TestBody() override {}
};
class AnimatedFanIcon : public rendertest::RendererTest {};

} // namespace

TEST_F(Fan, PlacesDrawingByProgressAndIcons)
{
    EXPECT_EQ(control->centre(), (math::Point2<int>(450, 325)));
    // Circle i stands at i quarter turns, 100 from the centre: right at 550, then below at 425
    // since y grows downwards, then left at 350.
    EXPECT_EQ(control->final_place(0), (math::Point2<int>(550, 325)));
    EXPECT_EQ(control->final_place(1), (math::Point2<int>(450, 425)));
    EXPECT_EQ(control->final_place(2), (math::Point2<int>(350, 325)));

    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    open_to(0);
    ASSERT_EQ(control->items().size(), 3u);
    control->draw(g);
    for (int x = 300; x < 600; x += 7)
        EXPECT_EQ(pixel(canvas, x, 325), 0u) << "progress 0 draws nothing";

    control->update(0.5f);
    ASSERT_FLOAT_EQ(control->progress(), 0.5f);
    control->draw(g);
    // Circle 0 at (500, 325): the circle 20 wide from 490, its shadow from 495 at opacity 0.25.
    EXPECT_EQ(pixel(canvas, 489, 325), 0u);
    // Half open, the circle covers 490 to 510 and its shadow 495 to 515, so x 512 meets the shadow
    // alone. An opacity of 0.25 of 255 is about 64.
    EXPECT_NEAR(double(pixel(canvas, 512, 337) >> 24), 64.0, 2.0) << "the shadow only";

    // 0.5 + 0.6 runs past the 1 second track, and the progress ends in the opened state.
    control->update(0.6f);
    EXPECT_EQ(control->state(), CirclesControl::opened);
    Sexy::MemoryImage full(1024, 768);
    Sexy::Graphics gf(&full);
    control->draw(gf);
    // At full size the circle is 40 wide and centred on (550, 325), so its corner is (530, 305),
    // and x 529 lies just outside.
    EXPECT_EQ(pixel(full, 530 + 5, 305 + 2) >> 24, 255u) << "the grey circle at full size";
    EXPECT_EQ(pixel(full, 529, 306) >> 24, 0u);
    const uint32_t grey_circle = pixel(full, 530 + 5, 305 + 2);
    EXPECT_EQ(grey_circle & 0xFF, (grey_circle >> 8) & 0xFF);

    // The 100 x 50 coin fits its 50 x 50 icon at (0, 12) as 50 x 25; grey (30, 30, 30).
    Sexy::Image& icon = *control->items()[0]->icon;
    EXPECT_EQ(icon.GetWidth(), 50);
    EXPECT_EQ(pixel(icon, 0, 11) >> 24, 0u);
    EXPECT_EQ(pixel(icon, 0, 12), 0xFF0A143Cu);
    EXPECT_EQ(pixel(icon, 49, 36), 0xFF0A143Cu);
    EXPECT_EQ(pixel(icon, 49, 37) >> 24, 0u);
    // The grey is the plain mean of the channels: (10 + 20 + 60) / 3 = 30, or 1E in each.
    EXPECT_EQ(pixel(*control->items()[0]->icon_grey, 10, 20), 0xFF1E1E1Eu);
    // "gem" is no resource: the red placeholder with its name.
    Sexy::Image& gem = *control->items()[2]->icon;
    // Any red pixel will do, because where the name covers the placeholder depends on the font.
    bool red = false;
    for (int y = 0; y < 50 && !red; ++y)
        for (int x = 0; x < 50 && !red; ++x)
            red = pixel(gem, x, y) == 0xFFFF0000u;
    EXPECT_TRUE(red);
}

TEST(FanIcons, APictureOfNoSizeLeavesTheIconBlank)
{
    // A width of 0 gives no scale to fit by. The icon must still exist, fully transparent, and is
    // not the red placeholder.
    Sexy::MemoryImage empty(0, 10);
    auto icon = CirclesControl::make_icon(&empty, "x", {50, 50});
    ASSERT_TRUE(icon);
    for (int y = 0; y < 50; y += 5)
        for (int x = 0; x < 50; x += 5)
            EXPECT_EQ(pixel(*icon, x, y), 0u);
    // With no picture and no room either, an empty image comes back, not null.
    auto none = CirclesControl::make_icon(nullptr, "x", {0, 0});
    EXPECT_EQ(none->GetWidth(), 0);
}

// An item whose resource is a 3-D animation, on the renderer: its start drawn into a picture of
// its box (a white 20 x 10 square), fitted into the 50 x 50 icon as 50 x 25 at (0, 12), not the
// red placeholder. Without a renderer, or drawing nothing at its start, it gives no picture.
TEST_F(AnimatedFanIcon, AnAnimationsStartIsTheIcon)
{
    tovak::popcap::a3d::Animation nothing;
    EXPECT_FALSE(CirclesControl::animation_picture(nothing)) << "no renderer";
    open();
    EXPECT_FALSE(CirclesControl::animation_picture(nothing)) << "an animation that draws nothing at its start";

    // Built after the renderer is open, since the icons are made when the fan opens and the
    // animation's picture needs the renderer by then.
    FanWithAnimatedIcon fan;
    fan.open_to(0);
    ASSERT_EQ(fan.control->items().size(), 3u);
    Sexy::Image& gem = *fan.control->items()[2]->icon;
    EXPECT_EQ(pixel(gem, 25, 5) >> 24, 0u);
    // Two points inside the 25 rows from 12 to 36, one in the middle and one near the left edge,
    // show that the square fills the whole width. The points at rows 5 and 45 lie above and below
    // it.
    EXPECT_EQ(pixel(gem, 25, 24), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(gem, 2, 35), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(gem, 25, 45) >> 24, 0u);
}

TEST_F(Fan, InputOnlyWhenOpenHoverAndPresses)
{
    open_to(0.5f);
    // Asks for interest only, without sending the event. Until the fan is fully open it passes the
    // pointer on.
    EXPECT_FALSE(control->wants_event(tovak::popcap::PositionEvent(input, 0, 0)).interested)
        << "hover while opening is ignored";
    control->update(0.6f);
    ASSERT_TRUE(ring->is_open());
    EXPECT_TRUE(control->wants_event(tovak::popcap::PositionEvent(input, 0, 0)).interested);
    EXPECT_FALSE(control->wants_event(tovak::popcap::KeyPressEvent(input, 13)).interested);

    EXPECT_TRUE(move(550, 325));
    EXPECT_EQ(control->hovered_item(), "coin");
    // Off all circles the move counts as not handled and the hover is cleared, so objects below
    // can have it.
    EXPECT_FALSE(move(10, 10));
    EXPECT_EQ(control->hovered_item(), "");
    EXPECT_TRUE(press(550, 325));
    EXPECT_EQ(h.scene->events, std::vector<std::string>{"custom_action hint_coin"});

    // A taken item's circle takes the press and hints nothing.
    coin->on_click({0, 0});
    land();
    ASSERT_EQ(ring->taken_item("coin"), coin);
    h.scene->events.clear();
    // The press is still handled so that it doesn't fall through to what lies under the circle.
    EXPECT_TRUE(press(550, 325));
    EXPECT_TRUE(h.scene->events.empty());
    EXPECT_FALSE(press(600, 600));
}

TEST_F(Fan, ACloseWaitsForBothFlightsAndTheyAimAtTheIcons)
{
    open_to(1.1f);
    coin->on_click({0, 0});
    feather->on_click({0, 0});
    EXPECT_EQ(control->flights(), 2);
    ASSERT_EQ(h.screen->added.size(), 2u);
    EXPECT_EQ(h.screen->added[0].layer, 1);
    EXPECT_EQ(h.screen->added[0].order, 0);
    auto flight = std::dynamic_pointer_cast<TakeObjectRenderable>(h.screen->added[0].renderable);
    ASSERT_TRUE(flight);
    // The target is the top left corner of the circle: its final centre less half of its 40
    // pixels, which gives (530, 305). The size is that of the icon, 50 by 50.
    EXPECT_EQ(flight->target(), (math::Point2<int>(550 - 20, 325 - 20)));
    EXPECT_EQ(flight->target_dimensions(), (math::Dimensions2<int>(50, 50)));
    // The wish to close is kept while flights are under way. Closing at once would take away the
    // circles they are heading for.
    ring->close();
    control->update(0.1f);
    EXPECT_EQ(control->state(), CirclesControl::opened) << "waiting for the flights";
    land();
    EXPECT_EQ(ring->taken_item("coin"), coin);
    EXPECT_EQ(ring->taken_item("feather"), feather);
    EXPECT_EQ(control->flights(), 0);
    // Closing has begun but not moved on, since the updates while landing pass no time to the
    // control.
    EXPECT_EQ(control->state(), CirclesControl::closing);
}

TEST_F(Fan, DestroyedDuringAFlightItCallsNoArrival)
{
    // A second panel on the same ring is used, because the ring keeps its own and that one could
    // not be destroyed here.
    auto panel = std::make_shared<CirclesControl>(*ring);
    panel->load_settings();
    int arrivals = 0;
    panel->take(coin, [&](const BaseCirclesControl::ObjectPtr&) { ++arrivals; });
    ASSERT_EQ(h.screen->added.size(), 1u);
    auto flight = h.screen->added[0].renderable;
    // The flight is held by the screen too and outlives the panel. It has to be killed and its
    // arrival dropped, or the callback would reach into a panel that is gone.
    panel.reset();
    EXPECT_TRUE(flight->is_dead());
    EXPECT_EQ(arrivals, 0);
}

// Without the animation there are no places for the circles, so opening leaves the state closed.
// Taking an object must still complete, or the item would be lost on the way.
TEST_F(FanWithoutAnimation, NeverShowsButFlightsLandAtTheOrigin)
{
    ring->open();
    EXPECT_EQ(control->state(), CirclesControl::closed);
    int arrivals = 0;
    // Counts an arrival only when it brings the same object that was taken.
    control->take(coin, [&](const BaseCirclesControl::ObjectPtr& o) { arrivals += o == coin; });
    ASSERT_EQ(h.screen->added.size(), 1u);
    auto flight = std::dynamic_pointer_cast<TakeObjectRenderable>(h.screen->added[0].renderable);
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->target(), (math::Point2<int>(0, 0)));
    land();
    EXPECT_EQ(arrivals, 1);
    Sexy::MemoryImage canvas(64, 64);
    Sexy::Graphics g(&canvas);
    // Drawing and pressing must cope with a fan that has no places: nothing is hit, even where the
    // coin's circle would have been.
    control->draw(g);
    EXPECT_FALSE(press(550, 325));
}
