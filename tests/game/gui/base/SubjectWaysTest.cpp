// Way maps of scene scripts: the points and links read from the tree, the edits written back, the
// older "count" form; and the designer's editor on top of them.
#include "game/gui/base/DesignSubjectWaysControl.h"
#include "game/gui/base/SubjectPointsHolder.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace popcap = tovak::popcap;
using tovak::math::Point2;
using Names = std::vector<std::string>;

// Has to match the elements that load() wraps around the map node, whose own tag is m.
const char* const map_path = "root/ways/m";

class SubjectWaysTest : public ::testing::Test {
protected:
    // May be called repeatedly in one test: the file is overwritten and a new selecter replaces
    // the old, so edits from an earlier case are gone. A holder made before the call should not be
    // used after it.
    void load(const std::string& map_node)
    {
        testsupport::write_file(dir.file("common.xml"), "<root><ways>" + map_node + "</ways></root>");
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add(popcap::common_property_manager_id, dir.file("common.xml")));
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override { popcap::PropertyManagerSelecter::set_instance(nullptr); }
    std::shared_ptr<ui::SubjectPointsHolder> holder()
    {
        // Each call reads the tree again, so a second holder shows whether an edit reached the
        // tree and not just the first holder's own state.
        return std::make_shared<ui::SubjectPointsHolder>(map_path, popcap::common_property_manager_id);
    }
    // The attribute's text, or "-" when the node or attribute is missing.
    std::string attribute(const std::string& node, const std::string& name)
    {
        // The node is "" for the map itself or "/name" for a point. An attribute that exists but
        // is empty gives "", so the tests can tell an emptied list from a missing one.
        tovak::properties::PropertyManager* manager = selecter->manager(popcap::common_property_manager_id);
        const auto found = manager ? manager->find(std::string(map_path) + node) : nullptr;
        const auto property = found ? found->find_property(name) : nullptr;
        return property ? property->value().str() : "-";
    }
    static Names names(const ui::SubjectPointsHolder& h)
    {
        std::vector<std::shared_ptr<ui::SubjectPoint>> points;
        h.points(points);
        Names out;
        for (const auto& p : points)
            out.push_back(p->name());
        return out;
    }
    static Names linked(const ui::SubjectPointsHolder& h, const std::string& name)
    {
        std::vector<std::shared_ptr<ui::SubjectPoint>> points;
        // Asks for neighbours from either side of a link, whichever point's node has it written
        // down.
        h.linked_points(name, points);
        Names out;
        for (const auto& p : points)
            out.push_back(p->name());
        return out;
    }

    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
};

TEST_F(SubjectWaysTest, AnOlderCountBecomesNamedPointsAtTheirDefaultCentre)
{
    load(R"(<m count="3"/>)");
    auto h = holder();
    // The names are written into the tree as soon as the holder is built, without any edit.
    EXPECT_EQ(attribute("", "names"), "point_1; point_2; point_3");
    EXPECT_EQ(names(*h), (Names{"point_1", "point_2", "point_3"}));
    // With no position the corner is 0; 0, and the centre lies 7 px further on both axes.
    EXPECT_EQ(h->find_point("point_2")->center(), Point2<int>(7, 7));
    EXPECT_EQ(h->find_point("point_2")->deep_level(), 100);
}

TEST_F(SubjectWaysTest, ACountThatIsNoNumberOrTooLargeGivesNoPoints)
{
    // The last value is 2^32 + 1, which would turn into 1 if it were cut to 32 bits, and so into
    // one point instead of none.
    for (const char* count : {"many", "10001", "-3", "4294967297"}) {
        SCOPED_TRACE(count);
        load(std::string("<m count=\"") + count + "\"/>");
        auto h = holder();
        EXPECT_EQ(names(*h), Names{});
        // Empty, not "-": the names attribute is written even when the count is refused.
        EXPECT_EQ(attribute("", "names"), "");
    }
}

TEST_F(SubjectWaysTest, NewPointsTakeTheNumberAfterTheFirstGap)
{
    struct Case {
        const char* names;
        const char* added;
    };
    // The number is one past the first numbered point whose successor is free. So 1, 2, 4 gives 3,
    // but 2, 3 gives 4, as a gap before the lowest number does not count. Names without a number,
    // such as start, are passed over.
    for (const Case& c : {Case{"", "point_1"}, Case{"point_1; point_2; point_4", "point_3"},
                          Case{"point_1; point_2; point_3", "point_4"}, Case{"point_2; point_3", "point_4"},
                          Case{"point_1; start; point_2", "point_3"}}) {
        SCOPED_TRACE(c.names);
        load(std::string("<m names=\"") + c.names + "\"/>");
        auto h = holder();
        const auto added = h->add_point({50, 60});
        EXPECT_EQ(added->name(), c.added);
        EXPECT_EQ(added->center(), Point2<int>(50, 60));
        EXPECT_TRUE(h->find_point(c.added));
    }
}

TEST_F(SubjectWaysTest, NamesSortByCharactersAndSetCenterWritesTheCorner)
{
    load(R"(<m names="point_2; point_10"><point_2 position="10; 20" deep_level="7"/></m>)");
    auto h = holder();
    // Compared as text, "1" comes before "2", so point_10 stands ahead of point_2.
    EXPECT_EQ(names(*h), (Names{"point_10", "point_2"}));
    const auto p = h->find_point("point_2");
    EXPECT_EQ(p->center(), Point2<int>(17, 27));
    EXPECT_EQ(p->deep_level(), 7);
    p->set_center({100, 100});
    // The tree holds the corner, so 7 is taken off again: 100 - 7 = 93.
    EXPECT_EQ(attribute("/point_2", "position"), "93; 93");
    EXPECT_EQ(p->center(), Point2<int>(100, 100));
}

TEST_F(SubjectWaysTest, LinkWritesOneListUnlinkBothAndRemoveEverything)
{
    load(R"(<m names="a; b; c"><c linked_points="a"/></m>)");
    auto h = holder();
    // The link is written at c alone, yet it holds when asked from a.
    EXPECT_TRUE(h->is_linked("a", "c"));
    h->link("a", "b");
    h->link("a", "b"); // again: nothing
    h->link("a", "a");
    EXPECT_EQ(attribute("/a", "linked_points"), "b");
    // The map text has no node for b, but the result is "" and not "-", so the attribute exists
    // and the link was not written a second time here.
    EXPECT_EQ(attribute("/b", "linked_points"), "");
    auto again = holder();
    EXPECT_TRUE(again->is_linked("b", "a"));
    // b comes from the list of a itself, c from the list of c that names a.
    EXPECT_EQ(linked(*again, "a"), (Names{"b", "c"}));

    h->unlink("c", "a");
    EXPECT_EQ(attribute("/c", "linked_points"), "");
    EXPECT_FALSE(holder()->is_linked("a", "c"));
    h->link("c", "a");
    // c now has one link in its own list and one in the list of b. Removing it has to clean the
    // second as well, or b would name a point that no longer exists.
    h->link("b", "c");
    h->remove_point("c");
    EXPECT_EQ(attribute("", "names"), "a; b");
    EXPECT_EQ(attribute("/b", "linked_points"), "");
    EXPECT_EQ(attribute("/c", "position"), "-"); // the node is gone
    EXPECT_EQ(linked(*holder(), "a"), (Names{"b"}));
}

// The editor over a map of two points.
class WaysEditorTest : public SubjectWaysTest {
protected:
    void SetUp() override
    {
        // The corners put the centres at 100, 100 and 300, 100, the places the tests click on.
        load(R"(<m names="point_1; point_2"><point_1 position="93; 93"/><point_2 position="293; 93"/></m>)");
        ways = holder();
        editor = std::make_unique<ui::DesignSubjectWaysControl>(ways);
    }
    void move(int x, int y)
    {
        // The event carries the input object, so the cursor has to be set before the event is
        // sent.
        input.set_cursor_position({x, y});
        EXPECT_TRUE(editor->process_event(popcap::PositionEvent(input, 0, 0)).handled);
    }
    // A whole click: hover, press, release. Tests of dragging send the press themselves, because
    // the release here would end the drag.
    void click(int x, int y)
    {
        move(x, y);
        EXPECT_TRUE(editor->process_event(popcap::SelectPressEvent(input, false, -1)).handled);
        editor->process_event(popcap::SelectReleaseEvent(input, -1));
    }
    void key(int code) { editor->process_event(popcap::KeyPressEvent(input, code)); }
    void release_key(int code) { editor->process_event(popcap::KeyReleaseEvent(input, code)); }
    Point2<int> center(const std::string& name) { return ways->find_point(name)->center(); }

    std::shared_ptr<ui::SubjectPointsHolder> ways;
    std::unique_ptr<ui::DesignSubjectWaysControl> editor;
    popcap::Input input;
};

TEST_F(WaysEditorTest, ADigitHeldSetsTheModeUntilAnyKeyIsReleased)
{
    click(100, 100);
    EXPECT_EQ(editor->selected_name(), "point_1");
    // Key codes 49 to 52 are the digits 1 to 4, the modes listed in the help text.
    key(49);
    EXPECT_EQ(editor->mode(), 1);
    click(300, 100); // links and selects
    release_key(49);
    EXPECT_EQ(editor->mode(), 0);
    EXPECT_TRUE(ways->is_linked("point_1", "point_2"));
    EXPECT_EQ(editor->selected_name(), "point_2");
}

TEST_F(WaysEditorTest, ADragStartsBeyondTenPixelsAndSnapsBackInside)
{
    input.set_cursor_position({100, 100});
    editor->process_event(popcap::SelectPressEvent(input, false, -1));
    // The offset of 6, 8 is exactly 10 px long, and the drag needs more than that.
    move(106, 108); // 10 px away
    EXPECT_EQ(center("point_1"), Point2<int>(100, 100));
    move(111, 100);
    EXPECT_EQ(center("point_1"), Point2<int>(111, 100));
    EXPECT_EQ(editor->overed_name(), "point_1");
    move(105, 100); // back inside
    // The distance is measured from where the press began, not from the last position, so coming
    // back within 10 px restores the old centre.
    EXPECT_EQ(center("point_1"), Point2<int>(100, 100));
    editor->process_event(popcap::SelectReleaseEvent(input, -1));
    move(150, 100);
    EXPECT_EQ(center("point_1"), Point2<int>(100, 100));
    EXPECT_EQ(editor->overed_name(), "");
}

TEST_F(WaysEditorTest, InsertOnlyIntoALinkAndCreateOnlyBesideHandles)
{
    click(100, 100);
    key(51);
    click(300, 100); // not linked: nothing
    EXPECT_EQ(names(*ways), (Names{"point_1", "point_2"}));
    release_key(51);
    ways->link("point_1", "point_2");
    // Selects point_1 again, since inserting works on the link between the selected point and the
    // clicked one.
    click(100, 100);
    key(51);
    click(300, 100);
    release_key(51);
    EXPECT_EQ(editor->selected_name(), "point_3");
    // The new point goes to the middle of the link, (100 + 300) / 2 = 200, not to the click. The
    // old link is replaced by two through point_3.
    EXPECT_EQ(center("point_3"), Point2<int>(200, 100));
    EXPECT_FALSE(ways->is_linked("point_1", "point_2"));
    EXPECT_TRUE(ways->is_linked("point_1", "point_3"));
    EXPECT_TRUE(ways->is_linked("point_3", "point_2"));

    key(50);
    // 5 px from the centre on each axis, inside the handle, which reaches 7 px from centre to
    // corner.
    click(205, 95); // over point_3's handle: only the selection goes
    EXPECT_EQ(editor->selected_name(), "");
    EXPECT_EQ(names(*ways).size(), 3u);
    click(400, 300);
    release_key(50);
    EXPECT_EQ(names(*ways), (Names{"point_1", "point_2", "point_3", "point_4"}));
    EXPECT_EQ(center("point_4"), Point2<int>(400, 300));
}

TEST_F(WaysEditorTest, RemoveNeedsASelectionAndSaysSoInRed)
{
    key(52);
    click(100, 100); // nothing selected
    bool red = false;
    // The flag is written on both paths: true here, and false again below once a point is
    // selected.
    EXPECT_EQ(editor->help_text(red), "Point must be selected\n");
    EXPECT_TRUE(red);
    EXPECT_EQ(names(*ways).size(), 2u);
    release_key(52);
    click(100, 100);
    EXPECT_EQ(editor->help_text(red), "1 - Set linked point (point must be selected)\n2 - Create point\n3 - Insert "
                                      "point\n4 - Remove point\n\nSelected point - point_1\nOvered point - point_1");
    EXPECT_FALSE(red);
    key(52);
    // The click is on empty ground: the mode removes the selected point, not the one under the
    // cursor, and the selection goes with it.
    click(300, 300);
    release_key(52);
    EXPECT_EQ(names(*ways), (Names{"point_2"}));
    EXPECT_EQ(editor->selected_name(), "");
}

TEST_F(WaysEditorTest, ArrowsMoveTheSelectedPointOnePixel)
{
    click(100, 100);
    key(37);
    key(40);
    // Left takes 1 from x and down adds 1 to y, as y grows downwards.
    EXPECT_EQ(center("point_1"), Point2<int>(99, 101));
    key(39);
    key(38);
    EXPECT_EQ(center("point_1"), Point2<int>(100, 100));
    EXPECT_EQ(attribute("/point_1", "position"), "93; 93");
}

// tests/data/golden/way_map_editor.png: over a dark scene the pale veil, black handles around the
// three points, the selected one's green outline, the links in the drawing colour (white) and the
// help text of the select mode with the selected and hovered point.
TEST_F(WaysEditorTest, DrawsTheVeilHandlesLinksSelectionAndHelp)
{
    ways->add_point({200, 250});
    ways->link("point_1", "point_2");
    ways->link("point_3", "point_1");
    // Leaves point_1 both selected and hovered, so the help text shows its two last lines filled.
    click(100, 100);
    const tovak::math::Dimensions2<int> size = editor->dimensions();
    Sexy::MemoryImage target(size.width(), size.height());
    Sexy::Graphics g(&target);
    g.SetColor(Sexy::Color(30, 40, 70));
    g.FillRect(0, 0, size.width(), size.height());
    // Set after the background is filled, because the links take the colour that is current when
    // draw() is called. The check after it makes sure draw() puts that colour back.
    g.SetColor(Sexy::Color(255, 255, 255));
    editor->draw(g);
    EXPECT_EQ(g.GetColor(), Sexy::Color(255, 255, 255));
    testsupport::expect_opaque_matches_reference(target.GetBits(), size.width(), size.height(), "way_map_editor");
}

TEST_F(WaysEditorTest, AnEventHandledElsewhereIsLeftAlone)
{
    popcap::PositionEvent handled(input, 0, 0);
    handled.set_handled(1);
    // The editor does not claim an event that another control has already taken, so the result
    // says not handled.
    EXPECT_FALSE(editor->process_event(handled).handled);
}

} // namespace
