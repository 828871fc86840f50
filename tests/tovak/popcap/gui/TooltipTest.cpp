// Tooltips: sizing around the content from the skin's insets, flipping and the border drawing.
#include "tovak/popcap/gui/Tooltip.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <gtest/gtest.h>

#include <map>

using namespace tovak::popcap;

namespace {

class TableSkin : public SkinAccess {
public:
    bool has_value(const std::string& path, const std::string& attribute) const override
    {
        return values.count(path + "@" + attribute) != 0;
    }
    std::string value(const std::string& path, const std::string& attribute) const override
    {
        auto it = values.find(path + "@" + attribute);
        return it == values.end() ? std::string() : it->second;
    }
    std::shared_ptr<Sexy::Image> find_image(const std::string& path) const override
    {
        auto it = images.find(path);
        return it == images.end() ? nullptr : it->second;
    }
    std::map<std::string, std::string> values;
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
};

struct TooltipFixture : ::testing::Test {
    TooltipFixture() { SkinAccess::install(&skin, &skin); }
    ~TooltipFixture() override { SkinAccess::install(nullptr, nullptr); }
    TableSkin skin;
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

} // namespace
