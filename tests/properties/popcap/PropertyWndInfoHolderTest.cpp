#include "properties/popcap/PropertyWndInfoHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace popcap = tovak::popcap;
using popcap::PropertyWndInfoHolder;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// A box of one colour.
class Swatch : public popcap::PropertyWndInfoContext {
public:
    Swatch(Point2<int> p, Dimensions2<int> d, Sexy::Color c) : p_(p), d_(d), c_(c) {}
    Point2<int> position() const override { return p_; }
    Dimensions2<int> size() const override { return d_; }
    void draw(Sexy::Graphics& g) override
    {
        ++draws;
        g.SetColor(c_);
        g.ClearRect(0, 0, d_.width(), d_.height());
    }
    int draws = 0;

private:
    Point2<int> p_;
    Dimensions2<int> d_;
    Sexy::Color c_;
};

uint32_t pixel(const std::vector<uint8_t>& buffer, int stride, int x, int y)
{
    uint32_t v;
    std::memcpy(&v, buffer.data() + y * stride + x * 4, 4);
    return v;
}

} // namespace

TEST(PropertyWndInfoHolder, PreviewSizeCoversTheQualifyingEntries)
{
    PropertyWndInfoHolder h;
    h.add("root/button", std::make_shared<Swatch>(Point2<int>(2, 1), Dimensions2<int>(3, 2), Sexy::Color()), 1);
    h.add("root/button", std::make_shared<Swatch>(Point2<int>(0, 0), Dimensions2<int>(1, 9), Sexy::Color()), 2);

    auto one = h.preview_size("root/button", 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width, 5);
    EXPECT_EQ(one->height, 3);
    EXPECT_EQ(one->stride, 20);
    EXPECT_EQ(one->pixel_format, 5);
    auto both = h.preview_size("root/button", 3);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->width, 5);
    EXPECT_EQ(both->height, 9);

    EXPECT_FALSE(h.preview_size("root/button", 4));
    EXPECT_FALSE(h.preview_size("root/other", 1));
    h.remove("root/button");
    EXPECT_FALSE(h.preview_size("root/button", 3));
}

TEST(PropertyWndInfoHolder, RenderDrawsEachContextAtItsPosition)
{
    PropertyWndInfoHolder h;
    auto red = std::make_shared<Swatch>(Point2<int>(2, 1), Dimensions2<int>(2, 2), Sexy::Color(255, 0, 0));
    auto blue = std::make_shared<Swatch>(Point2<int>(0, 0), Dimensions2<int>(1, 1), Sexy::Color(0, 0, 255, 128));
    h.add("p", red, 1);
    h.add("p", blue, 6);

    // 4 by 3 pixels: 48 bytes. One byte short writes nothing.
    std::vector<uint8_t> buffer(48, 0xAB);
    EXPECT_EQ(h.render_preview("p", buffer.data(), 47, 1), 0u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(48, 0xAB));
    EXPECT_EQ(red->draws, 0);

    ASSERT_EQ(h.render_preview("p", buffer.data(), buffer.size(), 1), 48u);
    EXPECT_EQ(pixel(buffer, 16, 2, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(buffer, 16, 3, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(buffer, 16, 0, 0), 0u); // cleared, the blue entry has another mask
    EXPECT_EQ(pixel(buffer, 16, 1, 1), 0u);

    ASSERT_EQ(h.render_preview("p", buffer.data(), buffer.size(), 2), 4u); // the blue pixel alone
    EXPECT_EQ(pixel(buffer, 4, 0, 0), 0x800000FFu);
    EXPECT_EQ(h.render_preview("p", buffer.data(), buffer.size(), 8), 0u);

    // A context lying wholly above the origin gives an empty preview and nothing is drawn.
    h.add("up", std::make_shared<Swatch>(Point2<int>(0, -10), Dimensions2<int>(4, 4), Sexy::Color()), 1);
    EXPECT_EQ(h.render_preview("up", buffer.data(), buffer.size(), 1), 0u);
}

TEST(PropertyWndInfoHolder, EntriesByAttributeAreFoundThroughTheFileName)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("common.xml"), "<root/>");
    auto selecter = std::make_shared<popcap::PropertyManagerSelecter>();
    ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
    selecter->set_read_only_all();
    popcap::PropertyManagerSelecter::set_instance(selecter);

    PropertyWndInfoHolder h;
    auto image = std::make_shared<Swatch>(Point2<int>(0, 0), Dimensions2<int>(2, 1), Sexy::Color(0, 255, 0));
    h.add("root/b", "normal", popcap::common_property_manager_id, image, 3);
    h.add("root/b", "pressed", popcap::common_property_manager_id, image, 3);

    auto size = h.preview_size("root/b", "normal", dir.file("common.xml"), 1);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 2);
    EXPECT_FALSE(h.preview_size("root/b", "normal", dir.file("other.xml"), 1));
    EXPECT_FALSE(h.preview_size("root/b", 1)); // no entry by path

    std::vector<uint8_t> buffer(8);
    EXPECT_EQ(h.render_preview("root/b", "pressed", dir.file("common.xml"), buffer.data(), buffer.size(), 2), 8u);
    EXPECT_EQ(pixel(buffer, 8, 1, 0), 0xFF00FF00u);

    h.remove("root/b", "normal", popcap::common_property_manager_id);
    EXPECT_FALSE(h.preview_size("root/b", "normal", dir.file("common.xml"), 3));
    EXPECT_TRUE(h.preview_size("root/b", "pressed", dir.file("common.xml"), 3));
    h.remove("root/b", "pressed", popcap::common_property_manager_id);
    h.remove("root/b", "pressed", popcap::common_property_manager_id); // already gone
    EXPECT_FALSE(h.preview_size("root/b", "pressed", dir.file("common.xml"), 3));

    popcap::PropertyManagerSelecter::set_instance(nullptr);
}
