// The dialog page spots: the fade the page's "show" and "hide" commands start, and the speech
// balloon placed at its spot, rendered from its style with the dialog's fonts and pictures (and
// compared with tests/data/golden/balloon_spot.png).
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/NamedProperties.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::BasicStrDup;
using tovak::math::Point2;
using tovak::popcap::PropertyManagerSelecter;
using tovak::popcap_game::NamedProperties;

// A spot that only fades; it writes down the commands passed on to it.
class FadingSpot : public ui::DialogPageSpot {
public:
    void draw(Sexy::Graphics&) override {}
    unsigned die_on_page() const override { return 1; }
    bool hit_test(const Point2<int>&) override { return false; }
    void on_command(const NamedProperties& command) override { passed.push_back(command.name.str()); }
    std::vector<std::string> passed;
};

NamedProperties command(const std::string& name, const std::map<std::string, std::string>& values)
{
    NamedProperties c{BasicStrDup(name)};
    for (const auto& [key, value] : values)
        c.set_text(BasicStrDup(key), value);
    return c;
}

TEST(DialogPageSpot, AFadeRunsItsTimeAndEndsExactlyOnItsTarget)
{
    FadingSpot spot;
    EXPECT_FLOAT_EQ(spot.alpha(), 1.0f);
    spot.update(5); // without a fade nothing happens
    EXPECT_FLOAT_EQ(spot.alpha(), 1.0f);
    spot.start_fade(0, 1, 2);
    EXPECT_FLOAT_EQ(spot.alpha(), 0.0f);
    spot.update(1);
    EXPECT_FLOAT_EQ(spot.alpha(), 0.5f);
    spot.update(1);
    EXPECT_EQ(spot.alpha(), 1.0f);
    EXPECT_FALSE(spot.fade());
    // An overshooting step lands on the target as well.
    spot.start_fade(1, 0.25f, 2);
    spot.update(3.5f);
    EXPECT_EQ(spot.alpha(), 0.25f);
    // No time: the target at once, and a running fade goes on.
    spot.start_fade(0, 1, 4);
    spot.start_fade(0.9f, 0.3f, 0);
    EXPECT_FLOAT_EQ(spot.alpha(), 0.3f);
    ASSERT_TRUE(spot.fade());
    EXPECT_FLOAT_EQ(spot.fade()->to, 1.0f);
}

TEST(DialogPageSpot, ShowAndHideFadeOnlyWithTheirTimeAndAlpha)
{
    struct Row {
        std::string name;
        std::map<std::string, std::string> values;
        float alpha_after_start;
        float alpha_after_a_second;
    } rows[] = {
        {"show", {{"alpha", "0.2"}}, 1.0f, 1.0f},                     // no show_time: nothing
        {"show", {{"show_time", "2"}}, 1.0f, 1.0f},                   // no alpha: nothing
        {"show", {{"show_time", "0"}, {"alpha", "0.2"}}, 0.2f, 0.2f}, // at once
        {"show", {{"show_time", "2"}, {"alpha", "0"}}, 1.0f, 0.5f},   // from the current alpha
        {"hide", {{"hide_time", "2"}, {"alpha", "0"}}, 1.0f, 0.5f},   // the same with its own time
        {"hide", {{"show_time", "2"}, {"alpha", "0"}}, 1.0f, 1.0f},   // not the other's time
        {"Show", {{"show_time", "0"}, {"alpha", "0"}}, 1.0f, 1.0f},   // names compared exactly
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + " " + std::to_string(row.values.size()));
        FadingSpot spot;
        spot.handle_command(command(row.name, row.values));
        EXPECT_FLOAT_EQ(spot.alpha(), row.alpha_after_start);
        spot.update(1);
        EXPECT_FLOAT_EQ(spot.alpha(), row.alpha_after_a_second);
        EXPECT_EQ(spot.passed.size(), row.name == "Show" ? 1u : 0u);
    }
}

// The dialog's resources: the frame picture and the demo's small image font.
class Resources : public ui::DialogResources {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    std::shared_ptr<Sexy::Image> image(const std::string& id, bool common) override
    {
        asked.push_back("image " + id + (common ? " common" : " own"));
        return id == "frame" ? frame : nullptr;
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string&, bool) override { return nullptr; }
    std::shared_ptr<Sexy::Font> font(const std::string& id, bool common) override
    {
        asked.push_back("font " + id + (common ? " common" : " own"));
        return id == "small" ? small : nullptr;
    }
    void unload(const std::string&, bool) override {}

    std::vector<std::string> asked;
    std::shared_ptr<Sexy::Font> small = std::make_shared<Sexy::ImageFont>(
        nullptr, std::string(VELMORA_BUILD_DIR) + "/demo/packages/data/data/fonts/small.txt");
    std::shared_ptr<Sexy::MemoryImage> frame = make_frame();

private:
    // An 18 x 18 frame: a dark 2-pixel rim, a gold band and a cream middle; the corners cut.
    static std::shared_ptr<Sexy::MemoryImage> make_frame()
    {
        auto image = std::make_shared<Sexy::MemoryImage>(18, 18);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                const int edge = std::min(std::min(x, 17 - x), std::min(y, 17 - y));
                const bool corner = (x < 2 || x > 15) && (y < 2 || y > 15);
                image->GetBits()[y * 18 + x] = corner     ? 0x00000000u
                                               : edge < 2 ? 0xFF503014u
                                               : edge < 5 ? 0xFFD8B050u
                                                          : 0xFFFFF4D8u;
            }
        image->BitsChanged();
        return image;
    }
};

// A 400 x 300 window with a widget manager.
class Window : public tovak::popcap::GuiHost {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    int width() const override { return 400; }
    int height() const override { return 300; }
    Sexy::WidgetManager* widget_manager() const override { return &widgets; }
    mutable Sexy::WidgetManager widgets{nullptr};
};

// The property files of a dialog with its balloons below "root/dialog/", a balloon style and its
// frame, and the skin's texts.
class Balloons : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::write_file(
            dir.file("common.xml"),
            "<root><dialog>" + dialog_common +
                "</dialog><tooltips>"
                "<balloon frame_image=\"frame\"><border left=\"6\" top=\"6\" right=\"6\" bottom=\"6\"/>"
                "</balloon></tooltips><styles><common/></styles></root>");
        testsupport::write_file(dir.file("lang.xml"), "<root><dialog>" + dialog_language + "</dialog></root>");
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin* skin = tovak::popcap::Skin::instance();
        skin->set_value("root/texts/@hi", L"HI THERE");
        skin->set_value("root/texts/@long", L"A LONGER LINE OF WORDS THAT WRAPS AT THE WIDEST");
        ui::load_balloon_styles("root/styles/common");
    }
    void TearDown() override
    {
        ui::load_balloon_styles("");
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::release_texts(); // the skin's text document goes with it
        PropertyManagerSelecter::set_instance(nullptr);
    }
    std::unique_ptr<ui::DialogPageBaloonSpot> balloon(const std::string& name)
    {
        return std::make_unique<ui::DialogPageBaloonSpot>(resources, nullptr, "root/dialog/" + name,
                                                          tovak::popcap::common_property_manager_id, false);
    }
    void edit(const std::string& path, const std::string& manager, const std::string& name, const std::string& text)
    {
        tovak::popcap::PopCapPropertyHolder holder(path, manager);
        ASSERT_TRUE(holder.properties());
        holder.properties()->find_property(name)->set_value(text);
    }

    std::string dialog_common =
        "<hello position=\"100; 100\" dimensions=\"40; 20\" pointer_offset=\"10; 30\" text_key=\"root/texts/@hi\""
        " tooltip_base=\"root/tooltips/balloon\" min_width=\"120\" max_width=\"160\"/>"
        "<long position=\"100; 100\" dimensions=\"40; 20\" text_key=\"root/texts/@long\""
        " tooltip_base=\"root/tooltips/balloon\" min_width=\"60\" max_width=\"100\"/>"
        "<plain position=\"100; 100\" dimensions=\"40; 20\" text_key=\"root/texts/@hi\"/>";
    std::string dialog_language = "<hello font=\"small\" color=\"40; 30; 120\"/><long font=\"small\"/>"
                                  "<plain font=\"small\"/>";
    Window window;
    testsupport::TempDir dir;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
};

TEST_F(Balloons, TheTailPointsAtTheCentreOfTheSpotForEveryFlip)
{
    auto spot = balloon("hello");
    EXPECT_EQ(spot->position(), Point2<int>(110, 80)); // 100 + 40/2 - 10, 100 + 20/2 - 30
    EXPECT_EQ(spot->die_on_page(), 1u);
    ASSERT_TRUE(spot->render_balloon());
    const int bw = spot->balloon_size().width(), bh = spot->balloon_size().height();
    EXPECT_EQ(spot->position(), Point2<int>(110, 80)); // rendering keeps an unflipped balloon in place
    struct Row {
        const char* horizontal;
        const char* vertical;
        Point2<int> at;
    } rows[] = {{"true", "false", {100 - bw + 20 + 10, 80}},
                {"false", "true", {110, 100 - bh + 10 + 30}},
                {"true", "true", {100 - bw + 20 + 10, 100 - bh + 10 + 30}},
                {"false", "false", {110, 80}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.horizontal) + " " + row.vertical);
        edit("root/dialog/hello", tovak::popcap::common_property_manager_id, "flip_horizontal", row.horizontal);
        edit("root/dialog/hello", tovak::popcap::common_property_manager_id, "flip_vertical", row.vertical);
        EXPECT_FALSE(spot->image()); // a change drops the rendered balloon
        ASSERT_TRUE(spot->render_balloon());
        EXPECT_EQ(spot->balloon_size().width(), bw); // flips mirror the frame and swap its paddings only
        EXPECT_EQ(spot->position(), row.at);
    }
    // Moving the spot places the balloon again.
    edit("root/dialog/hello", tovak::popcap::common_property_manager_id, "position", "200; 50");
    EXPECT_EQ(spot->position(), Point2<int>(210, 30));
}

TEST_F(Balloons, WithoutATooltipBaseNothingIsDrawnOrHit)
{
    auto spot = balloon("plain");
    Sexy::MemoryImage canvas(400, 300);
    std::fill(canvas.GetBits(), canvas.GetBits() + 400 * 300, 0xFF102030u);
    Sexy::Graphics g(&canvas);
    spot->draw(g);
    EXPECT_FALSE(spot->image());
    for (int i = 0; i < 400 * 300; ++i)
        ASSERT_EQ(canvas.GetBits()[i], 0xFF102030u) << i;
    EXPECT_FALSE(spot->hit_test({110, 100}));
    EXPECT_FALSE(spot->hit_test({0, 0}));
}

TEST_F(Balloons, AShortTextIsWidenedAndCentredALongOneWrapsAtTheMaximum)
{
    auto hello = balloon("hello");
    ASSERT_TRUE(hello->render_balloon());
    // The text block of 120 (min_width) inside the 6-pixel padding of its frame.
    EXPECT_EQ(hello->balloon_size().width(), 120 + 12);
    EXPECT_EQ(hello->text_position(), Point2<int>(6, 6));
    EXPECT_EQ(resources->asked.front(), "font small common");

    auto long_text = balloon("long");
    ASSERT_TRUE(long_text->render_balloon());
    EXPECT_LE(long_text->balloon_size().width(), 100 + 12);
    EXPECT_GT(long_text->balloon_size().width(), 60 + 12);
    EXPECT_GT(long_text->balloon_size().height(), hello->balloon_size().height()); // more than one line

    // Drawn at its place over a dark window: the picture shows the frame with the text in its middle.
    Sexy::MemoryImage canvas(300, 220);
    std::fill(canvas.GetBits(), canvas.GetBits() + 300 * 220, 0xFF283848u);
    {
        Sexy::Graphics g(&canvas);
        g.Translate(-70, -50);
        hello->draw(g);
        long_text->draw(g);
    }
    std::vector<uint32_t> frame(canvas.GetBits(), canvas.GetBits() + 300 * 220);
    testsupport::expect_matches_reference(frame, 300, 220, "balloon_spot");
}

TEST_F(Balloons, AFullyTransparentBalloonTakesNoPointerInputButIsStillDrawn)
{
    auto spot = balloon("hello");
    spot->start_fade(1, 0, 0);
    EXPECT_FALSE(spot->takes_pointer_input());
    Sexy::MemoryImage canvas(400, 300);
    Sexy::Graphics g(&canvas);
    spot->draw(g);
    EXPECT_TRUE(spot->image()); // rendered by the draw
    EXPECT_TRUE(spot->hit_test({120, 90}));
    EXPECT_FALSE(spot->hit_test({110, 80})); // the frame's cut corner
    spot->start_fade(0, 0.5f, 0);
    EXPECT_TRUE(spot->takes_pointer_input());
}

TEST_F(Balloons, RenderingAgainLeavesNoTooltipInTheWidgetManager)
{
    auto spot = balloon("hello");
    const size_t before = window.widgets.mWidgets.size();
    for (int i = 0; i < 100; ++i) {
        spot->invalidate();
        ASSERT_TRUE(spot->render_balloon());
    }
    EXPECT_EQ(window.widgets.mWidgets.size(), before);
}

} // namespace
