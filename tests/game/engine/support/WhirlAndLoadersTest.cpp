// The whirl flight into a box, and the loaders over a scene's resources.
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/support/SceneResourcesLoaders.h"
#include "game/engine/support/WhirlMoveImageRenderableController.h"
#include "game/render/ImageRenderable.h"

#include "media/ExtendedMemoryImage.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using P = tovak::math::Point2<float>;

namespace {

// Only the size matters to the flight; the pixels are never filled in or looked at.
std::shared_ptr<ImageRenderable> picture(int w, int h)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    return std::make_shared<ImageRenderable>(image);
}

// Corners run from the picture's own top left clockwise to its bottom left, and keep that order
// when the picture is turned.
void expect_corners(const ImageRenderable& r, const std::vector<P>& expected, float tolerance)
{
    ImageRenderable::Corners c;
    ASSERT_TRUE(r.corners(c));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x(), expected[i].x(), tolerance) << i;
        EXPECT_NEAR(c[i].y(), expected[i].y(), tolerance) << i;
    }
}

class Resources : public SceneResourcesObject {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    std::shared_ptr<Sexy::Image> image(const std::string& id) const override
    {
        // The interface's method is const, so the cast is what lets the request be recorded. The
        // list shows whether a loader asked again or answered from memory.
        const_cast<Resources*>(this)->asked.push_back(id);
        return id == "known" ? picture_ : nullptr;
    }
    std::shared_ptr<Sexy::Image> picture_ = std::make_shared<Sexy::ExtendedMemoryImage>();
    std::vector<std::string> asked;
};

} // namespace

TEST(WhirlMove, EndsUprightCentredAndFittedAndCallsDoneOnce)
{
    auto box = picture(100, 50);
    int done = 0;
    WhirlMoveImageRenderableController whirl(box, {10, 10}, 40, 40, 1, 0.5f);
    whirl.set_on_done([&] { ++done; });
    whirl.step(0.25f);
    // The smaller ratio decides: 40 / 100 = 0.4 against 40 / 50 = 0.8. The picture ends at 40 x
    // 20, centred in the box, so it covers y from 20 to 40.
    EXPECT_FLOAT_EQ(whirl.end_scale(), 0.4f);
    EXPECT_EQ(whirl.start_centre(), (P{50, 25}));
    // Half way: half a turn, half way there, scale 0.7, upside down.
    expect_corners(
        *box, {{40 + 35, 27.5f + 17.5f}, {40 - 35, 27.5f + 17.5f}, {40 - 35, 27.5f - 17.5f}, {40 + 35, 27.5f - 17.5f}},
        1e-3f);
    EXPECT_EQ(done, 0);
    // The centre has gone from (50, 25) to (40, 27.5) so far and ends at (30, 30). A step past the
    // end stops there and does not overshoot.
    whirl.step(1.0f); // longer than what is left: exactly the end
    expect_corners(*box, {{10, 20}, {50, 20}, {50, 40}, {10, 40}}, 1e-3f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(whirl.is_finished());
    // Further steps after the end do not call the handler again.
    whirl.step(0.1f);
    EXPECT_EQ(done, 1);
}

TEST(WhirlMove, NoTurnsNeverRotatesAndAKilledPictureIsLeftAlone)
{
    auto box = picture(100, 50);
    WhirlMoveImageRenderableController still(box, {10, 10}, 40, 40, 0, 1.0f);
    // Four steps of 0.2 s stay short of the 1 s flight, so the picture is checked while it is
    // still moving and shrinking.
    for (int i = 0; i < 4; ++i) {
        still.step(0.2f);
        ImageRenderable::Corners c;
        ASSERT_TRUE(box->corners(c));
        EXPECT_NEAR(c[0].y(), c[1].y(), 1e-4f); // the top edge stays level
        EXPECT_LT(c[0].x(), c[1].x());
    }

    auto gone = picture(10, 10);
    int done = 0;
    WhirlMoveImageRenderableController whirl(gone, {0, 0}, 5, 5, 3, 1.0f);
    whirl.set_on_done([&] { ++done; });
    // When the picture is killed, the next step ends the flight at once, long before its time. The
    // handler still runs, so whoever waits for it is not left waiting, but the picture's corners
    // are not touched.
    gone->kill();
    whirl.step(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(whirl.is_finished());
    EXPECT_FALSE(gone->corner_mode()); // untouched
}

TEST(SceneResourcesLoaders, AskEveryTimeAndGiveNothingOnceTheSceneIsGone)
{
    auto resources = std::make_shared<Resources>();
    auto images = SceneResourcesImageLoader::create(resources);
    auto animations = SceneResourcesAnimationLoader::create(resources);
    EXPECT_EQ(images->load("known"), resources->picture_);
    EXPECT_EQ(images->load("known"), resources->picture_);
    EXPECT_FALSE(images->load("other"));
    // Three loads make three requests, the repeated name included: the loader keeps no results of
    // its own.
    EXPECT_EQ(resources->asked, (std::vector<std::string>{"known", "known", "other"}));
    EXPECT_FALSE(animations->load("known"));
    // The test held the only owning reference, so the resources are destroyed here although both
    // loaders live on. From then on a load gives null, even for a name that was found before.
    resources.reset();
    EXPECT_FALSE(images->load("known"));
    EXPECT_FALSE(animations->load("anything"));
}
