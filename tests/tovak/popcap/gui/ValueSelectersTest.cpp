// The property editor's selecters of the GUI layer: skin texts edited as texts, and positions
// pointed at on the game window's overlay.
#include "tovak/popcap/gui/ValueSelecters.h"
#include "PropertyManagers.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "support/TestSupport.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;
using tovak::math::Point2;

namespace {

// Skin is a process-wide singleton, so the fixture writes a file with two texts, names it and only
// then creates the skin. TearDown destroys the skin and clears the file name, so neither reaches
// the next test.
class SkinTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::write_file(dir_.file("texts.xml"), "<root><menu play=\"Play\" quit=\"Quit\"/></root>");
        Skin::set_lang_text_file(dir_.file("texts.xml"));
        Skin::create(&resources_);
    }
    void TearDown() override
    {
        Skin::destroy();
        Skin::set_lang_text_file("");
    }
    testsupport::TempDir dir_;
    ResourceManager resources_{nullptr};
};

TEST_F(SkinTexts, EditedTextsGoIntoTheSkinWithEscapedLineBreaks)
{
    std::vector<std::wstring> told;
    auto selecter = make_skin_text_selecter([&](const std::wstring& t) { told.push_back(t); });
    EXPECT_STREQ(selecter->text("root/menu/@play"), "Play");

    // Each CR LF becomes the two characters backslash and n, so three lines are stored as one.
    // text() hands back that escaped form and does not turn it into line breaks again.
    selecter->set_text("root/menu/@play", "a\r\nb\r\nc", false);
    EXPECT_EQ(Skin::instance()->value("root/menu/@play"), L"a\\nb\\nc");
    EXPECT_STREQ(selecter->text("root/menu/@play"), "a\\nb\\nc");

    // A preview only tells.
    selecter->set_text("root/menu/@play", "x", true);
    EXPECT_EQ(Skin::instance()->value("root/menu/@play"), L"a\\nb\\nc");
    // One entry per call: the callback gets the text after escaping, not as it was typed, and it
    // is called for the stored edit as well as for the preview.
    EXPECT_EQ(told, (std::vector<std::wstring>{L"a\\nb\\nc", L"x"}));

    // With a translator both directions use the translated path; no callback is no call.
    auto plain = make_skin_text_selecter(nullptr);
    // The translator turns "quit" into "root/menu/@quit". The check through Skin::instance() uses
    // the full path, which proves that set_text translated the key too.
    plain->set_key_translator([](const std::string& key) { return "root/menu/@" + key; });
    EXPECT_STREQ(plain->text("quit"), "Quit");
    plain->set_text("quit", "Leave", false);
    EXPECT_EQ(Skin::instance()->value("root/menu/@quit"), L"Leave");
}

// A window of 400 by 300 with a widget manager and the custom-cursor switch.
class OverlayHost : public GuiHost {
public:
    int width() const override { return 400; }
    int height() const override { return 300; }
    Sexy::WidgetManager* widget_manager() const override { return &widgets; }
    void set_cursor(int c) override { cursor = c; }
    bool custom_cursors() const override { return custom; }
    void set_custom_cursors(bool on) override { custom = on; }
    // Mutable because widget_manager() is const but hands out a pointer through which widgets are
    // added and removed.
    mutable Sexy::WidgetManager widgets{nullptr};
    // The starting values 1 and true differ from what an edit sets, so the tests can see both the
    // change and the restoring.
    int cursor = 1;
    bool custom = true;
};

// Runs a selecter against a one-lamp scene and an installed OverlayHost. A selecter local to a
// test body is destroyed before TearDown, so the host is still installed when its destructor ends
// the editing.
class PositionSelecter : public ::testing::Test {
protected:
    void SetUp() override
    {
        selecter_ = guitest::install_property_managers(dir_, "<root><scene><lamp position=\"1; 2\"/></scene></root>");
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, so it has
        // to cope with a host that was not installed.
        ASSERT_NE(selecter_, nullptr);
        GuiHost::install(&host_);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so the global pointer must be cleared before the
        // fixture is destroyed.
        GuiHost::install(nullptr);
        PropertyManagerSelecter::set_instance(nullptr);
    }
    void move(PositionOnWindowPropertyValueSelecter& s, int x, int y)
    {
        // The position travels in input_, which the event refers to; the zeros passed to the event
        // are not the pointer's place. The overlay exists only while editing, so begin_edit must
        // come before move and press.
        input_.set_cursor_position({x, y});
        s.overlay()->process_event(PositionEvent(input_, 0, 0));
    }
    void press(PositionOnWindowPropertyValueSelecter& s, int x, int y)
    {
        input_.set_cursor_position({x, y});
        EXPECT_TRUE(s.overlay()->process_event(SelectPressEvent(input_, false, -1)).handled);
    }

    testsupport::TempDir dir_;
    std::shared_ptr<PropertyManagerSelecter> selecter_;
    OverlayHost host_;
    Input input_;
};

TEST_F(PositionSelecter, APressAcceptsThePositionRelativeToTheOrigin)
{
    // The origin (100, 50) is subtracted from window positions, and edited_value() gives the
    // result as "x; y" text.
    auto selecter = make_position_selecter(Point2<int>(100, 50), "root/scene/lamp", false);
    EXPECT_EQ(selecter->edited_value(), "");
    EXPECT_TRUE(selecter->poll_dismissed()); // nothing to edit yet
    selecter->begin_edit("1; 2");
    ASSERT_NE(selecter->overlay(), nullptr);
    // The text given to begin_edit is parsed into the start value, which is already relative to
    // the origin.
    EXPECT_EQ(selecter->overlay()->start_value(), Point2<int>(1, 2));
    EXPECT_EQ(selecter->overlay()->dimensions(), (tovak::math::Dimensions2<int>{400, 300}));
    EXPECT_EQ(host_.widgets.mWidgets.back(), selecter->overlay()->widget());
    EXPECT_EQ(host_.cursor, 0);
    EXPECT_FALSE(host_.custom);

    // The node's position follows the pointer.
    move(*selecter, 130, 70);
    PopCapPropertyHolder lamp("root/scene/lamp", false);
    // 130 - 100 = 30 and 70 - 50 = 20. Moving writes to the scene's node at once, before anything
    // is accepted.
    EXPECT_EQ(lamp.properties()->find_property("position")->value().str(), "30; 20");
    EXPECT_FALSE(selecter->is_accepted());

    press(*selecter, 300, 200);
    EXPECT_TRUE(selecter->is_accepted());
    // 300 - 100 = 200 and 200 - 50 = 150. An accepted edit does not count as dismissed, so a
    // caller can tell the two endings apart.
    EXPECT_EQ(selecter->edited_value(), "200; 150");
    EXPECT_FALSE(selecter->poll_dismissed());

    selecter->end_edit();
    EXPECT_TRUE(host_.widgets.mWidgets.empty());
    EXPECT_TRUE(host_.custom);
    // end_edit also drops the value, so a caller has to read edited_value() before it.
    EXPECT_EQ(selecter->edited_value(), "");
}

TEST_F(PositionSelecter, EscapeDismissesWithoutAccepting)
{
    Point2<int> origin(10, 10);
    // The lambda captures origin by reference, so the later assignment changes what the provider
    // answers.
    auto selecter = make_position_selecter([&] { return origin; }, "", true);
    // Text that is not a pair is no error: the editing starts from (0, 0).
    selecter->begin_edit("not a pair");
    EXPECT_EQ(selecter->overlay()->start_value(), Point2<int>(0, 0));
    move(*selecter, 50, 60); // no path: nothing to update
    // Other keys are reported as handled too, but leave the editing open; only key 27, Escape,
    // dismisses it.
    EXPECT_TRUE(selecter->overlay()->process_event(KeyPressEvent(input_, 'A')).handled);
    EXPECT_FALSE(selecter->poll_dismissed());
    selecter->overlay()->process_event(KeyPressEvent(input_, 27));
    EXPECT_TRUE(selecter->poll_dismissed());
    EXPECT_FALSE(selecter->is_accepted());
    // The origin is asked anew: the provider's answer at the press counts.
    origin = Point2<int>(20, 30);
    // 50 - 20 = 30 and 60 - 30 = 30. An origin remembered from begin_edit would have given "40;
    // 50".
    press(*selecter, 50, 60);
    EXPECT_EQ(selecter->edited_value(), "30; 30");
    selecter.reset(); // ends the editing
    EXPECT_TRUE(host_.widgets.mWidgets.empty());
    EXPECT_TRUE(host_.custom);
}

TEST_F(PositionSelecter, BeginningAgainWhileEditingKeepsTheCursorSwitch)
{
    auto selecter = make_position_selecter(Point2<int>(0, 0), "", false);
    selecter->begin_edit("1; 2");
    // The second begin must not take the already switched-off cursor for the state to restore, or
    // end_edit would leave it off. The first overlay's widget also has to go, hence a single
    // widget in the list.
    selecter->begin_edit("3; 4");
    EXPECT_EQ(selecter->overlay()->start_value(), Point2<int>(3, 4));
    EXPECT_EQ(host_.widgets.mWidgets.size(), 1u);
    EXPECT_FALSE(host_.custom);
    selecter->end_edit();
    EXPECT_TRUE(host_.widgets.mWidgets.empty());
    EXPECT_TRUE(host_.custom);
}

TEST(PositionSelecterLabel, StaysInsideTheWindow)
{
    struct Case {
        Point2<int> pointer;
        Point2<int> expected;
    } cases[] = {
        {{200, 150}, {170, 140}}, // centred above the pointer
        {{200, 15}, {170, 37}},   // near the top: below it
        {{10, 150}, {0, 140}},    // near the left edge
        {{390, 150}, {340, 140}}, // near the right edge
    };
    // The label is 60 by 12 in a window 400 wide. Centred, x is 200 - 60 / 2 = 170; 10 - 30 is
    // clamped to 0, and 390 - 30 to 400 - 60 = 340. Above the pointer y is 150 - 10 = 140, below
    // it 15 + 10 + 12 = 37.
    for (const Case& c : cases)
        EXPECT_EQ(PositionOnWindowPropertyValueSelecter::ObjectSelecterControl::label_position(c.pointer, 60, 12, 400),
                  c.expected)
            << c.pointer.x() << "," << c.pointer.y();
}

TEST_F(PositionSelecter, TheOverlayMarksTheStartAndThePointer)
{
    auto selecter = make_position_selecter(Point2<int>(100, 50), "", false);
    selecter->begin_edit("20; 30");
    move(*selecter, 250, 250);
    Sexy::MemoryImage image(400, 300);
    Sexy::Graphics g(&image);
    selecter->overlay()->draw(g);
    const uint32_t* bits = image.GetBits();
    // Pixels lie row after row, 400 to a row; the mask drops the alpha byte so that only the
    // colour is compared.
    auto pixel = [&](int x, int y) { return bits[y * 400 + x] & 0xFFFFFFu; };
    // The start is drawn at origin plus value: 100 + 20 and 50 + 30. The second point of each
    // cross lies five pixels away on a diagonal.
    EXPECT_EQ(pixel(120, 80), 0x000000u); // the start's cross
    EXPECT_EQ(pixel(125, 85), 0x000000u);
    EXPECT_EQ(pixel(250, 250), 0xFF0000u); // the pointer's
    EXPECT_EQ(pixel(245, 255), 0xFF0000u);
    EXPECT_NE(pixel(10, 290), 0x000000u); // the white wash elsewhere
    // draw has to leave the colour white after painting in black and red.
    EXPECT_EQ(g.GetColor(), Sexy::Color::White);
}

} // namespace
