/*
 * Checks how a panel of spots orders, places and measures its members, and how text and image
 * spots take size and position from the property tree. The panel tests use plain boxes that write
 * their draws into a log, so order and origin can be compared as strings. The spot tests read two
 * trees through a selecter: the common one holds layout and text, the language one names the
 * fonts. Fake loaders hand out fonts and images of known size, which turns the expected
 * coordinates into simple arithmetic. The selecter is a global instance, set before spots are
 * created and reset after the test.
 */
#include "game/gui/base/SpotsPanel.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace popcap = tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

// Every character 10 px wide except "." (1 px); lines 20 high.
class PlainFont : public Sexy::Font {
public:
    PlainFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    // The narrow dot makes an odd text width possible, so a centring test can see how the half is
    // rounded.
    int CharWidthKern(wchar_t c, wchar_t) const override { return c == L'.' ? 1 : 10; }
    void DrawString(Sexy::Graphics*, int x, int y, const std::wstring& text, const Sexy::Color&,
                    const Sexy::Rect&) override
    {
        // y arrives as the baseline. Taking off the ascent logs the top of the line, so a baseline
        // of 222 is recorded as 206.
        drawn.push_back(std::to_string(x) + "," + std::to_string(y - mAscent) + " " +
                        std::string(text.begin(), text.end()));
    }
    std::vector<std::string> drawn;
};

class Fonts : public popcap::FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        // Indexing also makes an entry for an unknown name, which stays null. A known name gives
        // the same object on each load, and the tests rely on that when they compare fonts by
        // pointer.
        auto& font = fonts[name];
        if (!font && (name == "plain" || name == "other"))
            font = std::make_shared<PlainFont>();
        return font;
    }
    std::map<std::string, std::shared_ptr<Sexy::Font>> fonts;
};

class Images : public popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        return name == "icon" ? std::make_shared<Sexy::MemoryImage>(30, 40) : nullptr;
    }
};

// In a raw string the \n stays a backslash and an n, so the line break is left to the code that
// reads text_key.
const char* const common = R"(<root><panel>
  <caption position="200; 300" h_align="center" v_align="bottom"/>
  <lines text_key="abc\nab" lines_h_align="Center"/>
  <centred_lines text_key="abc\nab" lines_h_align="center"/>
  <given text_key="root/unused" position="5; 6"/>
  <long text_key="aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa a"/>
  <icon image="icon" position="10; 20" h_align="right" v_align="center"/>
  <no_image position="10; 20" h_align="right" v_align="bottom"/>
</panel></root>)";

// Same node paths as in the common tree, with nothing but the font; a text spot joins the two by
// its path.
const char* const language_a = R"(<root><panel>
  <caption font="plain"/><lines font="plain"/><centred_lines font="plain"/><given font="plain"/><long font="plain"/>
</panel></root>)";
const char* const language_b = R"(<root><panel><caption font="other"/></panel></root>)";

class SpotsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::write_file(dir.file("common.xml"), common);
        testsupport::write_file(dir.file("a.xml"), language_a);
        testsupport::write_file(dir.file("b.xml"), language_b);
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
        use_language("a.xml");
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    // The instance is global, so without this reset it would outlive the fixture and reach the
    // next test.
    void TearDown() override { popcap::PropertyManagerSelecter::set_instance(nullptr); }
    // Swaps the tree behind the language id. The old one is removed first; on the first call from
    // SetUp there is none yet.
    void use_language(const char* file)
    {
        selecter->remove(popcap::lang_property_manager_id);
        ASSERT_TRUE(selecter->add(popcap::lang_property_manager_id, dir.file(file)));
    }
    std::shared_ptr<ui::SpotsPanelTextSpot> text(const std::string& name)
    {
        return ui::SpotsPanelTextSpot::create("root/panel/" + name, popcap::common_property_manager_id, fonts);
    }

    // Declared before the selecter, so the folder is destroyed after the object that loaded files
    // from it.
    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    std::shared_ptr<Fonts> fonts = std::make_shared<Fonts>();
};

// A spot of fixed size that records its draws.
class Box : public ui::SpotsPanel::BaseSpot {
public:
    // Keeps a reference to the log, so the log has to outlive the box; the tests declare it before
    // the panel.
    Box(std::string name, std::vector<std::string>& log, Point2<int> at = {0, 0}, Dimensions2<int> size = {0, 0})
        : name_(std::move(name)), log_(log), at_(at), size_(size)
    {}
    void update(float) override {}
    void draw(Sexy::Graphics&, const Point2<int>& origin) override
    {
        // Only x is logged, as panel origin plus own offset; a wrong y would not show here.
        log_.push_back(name_ + "@" + std::to_string(origin.x() + at_.x()));
    }
    Point2<int> position() override { return at_; }
    Dimensions2<int> dimensions() override { return size_; }

private:
    std::string name_;
    std::vector<std::string>& log_;
    Point2<int> at_;
    Dimensions2<int> size_;
};

TEST(SpotsPanel, DrawsInAddedOrderUntilALevelChangesThenSortedAndStable)
{
    std::vector<std::string> log;
    Sexy::MemoryImage screen(10, 10);
    Sexy::Graphics g(&screen);
    ui::SpotsPanel panel;
    auto five = std::make_shared<Box>("five", log), zero = std::make_shared<Box>("zero", log),
         also_zero = std::make_shared<Box>("also_zero", log);
    // Set before the spot has an owner, so no panel is told of it. That is why the first draw
    // still follows the order of adding, with level 5 in front.
    five->set_deep_level(5);
    panel.add_spot(five);
    panel.add_spot(zero);
    panel.add_spot(nullptr); // ignored
    panel.add_spot(also_zero);
    EXPECT_EQ(panel.spots().size(), 3u);
    EXPECT_EQ(five->owner(), &panel);
    panel.update(0);
    panel.draw_spots(g);
    EXPECT_EQ(log, (std::vector<std::string>{"five@0", "zero@0", "also_zero@0"}));

    zero->set_deep_level(0); // its own level again: nothing to sort
    EXPECT_FALSE(panel.needs_sort());
    // Now the spot belongs to the panel, and a real change of level marks the panel for sorting at
    // its next update.
    five->set_deep_level(4);
    EXPECT_TRUE(panel.needs_sort());
    panel.update(0);
    EXPECT_FALSE(panel.needs_sort());
    log.clear();
    panel.set_position({7, 0}); // moves every spot at the next draw
    panel.draw_spots(g);
    // Lower levels are drawn first. The two spots of level 0 keep their order of adding, and five,
    // now at level 4, comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"zero@7", "also_zero@7", "five@7"}));

    panel.clear();
    // The test still holds the spot, so clear() has to drop the back pointer or it would outlast
    // the panel.
    EXPECT_EQ(five->owner(), nullptr);
}

TEST(SpotsPanel, TheStaticPanelUpdatesAndDrawsOnlyItsSpots)
{
    std::vector<std::string> log;
    Sexy::MemoryImage screen(10, 10);
    Sexy::Graphics g(&screen);
    ui::StaticSpotsPanel control;
    auto late = std::make_shared<Box>("late", log), early = std::make_shared<Box>("early", log);
    control.spots_panel().add_spot(late);
    control.spots_panel().add_spot(early);
    late->set_deep_level(1);
    control.update(0.1f); // sorts
    control.draw(g);
    EXPECT_EQ(log, (std::vector<std::string>{"early@0", "late@0"}));
}

TEST(SpotsPanel, ExtentsOfItsSpots)
{
    std::vector<std::string> log;
    ui::SpotsPanel panel;
    // With no spots the starting values of the minimum and maximum search come back, so a caller
    // has to expect these extremes for an empty panel.
    EXPECT_EQ(panel.spots_position(), Point2<int>(INT_MAX, INT_MAX));
    EXPECT_EQ(panel.spots_dimensions(), std::make_pair(INT_MIN, INT_MIN));
    panel.add_spot(std::make_shared<Box>("a", log, Point2<int>(10, -5), Dimensions2<int>(20, 10)));
    panel.add_spot(std::make_shared<Box>("b", log, Point2<int>(-3, 4), Dimensions2<int>(5, 30)));
    EXPECT_EQ(panel.spots_position(), Point2<int>(-3, -5));
    // These are the greatest right and bottom edges, not a width and height: 10 + 20 = 30 from a,
    // and 4 + 30 = 34 from b. The true size would be 33 x 39.
    EXPECT_EQ(panel.spots_dimensions(), std::make_pair(30, 34));
}

TEST_F(SpotsPanelTest, TextSpotAlignsItsBlockAndTakesTheLanguagesFont)
{
    // Ten 10 px letters and a 1 px dot over a second line: 101 x 40.
    auto caption = ui::SpotsPanelTextSpot::create(L"aaaaaaaaaa.\naa", "root/panel/caption",
                                                  popcap::common_property_manager_id, fonts);
    ASSERT_EQ(caption->dimensions(), Dimensions2<int>(101, 40));
    // Centred on x = 200 with the half rounded down, 200 - 101 / 2 = 150; the bottom edge is on y
    // = 300, so 300 - 40 = 260.
    EXPECT_EQ(caption->position(), Point2<int>(150, 260));
    caption->set_offset({10, 0});
    EXPECT_EQ(caption->position(), Point2<int>(160, 260));
    const std::shared_ptr<Sexy::Font> plain = caption->markup().font();
    ASSERT_TRUE(plain);

    use_language("b.xml");
    auto other = ui::SpotsPanelTextSpot::create(L"aaaaaaaaaa.\naa", "root/panel/caption",
                                                popcap::common_property_manager_id, fonts);
    // The loader caches by name, so equal pointers prove that the font came from the language tree
    // now in use.
    EXPECT_EQ(other->markup().font(), fonts->load("other"));
    EXPECT_NE(other->markup().font(), plain);
    EXPECT_EQ(other->position(), Point2<int>(150, 260));

    // Drawn at the panel's origin plus the aligned position.
    use_language("a.xml");
    auto given = ui::SpotsPanelTextSpot::create(L"hi", "root/panel/given", popcap::common_property_manager_id, fonts);
    EXPECT_EQ(given->markup().text(), L"hi"); // the node's text key is not read
    Sexy::MemoryImage screen(10, 10);
    Sexy::Graphics g(&screen);
    ui::SpotsPanel panel;
    panel.add_spot(given);
    panel.set_position({100, 200});
    panel.draw_spots(g);
    // 100 + 5 and 200 + 6. The captions above were measured but not drawn, so this is the font's
    // one entry.
    EXPECT_EQ(static_cast<PlainFont&>(*fonts->load("plain")).drawn, std::vector<std::string>{"105,206 hi"});
}

TEST_F(SpotsPanelTest, TextSpotLinesAndWrapping)
{
    // Gives the x of the first piece on a line, counting pieces that have text, or -1 when there
    // are too few. This works because each short line is a single piece.
    auto first_x = [](const std::shared_ptr<ui::SpotsPanelTextSpot>& spot, int line) {
        int n = 0;
        for (const auto& piece : spot->markup().pieces())
            if (!piece.text.empty() && n++ == line)
                return piece.x;
        return -1;
    };
    auto lines = text("lines"), centred = text("centred_lines");
    EXPECT_EQ(first_x(lines, 1), 0); // "Center" is no alignment word: left
    // The block is as wide as "abc", 30 px; "ab" takes 20, which leaves (30 - 20) / 2 = 5 on the
    // left.
    EXPECT_EQ(first_x(centred, 1), 5);
    EXPECT_EQ(text("long")->markup().max_width(), 1024);
    EXPECT_EQ(text("long")->dimensions().height(), 40); // 1 130 px of text wrap once at 1 024
    EXPECT_EQ(text("given")->markup().text(), L"root/unused");
}

TEST_F(SpotsPanelTest, ImageSpot)
{
    auto images = std::make_shared<Images>();
    auto icon = ui::SpotsPanelImageSpot::create("root/panel/icon", popcap::common_property_manager_id, images);
    EXPECT_EQ(icon->dimensions(), Dimensions2<int>(30, 40));
    // The right edge is on x = 10, so 10 - 30 = -20; the middle is on y = 20, so 20 - 40 / 2 = 0.
    EXPECT_EQ(icon->position(), Point2<int>(-20, 0));
    auto none = ui::SpotsPanelImageSpot::create("root/panel/no_image", popcap::common_property_manager_id, images);
    EXPECT_EQ(none->dimensions(), Dimensions2<int>(0, 0));
    EXPECT_EQ(none->position(), Point2<int>(10, 20)); // nothing to align
    auto given = ui::SpotsPanelImageSpot::create(std::make_shared<Sexy::MemoryImage>(4, 6), "root/panel/icon",
                                                 popcap::common_property_manager_id, images);
    EXPECT_EQ(given->dimensions(), Dimensions2<int>(4, 6)); // "image" is not read
}

} // namespace
