// Tooltips: sizing around the content from the skin's insets, flipping and the border drawing.
#include "tovak/popcap/gui/Tooltip.h"
#include "TableSkin.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include "properties/Properties.h"
#include "properties/PropertyViewHolder.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

struct TooltipFixture : ::testing::Test {
    TooltipFixture() { SkinAccess::install(&skin, &skin); }
    ~TooltipFixture() override { SkinAccess::install(nullptr, nullptr); }
    guitest::TableSkin skin;
};

TEST_F(TooltipFixture, TooltipGrowsAroundItsContent)
{
    for (const char* side : {"left", "top", "right", "bottom"})
        skin.values[std::string("tip/border@") + side] = "10";
    Tooltip tip("tip", "lang_property_manager_id");
    EXPECT_EQ(tip.padding_left(), 10);
    auto content = std::make_shared<Control>();
    content->set_dimensions({100, 20});
    tip.set_content(content);
    EXPECT_EQ(tip.dimensions(), (tovak::math::Dimensions2<int>{120, 40}));
    EXPECT_EQ(content->position(), (tovak::math::Point2<int>{10, 10}));

    content->set_dimensions({0, 0});
    tip.update_layout();
    EXPECT_EQ(tip.dimensions(), (tovak::math::Dimensions2<int>{20, 20}));
}

TEST_F(TooltipFixture, FlippingSwapsThePaddingAndTwiceRestoresIt)
{
    skin.values["tip/padding@left"] = "3";
    skin.values["tip/padding@right"] = "7";
    Tooltip tip("tip", "lang_property_manager_id");
    tip.flip_horizontally();
    EXPECT_EQ(tip.padding_left(), 7);
    tip.flip_horizontally();
    EXPECT_EQ(tip.padding_left(), 3);
    EXPECT_FALSE(tip.is_flipped_horizontally());
}

TEST_F(TooltipFixture, ABorderWithZeroInsetsDrawsWithoutDividing)
{
    auto border = std::make_shared<Sexy::MemoryImage>(8, 8);
    std::fill(border->GetBits(), border->GetBits() + 64, 0xFF00FF00u);
    border->BitsChanged();
    skin.images["tip"] = border;
    Tooltip tip("tip", "lang_property_manager_id");
    tip.set_dimensions({16, 16});
    Sexy::MemoryImage target(16, 16);
    Sexy::Graphics g(&target);
    tip.draw(g);
    EXPECT_EQ(target.GetBits()[15 * 16 + 15], 0xFF00FF00u);
}

TEST_F(TooltipFixture, NinePiecesKeepTheCorners)
{
    auto border = std::make_shared<Sexy::MemoryImage>(6, 6);
    uint32_t* bits = border->GetBits();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            bits[y * 6 + x] = (x < 2 && y < 2) ? 0xFFFF0000u : 0xFF0000FFu;
    border->BitsChanged();
    Tooltip tip;
    tip.set_border(border);
    for (auto f :
         {&Tooltip::set_border_left, &Tooltip::set_border_top, &Tooltip::set_border_right, &Tooltip::set_border_bottom})
        (tip.*f)(2);
    tip.set_dimensions({20, 10});
    Sexy::MemoryImage target(20, 10);
    Sexy::Graphics g(&target);
    tip.draw(g);
    EXPECT_EQ(target.GetBits()[1 * 20 + 1], 0xFFFF0000u);
    EXPECT_EQ(target.GetBits()[1 * 20 + 5], 0xFF0000FFu);
    EXPECT_EQ(target.GetBits()[9 * 20 + 19], 0xFF0000FFu);
}

// Settings in a property node: read at once (a decimal comma reads as a point), the padding
// defaulting to the rounded insets, and later edits applied.
TEST(TooltipSettings, ComeFromThePropertyNodeAndFollowEdits)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("common.xml"), "<root/>");
    testsupport::write_file(dir.file("lang.xml"),
                            "<root><tip><border left=\"2,5\" top=\"2.4\" right=\"2,5\" bottom=\"2.4\"/></tip></root>");
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    ASSERT_TRUE(selecter->add(common_property_manager_id, dir.file("common.xml")));
    ASSERT_TRUE(selecter->add(lang_property_manager_id, dir.file("lang.xml")));
    selecter->set_read_only_all();
    PropertyManagerSelecter::set_instance(selecter);
    {
        Tooltip tip("root/tip", lang_property_manager_id);
        EXPECT_FLOAT_EQ(tip.border_left(), 2.5f);
        EXPECT_FLOAT_EQ(tip.border_top(), 2.4f);
        EXPECT_EQ(tip.padding_left(), 3);
        EXPECT_EQ(tip.padding_top(), 2);
        auto content = std::make_shared<Control>();
        tip.set_content(content);
        EXPECT_EQ(tip.dimensions(), (tovak::math::Dimensions2<int>{6, 5})); // 2.5 + 2.5 and 2.4 + 2.4, rounded

        PopCapPropertyHolder editor("root/tip/padding", lang_property_manager_id);
        editor.properties()->find_property(std::string("left"))->set_value("7");
        EXPECT_EQ(tip.padding_left(), 7);
        tip.flip_horizontally();
        editor.properties()->find_property(std::string("left"))->set_value("4"); // lands on the right now
        EXPECT_EQ(tip.padding_right(), 4);
        EXPECT_EQ(tip.padding_left(), 3);
        tip.update_layout();
        EXPECT_EQ(tip.dimensions().width(), 7);
    }
    tovak::properties::PropertyViewHolder::destroy();
    PropertyManagerSelecter::set_instance(nullptr);
}

// A border whose corner pieces differ: flipped, each corner lands in the opposite one, its pixels
// flipped too.
TEST_F(TooltipFixture, FlippedBordersMirrorThePieces)
{
    // 6 by 6 with insets 2: the top-left corner red with a white pixel at its own top-left.
    auto border = std::make_shared<Sexy::MemoryImage>(6, 6);
    uint32_t* bits = border->GetBits();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            bits[y * 6 + x] = x == 0 && y == 0 ? 0xFFFFFFFFu : (x < 2 && y < 2) ? 0xFFFF0000u : 0xFF0000FFu;
    border->BitsChanged();
    const struct {
        bool h, v;
        int red_x, red_y, white_x, white_y;
    } cases[] = {
        {false, false, 1, 1, 0, 0}, {true, false, 18, 1, 19, 0}, {false, true, 1, 8, 0, 9}, {true, true, 18, 8, 19, 9}};
    for (const auto& c : cases) {
        Tooltip tip;
        tip.set_border(border);
        for (auto f : {&Tooltip::set_border_left, &Tooltip::set_border_top, &Tooltip::set_border_right,
                       &Tooltip::set_border_bottom})
            (tip.*f)(2);
        if (c.h)
            tip.flip_horizontally();
        if (c.v)
            tip.flip_vertically();
        tip.set_dimensions({20, 10});
        Sexy::MemoryImage target(20, 10);
        Sexy::Graphics g(&target);
        tip.draw(g);
        const uint32_t* t = target.GetBits();
        EXPECT_EQ(t[c.red_y * 20 + c.red_x], 0xFFFF0000u) << c.h << c.v;
        EXPECT_EQ(t[c.white_y * 20 + c.white_x], 0xFFFFFFFFu) << c.h << c.v;
        EXPECT_EQ(t[5 * 20 + 10], 0xFF0000FFu) << c.h << c.v; // the stretched centre
    }
}

} // namespace
