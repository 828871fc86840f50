// The message box: its buttons and their answers, Enter and Escape, the spots it reads from the
// tree and its size; and the fader that shows it.
#include "game/gui/base/MessageBoxScreen.h"

#include "GameScreenFixture.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/FaderPushScreenEffect.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gamescreens;
namespace popcap = tovak::popcap;
using Names = std::vector<std::string>;

// Blank pictures of two known sizes let the box's size be worked out by hand; any other name gives
// a null pointer.
class Images : public popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        if (name == "panel")
            return std::make_shared<Sexy::MemoryImage>(300, 120);
        if (name == "button")
            return std::make_shared<Sexy::MemoryImage>(96, 32);
        return nullptr;
    }
};

// "frame" is listed as a spot but has no node, and neither does "close", the button that every box
// gets. The dimensions given for yes and no are far from the 96 x 32 of their picture, so the size
// test can tell which of the two counts.
const char* const tree = R"(<root><gui><box>
  <back_panel spots="image_1; image_2; text; frame">
    <image_1 image="panel"/>
    <image_2 image="panel" position="40; 10"/>
    <text text_key="hello" position="5; 5"/>
  </back_panel>
  <buttons>
    <yes position="20; 150" dimensions="900; 900" spots="image"><image normal_image="button"/></yes>
    <no position="200; 150" dimensions="1; 1" spots="image"><image normal_image="button"/></no>
    <ok position="10; 10" spots="image; text_2"><image normal_image="button"/></ok>
  </buttons>
</box></gui></root>)";

// Each test has its own application, screen system and property files. The selecter is installed
// as the shared instance because a box is given only a node path and a manager id, so TearDown has
// to clear it again for the next test.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The qualified name calls the base class's Init directly, even where TestApp overrides
        // it.
        app.Sexy::SexyAppBase::Init();
        system = std::make_unique<TestScreenSystem>(app);
        system->init();
        testsupport::write_file(dir.file("common.xml"), tree);
        testsupport::write_file(dir.file("lang.xml"), "<root/>");
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
        ASSERT_TRUE(selecter->add(popcap::lang_property_manager_id, dir.file("lang.xml")));
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override
    {
        // The system goes first, so that whatever it still holds is released while the property
        // instance is set.
        system.reset();
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    // Makes a box without pushing it. An empty `enter` or `escape` leaves that key without an
    // answer. Answers from all boxes of one test collect in `answers`, in click order.
    std::shared_ptr<ui::MessageBoxScreen> box(const std::string& buttons, const std::string& enter = "",
                                              const std::string& escape = "")
    {
        auto b = std::make_shared<ui::MessageBoxScreen>(system.get(), "box");
        b->set_result_callback([this](const std::string& answer) { answers.push_back(answer); });
        b->init("root/gui/box", popcap::common_property_manager_id, buttons, images, nullptr, enter, escape);
        return b;
    }
    // One frame of the application of that many milliseconds, then of the screen system.
    void frame(int ms)
    {
        // The duration is set before the application's frame, and the system updates last, so the
        // effects it steps see the time of this frame and not of the one before.
        app.mUpdateDuration = ms;
        app.UpdateFrames();
        system->update();
    }
    static Names names(const ui::MessageBoxScreen& b)
    {
        Names out;
        for (const auto& entry : b.buttons())
            out.push_back(entry.first);
        return out;
    }
    // The name must be one of the box's buttons, as the pointer is used unchecked. The click is
    // made directly, so the box need not be on the screen system.
    static std::string answer_of(ui::MessageBoxScreen& b, const std::string& button)
    {
        b.button(button)->on_click();
        return b.result();
    }

    TestApp app;
    std::unique_ptr<TestScreenSystem> system;
    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    std::shared_ptr<Images> images = std::make_shared<Images>();
    Names answers;
};

TEST_F(MessageBoxTest, EveryBoxGetsACloseButtonThatAnswersTheLastNamedOneOfTwoOrMore)
{
    // With "yes; no" the close button answers "no", the last name in the list, so map order close,
    // no, yes gives no, no, yes. With a single "ok" it answers "close", its own name.
    struct Case {
        std::string list;
        Names buttons;
        Names answers; // of the buttons in map order
    };
    for (const Case& c : {Case{"", {"close"}, {"close"}}, Case{"ok", {"close", "ok"}, {"close", "ok"}},
                          Case{"yes; no", {"close", "no", "yes"}, {"no", "no", "yes"}}}) {
        SCOPED_TRACE(c.list);
        Names got;
        // `names` returns a copy, which lives as long as the loop, while the box it was taken from
        // is gone before the first round.
        for (const std::string& name : names(*box(c.list))) {
            auto b = box(c.list); // a fresh box for every click: an answer closes the box
            got.push_back(answer_of(*b, name));
        }
        EXPECT_EQ(names(*box(c.list)), c.buttons);
        EXPECT_EQ(got, c.answers);
    }
    // One click per button makes 1 + 2 + 3 = 6; the boxes made only to read their names add none.
    EXPECT_EQ(answers.size(), 6u); // the callback once a click
}

TEST_F(MessageBoxTest, ASecondInitChangesNothingEvenWithOtherArguments)
{
    auto b = box("yes; no", "yes", "no");
    // The second call differs in path, buttons and both keys. Enter still answering "yes" shows
    // that the key answers are kept too, not just the buttons.
    b->init("root/gui/other", popcap::common_property_manager_id, "ok", images, nullptr, "ok", "ok");
    EXPECT_EQ(names(*b), (Names{"close", "no", "yes"}));
    b->on_enter_key();
    EXPECT_EQ(b->result(), "yes");
}

TEST_F(MessageBoxTest, EnterAndEscapeAnswerOnlyWithAnAnswer)
{
    auto silent = box("yes; no");
    system->push_popup(silent);
    // A push is only queued; without this call the box would not be on top yet.
    system->run_requests();
    silent->on_enter_key();
    silent->on_escape_key();
    system->run_requests();
    EXPECT_EQ(silent->result(), "");
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(system->top(), silent); // still shown

    auto asking = box("yes; no", "yes", "no");
    system->push_popup(asking);
    system->run_requests();
    // The result and the callback come at once, inside the key call; only the removal from the
    // screen waits for the next run_requests.
    asking->on_escape_key();
    EXPECT_EQ(asking->result(), "no");
    EXPECT_EQ(answers, (Names{"no"}));
    EXPECT_EQ(system->top(), asking); // the pop is queued
    system->run_requests();
    EXPECT_EQ(system->top(), silent);
}

TEST_F(MessageBoxTest, SpotsComeFromTheTreeByKindAndTheSizeCoversSpotsNotButtonSizes)
{
    auto b = box("yes; no; ok");
    int images_made = 0, texts_made = 0;
    for (const auto& spot : b->back_panel().spots()) {
        // The comparison adds 1 for a spot of that type and 0 otherwise, since the cast gives null
        // for the others.
        images_made += dynamic_cast<const ui::SpotsPanelImageSpot*>(spot.get()) != nullptr;
        texts_made += dynamic_cast<const ui::SpotsPanelTextSpot*>(spot.get()) != nullptr;
    }
    EXPECT_EQ(images_made, 2);
    EXPECT_EQ(texts_made, 1);                       // "frame" is no kind
    EXPECT_EQ(b->button("ok")->spots().size(), 2u); // "text_2" is of the kind "text"
    EXPECT_EQ(b->button("close")->spots().size(), 0u);
    // The back panel reaches 340 x 130; "no" at (200, 150) with its 96 x 32 picture reaches
    // 296 x 182; "yes" says 900 x 900 of itself, which does not count.
    EXPECT_EQ(b->control().dimensions(), tovak::math::Dimensions2<int>(340, 182));
}

TEST_F(MessageBoxTest, TheBoxFadesInOverAQuarterOfASecond)
{
    auto b = box("yes; no", "yes", "no");
    system->push_popup(b);
    // A frame of 0 ms starts the effect without using up any of its time, so the next frames count
    // in full: 100 of 250 ms is 0.4, and 150 more reach the end. The control stays hidden until
    // then.
    frame(0); // runs the push: the effect starts
    ASSERT_TRUE(b->show_effect().running());
    EXPECT_FALSE(b->control().is_visible());
    frame(100);
    EXPECT_NEAR(b->show_effect().progress(), 0.4f, 1e-5f);
    frame(150);
    EXPECT_FALSE(b->show_effect().running());
    EXPECT_EQ(b->show_effect().progress(), 1.0f);
    EXPECT_TRUE(b->control().is_visible());
}

// A screen of a 40 x 20 root control filled white.
class WhiteScreen : public popcap::BasicScreen {
public:
    WhiteScreen() { control().set_dimensions({40, 20}); }
    void draw(Sexy::Graphics& g) override
    {
        g.SetColor(Sexy::Color(255, 255, 255));
        g.FillRect(0, 0, 40, 20);
    }
};

TEST_F(MessageBoxTest, TheFaderStepsByTheFrameTimeAndEndsAtExactlyOne)
{
    WhiteScreen screen;
    ui::FaderPushScreenEffect fader(&screen, system.get(), 0.25f);
    // The rate is progress per second: 1 / 0.25 = 4.
    EXPECT_FLOAT_EQ(fader.rate(), 4.0f);
    fader.start();
    ASSERT_NE(fader.snapshot(), nullptr);
    frame(0);
    EXPECT_TRUE(fader.step());
    EXPECT_EQ(fader.progress(), 0.0f);
    // One second at rate 4 would be a progress of 4; it is cut to exactly 1, and `step` returns
    // false to say that the fade is over.
    frame(1000);
    EXPECT_FALSE(fader.step());
    EXPECT_EQ(fader.progress(), 1.0f);
    fader.start(); // again from the start
    EXPECT_EQ(fader.progress(), 0.0f);
    EXPECT_TRUE(fader.is_running());
}

TEST_F(MessageBoxTest, AFaderOfNoDurationEndsAtItsFirstStepWithProgressOne)
{
    WhiteScreen screen;
    // Dividing by a duration of 0 would give an infinite rate, which times a frame of 0 ms is not
    // a number. The fader has to end with a plain 1 all the same.
    for (float duration : {0.0f, -1.0f}) {
        ui::FaderPushScreenEffect fader(&screen, system.get(), duration);
        fader.start();
        frame(0);
        EXPECT_FALSE(fader.step());
        EXPECT_EQ(fader.progress(), 1.0f);
    }
}

TEST_F(MessageBoxTest, TheVeilDarkensToAlpha128AndThePictureFadesInInTheMiddle)
{
    WhiteScreen screen;
    ui::FaderPushScreenEffect fader(&screen, system.get(), 1.0f);
    fader.start();
    const int w = app.mWidth, h = app.mHeight;
    // The rows are successive frames of one fade lasting a second, so progress is 0, 0.5 and 1,
    // and the veil's alpha is 128 times that: 0, 64, 128.
    struct Case {
        int ms;
        int veil_alpha;
    };
    for (const Case& c : {Case{0, 0}, Case{500, 64}, Case{500, 128}}) {
        SCOPED_TRACE(c.ms);
        frame(c.ms);
        fader.step();
        // A new target each round keeps the veils from adding up. The 40 x 20 picture lies in the
        // middle, so the corner pixel shows the veil alone.
        Sexy::MemoryImage target(w, h);
        Sexy::Graphics g(&target);
        g.SetColor(Sexy::Color(255, 0, 0)); // the colour is kept
        fader.draw(g);
        EXPECT_EQ(g.GetColor(), Sexy::Color(255, 0, 0));
        const uint32_t corner = target.GetBits()[0];
        EXPECT_EQ(int(corner >> 24), c.veil_alpha);
        const uint32_t middle = target.GetBits()[(h / 2) * w + w / 2];
        if (c.ms == 0)
            EXPECT_EQ(middle, corner); // nothing of the picture at progress 0
        else
            EXPECT_NE(middle, corner);
    }
}

} // namespace
