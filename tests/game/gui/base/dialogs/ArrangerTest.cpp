// The arrangers: the column grid and the wrapping rows over fixed items, and an item gliding to
// its place.
#include "game/gui/base/dialogs/Arranger.h"

#include "tovak/popcap/gui/Control.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::math::Box2;
using tovak::math::Dimensions2;
using tovak::math::Point2;

class Fixed : public ui::ArrangerItem {
public:
    explicit Fixed(Dimensions2<int> size) : size(size) {}
    void set_position(const Point2<int>& p) override { at = p; }
    Point2<int> position() const override { return at; }
    Dimensions2<int> dimensions() const override { return size; }
    Dimensions2<int> size;
    Point2<int> at{-1000, -1000};
};

// The arranger and the returned vector share the items, so a test can read each place after
// arrange(). The index in the vector is the order of adding.
std::vector<std::shared_ptr<Fixed>> add(ui::Arranger& arranger, const std::vector<Dimensions2<int>>& sizes)
{
    std::vector<std::shared_ptr<Fixed>> items;
    for (const auto& size : sizes) {
        items.push_back(std::make_shared<Fixed>(size));
        arranger.add_item(items.back());
    }
    return items;
}

TEST(ColumnArranger, ItemsAreCentredInTheirCellsAndTheLastRowOnRequest)
{
    for (bool centre : {true, false}) {
        SCOPED_TRACE(centre);
        ui::ColumnArranger arranger;
        // Two columns with a gap of 20 in a width of 400 give cells of (400 - 20) / 2 = 190, so an
        // item 100 wide sits 45 in, and in the second column at 210 + 45 = 255. Two rows of 100
        // and a gap of 10 make 210, and alignment 1 puts the top at (300 - 210) / 2 = 45, the
        // second row at 155. The lone last item goes to (400 - 100) / 2 = 150 when centred, else
        // it stays in the first column.
        arranger.set_layout(Box2<int>::from_corners(0, 0, 400, 300), {20, 10}, 2, centre, 1);
        auto items = add(arranger, {{100, 100}, {100, 100}, {100, 100}});
        arranger.arrange();
        EXPECT_EQ(items[0]->at, Point2<int>(45, 45));
        EXPECT_EQ(items[1]->at, Point2<int>(255, 45));
        EXPECT_EQ(items[2]->at, Point2<int>(centre ? 150 : 45, 155));
        EXPECT_EQ(arranger.bounds().left, 45);
        EXPECT_EQ(arranger.bounds().height, 210);
        // Three items were added, so index 3 is the first one past the end.
        EXPECT_THROW(arranger.item(3), std::out_of_range);
    }
}

TEST(ColumnArranger, AControlIsMovedAtOnce)
{
    auto control = std::make_shared<tovak::popcap::Control>();
    control->set_dimensions({60, 20});
    ui::ColumnArranger arranger;
    // The single cell covers the whole area, which starts at 10, so its offset has to be added to
    // both coordinates. Alignment 0 leaves the row at the area's top.
    arranger.set_layout(Box2<int>::from_corners(10, 10, 210, 110), {0, 0}, 1, true, 0);
    arranger.add_item(std::make_shared<ui::SameInterfaceArrangerItem<tovak::popcap::Control>>(control));
    arranger.arrange();
    EXPECT_EQ(control->position(), Point2<int>(80, 10)); // 10 + (200 - 100) - 30
    arranger.update(1);                                  // nothing glides
    EXPECT_EQ(control->position(), Point2<int>(80, 10));
}

TEST(ColumnArranger, RowsShareTheirTopAndAlignInTheHeight)
{
    // The tallest item sets the row height of 110, which leaves 300 - 110 = 190 free: alignment 1
    // takes half of it, 2 takes all of it. A value outside the known ones, here 7, falls back to
    // the top like 0.
    struct Row {
        int alignment;
        int top;
    } rows[] = {{1, 95}, {2, 190}, {0, 0}, {7, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alignment);
        ui::ColumnArranger arranger;
        arranger.set_layout(Box2<int>::from_corners(0, 0, 300, 300), {0, 0}, 3, true, row.alignment);
        auto items = add(arranger, {{50, 110}, {50, 40}, {50, 70}});
        arranger.arrange();
        for (const auto& item : items)
            EXPECT_EQ(item->at.y(), row.top);
        // The cells are 100 wide, so the middle item of 50 starts at 100 + 25.
        EXPECT_EQ(items[1]->at.x(), 125);
    }
}

TEST(ColumnArranger, ATooNarrowAreaGivesNegativeCellsNotWrappedOnes)
{
    ui::ColumnArranger arranger;
    arranger.set_layout(Box2<int>::from_corners(0, 0, 10, 100), {20, 0}, 2, false, 0);
    auto items = add(arranger, {{4, 4}, {4, 4}});
    arranger.arrange();
    // cw = (10 - 20) / 2 = -5; -5 - floor(-5 / 2) = -2.
    EXPECT_EQ(items[0]->at, Point2<int>(-2 - 2, 0));
    // The second column starts one cell and one gap further, at -5 + 20 = 15.
    EXPECT_EQ(items[1]->at, Point2<int>(15 - 2 - 2, 0));
}

TEST(RectangleArranger, RowsWrapAtTheWidthAndAreCentred)
{
    ui::RectangleArranger arranger;
    // Two items and their gap take 210 of 300; a third would need 320 and wraps. The first row
    // starts at (300 - 210) / 2 = 45, and the two rows of 40 start at (100 - 80) / 2 = 10.
    arranger.set_layout(Box2<int>::from_corners(0, 0, 300, 100), {10, 0}, true, 2);
    auto items = add(arranger, {{100, 40}, {100, 40}, {100, 40}});
    arranger.arrange();
    EXPECT_EQ(items[0]->at, Point2<int>(45, 10));
    EXPECT_EQ(items[1]->at, Point2<int>(155, 10));
    EXPECT_EQ(items[2]->at, Point2<int>(100, 50));

    ui::RectangleArranger one_row;
    // Without wrapping the row of 320 is wider than the area and stays centred, so it sticks out
    // by 10 on both sides.
    one_row.set_layout(Box2<int>::from_corners(0, 0, 300, 100), {10, 0}, false, 2);
    auto wide = add(one_row, {{100, 40}, {100, 40}, {100, 40}});
    one_row.arrange();
    EXPECT_EQ(wide[0]->at, Point2<int>(-10, 30));
    EXPECT_EQ(wide[2]->at, Point2<int>(210, 30));

    ui::RectangleArranger right;
    // In this arranger alignment 1 means flush right, 300 - 100 = 200, and 2 means centred.
    right.set_layout(Box2<int>::from_corners(0, 0, 300, 100), {10, 0}, false, 1);
    auto to_right = add(right, {{100, 40}});
    right.arrange();
    EXPECT_EQ(to_right[0]->at, Point2<int>(200, 30));
}

// The item's functions hold this Glider's address, so a Glider must not be copied or moved.
struct Glider {
    Point2<int> at{0, 0};
    std::shared_ptr<ui::SimpleArrangerItem> item = std::make_shared<ui::SimpleArrangerItem>(
        [this](const Point2<int>& p) { at = p; }, [this] { return at; }, [] { return Dimensions2<int>(10, 10); });
};

TEST(SimpleArrangerItem, JumpsToItsFirstPlaceThenGlidesATenthAtLeastAPixel)
{
    Glider glider;
    glider.item->set_position({7, 7});
    EXPECT_EQ(glider.at, Point2<int>(7, 7)); // before its first update it jumps
    glider.item->update(0.1f);               // on its target: nothing moves
    glider.item->set_position({25, 0});
    EXPECT_EQ(glider.at, Point2<int>(7, 7)); // after an update it no longer jumps
    // The place is changed behind the item's back; the next step starts from what the position
    // function returns.
    glider.at = {0, 0};
    std::vector<int> xs;
    for (int i = 0; i < 40 && glider.at.x() != 25; ++i) {
        glider.item->update(0.1f);
        xs.push_back(glider.at.x());
    }
    // Each step is a tenth of the way left, rounded, but at least one pixel: 25 gives 2.5 and so
    // 3, 22 gives 2, 14 gives 1. Near the end the tenth rounds to nothing and the minimum of one
    // pixel brings it home.
    const std::vector<int> expected = {3, 5, 7, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    EXPECT_EQ(xs, expected);

    Glider diagonal;
    diagonal.item->update(0);
    diagonal.item->set_position({1, 1});
    // An update of no time still moves, and both coordinates arrive in the same step.
    diagonal.item->update(0);
    EXPECT_EQ(diagonal.at, Point2<int>(1, 1));
    diagonal.item->update(0);
    EXPECT_EQ(diagonal.at, Point2<int>(1, 1));
}

// Empty functions must not be called: the calls below would otherwise throw
// std::bad_function_call.
TEST(SimpleArrangerItem, WithoutFunctionsItStaysAtTheOrigin)
{
    ui::SimpleArrangerItem item({}, {}, {});
    item.set_position({5, 5});
    item.update(0);
    EXPECT_EQ(item.position(), Point2<int>(0, 0));
    EXPECT_EQ(item.dimensions(), Dimensions2<int>(0, 0));
}

} // namespace
