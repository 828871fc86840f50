// The controller list and the image, alpha and arc controllers.
#include "game/render/AlphaImageRenderableController.h"
#include "game/render/ArcController.h"
#include "game/render/ControllerManager.h"
#include "game/render/CoordinatesImageRenderableController.h"
#include "game/render/ImageRenderable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using tovak::math::Point2;
using namespace tovak::popcap_game;

namespace {

// A controller that counts its steps and can run something inside its step.
class Counting : public BaseController {
public:
    void step(float) override
    {
        // Counted before the hook runs, so a hook sees steps == 1 during the first step.
        ++steps;
        if (during)
            during();
    }
    int steps = 0;
    std::function<void()> during;
};

} // namespace

TEST(Controllers, AlphaFadeTable)
{
    // The alphas are the progress times 255, rounded: a quarter gives 63.75, stored as 64, and
    // three quarters 191.25, stored as 191. In the second row, unclamped ends of -1 and 2 would
    // give a negative alpha first. A duration of 0 must finish in its first step.
    const struct {
        float from, to, duration, dt;
        std::vector<int> alphas; // after each step; the callback runs at the last
    } cases[] = {
        {0, 1, 2, 0.5f, {64, 128, 191, 255}},
        {-1, 2, 2, 0.5f, {64, 128, 191, 255}}, // clamped to 0..1
        {0, 1, 1, 5.0f, {255}},                // a long step ends with the exact end value
        {1, 0, 0, 0.1f, {0}},
    };
    for (const auto& c : cases) {
        // A renderable without a picture is enough, as the fade changes the colour alone.
        auto image = std::make_shared<ImageRenderable>(nullptr);
        ControllerManager list;
        auto fade = std::make_shared<AlphaImageRenderableController>(image, c.from, c.to, c.duration);
        int done = 0;
        fade->set_on_done([&] { ++done; });
        list.add(fade);
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            EXPECT_EQ(done, 0);
            list.update(c.dt);
            EXPECT_EQ(image->color().mAlpha, c.alphas[i]) << c.from << " step " << i;
        }
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(fade->is_finished());
        // One more update after the end shows that the callback does not run again and that the
        // list has let go of the finished fade.
        list.update(c.dt);
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(list.empty());
    }
}

TEST(Controllers, KilledOrGoneTargetEndsWithoutTouchingIt)
{
    auto image = std::make_shared<ImageRenderable>(nullptr);
    image->set_alpha(0.25f);
    const CoordinatesImageRenderableController::Corners a{}, b{Point2<float>(1, 1), {2, 2}, {3, 3}, {4, 4}};
    auto corners = std::make_shared<CoordinatesImageRenderableController>(image, a, b, 1);
    auto alpha = std::make_shared<AlphaImageRenderableController>(image, 0, 1, 1);
    int done = 0;
    corners->set_on_done([&] { ++done; });
    alpha->set_on_done([&] { ++done; });
    ControllerManager list;
    list.add(corners);
    list.add(alpha);
    // Killed after both controllers were added but before their first step. Each still finishes
    // and reports once, yet the alpha stays at 0.25 * 255 = 63.75, stored as 64, and corner mode
    // is never switched on.
    image->kill();
    list.update(0.1f);
    list.update(0.1f);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(corners->is_finished() && alpha->is_finished());
    EXPECT_EQ(image->color().mAlpha, 64);
    EXPECT_FALSE(image->corner_mode());

    // The temporary shared_ptr is the only owner, so the image is gone once this statement ends.
    // If the controller kept it alive, a step of 0.1 out of 1 would not finish the fade.
    auto gone = std::make_shared<AlphaImageRenderableController>(std::make_shared<ImageRenderable>(nullptr), 0, 1, 1);
    gone->step(0.1f);
    EXPECT_TRUE(gone->is_finished());
}

TEST(Controllers, CornersMoveThenLand)
{
    auto image = std::make_shared<ImageRenderable>(nullptr);
    const CoordinatesImageRenderableController::Corners from{Point2<float>(0, 0), {10, 0}, {10, 10}, {0, 10}};
    const CoordinatesImageRenderableController::Corners to{Point2<float>(20, 0), {40, 0}, {40, 20}, {20, 20}};
    CoordinatesImageRenderableController c(image, from, to, 1);
    c.step(0.5f);
    ImageRenderable::Corners now;
    ASSERT_TRUE(image->corners(now));
    // Each corner moves in a straight line of its own: halfway from (10, 0) to (40, 0) is (25, 0),
    // and from (10, 10) to (40, 20) is (25, 15).
    EXPECT_EQ(now[1], Point2<float>(25, 0));
    EXPECT_EQ(now[2], Point2<float>(25, 15));
    c.step(0.5f);
    image->corners(now);
    EXPECT_EQ(now[2], Point2<float>(40, 20));
    EXPECT_TRUE(c.is_finished());
}

TEST(Controllers, ArcCallsItsSetterUntilTheEnd)
{
    ArcController arc({0, 0}, {100, 0}, 1);
    std::vector<float> xs;
    arc.set_position_callback([&](const Point2<float>& p) { xs.push_back(p.x()); });
    // Four steps give three calls: the step that reaches the duration finishes the arc without
    // calling the setter, so x = 100 is never reported. Code that needs the end point cannot rely
    // on this callback for it.
    for (int i = 0; i < 4; ++i)
        arc.step(0.25f);
    EXPECT_TRUE(arc.is_finished());
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_FLOAT_EQ(xs[0], 25);
    EXPECT_FLOAT_EQ(xs[1], 50);
    EXPECT_FLOAT_EQ(xs[2], 75);

    // Tangents bend the path off the straight line.
    ArcController bent({0, 0}, {100, 0}, 1);
    // At u = 0.5 the two tangent weights are 0.125 and -0.125, so 80 and -80 add up to 10 + 10 =
    // 20; equal signs would cancel out there.
    bent.set_y_ra(80);
    bent.set_y_rb(-80);
    float y = 0;
    bent.set_position_callback([&](const Point2<float>& p) { y = p.y(); });
    bent.step(0.5f);
    EXPECT_FLOAT_EQ(y, 20); // h10 * 80 + h11 * -80 at u = 0.5
}

TEST(Controllers, ListAddsAtTheNextUpdateAndClearsWithoutCallbacks)
{
    ControllerManager list;
    auto first = std::make_shared<Counting>();
    auto late = std::make_shared<Counting>();
    // Adds to the list from inside the list's own update. The new controller waits for the next
    // update, and the check on steps keeps it from being added twice.
    first->during = [&] {
        if (first->steps == 1)
            list.add(late);
    };
    list.add(first);
    list.update(0.1f);
    EXPECT_EQ(late->steps, 0);
    list.update(0.1f);
    EXPECT_EQ(late->steps, 1);

    auto image = std::make_shared<ImageRenderable>(nullptr);
    int done = 0;
    auto fade = std::make_shared<AlphaImageRenderableController>(image, 0, 1, 1);
    fade->set_on_done([&] { ++done; });
    list.add(fade);
    // The fade is still waiting to join when the list is cleared. It must be marked finished like
    // the running ones, and its callback must stay silent.
    list.clear();
    EXPECT_TRUE(first->is_finished() && late->is_finished() && fade->is_finished());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(done, 0);

    // A step that clears its own list.
    auto clearing = std::make_shared<Counting>();
    auto other = std::make_shared<Counting>();
    // The clear happens while the list is being walked: the walk has to survive it, and the
    // controller after this one must not get its step.
    clearing->during = [&] { list.clear(); };
    list.add(clearing);
    list.add(other);
    list.update(0.1f);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(other->steps, 0);
}
