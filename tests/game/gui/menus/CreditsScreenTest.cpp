/*
 * Builds the credits screen from a made-up set of pictures and checks which background and text
 * animation an edition gets, and which inputs close the screen. A test names its pictures, hands
 * them to the session with resources(), sets the edition with write_publisher() if it needs one,
 * and then calls open(). Closing is read from the shared log, where it appears as "pop".
 */
#include "game/gui/menus/CreditsScreen.h"

#include "MenuPictures.h"
#include "MenusFixture.h"
#include "game/render/Animation3DRenderable.h"
#include "game/render/ImageRenderable.h"

#include "resources/Group.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <set>
#include <string>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

class CreditsTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // Each test starts without resources, so a background can only come from the pictures it
        // names itself.
        system->game_session()->set_resources(nullptr);
    }
    void resources() { system->game_session()->set_resources(pictures.make()); }
    // Gives null when no screen could be made. Otherwise the screen is pushed, a frame is run, and
    // the log is emptied so that later entries come from the test's own input.
    std::shared_ptr<kr::CreditsScreen> open()
    {
        auto screen = kr::make_credits_screen(*system);
        if (screen) {
            system->push_popup(screen);
            frame();
            log.clear();
        }
        return screen;
    }
    // A contact of -1 stands for the mouse, and a number from 0 up for a touch. The result tells
    // whether the background took the press, not whether the screen closed.
    bool press(kr::CreditsScreen& screen, int contact)
    {
        return screen.background().process_event(tovak::popcap::SelectPressEvent(input, false, contact)).handled;
    }
    menustest::MenuPictures pictures;
    tovak::popcap::Input input;
};

TEST_F(CreditsTest, TheEditionsPictureFallsBackButItsAnimationPathDoesNot)
{
    pictures.picture("credits/background");
    resources();
    write_publisher("E");
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(std::dynamic_pointer_cast<tovak::popcap_game::ImageRenderable>(screen->background().picture()));
    // No picture exists for edition E, so the plain background is shown, yet the animation path
    // still carries the edition's name.
    EXPECT_EQ(screen->animation_path(), "data/gui/credits/texts/texts_E.a3d");
    EXPECT_EQ(screen->resource_group(), "credits");
    EXPECT_FALSE(screen->copyright()); // no copyright value
    write_publisher("");
    EXPECT_EQ(open()->animation_path(), "data/gui/credits/texts/texts.a3d");
}

// What the credits' group is given ahead is what the screen loads: the background, the edition's own
// when there is one (as the catalogue spells its path, in small letters), and the edition's text
// animation, which has no fallback.
TEST_F(CreditsTest, TheirGroupIsGivenTheBackgroundAndTheTextTheScreenLoads)
{
    pictures.picture("credits/background");
    pictures.picture("credits/background_E");
    const auto catalogue = pictures.make();
    struct Case {
        const char* edition;
        const char* background;
        const char* text;
    };
    // Only E has a background of its own, spelled background_e in the catalogue's small letters,
    // while its text path keeps the capital: texts_E.a3d. F falls back to the plain background but
    // still names texts_F.a3d.
    for (const Case& c : {Case{"", "img data/gui/credits/background", "a3d data/gui/credits/texts/texts.a3d"},
                          Case{"E", "img data/gui/credits/background_e", "a3d data/gui/credits/texts/texts_E.a3d"},
                          Case{"F", "img data/gui/credits/background", "a3d data/gui/credits/texts/texts_F.a3d"}}) {
        write_publisher(c.edition);
        tovak::resources::Group group{tovak::BasicStrDup(std::string("credits"))};
        kr::collect_credits_resources(*catalogue, group);
        std::set<std::string> named;
        // A set compares without regard to order; a resource too many or too few still fails.
        for (const auto& d : group.resources())
            named.insert(d.type.str() + " " + d.path.str());
        EXPECT_EQ(named, (std::set<std::string>{c.background, c.text})) << "edition " << c.edition;
    }
}

TEST_F(CreditsTest, TheEditionsOwnBackgroundAndTheCopyrightAreShown)
{
    // The two backgrounds differ in size, so a width of 8 proves that the edition's own was picked
    // over the plain one of 16.
    pictures.picture("credits/background", 16, 12);
    pictures.picture("credits/background_E", 8, 4);
    resources();
    write_publisher("E");
    skin.values["root/app@copyright"] = "(c) Velmora";
    auto screen = open();
    ASSERT_TRUE(screen);
    auto picture = std::dynamic_pointer_cast<tovak::popcap_game::ImageRenderable>(screen->background().picture());
    ASSERT_TRUE(picture && picture->image());
    EXPECT_EQ(picture->image()->GetWidth(), 8);
    ASSERT_TRUE(screen->copyright());
}

TEST_F(CreditsTest, AMousePressEscapeEnterAndTheExitButtonCloseButATouchDoesNot)
{
    // The background is an animation here, so the screen must hold an Animation3DRenderable in
    // place of an image.
    pictures.animation("credits/background");
    resources();
    const std::vector<std::function<bool(kr::CreditsScreen&)>> ways = {
        [this](kr::CreditsScreen& s) { return press(s, -1); },
        [](kr::CreditsScreen& s) {
            s.on_escape_key();
            return true;
        },
        [](kr::CreditsScreen& s) {
            s.on_enter_key();
            return true;
        },
        [](kr::CreditsScreen& s) {
            s.exit_button().on_click();
            return true;
        }};
    for (const auto& way : ways) {
        auto screen = open();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(
            std::dynamic_pointer_cast<tovak::popcap_game::Animation3DRenderable>(screen->background().picture()));
        EXPECT_TRUE(way(*screen));
        EXPECT_EQ(log, std::vector<std::string>{"pop"});
        // Carries out the requested pop before the next round opens its screen; the log is then
        // cleared for that round.
        system->run_requests();
        log.clear();
    }
    auto screen = open();
    EXPECT_TRUE(press(*screen, 3)); // a touch is taken, nothing more
    EXPECT_TRUE(log.empty());
}

TEST_F(CreditsTest, WithoutABackgroundThereIsNoScreen)
{
    resources();
    // With no background to be found, make_credits_screen gives null and open() pushes nothing.
    EXPECT_FALSE(open());
}

} // namespace
