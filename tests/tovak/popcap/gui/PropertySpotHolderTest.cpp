// Spots edited through their property node: the stored rectangle and later edits reach the spot,
// the editor places the spot through its owner; and the image preview of the property window.
#include "GuiFixture.h"
#include "PropertyManagers.h"

#include "properties/PropertyViewHolder.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Spot.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovak::popcap;
using namespace guitest;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

class CountingSpot : public BasicSpot {
public:
    void on_moved() override { ++moved; }
    void on_resized() override { ++resized; }
    int moved = 0, resized = 0;
};

class EditedSpots : public guitest::PropertyFilesTest {
protected:
    void SetUp() override
    {
        install("<root><dlg><spot position=\"12; 34\" dimensions=\"56; 78\"/>"
                "<line position=\"3; 4\" dimensions=\"5; 6\"/>"
                "<huge position=\"2147483000; -5\" dimensions=\"2000; 2147483647\"/></dlg></root>");
    }
};

TEST_F(EditedSpots, TheStoredRectangleAndEditsMoveAndSizeTheSpot)
{
    Control owner;
    CountingSpot spot;
    spot.set_rect(1, 2, 11, 12);
    spot.moved = spot.resized = 0;
    PropertySpotHolder holder(&spot, &owner, "root/dlg/spot", false, lang_property_manager_id);
    EXPECT_EQ(spot.position(), Point2<int>(12, 34));
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(56, 78));
    EXPECT_EQ(spot.moved, 1);
    EXPECT_EQ(spot.resized, 1);
    holder.set_position({5, 6});
    EXPECT_EQ(spot.position(), Point2<int>(5, 6));
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(56, 78));
    holder.set_dimensions({7, 8});
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(7, 8));

    // Without dimensions the stored size stays in the node and the spot keeps its own.
    CountingSpot line;
    line.set_rect(0, 0, 40, 20);
    PropertySpotHolder position_only(&line, &owner, "root/dlg/line", true, lang_property_manager_id);
    EXPECT_EQ(line.position(), Point2<int>(3, 4));
    EXPECT_EQ(line.dimensions(), Dimensions2<int>(40, 20));
    position_only.set_dimensions({9, 9});
    EXPECT_EQ(line.dimensions(), Dimensions2<int>(40, 20));
}

// A rectangle the file places beyond the 32-bit range ends at its edge instead of turning
// inside out (the sums overflowed before).
TEST_F(EditedSpots, ARectangleBeyondTheIntegerRangeStopsAtItsEdge)
{
    Control owner;
    CountingSpot spot;
    PropertySpotHolder holder(&spot, &owner, "root/dlg/huge", false, lang_property_manager_id);
    const int most = std::numeric_limits<int>::max();
    EXPECT_EQ(spot.rect().left, 2147483000);
    EXPECT_EQ(spot.rect().right, most);
    EXPECT_EQ(spot.rect().bottom, most - 5);
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(647, most));
    spot.set_rect(-most, 0, most, 0);
    EXPECT_EQ(spot.dimensions().width(), most);
    holder.set_position({0, 0});
    EXPECT_EQ(spot.rect().right, most);
}

TEST_F(EditedSpots, TheEditorFindsTheSpotThroughItsOwner)
{
    Log log;
    Gui gui;
    auto a = std::make_shared<LoggingScreen>("A", log), b = std::make_shared<LoggingScreen>("B", log);
    Control panel;
    panel.set_position({100, 50});
    a->control().add_child(&panel);
    CountingSpot spot;
    PropertySpotHolder holder(&spot, &panel, "root/dlg/spot", false, lang_property_manager_id);
    EXPECT_FALSE(holder.is_editable_on_screen()); // the screen is not shown yet
    gui.system.push(a);
    gui.system.update();
    EXPECT_TRUE(holder.is_editable_on_screen());
    EXPECT_EQ(holder.screen_position(), Point2<int>(112, 84));
    gui.system.push_popup(b);
    gui.system.update();
    EXPECT_FALSE(holder.is_editable_on_screen());

    // A spot without an owner control stands at its own corner and is never edited on the screen.
    CountingSpot loose;
    PropertySpotHolder ownerless(&loose, nullptr, "root/dlg/line", true, lang_property_manager_id);
    EXPECT_EQ(ownerless.screen_position(), Point2<int>(3, 4));
    EXPECT_FALSE(ownerless.is_editable_on_screen());
}

TEST(PropertyWndImageInfoContext, PreviewsTheWholeImageAtItsOffset)
{
    auto image = std::make_shared<Sexy::MemoryImage>(3, 2);
    std::fill(image->GetBits(), image->GetBits() + 6, 0xFF00FF00u);
    image->BitsChanged();
    PropertyWndImageInfoContext preview(image, {4, 5});
    EXPECT_EQ(preview.position(), Point2<int>(4, 5));
    EXPECT_EQ(preview.size(), Dimensions2<int>(3, 2));
    Sexy::MemoryImage target(4, 3);
    Sexy::Graphics g(&target);
    preview.draw(g);
    EXPECT_EQ(target.GetBits()[0], 0xFF00FF00u);
    EXPECT_EQ(target.GetBits()[4 + 2], 0xFF00FF00u);
    EXPECT_EQ(target.GetBits()[3] & 0xFF000000u, 0u);
    EXPECT_EQ(target.GetBits()[8] & 0xFF000000u, 0u);

    PropertyWndImageInfoContext empty(nullptr);
    EXPECT_EQ(empty.position(), Point2<int>(0, 0));
    EXPECT_EQ(empty.size(), Dimensions2<int>(0, 0));
    empty.draw(g);
}

} // namespace
