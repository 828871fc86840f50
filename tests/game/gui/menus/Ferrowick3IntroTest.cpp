/*
 * Checks the intro movie in three parts: the scaling that fits it to a screen, the font ids made
 * from file names, and the life of the intro itself. The intro tests steer the player's clock by
 * hand instead of waiting, then ask is_finished() for the end, the overrun and whether it was
 * skipped. An animation of known length, built from text, makes those answers exact.
 */
#include "game/gui/menus/Ferrowick3IntroLoader.h"

#include "MenusFixture.h"
#include "game/engine/objects/MovieSkipControl.h"
#include "game/engine/support/MovieSceneObjectRenderable.h"

#include "a3d/A3dText.h"
#include "animation/render/AnimationRender.h"
#include "tovak/popcap/gui/TextRenderControl.h"

namespace kr = tovak::popcap_game::kr_engine;
namespace a3d = tovak::popcap::a3d;

namespace {

TEST(IntroFit, AScreenOfAnotherSizeBothWaysIsCovered)
{
    struct Case {
        const char* name;
        tovak::math::Dimensions2<int> screen;
        a3d::Bounds bounds;
        bool fitted;
        float scale_x, scale_y;
    };
    const a3d::Bounds whole{0, 0, 1280, 768};
    // Each axis is scaled on its own against the 1280 by 768 reference: 1024 / 1280 = 0.8 and 600
    // / 768 = 0.78125. A screen with the reference height is left alone although its width
    // differs, and so are bounds without a positive area.
    const Case cases[] = {
        {"smaller both ways", {1024, 600}, whole, true, 0.8f, 0.78125f},
        {"the reference height", {1024, 768}, whole, false, 1, 1},
        {"empty bounds", {1024, 600}, a3d::Bounds{}, false, 1, 1},
        {"inverted bounds", {1024, 600}, a3d::Bounds{10, 10, 0, 0}, false, 1, 1},
    };
    for (const Case& c : cases) {
        kr::IntroFit fit;
        EXPECT_EQ(kr::fit_intro({0, 0}, 1, c.bounds, c.screen, {1280, 768}, {0, 0}, fit), c.fitted) << c.name;
        if (!c.fitted)
            continue;
        EXPECT_FLOAT_EQ(fit.scale_x, c.scale_x) << c.name;
        EXPECT_FLOAT_EQ(fit.scale_y, c.scale_y) << c.name;
        EXPECT_GE(1280 * fit.scale_x, 1024.0f);
        EXPECT_FLOAT_EQ(fit.x, 0);
        EXPECT_FLOAT_EQ(fit.y, 0);
    }
}

TEST(IntroFit, FontNamesLoseTheirLastTxt)
{
    EXPECT_EQ(kr::MovieFontLoader::font_id("arial.txt"), "arial");
    // One ending is removed per call, so a doubled ending keeps its first half.
    EXPECT_EQ(kr::MovieFontLoader::font_id("a.txt.txt"), "a.txt");
    EXPECT_EQ(kr::MovieFontLoader::font_id("plain"), "plain");
}

class IntroTest : public menustest::MenusTest {
protected:
    // An animation of two seconds.
    static std::shared_ptr<a3d::Animation> two_seconds()
    {
        auto animation = std::make_shared<a3d::Animation>();
        std::string error;
        // The last position key, at time 2, gives the length of two seconds. EXPECT is used
        // because the ASSERT macros return without a value, which a function returning a pointer
        // cannot do.
        EXPECT_TRUE(a3dwriter::parse_description("object square\nvertex 0 0 0 0 1\nvertex 10 0 0 1 1\n"
                                                 "vertex 10 10 0 1 0\ntriangle 0 2 1\n"
                                                 "position 0 0 0 0\nposition 2 5 5 0\n",
                                                 *animation, error))
            << error;
        return animation;
    }
};

TEST_F(IntroTest, TheIntroEndsWithItsAnimationOrItsSkipButtonNeverOnAClick)
{
    tovak::popcap::Control parent;
    parent.set_dimensions({1024, 768});
    // The control plays the loader's animation for a file that exists.
    testsupport::write_file(dir.file("intro.a3d"), "a3d");
    kr::FW3Intro intro(parent, dir.file("intro.a3d"), two_seconds(), {});
    EXPECT_FALSE(intro.skip(true));
    ASSERT_TRUE(intro.intro_control().player());
    EXPECT_FLOAT_EQ(intro.intro_control().player()->length(), 2.0f);
    // Both start at values the checks below do not expect, so a result that was never written
    // would show up.
    float overrun = -1;
    bool skipped = true;
    EXPECT_FALSE(intro.is_finished(&overrun, &skipped));
    // Half a second past the length of 2.0 is reported as the overrun: 2.5 - 2.0 = 0.5.
    intro.intro_control().player()->set_time(2.5f);
    EXPECT_TRUE(intro.is_finished(&overrun, &skipped));
    EXPECT_FLOAT_EQ(overrun, 0.5f);
    EXPECT_FALSE(skipped);
    // Back at the start the animation no longer counts as ended, so the finish at the bottom can
    // come from the skip request alone.
    intro.intro_control().player()->set_time(0);
    EXPECT_EQ(intro.skip_control().dimensions().width(), 1024);
    intro.update(0.1f);
    EXPECT_EQ(intro.skip_control().parent(), &intro.intro_control()); // on top once loading is done
    intro.skip_control().request_skip();
    EXPECT_TRUE(intro.is_finished(&overrun, &skipped));
    EXPECT_TRUE(skipped);
}

} // namespace

// With no file at the path the intro is finished from the start, even though a loader animation is
// passed in. The overrun pointer may be null.
TEST_F(IntroTest, WithoutAnAnimationTheIntroIsOver)
{
    tovak::popcap::Control parent;
    kr::FW3Intro intro(parent, dir.file("missing.a3d"), two_seconds(), {});
    bool skipped = true;
    EXPECT_TRUE(intro.is_finished(nullptr, &skipped));
}
