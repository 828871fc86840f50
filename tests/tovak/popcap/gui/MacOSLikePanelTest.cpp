// The dock: the resting layout and its placements, the pointer's magnification and its release,
// shrinking a row longer than the panel, and the settings read from the property node.
#include "tovak/popcap/gui/MacOSLikePanel.h"

#include "PropertyManagers.h"
#include "properties/PropertyViewHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// A panel with n children of 20 x 20, start_scale set before they are added.
struct Dock {
    // Requires n of at most 6, the size of the children array, as the index is not checked. With
    // fewer, the last children stay out of the panel and can stand for controls it does not know.
    explicit Dock(int n, Dimensions2<int> size = {400, 40}, float start_scale = 0.5f)
    {
        panel.set_dimensions(size);
        panel.set_start_scale(start_scale);
        for (int i = 0; i < n; ++i) {
            children[i].set_dimensions({20, 20});
            panel.add_control(&children[i]);
        }
    }
    // Moves the cursor and hands the panel a position event. It also checks that the panel wants
    // such events even with the cursor outside it, and leaves them unhandled. A failed ASSERT here
    // returns from this helper only, and the calling test runs on.
    void pointer(int x, int y)
    {
        // Must come before the event is used, since the event is built on this input and takes its
        // cursor from it.
        input.set_cursor_position({x, y});
        PositionEvent e(input, 0, 0);
        ASSERT_TRUE(panel.wants_event(e).interested);
        EXPECT_FALSE(panel.process_event(e).handled);
    }
    Point2<int> at(int i) const { return children[i].position(); }
    Dimensions2<int> size(int i) const { return children[i].dimensions(); }

    // Declared before the children, so the children are destroyed first, while the panel they were
    // added to still exists.
    MacOSLikePanel panel;
    std::array<Control, 6> children;
    Input input;
};

// Three boxes of 20 and two gaps of 5 make a row of 70, which starts at (400 - 70) / 2 = 165. Each
// child is then 25 further along.
TEST(MacOSLikePanel, RestingRowIsCentredAndHugsTheBottom)
{
    Dock dock(3);
    dock.panel.update(0.01f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dock.at(i), Point2<int>(165 + 25 * i, 20)) << i;
        // The box is 20.5 high, half a pixel more than 40 x 0.5, and the child gets it rounded to
        // 21. Its top, 40 - 20.5 = 19.5, rounds to 20 in the same way.
        EXPECT_EQ(dock.size(i), Dimensions2<int>(20, 21)) << i;
    }
    // Boxes are unrounded and relative to the row: width, height, x, y. The second starts after
    // one width and one gap, 20 + 5 = 25.
    EXPECT_EQ(dock.panel.item_box(&dock.children[1]), (MacOSLikePanel::Box{20, 20.5f, 25, 0}));
    EXPECT_EQ(dock.panel.content_size(), Dimensions2<float>(70, 20.5f));
    EXPECT_EQ(dock.panel.content_offset(), Point2<float>(165, 19.5f));
    EXPECT_EQ(dock.panel.item_box(&dock.children[5]), MacOSLikePanel::Box{}); // not an item

    Input input;
    KeyPressEvent key(input, 65);
    EXPECT_FALSE(dock.panel.wants_event(key).interested);
}

// Two children make a row of 45 in a length of 400, so align_end starts at 355 and align_center at
// 177.5, rounded to 178. Across the axis, flipped moves a child to the far edge (40 - 20 = 20).
// Centered wins over flipped: the second case gives (40 - 20.5) / 2 = 9.75, so 10 and not 20. An
// alignment outside the known values, such as 7, is laid out like align_start.
TEST(MacOSLikePanel, CrossPlacementAndAlignmentAlongTheAxis)
{
    struct Case {
        int type;
        bool flipped, centered;
        int alignment;
        Point2<int> first, second;
    };
    const Case cases[] = {
        {MacOSLikePanel::horizontal, false, false, MacOSLikePanel::align_start, {0, 0}, {25, 0}},
        {MacOSLikePanel::horizontal, true, true, MacOSLikePanel::align_end, {355, 10}, {380, 10}},
        // A vertical panel adds no half pixel: its boxes are 20 by 20.
        {MacOSLikePanel::vertical, true, false, MacOSLikePanel::align_start, {20, 0}, {20, 25}},
        {MacOSLikePanel::vertical, false, true, MacOSLikePanel::align_center, {10, 178}, {10, 203}},
        {MacOSLikePanel::vertical, false, false, 7, {0, 0}, {0, 25}},
    };
    for (const Case& c : cases) {
        const bool vertical = c.type == MacOSLikePanel::vertical;
        MacOSLikePanel panel;
        panel.set_dimensions(vertical ? Dimensions2<int>(40, 400) : Dimensions2<int>(400, 40));
        panel.set_panel_type(c.type);
        panel.set_flipped(c.flipped);
        panel.set_centered(c.centered);
        panel.set_content_alignment(c.alignment);
        panel.set_start_scale(0.5f);
        Control a, b;
        a.set_dimensions({20, 20});
        b.set_dimensions({20, 20});
        panel.add_control(&a);
        panel.add_control(&b);
        // Adding a control does not place it where the settings ask; the positions below are those
        // of this first layout.
        panel.update(0.01f);
        EXPECT_EQ(a.position(), c.first) << c.type << c.flipped << c.centered << c.alignment;
        EXPECT_EQ(b.position(), c.second) << c.type << c.flipped << c.centered << c.alignment;
        EXPECT_EQ(a.dimensions(), vertical ? Dimensions2<int>(20, 20) : Dimensions2<int>(20, 21));
    }
}

// The steps build on each other. A pointer event only sets targets and the pointer_driven flags,
// while update moves the scales and lays the row out again. The two pointer calls before the next
// update therefore both measure from the resting centres.
TEST(MacOSLikePanel, ThePointerGrowsTheChildrenWithinReachAndLeavingRestsThem)
{
    Dock dock(3);
    dock.panel.update(0.01f); // centres at x 175, 200 and 225
    // reach = 2 * 5 + 3 * 40 = 130: right over the middle child gives it max_scale.
    dock.pointer(200, 30);
    const auto& middle = dock.panel.item(1);
    EXPECT_TRUE(middle.pointer_driven);
    EXPECT_FLOAT_EQ(middle.target, 1.0f);
    // The 20.5 box became a child of 21 pixels, so the start is 0.525 and not the start_scale of
    // 0.5.
    EXPECT_FLOAT_EQ(middle.scale, 21.0f / 40); // growth starts from the height on screen
    // The first child's centre is 25 from the pointer, which gives a target of about 0.81.
    EXPECT_FLOAT_EQ(dock.panel.item(0).target, 1.0f - 25.0f / 130);

    // At x 270 only the last child is near enough: r = 1 - 45 / 130 gives more than start_scale;
    // the middle one (r = 1 - 70 / 130) drops back.
    dock.pointer(270, 30);
    EXPECT_FALSE(dock.panel.item(0).pointer_driven);
    EXPECT_FALSE(dock.panel.item(1).pointer_driven);
    EXPECT_FLOAT_EQ(dock.panel.item(1).target, 0.5f);
    ASSERT_TRUE(dock.panel.item(2).pointer_driven);
    const float target = 1.0f - 45.0f / 130;
    EXPECT_FLOAT_EQ(dock.panel.item(2).target, target);

    // Scales move at target / max_scale + anim_speed_koef per second and snap within 0.085.
    dock.panel.update(0.05f);
    EXPECT_FLOAT_EQ(dock.panel.item(2).scale, target);
    // The scale is already at its target, but the child counts as settled only after one more
    // update.
    EXPECT_TRUE(dock.panel.item(2).animating);
    EXPECT_FLOAT_EQ(dock.panel.item_box(&dock.children[2]).width, 40 * target);
    dock.panel.update(0.05f);
    EXPECT_FALSE(dock.panel.item(2).animating);
    // 40 x 0.654 is about 26.15, which rounds to 26.
    EXPECT_EQ(dock.size(2).width(), 26);

    // Off the panel, every child goes back to rest.
    dock.pointer(270, 45);
    // y 45 lies below the panel's height of 40. Horizontal nearness alone would have kept the last
    // child driven.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(dock.panel.item(i).pointer_driven);
        EXPECT_FLOAT_EQ(dock.panel.item(i).target, 0.5f);
    }
    for (int i = 0; i < 40; ++i)
        dock.panel.update(0.05f);
    EXPECT_FLOAT_EQ(dock.panel.item(2).scale, 0.5f);
    EXPECT_EQ(dock.size(2), Dimensions2<int>(20, 21));

    // Frozen, the pointer on a child changes nothing.
    dock.panel.set_frozen(true);
    // 215 is the last child's resting left edge and 10 half its width, so unfrozen this would ask
    // for the full max_scale.
    dock.pointer(215 + 10, 30);
    EXPECT_FALSE(dock.panel.item(2).pointer_driven);
    EXPECT_FLOAT_EQ(dock.panel.item(2).target, 0.5f);
    dock.panel.set_frozen(false);

    // A handled event is left alone.
    dock.input.set_cursor_position({225, 30});
    // Built by hand because pointer() sends a fresh, unhandled event. At x 225 the cursor is right
    // on the last child's centre, so only the handled mark keeps it from being driven.
    PositionEvent handled(dock.input, 0, 0);
    handled.set_handled(1);
    dock.panel.process_event(handled);
    EXPECT_FALSE(dock.panel.item(2).pointer_driven);
}

TEST(MacOSLikePanel, MaxScaleNotAboveStartScaleNeverDrivesAChild)
{
    Dock dock(3);
    // Equal to start_scale, which leaves no room to grow: even the middle child, at distance 0
    // from the pointer, stays at rest.
    dock.panel.set_max_scale(0.5f);
    dock.panel.update(0.01f);
    dock.pointer(200, 30);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(dock.panel.item(i).pointer_driven);

    // With no items, both the event and the update must pass without reading a first child or
    // dividing by a count.
    MacOSLikePanel empty;
    empty.set_dimensions({100, 40});
    Input input;
    input.set_cursor_position({10, 10});
    PositionEvent e(input, 0, 0);
    empty.process_event(e);
    empty.update(0.1f);
    EXPECT_EQ(empty.count(), 0u);
}

// Five children of 20.5 with four gaps of 5 do not fit in 100: k = (100 - 20) / 102.5. With
// scaled_count 1 the pointer's reach is one slot (40), so only the child under it grows.
struct LongRow : Dock {
    LongRow() : Dock(5, {100, 40})
    {
        panel.set_scaled_count(1);
        // Lays the row out once, as point_at_middle reads the middle child's position and size.
        panel.update(0.01f);
    }
    // The unrounded box width, where size() would give whole pixels and hide small changes.
    float width(int i) const { return panel.item_box(&children[i]).width; }
    void point_at_middle()
    {
        // Neighbouring centres are about 15.6 + 5 = 20.6 apart. With a reach of 40 a neighbour
        // gets about 1 - 20.6 / 40 = 0.48, just under start_scale, and so is not driven.
        const Point2<int> a = children[2].absolute_position();
        pointer(a.x() + size(2).width() / 2, 30);
    }
    static constexpr float k = 80.0f / 102.5f;
};

TEST(MacOSLikePanel, ALongRowShrinksOnlyTheSettledChildren)
{
    LongRow row;
    // k is about 0.78, so a resting child shrinks from 20 to about 15.6. The five then take 78 and
    // the gaps 20, which fits in 100.
    EXPECT_FLOAT_EQ(row.width(0), 40 * LongRow::k * 0.5f);
    EXPECT_FLOAT_EQ(row.panel.item_box(&row.children[0]).height, 40 * LongRow::k * 0.5f + 0.5f);

    row.point_at_middle();
    ASSERT_TRUE(row.panel.item(2).pointer_driven);
    EXPECT_FALSE(row.panel.item(1).pointer_driven);
    row.panel.update(0.01f);
    // The driven child is left out of the shrinking, so the room it gains has to come from the
    // settled ones.
    EXPECT_FLOAT_EQ(row.width(2), 40 * row.panel.item(2).scale); // full scale
    EXPECT_LT(row.width(0), 40 * LongRow::k * 0.5f);             // the others shrink further
}

TEST(MacOSLikePanel, AChildThatSettlesKeepsThePixelSizeOfItsLastLayout)
{
    LongRow row;
    row.point_at_middle();
    for (int i = 0; i < 20; ++i)
        row.panel.update(0.05f);
    row.pointer(50, 45); // off the panel: back toward 0.5
    float before = 0;
    // Stops at the update that settles the child, with before holding the width of the layout just
    // ahead of it. The bound of 100 turns a child that never settles into a failure below instead
    // of an endless loop.
    for (int i = 0; i < 100 && row.panel.item(2).animating; ++i) {
        before = row.width(2);
        row.panel.update(0.01f);
    }
    ASSERT_FALSE(row.panel.item(2).animating);
    EXPECT_FLOAT_EQ(before, 20.0f); // the unsettled layout: C x 0.5
    // Re-derived from that box, not shrunk to C x k x 0.5.
    EXPECT_FLOAT_EQ(row.width(2), before);
    // The request to keep the size is used up by the layout that honours it.
    EXPECT_FALSE(row.panel.item(2).keep_size);
}

// Type 2 is neither horizontal (0) nor vertical (1). The pointer is then ignored and no new boxes
// are made, but update still places the children from the boxes of the last valid layout.
TEST(MacOSLikePanel, AnUnknownPanelTypeStopsTheLayoutButKeepsPlacing)
{
    Dock dock(2);
    dock.panel.update(0.01f);
    dock.panel.set_panel_type(2);
    // Moved away by hand, so that the check after update shows the position being written again.
    dock.children[0].set_position({1, 1});
    // Only 12.5 from the first child's centre, which would drive it under a known type.
    dock.pointer(175, 30);
    EXPECT_FALSE(dock.panel.item(0).pointer_driven);
    dock.panel.update(0.5f);
    EXPECT_EQ(dock.at(0), Point2<int>(178, 20)); // (400 - 45) / 2, rounded

    dock.panel.reset_scales();
    EXPECT_FALSE(dock.panel.item(0).animating);
    dock.panel.clear_controls();
    EXPECT_EQ(dock.panel.count(), 0u);
    // Clearing empties the panel's list of items only; the controls remain its children.
    EXPECT_EQ(dock.children[0].parent(), &dock.panel);
}

TEST(MacOSLikePanel, APanelWithoutCrossSizeKeepsFiniteScales)
{
    // The children settle in the first update, so their scale comes back from their 20-pixel boxes.
    for (int type : {MacOSLikePanel::horizontal, MacOSLikePanel::vertical}) {
        Dock dock(2, type == MacOSLikePanel::horizontal ? Dimensions2<int>(400, 0) : Dimensions2<int>(0, 400));
        dock.panel.set_panel_type(type);
        dock.panel.set_start_scale(0.55f);
        dock.panel.reset_scales();
        dock.panel.update(0.01f);
        // The second update works from the boxes of the first. A division by the cross size of 0
        // would show here as an infinity or a NaN, which isfinite rejects.
        dock.panel.update(0.01f);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(std::isfinite(dock.panel.item(i).scale)) << type << " " << i;
            const MacOSLikePanel::Box b = dock.panel.item_box(&dock.children[i]);
            EXPECT_TRUE(std::isfinite(b.width) && std::isfinite(b.height) && std::isfinite(b.x) && std::isfinite(b.y))
                << type << " " << i;
            // A horizontal box still has its extra half pixel of height, which may round up to 1,
            // so the sum is not required to be 0.
            EXPECT_LE(std::abs(dock.size(i).width()) + std::abs(dock.size(i).height()), 1) << type << " " << i;
        }
    }
}

// Matching is exact and case-sensitive. Text that matches nothing falls back to 0 (horizontal) for
// the type and 1 (centre) for the alignment.
TEST(MacOSLikePanel, SettingTextsParseExactly)
{
    EXPECT_EQ(MacOSLikePanel::parse_panel_type("vertical_panel_type"), 1);
    EXPECT_EQ(MacOSLikePanel::parse_panel_type("horiziontal_panel_type"), 0);
    EXPECT_EQ(MacOSLikePanel::parse_panel_type("Vertical_panel_type"), 0);
    EXPECT_EQ(MacOSLikePanel::parse_content_alignment("left"), 0);
    EXPECT_EQ(MacOSLikePanel::parse_content_alignment("right"), 2);
    EXPECT_EQ(MacOSLikePanel::parse_content_alignment("Right"), 1);
}

class DockSettings : public guitest::PropertyFilesTest {
protected:
    void SetUp() override
    {
        // The attribute names are keys and must be spelt as in the lookups of the test below.
        // "middle" is no known alignment, so it exercises the fallback to the centre.
        install("<root><dock type_panel=\"vertical_panel_type\" content_aligment=\"middle\""
                " start_scale=\"0.4\" scaled_count=\"2\" flipped=\"false\"/></root>");
        // Has to exist before the test body makes its panel, whose choices are then looked up in
        // it by node path and attribute.
        tovak::properties::create_selecter_registry();
    }
    void TearDown() override
    {
        // Undone in reverse order: the registry goes before the base class takes down the property
        // files.
        tovak::properties::destroy_selecter_registry();
        PropertyFilesTest::TearDown();
    }
};

TEST_F(DockSettings, TheNodeGivesTheSettingsAndTheEditorItsChoices)
{
    MacOSLikePanel panel("root/dock", lang_property_manager_id);
    EXPECT_TRUE(panel.is_flagged());
    EXPECT_EQ(panel.panel_type(), MacOSLikePanel::vertical);
    EXPECT_EQ(panel.content_alignment(), MacOSLikePanel::align_center);
    EXPECT_FLOAT_EQ(panel.start_scale(), 0.4f);
    EXPECT_EQ(panel.scaled_count(), 2);
    EXPECT_FALSE(panel.flipped());
    // The node names neither this nor max_scale, so both keep their defaults.
    EXPECT_FLOAT_EQ(panel.control_offset(), 5.0f);
    EXPECT_FLOAT_EQ(panel.max_scale(), 1.0f);

    const auto* registry = tovak::properties::selecter_registry();
    auto type = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
        tovak::properties::find_value_selecter(*registry, "root/dock", "type_panel"));
    // Null both when nothing is registered for the attribute and when the selecter is of another
    // type, so it is checked before use.
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->count(), 2);
    // The index in the list equals the parsed value: entry 1 is the text that parse_panel_type
    // turns into 1.
    EXPECT_STREQ(type->item(1), "vertical_panel_type");
    auto align = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
        tovak::properties::find_value_selecter(*registry, "root/dock", "content_aligment"));
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->count(), 3);
}

} // namespace
