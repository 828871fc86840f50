// Screen effects: easing, the grey copy of a covered screen, the fader of the top popup, the
// random floats of the loading effects and the no-progress loading screen's worker.
#include "GuiFixture.h"
#include "TableSkin.h"

#include "animation/RandomFloat.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/Exception.h"
#include "tovak/popcap/gui/BlackWidgetsFaderEffect.h"
#include "tovak/popcap/gui/Ease.h"
#include "tovak/popcap/gui/InactiveScreenDrawer.h"
#include "tovak/popcap/gui/NoProgressEffects.h"
#include "tovak/popcap/gui/NoProgressLoadingScreen.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tovak::popcap;
using namespace guitest;

namespace {

TEST(Ease, CurvesMeetAtTheEndsAndTheMiddle)
{
    // The values fit a quadratic first half, 2 * 0.25 * 0.25 = 0.125, which reaches 0.5 at the
    // middle.
    EXPECT_FLOAT_EQ(ease_in_out(0.25f, 1, 2), 0.125f);
    EXPECT_FLOAT_EQ(ease_in_out(0.5f, 1, 2), 0.5f);
    // Whatever its shape, a curve has to start at 0 and end at 1, or an effect would jump at its
    // ends. The kind is streamed into the message to name the curve that fails.
    for (int kind = 0; kind <= 16; ++kind) {
        EXPECT_NEAR(ease(0.0f, kind), 0.0f, 1e-6f) << kind;
        EXPECT_NEAR(ease(1.0f, kind), 1.0f, 1e-6f) << kind;
    }
    // Kinds 1 and 2 mirror each other: 0.5 * 0.5 = 0.25 against 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(ease(0.5f, 1), 0.25f);
    EXPECT_FLOAT_EQ(ease(0.5f, 2), 0.75f);
    EXPECT_FLOAT_EQ(ease(0.3f, 99), 0.3f); // unknown kinds are linear
}

TEST(InactiveScreen, GreyOfAPixelKeepsItsAlpha)
{
    // The results fit weights of 0.6 for green and 0.3 for red with the fraction cut off: 255 *
    // 0.6 = 153 and 255 * 0.3 = 76.5, giving 76. White stays white, and alpha is passed through
    // even when it is 0.
    EXPECT_EQ(grey_pixel(0xFF00FF00u), 0xFF999999u); // 153
    EXPECT_EQ(grey_pixel(0x80FF0000u), 0x804C4C4Cu); // 76
    EXPECT_EQ(grey_pixel(0xFF000000u), 0xFF000000u);
    EXPECT_EQ(grey_pixel(0x00FFFFFFu), 0x00FFFFFFu);
}

// Installs the skins for the length of a scope. The destructor clears both and does not restore
// earlier ones, so scopes of this kind must not be nested.
struct SkinScope {
    SkinScope(SkinAccess* skin, SkinAccess* neutral) { SkinAccess::install(skin, neutral); }
    ~SkinScope() { SkinAccess::install(nullptr, nullptr); }
};

// Fills its whole area with one opaque green, so any pixel of the grey copy has a known value.
class SkinnedScreen : public BasicScreen {
public:
    SkinnedScreen() : BasicScreen("menu") { control().set_dimensions({40, 30}); }
    void draw(Sexy::Graphics& g) override
    {
        g.SetColor(Sexy::Color(0, 255, 0, 255));
        g.FillRect(0, 0, 40, 30);
    }
};

// A skinned screen pushed and updated once, with the grey-copy drawer's switch and increase time.
struct GreyedGui {
    GreyedGui(const char* enabled, const char* alpha_inc_time)
    {
        // The switch and the time are set before the push, since the drawer is made during the
        // first frame below and has to find them by then.
        neutral.values["menu/InactiveScreenDrawer/BlackAndWhite@enabled"] = enabled;
        neutral.values["menu/InactiveScreenDrawer/BlackAndWhite@alpha_inc_time"] = alpha_inc_time;
        gui.system.push(std::make_shared<SkinnedScreen>());
        gui.system.update();
        gui.widgets.UpdateFrame();
    }

    // The order of the members matters: the table must exist before the scope installs a pointer
    // to it, and the skin must be in place before the Gui. Destruction runs backwards, so the Gui
    // and its screens go first, while log, skin and table are still there.
    guitest::TableSkin neutral;
    SkinScope scope{nullptr, &neutral};
    Log log;
    Gui gui;
};

TEST(InactiveScreen, ACoveredScreenTurnsGreyOverTheSkinsTime)
{
    GreyedGui greyed("1", "0.5"); // the root's first update makes the drawer, right over the root
    Gui& gui = greyed.gui;
    Log& log = greyed.log;
    // Two widgets: the root of the screen and the drawer above it.
    ASSERT_EQ(gui.widgets.mWidgets.size(), 2u);
    auto* drawer =
        dynamic_cast<InactiveScreenDrawer_BlackAndWhite*>(Control::control_of_widget(gui.widgets.mWidgets.back()));
    ASSERT_NE(drawer, nullptr);
    // While nothing covers the screen no copy is held; it is taken only once a popup is on top.
    EXPECT_EQ(drawer->grey_image(), nullptr);

    auto b = std::make_shared<LoggingScreen>("B", log);
    gui.system.push_popup(b);
    gui.system.update();
    ASSERT_EQ(gui.widgets.mWidgets.size(), 3u);
    EXPECT_EQ(*std::next(gui.widgets.mWidgets.begin()), drawer->widget()); // under the popup
    gui.widgets.UpdateFrame();
    ASSERT_NE(drawer->grey_image(), nullptr);
    EXPECT_EQ(drawer->grey_image()->GetBits()[0], 0xFF999999u); // the green screen in grey
    // These frames outlast the half second of the increase, so the opacity must have stopped at
    // exactly 255 and not run past it.
    for (int i = 0; i < 60; ++i)
        gui.widgets.UpdateFrame();
    EXPECT_FLOAT_EQ(drawer->alpha(), 255.0f);
    // The grey copy is drawn at the drawer's opacity; the graphics keep their colour.
    Sexy::MemoryImage target;
    target.Create(4, 4);
    // Opaque black differs from the expected grey, so an untouched pixel cannot pass for a drawn
    // one. Pixel 5 is column 1 of row 1 in the 4 by 4 target.
    std::fill(target.GetBits(), target.GetBits() + 16, 0xFF000000u);
    Sexy::Graphics g(&target);
    g.SetColor(Sexy::Color(1, 2, 3, 4));
    draw_grey_copy(*drawer, g);
    EXPECT_EQ(target.GetBits()[5], 0xFF999999u);
    // Drawing with an opacity needs a colour and colourizing on the graphics; both have to be back
    // as they were for whatever is drawn next.
    EXPECT_EQ(g.GetColor().mBlue, 3);
    EXPECT_FALSE(g.GetColorizeImages());

    b->close();
    // Closing only takes effect in the system's update; the frame after it lets the drawer see
    // that its screen is uncovered and drop the copy.
    gui.system.update();
    gui.widgets.UpdateFrame();
    EXPECT_EQ(drawer->grey_image(), nullptr);
    std::fill(target.GetBits(), target.GetBits() + 16, 0xFF000000u);
    draw_grey_copy(*drawer, g); // no copy: nothing drawn
    EXPECT_EQ(target.GetBits()[5], 0xFF000000u);
}

TEST(InactiveScreen, AnIncreaseTimeOfZeroShowsTheGreyCopyAtOnce)
{
    // The switch is read from "true" as well as from the "1" of the other test.
    GreyedGui greyed("true", "0");
    Gui& gui = greyed.gui;
    Log& log = greyed.log;
    gui.system.push_popup(std::make_shared<LoggingScreen>("B", log));
    gui.system.update();
    gui.widgets.UpdateFrame();
    auto* drawer = dynamic_cast<InactiveScreenDrawer_BlackAndWhite*>(
        Control::control_of_widget(*std::next(gui.widgets.mWidgets.begin())));
    ASSERT_NE(drawer, nullptr);
    // One frame is enough: a time of zero means full opacity at once, not a ramp.
    EXPECT_FLOAT_EQ(drawer->alpha(), 255.0f);
}

TEST(InactiveScreen, WithoutTheSkinsSwitchNoDrawerIsMade)
{
    Log log;
    Gui gui;
    auto a = std::make_shared<LoggingScreen>("A", log);
    gui.system.push(a);
    gui.system.update();
    // In the skinned tests one frame was enough to make the drawer; three frames without one show
    // that it is not just late.
    for (int i = 0; i < 3; ++i)
        gui.widgets.UpdateFrame();
    EXPECT_EQ(gui.widgets.mWidgets.size(), 1u);
}

TEST(Fader, TheTopPopupDarkensTheWidgetsBelowItUntilItCloses)
{
    Log log;
    Gui gui;
    auto a = std::make_shared<LoggingScreen>("A", log), b = std::make_shared<LoggingScreen>("B", log);
    a->control().set_dimensions({20, 20});
    b->control().set_dimensions({10, 10});
    gui.system.push(a);
    gui.system.push_popup(b);
    gui.system.update();
    Sexy::MemoryImage image;
    image.Create(20, 20);
    Sexy::Graphics g(&image);
    gui.widgets.DrawScreen(&g); // the popup's root installs the fader while it draws
    // Only drawing sets the faded widget, so this check needs the DrawScreen call before it; an
    // update alone would not do.
    EXPECT_EQ(gui.widgets.GetFadedWidget(), b->control().widget());
    ASSERT_NE(dynamic_cast<Sexy::BlackWidgetsFaderEffect*>(gui.widgets.GetFaderEffect().get()), nullptr);
    b->close();
    gui.system.update();
    // The fading ends with the update that removes the popup, with no further drawing needed.
    EXPECT_EQ(gui.widgets.GetFadedWidget(), nullptr);
}

// Is finished as soon as it is asked to finish, so the length of the loading depends on the worker
// and the screen alone.
class InstantEffect : public NoProgressEffect {
public:
    void finish() override { finishing = true; }
    bool is_finished() const override { return finishing; }
    void update(float) override {}
    void draw(Sexy::Graphics&) override {}
    bool finishing = false;
};

// Runs updates until the screen's worker is done (the worker itself takes no time).
template <class Pred>
void update_until(Gui& gui, Pred done)
{
    // The limit makes a worker that never finishes fail the test's later checks instead of hanging
    // the run. The condition is tested before each update, so none is made once it holds.
    for (int i = 0; i < 500 && !done(); ++i)
        gui.system.update();
}

TEST(NoProgressLoading, AnExceptionOfTheWorkEndsTheLoadingAsAFailure)
{
    Gui gui;
    int calls = 0;
    // The arguments are the work, the function called at the end and the effect. The end function
    // is called after a failed work too, so callers have to ask failed() to tell the two apart.
    auto screen = std::make_shared<NoProgressLoadingScreen>([] { throw tovak::Exception("the saved game is damaged"); },
                                                            [&calls] { ++calls; }, std::make_shared<InstantEffect>());
    gui.system.push(screen);
    update_until(gui, [&] { return calls > 0; });
    // One more update gives the screen time to leave the system after its callback.
    gui.system.update();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(screen->failed());
    EXPECT_TRUE(gui.system.is_empty());

    // An exception from outside the framework's own class must be caught on the worker as well;
    // one that escaped a thread would end the process.
    auto other = std::make_shared<NoProgressLoadingScreen>([] { throw std::runtime_error("bad"); }, [] {},
                                                           std::make_shared<InstantEffect>());
    gui.system.push(other);
    update_until(gui, [&] { return other->is_done() && gui.system.is_empty(); });
    EXPECT_TRUE(other->failed());
}

TEST(NoProgressLoading, AFinishedScreenUnderAPopupCallsBackOnceAndClosesWhenOnTopAgain)
{
    Log log;
    Gui gui;
    int calls = 0;
    auto screen =
        std::make_shared<NoProgressLoadingScreen>([] {}, [&calls] { ++calls; }, std::make_shared<InstantEffect>());
    auto popup = std::make_shared<LoggingScreen>("P", log);
    gui.system.push(screen);
    gui.system.push_popup(popup);
    // The callback does not wait for the screen to be on top: it comes while the popup still
    // covers it.
    update_until(gui, [&] { return calls > 0; });
    // Further updates find the screen finished but still covered; it must neither call back again
    // nor close from under the popup.
    for (int i = 0; i < 5; ++i)
        gui.system.update();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(screen->failed());
    EXPECT_EQ(gui.system.screens().size(), 2u);
    popup->close();
    // Two updates, because the popup has to leave before the loading screen is on top and can
    // close itself.
    gui.system.update();
    gui.system.update();
    EXPECT_TRUE(gui.system.is_empty());
    EXPECT_EQ(calls, 1);
}

TEST(NoProgressLoading, DestructionInterruptsTheWorker)
{
    // Lives outside the block because the worker writes to it. It is read only after the screen is
    // destroyed, which has to wait for the worker; otherwise the read would race with the write.
    bool saw_interruption = false;
    {
        Gui gui;
        auto screen = std::make_shared<NoProgressLoadingScreen>(
            [&saw_interruption] {
                // This loop has no other way out, so the test can only end if destruction really
                // sends the request.
                while (!NoProgressLoadingScreen::interruption_requested()) {
                }
                saw_interruption = true;
                throw LoadingInterrupted{};
            },
            [] {}, std::make_shared<InstantEffect>());
        gui.system.push(screen);
        gui.system.run_requests();
        // Makes the system let go of the screen; the local pointer is then the last owner and
        // destroys it at the end of the block.
        gui.system.reset();
    }
    EXPECT_TRUE(saw_interruption);
}

} // namespace

namespace {

// Builds an image from a function of x and y. The parameter is a plain function pointer, so only
// lambdas without captures can be passed.
std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t (*pixel)(int, int))
{
    auto image = std::make_shared<Sexy::MemoryImage>();
    image->Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->GetBits()[y * w + x] = pixel(x, y);
    return image;
}

TEST(FlyingPixels, WithoutAMaskTilesStayStillUntilFinishSendsThemOff)
{
    // Restarts the random numbers so that the speeds of the pieces do not depend on the tests run
    // before.
    tovak::g::reset_random_float();
    auto picture = filled(130, 70, [](int, int) { return 0xFF808080u; });
    tovak::popcap::FlyingPixelsNPEffect effect(picture, nullptr);
    ASSERT_EQ(effect.pieces().size(), 6u); // 64 + 64 + 2 across, 64 + 6 down
    // Pieces are stored row by row: index 2 ends the top row with the 130 - 128 = 2 pixels left
    // over, and index 5 ends the bottom row with 70 - 64 = 6.
    EXPECT_FLOAT_EQ(effect.pieces()[2].w, 2.0f);
    EXPECT_FLOAT_EQ(effect.pieces()[5].h, 6.0f);
    // The picture coordinates of a piece are fractions of the picture's size, while its position
    // below is in pixels.
    EXPECT_FLOAT_EQ(effect.pieces()[1].left, 64.0f / 130.0f);
    effect.update(0.1f);
    EXPECT_FLOAT_EQ(effect.pieces()[1].position.x, 64.0f);
    EXPECT_FALSE(effect.is_finished());
    effect.finish();
    // Gives the pieces at most 200 * 0.03 = 6 seconds to leave.
    for (int i = 0; i < 200 && !effect.is_finished(); ++i)
        effect.update(0.03f);
    EXPECT_TRUE(effect.is_finished());
}

TEST(FlyingPixels, TheMaskCutsFinelyAndOnlyBlackAreasFly)
{
    tovak::g::reset_random_float();
    auto picture = filled(64, 64, [](int, int) { return 0xFF808080u; });
    // Left half opaque black, right half white: the tile splits down to quarters.
    auto mask = filled(64, 64, [](int x, int) { return x < 32 ? 0xFF000000u : 0xFFFFFFFFu; });
    tovak::popcap::FlyingPixelsNPEffect effect(picture, mask);
    ASSERT_EQ(effect.pieces().size(), 4u);
    // With a mask the black quarters have their speed from the start, without a call to finish().
    EXPECT_GT(effect.pieces()[0].velocity.x, 0.0f); // top-left: black
    EXPECT_EQ(effect.pieces()[1].velocity.x, 0.0f); // top-right: white
}

TEST(A3dEffect, FinishingFadesToBlackInHalfASecond)
{
    tovak::popcap::A3dNPEffect effect(nullptr, nullptr);
    // Time before finish() must not count towards the fade, however long it is.
    effect.update(1.0f);
    EXPECT_FALSE(effect.is_finished());
    effect.finish();
    // Sixteen capped steps make 0.48 s, just short of the half second. The two steps below bring
    // it to 0.54 s, and the fade must still end at exactly 1.
    for (int i = 0; i < 16; ++i)
        effect.update(1.0f); // capped at 0.03 s a step
    EXPECT_FALSE(effect.is_finished());
    effect.update(0.03f);
    effect.update(0.03f);
    EXPECT_TRUE(effect.is_finished());
    EXPECT_FLOAT_EQ(effect.fade(), 1.0f);
}

} // namespace
