// Static texts and marked-up texts in editable mode: their look comes from their property node
// through updaters, and edits in the property editor reach them at once.
#include "PropertyManagers.h"
#include "TestFont.h"

#include "properties/Properties.h"
#include "properties/PropertyViewHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <gtest/gtest.h>

#include <map>

using namespace tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// Hands out one shared font per name, so a test can tell which font a text took by comparing
// pointers instead of looks.
class Fonts : public FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        // The lookup inserts a null entry for a new name, which the next lines fill; later loads
        // of that name return the same object. "wide" gives characters 20 wide, any other name 10.
        auto& font = fonts[name];
        if (!font)
            font = std::make_shared<guitest::TestFont>(name == "wide" ? 20 : 10);
        return font;
    }
    std::map<std::string, std::shared_ptr<Sexy::Font>> fonts;
};

class EditableStatics : public guitest::PropertyFilesTest {
protected:
    void SetUp() override
    {
        // There is no "fresh" node here on purpose: the first test uses that path to see the
        // defaults.
        install(
            "<root><txt font=\"wide\" color=\"1; 2; 3; 4\" dimensions=\"70; 30\"/>"
            "<mk font=\"wide\" h_align=\"center\" color=\"9; 8; 7; 255\" max_width=\"45\" rect_alignment_hor=\"right\""
            " rect_alignment_ver=\"bottom\" line_offset=\"4\" dimensions=\"100; 80\"/></root>");
        set_editable_mode(true);
    }
    // Editable mode and the selecter registry are global, so both are cleared here or they would
    // leak into the next test. The registry is destroyed even after the test that never created
    // one.
    void TearDown() override
    {
        set_editable_mode(false);
        tovak::properties::destroy_selecter_registry();
        PropertyFilesTest::TearDown();
    }
    std::shared_ptr<Fonts> fonts_ = std::make_shared<Fonts>();
};

TEST_F(EditableStatics, AStaticTextTakesFontColourAndSizeFromItsNodeAndFollowsEdits)
{
    StaticText text(nullptr, "root/txt", fonts_);
    EXPECT_EQ(text.font(), fonts_->fonts["wide"]);
    EXPECT_EQ(text.spot().color(), Sexy::Color(1, 2, 3, 4));
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(70, 30));
    EXPECT_EQ(text.spot().dimensions(), Dimensions2<int>(70, 30));
    EXPECT_TRUE(text.text().empty()); // no text is read in this mode

    guitest::edit_property("root/txt", "color", "10; 20; 30; 40");
    // Nothing is reloaded between the edit and this check, so the updater must have changed the
    // spot during the edit itself.
    EXPECT_EQ(text.spot().color(), Sexy::Color(10, 20, 30, 40));
    // "narrow" was not loaded before, so the edit has to go through the loader, which adds the
    // font compared on the next line.
    guitest::edit_property("root/txt", "font", "narrow");
    EXPECT_EQ(text.font(), fonts_->fonts["narrow"]);

    // A node of its own is made with the defaults: no font, opaque black, 50 by 50.
    StaticText fresh(nullptr, "root/fresh", fonts_);
    EXPECT_EQ(fresh.font(), nullptr);
    EXPECT_EQ(fresh.spot().color(), Sexy::Color(0, 0, 0, 255));
    EXPECT_EQ(fresh.dimensions(), Dimensions2<int>(50, 50));
}

TEST_F(EditableStatics, AMarkupTakesItsSettingsFromItsNodeAndIgnoresUnknownWords)
{
    // The registry has to exist before the markup is built, because the word lists belonging to
    // the markup's node are looked up in it at the end of the test.
    tovak::properties::create_selecter_registry();
    StaticTextMarkup text(nullptr, "root/mk", fonts_, nullptr);
    TextMarkup& m = text.markup();
    EXPECT_EQ(m.font(), fonts_->fonts["wide"]);
    EXPECT_EQ(m.lines_alignment(), 1);
    EXPECT_EQ(m.color(), Sexy::Color(9, 8, 7, 255));
    EXPECT_EQ(m.max_width(), 45);
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(100, 80));
    // "ab cd" in the wide font: two lines of 40 by 20 and the line offset 4 between them, placed
    // at the bottom right.
    text.set_text(L"ab cd");
    EXPECT_EQ(m.dimensions(), Dimensions2<int>(40, 44));
    // Right and bottom alignment put the text at what is left of the area: 100 - 40 = 60 and 80 -
    // 44 = 36.
    EXPECT_EQ(m.position(), Point2<int>(60, 36));

    // An unknown word must leave the last good alignment in force and not fall back to a default,
    // so position and line alignment are checked unchanged after both edits.
    guitest::edit_property("root/mk", "rect_alignment_hor", "middle"); // not a word of the list
    guitest::edit_property("root/mk", "h_align", "sideways");
    EXPECT_EQ(m.position(), Point2<int>(60, 36));
    EXPECT_EQ(m.lines_alignment(), 1);
    guitest::edit_property("root/mk", "rect_alignment_ver", "center");
    // Centred vertically: (80 - 44) / 2 = 18, while the horizontal place stays at 60.
    EXPECT_EQ(m.position(), Point2<int>(60, 18));
    guitest::edit_property("root/mk", "max_width", "100");
    // Five characters of 20 need exactly 100, so the text now fits on one line and the line offset
    // drops out. The place follows: x is 100 - 100 = 0 and y is (80 - 20) / 2 = 30.
    EXPECT_EQ(m.dimensions(), Dimensions2<int>(100, 20));
    EXPECT_EQ(m.position(), Point2<int>(0, 30));

    const tovak::properties::SelecterRegistry* registry = tovak::properties::selecter_registry();
    ASSERT_NE(registry, nullptr);
    auto ver = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
        tovak::properties::find_value_selecter(*registry, "root/mk", "rect_alignment_ver"));
    ASSERT_NE(ver, nullptr);
    ASSERT_EQ(ver->count(), 3);
    EXPECT_STREQ(ver->item(2), "bottom");
    EXPECT_NE(tovak::properties::find_value_selecter(*registry, "root/mk", "h_align"), nullptr);
}

} // namespace
