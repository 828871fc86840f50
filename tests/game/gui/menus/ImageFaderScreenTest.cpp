/*
 * Steps a fading picture through time by calling its update directly, and checks its opacity and
 * the moment it leaves the screen stack. The fader closes itself when its time is up, which the
 * log shows as one "pop". The tests cover both directions, a fade of no length, and a fade that
 * ends while another popup lies on top.
 */
#include "game/gui/menus/MenuScreens.h"

#include "MenusFixture.h"

#include "sexy/MemoryImage.h"

#include <algorithm>

namespace kr = tovak::popcap_game::kr_engine;
using menustest::Log;

namespace {

class ImageFaderTest : public menustest::MenusTest {
protected:
    std::shared_ptr<kr::ImageFaderScreen> show(float seconds, bool fade_out)
    {
        auto fader = std::make_shared<kr::ImageFaderScreen>(*system, picture, seconds, fade_out);
        system->push_popup(fader);
        frame();
        log.clear();
        return fader;
    }
    // The fader's updates of the frame time (10 ms) for the seconds.
    static void run(kr::ImageFaderScreen& fader, float seconds)
    {
        // Adding 0.5 rounds to the nearest count; a product such as 1.01 * 100 may fall just below
        // 101 in floating point and would otherwise lose an update.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i)
            fader.update();
    }
    // Looks through the whole stack by address, since a covered screen is still on it without
    // being the top.
    bool on_stack(const tovak::screens::Screen* s) const
    {
        const auto& all = system->screens();
        return std::any_of(all.begin(), all.end(), [s](const auto& p) { return p.get() == s; });
    }
    std::shared_ptr<Sexy::Image> picture = std::make_shared<Sexy::MemoryImage>(8, 8);
};

} // namespace

TEST_F(ImageFaderTest, FadesOutAlongAStraightLineAndClosesAtTheEnd)
{
    auto fader = show(2.0f, true);
    run(*fader, 1.0f);
    EXPECT_NEAR(fader->opacity(), 0.5f, 0.01f);
    EXPECT_TRUE(log.empty());
    // One update more than the second that is left, so that small errors in the summed time cannot
    // leave the fade unfinished.
    run(*fader, 1.01f);
    EXPECT_FLOAT_EQ(fader->opacity(), 0.0f);
    EXPECT_EQ(log, Log{"pop"});
    frame();
    EXPECT_FALSE(on_stack(fader.get()));
}

// A popup opened over the fader while it fades stays open: the fader closes itself, not the top.
TEST_F(ImageFaderTest, APopupOpenedOverTheFaderStaysWhenTheFadeEnds)
{
    auto fader = show(2.0f, true);
    run(*fader, 1.0f);
    auto popup = std::make_shared<kr::MenuPopupScreen>();
    system->push_popup(popup);
    frame();
    // The fade runs out while the popup covers the fader, which must then wait instead of popping
    // the wrong screen.
    run(*fader, 1.01f);
    frame();
    EXPECT_TRUE(on_stack(popup.get()));
    EXPECT_EQ(system->top(), popup);
    // Once the popup has gone the finished fader closes itself, once.
    log.clear();
    popup->close();
    frame();
    frame();
    EXPECT_FALSE(on_stack(fader.get()));
    // One pop is the popup's own and the other is the fader's.
    EXPECT_EQ(std::count(log.begin(), log.end(), "pop"), 2);
}

TEST_F(ImageFaderTest, WithoutTimeTheFirstUpdateEndsItAndAFadeInEndsOpaque)
{
    auto at_once = std::make_shared<kr::ImageFaderScreen>(*system, picture, 0.0f, true);
    system->push_popup(at_once);
    // The requests are run without a whole frame here, so that the update below is the one that
    // ends the fade.
    system->run_requests();
    log.clear();
    at_once->update();
    EXPECT_FLOAT_EQ(at_once->opacity(), 0.0f);
    EXPECT_EQ(log, Log{"pop"});
    frame();
    log.clear();
    auto fade_in = show(0.5f, false);
    run(*fade_in, 0.25f);
    EXPECT_NEAR(fade_in->opacity(), 0.5f, 0.03f);
    // 25 updates gave half of the 0.5 s fade; 30 more go past its end, where the opacity stays at
    // 1.
    run(*fade_in, 0.3f);
    EXPECT_FLOAT_EQ(fade_in->opacity(), 1.0f);
    EXPECT_EQ(log, Log{"pop"});
}
