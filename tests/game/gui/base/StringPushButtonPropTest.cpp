/*
 * Checks that a string button built from property nodes loads its four style fonts, colours its
 * labels and centres itself in its frame. A button starts without fonts, and set_font_loader asks
 * the loader for them by the names in the style node. The fake font draws a label as a filled box
 * and reports its colour to a list in the loader, so tests can check the label's width, its colour
 * and even its pixels. Style and layout come from two trees behind the global selecter, which is
 * set before a button is made.
 */
#include "game/gui/base/StringPushButtonProp.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace popcap = tovak::popcap;
using tovak::math::Point2;

// Every character 10 px wide and 20 high; a label is drawn as a box filled with its colour.
class BoxFont : public Sexy::Font {
public:
    explicit BoxFont(std::vector<Sexy::Color>& colors) : colors_(colors)
    {
        mHeight = 20;
        mAscent = 16;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    void DrawString(Sexy::Graphics* g, int x, int y, const std::wstring& text, const Sexy::Color& color,
                    const Sexy::Rect&) override
    {
        colors_.push_back(color);
        g->SetColor(color);
        // The box is 10 px per character wide and starts at the top of the line, so the pixels of
        // a state image show exactly how far the label reaches.
        g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
    }

private:
    // Refers to the list in the loader, so that list has to outlive the font.
    std::vector<Sexy::Color>& colors_;
};

class Fonts : public popcap::FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        // Recorded before the check for an empty name, so the tests also see requests for fonts
        // the style does not name.
        asked.push_back(name);
        return name.empty() ? nullptr : std::make_shared<BoxFont>(colors);
    }
    std::vector<std::string> asked;
    std::vector<Sexy::Color> colors;
};

// Label lengths are chosen for their widths: "okay" is 40 px, "abcdefgh" 80 and "abcdefghij" 100,
// the last as wide as its frame.
const char* const common = R"(<root><screen>
  <ok position="100; 200" dimensions="50; 50" text_key="okay"/>
  <wide position="100; 200" text_key="abcdefgh"/>
  <plain position="0; 0" dimensions="100; 20" text_key="abcdefghij"/>
</screen></root>)";

// The style path given for the plain button has no node in this tree, so all its style values are
// missing. The menu style sets just the normal colour.
const char* const language = R"(<root>
  <screen><plain button_style="root/gui/button_styles/empty"/></screen>
  <gui><button_styles><menu normal_font="n" active_font="a" selected_font="s" disabled_font="d"
                            normal_color="10; 20; 30"/></button_styles></gui>
</root>)";

class StringPushButtonPropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::write_file(dir.file("common.xml"), common);
        testsupport::write_file(dir.file("lang.xml"), language);
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
        ASSERT_TRUE(selecter->add(popcap::lang_property_manager_id, dir.file("lang.xml")));
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override { popcap::PropertyManagerSelecter::set_instance(nullptr); }
    // The menu style passed here is the fallback; a button_style attribute on the button's own
    // node, as plain has, takes its place.
    std::unique_ptr<ui::StringPushButtonProp> button(const std::string& name)
    {
        return std::make_unique<ui::StringPushButtonProp>(&parent, "root/screen/" + name, "root/gui/button_styles/menu",
                                                          popcap::common_property_manager_id);
    }

    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    popcap::Control parent;
    std::shared_ptr<Fonts> fonts = std::make_shared<Fonts>();
};

TEST_F(StringPushButtonPropTest, TheFontLoaderAppliesTheStyleFontsInOrderAndTheButtonCentresInItsFrame)
{
    auto ok = button("ok");
    // An empty button has no size, so its corner is the middle of the frame: 100 + 50 / 2 and 200
    // + 50 / 2.
    EXPECT_EQ(ok->button.position(), Point2<int>(125, 225)); // no font yet: an empty button
    ok->set_font_loader(fonts);
    EXPECT_EQ(fonts->asked, (std::vector<std::string>{"n", "a", "s", "d"}));
    EXPECT_EQ(ok->button.dimensions().width(), 40);
    // 40 x 20 in a 50 x 50 frame leaves 5 px on the left and 15 above.
    EXPECT_EQ(ok->button.position(), Point2<int>(105, 215));
    ASSERT_FALSE(fonts->colors.empty());
    EXPECT_EQ(fonts->colors.front(), Sexy::Color(10, 20, 30, 255)); // the style's normal colour

    auto wide = button("wide"); // wider than the default 50 x 50 frame: it overhangs to the left
    wide->set_font_loader(fonts);
    // (50 - 80) / 2 = -15, so x is 100 - 15 = 85; the overhang is not clamped to the frame.
    EXPECT_EQ(wide->button.position(), Point2<int>(85, 215));
}

TEST_F(StringPushButtonPropTest, AnEmptyStyleGivesWhiteLabelsAndAPressedScaleOf95Percent)
{
    auto plain = button("plain");
    plain->set_font_loader(fonts);
    EXPECT_EQ(fonts->asked, (std::vector<std::string>{"", "", "", ""}));
    // No font named: nothing to draw the label with.
    EXPECT_EQ(plain->button.state_image(0), nullptr);

    // With the fonts given to the button itself, the style's colours and scale show.
    plain->button.set_font(std::make_shared<BoxFont>(fonts->colors));
    for (const Sexy::Color& c : fonts->colors)
        EXPECT_EQ(c, Sexy::Color(255, 255, 255, 255));
    const Sexy::MemoryImage* pressed = plain->button.state_image(2);
    ASSERT_NE(pressed, nullptr);
    ASSERT_EQ(pressed->mWidth, 100);
    // 95 of 100 wide about the centre: the first two columns stay clear.
    const uint32_t* bits = const_cast<Sexy::MemoryImage*>(pressed)->GetBits();
    // Row 10 is the middle of the label, and the shift leaves the alpha byte. Scaled to 95 px, the
    // box covers 2.5 to 97.5, so columns 1 and 98 are clear while 3 and 96 are filled. Columns 2
    // and 97 are partly covered and left out.
    EXPECT_EQ(bits[10 * 100 + 1] >> 24, 0u);
    EXPECT_NE(bits[10 * 100 + 3] >> 24, 0u);
    EXPECT_NE(bits[10 * 100 + 96] >> 24, 0u);
    EXPECT_EQ(bits[10 * 100 + 98] >> 24, 0u);
}

} // namespace
