// The fade of the last screen picture after a screen change, on a headless application: the
// capture and the quarter-second fade above every screen, the pairing of stack requests with
// captures and fades, and the fader answering every event.
#include "game/gui/engine/LastScreenImageFader.h"

#include "app/ScreenCapture.h"
#include "game/gui/base/GuiApp.h"
#include "media/RTImage.h"
#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace popcap = tovak::popcap;

class TestApp : public tovak::popcap_game::gui::App {
public:
    TestApp() { mWindowDriverName = "headless"; }
};

class FaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.mWidth = 320;
        app.mHeight = 200;
        app.Sexy::SexyAppBase::Init();
    }
    bool on_top() const { return fader->widget()->mParent == app.mWidgetManager; }

    TestApp app;
    std::shared_ptr<kr::LastScreenImageFaderControl> fader;
};

TEST_F(FaderTest, APushCapturesAndTheFadeIsHalfWayAfterAnEighthAndGoneAfterAQuarterSecond)
{
    kr::ScreenChangeFade fade([this] { return fader = std::make_shared<kr::LastScreenImageFaderControl>(); });
    fade.after_update();
    ASSERT_EQ(fade.fader(), fader);
    EXPECT_EQ(fader->dimensions().width(), 320);
    EXPECT_EQ(fader->dimensions().height(), 200);

    fade.on_push_requested();
    EXPECT_NE(fader->image(), nullptr);
    EXPECT_FALSE(on_top());
    fade.on_screen_changed();
    EXPECT_TRUE(on_top());
    EXPECT_FLOAT_EQ(fader->alpha(), 1.0f);

    fader->update(0.125f);
    EXPECT_FLOAT_EQ(fader->alpha(), 0.5f);
    EXPECT_TRUE(on_top());
    EXPECT_NE(fader->image(), nullptr);

    fader->update(0.125f);
    EXPECT_FALSE(fader->is_fading());
    EXPECT_EQ(fader->image(), nullptr);
    EXPECT_FALSE(on_top());
    fader->update(0.125f); // nothing runs any more
    EXPECT_FLOAT_EQ(fader->remaining(), 0.0f);
}

TEST_F(FaderTest, AFadeStartedAgainRestartsWithThePictureAndStaysOnTopOnce)
{
    fader = std::make_shared<kr::LastScreenImageFaderControl>();
    fader->capture();
    fader->start_fade(0.25f);
    fader->update(0.2f);
    fader->start_fade(0.25f);
    EXPECT_FLOAT_EQ(fader->alpha(), 1.0f);
    EXPECT_NE(fader->image(), nullptr);
    EXPECT_EQ(std::count(app.mWidgetManager->mWidgets.begin(), app.mWidgetManager->mWidgets.end(), fader->widget()), 1);
}

TEST_F(FaderTest, TheFaderGoneWhileFadingLeavesTheWidgetManager)
{
    fader = std::make_shared<kr::LastScreenImageFaderControl>();
    fader->start_fade(0.25f);
    ASSERT_TRUE(on_top());
    const auto* widget = static_cast<const Sexy::Widget*>(fader->widget());
    fader.reset();
    const auto& top = app.mWidgetManager->mWidgets;
    EXPECT_EQ(std::count(top.begin(), top.end(), widget), 0);
}

TEST_F(FaderTest, TheFaderTakesEveryEvent)
{
    fader = std::make_shared<kr::LastScreenImageFaderControl>();
    popcap::Input input;
    popcap::SelectPressEvent press(input, false, -1);
    popcap::KeyEvent key(input, 27, true);
    popcap::WheelEvent wheel(input, 120);
    for (const popcap::events::Event* e : std::vector<const popcap::events::Event*>{&press, &key, &wheel}) {
        EXPECT_TRUE(fader->wants_event(*e).interested);
        EXPECT_TRUE(fader->process_event(*e).handled);
    }
}

// Through the renderer, on a screen of 64 by 32 that widgets of one colour fill.
class FaderDrawing : public rendertest::RendererTest {
protected:
    struct Fill : Sexy::Widget {
        explicit Fill(Sexy::Color c = Sexy::Color(0, 0, 0)) : color(c) { Resize(0, 0, 64, 32); }
        void Draw(Sexy::Graphics* g) override
        {
            g->SetColor(color);
            g->FillRect(0, 0, mWidth, mHeight);
        }
        Sexy::Color color;
    };

    void SetUp() override
    {
        RendererTest::SetUp();
        app.emplace();
        app->mWidth = 64;
        app->mHeight = 32;
        open(64, 32);
    }
    void TearDown() override
    {
        app.reset();
        RendererTest::TearDown();
    }
    Sexy::WidgetManager& widgets() { return *app->mWidgetManager; }
    // The colour at the middle of a captured picture (0xDEAD: no render target).
    static uint32_t centre(const std::shared_ptr<Sexy::Image>& image)
    {
        auto* shot = dynamic_cast<Sexy::RTImage*>(image.get());
        return shot ? shot->get_bits()[16 * shot->mWidth + 32] & 0xFFFFFFu : 0xDEADu;
    }

    std::optional<Sexy::SexyAppBase> app;
};

// A red screen captured, then the screen drawn again with only the fader on it, half way through
// its fade.
TEST_F(FaderDrawing, HalfWayThePictureIsDrawnAtHalfItsAlpha)
{
    Fill red(Sexy::Color(255, 0, 0));
    widgets().AddWidget(&red);
    auto fader = std::make_shared<kr::LastScreenImageFaderControl>();
    fader->capture();
    widgets().RemoveWidget(&red);
    fader->start_fade(0.25f);
    fader->update(0.125f);
    auto shot = popcap::snapshot_screen();
    ASSERT_NE(shot, nullptr);
    const uint32_t pixel = shot->get_bits()[16 * shot->mWidth + 32];
    EXPECT_NEAR(int(pixel >> 24), 128, 2);
    EXPECT_GT(int(pixel >> 16 & 0xFF), 100); // red, over the cleared picture
    EXPECT_EQ(pixel & 0xFFFF, 0u);
    fader->update(0.125f);
    EXPECT_EQ(popcap::snapshot_screen()->get_bits()[16 * shot->mWidth + 32], 0u);
}

// Two changes asked for in one frame: the second was never shown before it, so its capture keeps
// the first picture (the window the player saw last); a frame later a capture takes the screen anew.
TEST_F(FaderDrawing, ASecondCaptureInTheSameFrameKeepsThePictureOfTheWindowLastShown)
{
    Fill red(Sexy::Color(255, 0, 0)), blue(Sexy::Color(0, 0, 255));
    widgets().AddWidget(&red);
    auto fader = std::make_shared<kr::LastScreenImageFaderControl>();
    fader->capture();
    const std::shared_ptr<Sexy::Image> first = fader->image();
    EXPECT_TRUE(fader->is_current());
    widgets().RemoveWidget(&red);
    widgets().AddWidget(&blue);
    fader->capture();
    EXPECT_EQ(fader->image(), first);
    EXPECT_EQ(centre(fader->image()), 0xFF0000u);

    widgets().UpdateFrame();
    EXPECT_FALSE(fader->is_current());
    fader->capture();
    EXPECT_NE(fader->image(), first);
    EXPECT_EQ(centre(fader->image()), 0x0000FFu);
    widgets().RemoveWidget(&blue);
}

// Changes a frame apart, the screen red, blue, green, white and black: each capture shows the
// screen of its moment, and a picture still held elsewhere (as a loading effect holds the last one)
// keeps what it showed. The fader draws into one of its two targets that nothing else holds, also
// after a fade has let its picture go, and makes a new one only while both are held.
TEST_F(FaderDrawing, CapturesTakeTurnsInTwoTargetsAndNeverDrawOverAPictureHeldElsewhere)
{
    Fill screen;
    widgets().AddWidget(&screen);
    auto fader = std::make_shared<kr::LastScreenImageFaderControl>();
    auto capture = [&](uint32_t rgb) {
        widgets().UpdateFrame();
        screen.color = Sexy::Color::FromInt(int(0xFF000000u | rgb));
        fader->capture();
        EXPECT_EQ(centre(fader->image()), rgb);
        return fader->image();
    };
    std::shared_ptr<Sexy::Image> red = capture(0xFF0000);
    const std::weak_ptr<Sexy::Image> blue = capture(0x0000FF);
    EXPECT_NE(blue.lock(), red);
    fader->start_fade(0.25f);
    fader->update(0.25f);
    ASSERT_EQ(fader->image(), nullptr) << "the fade over, the picture is let go";

    std::shared_ptr<Sexy::Image> green = capture(0x00FF00);
    EXPECT_EQ(green, blue.lock()) << "blue's target, free again, is drawn into";
    const std::weak_ptr<Sexy::Image> white = capture(0xFFFFFF);
    EXPECT_NE(white.lock(), red);
    EXPECT_NE(white.lock(), green);
    EXPECT_EQ(centre(red), 0xFF0000u) << "a held picture was drawn over";
    EXPECT_EQ(centre(green), 0x00FF00u) << "a held picture was drawn over";

    red.reset();
    green.reset();
    const std::shared_ptr<Sexy::Image> black = capture(0x000000);
    EXPECT_TRUE(black == white.lock() || black == blue.lock()) << "a new target while one of the fader's was free";
    widgets().RemoveWidget(&screen);
}

// Writes down what the screen system asks of the fader.
class RecordingFader : public kr::BaseLastScreenImageFaderControl {
public:
    explicit RecordingFader(std::vector<std::string>& log) : log_(log) {}
    void capture() override { log_.push_back("capture"); }
    void start_fade(float seconds) override { log_.push_back("fade " + std::to_string(seconds).substr(0, 4)); }

private:
    std::vector<std::string>& log_;
};

class ScreenChangeFadeTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    int made = 0;
    kr::ScreenChangeFade fade{[this] {
        ++made;
        return std::make_shared<RecordingFader>(log);
    }};
};

TEST_F(ScreenChangeFadeTest, NothingIsFadedBeforeTheFirstFrame)
{
    fade.on_push_requested();
    fade.on_screen_changed();
    fade.on_pop_requested();
    fade.on_screen_changed();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(fade.fader(), nullptr);
    fade.after_update();
    fade.after_update();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScreenChangeFadeTest, PushesAndPopsEachCaptureAndFade)
{
    fade.after_update();
    fade.on_push_requested(); // a screen or a popup
    fade.on_screen_changed();
    fade.on_pop_requested();
    fade.on_screen_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "fade 0.25", "capture", "fade 0.25"}));
}

TEST_F(ScreenChangeFadeTest, APictureTakenBeforeAPopIsTheOneThatFades)
{
    fade.after_update();
    fade.capture_now();
    fade.on_pop_requested();
    fade.on_screen_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "fade 0.25"}));
    EXPECT_FALSE(fade.skips_next_capture());
    log.clear();
    fade.on_pop_requested(); // the next pop captures again
    EXPECT_EQ(log, std::vector<std::string>{"capture"});
}

TEST_F(ScreenChangeFadeTest, APictureAskedForBeforeTheFirstFrameStillSparesThePop)
{
    fade.capture_now();
    fade.after_update();
    fade.on_pop_requested();
    EXPECT_TRUE(log.empty());
}

} // namespace
