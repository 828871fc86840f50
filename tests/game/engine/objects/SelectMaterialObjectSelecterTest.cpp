// The editor's chooser of scene objects: pointing lifts the topmost object under the pointer,
// clicks pick objects, Enter or a single pick accepts, Escape ends.
#include "game/engine/objects/SelectMaterialObjectPropertyValueSelecter.h"

#include "game/engine/objects/MaterialSceneObject.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace objectstest;
using Selecter = SelectMaterialObjectPropertyValueSelecter;

namespace {

// Installed for its lifetime like a real host. The cursor starts at 1 and custom cursors start on,
// so that the chooser's change to 0 and off can be seen, as can the return to custom cursors.
class OverlayHost : public tovak::popcap::GuiHost {
public:
    OverlayHost() { install(this); }
    ~OverlayHost() override { install(nullptr); }
    int width() const override { return 400; }
    int height() const override { return 300; }
    Sexy::WidgetManager* widget_manager() const override { return &widgets; }
    void set_cursor(int c) override { cursor = c; }
    bool custom_cursors() const override { return custom; }
    void set_custom_cursors(bool on) override { custom = on; }
    // Mutable because the const getter has to hand out a pointer through which the widgets can be
    // changed.
    mutable Sexy::WidgetManager widgets{nullptr};
    int cursor = 1;
    bool custom = true;
};

// Each picture is 40 by 40, so "low" covers 10 to 49 on both axes and "high" 30 to 69. They share
// 30 to 49: (35, 35) meets both, (15, 15) only "low", and (210, 210) only "far".
struct Chooser {
    Chooser()
    {
        for (const char* name : {"low", "high", "far"})
            h.scene->resources->images[name] = opaque_image(40, 40);
        low->set_position(tovak::math::Point2<int>(10, 10));
        high->set_position(tovak::math::Point2<int>(30, 30));
        far->set_position(tovak::math::Point2<int>(200, 200));
        h.add_and_start(low);
        h.add_and_start(high);
        h.add_and_start(far);
    }
    Selecter::SceneFn scene() const
    {
        // The function holds the scene itself and not this fixture, so the scene stays alive as
        // long as the selecter keeps the function.
        return [s = h.scene] { return std::static_pointer_cast<tovak::popcap_game::logic::BaseScene>(s); };
    }
    void move(Selecter& s, int x, int y)
    {
        // The event is built from the input object, so the position must be set first. A press
        // carries no position of its own and relies on the move before it.
        input.set_cursor_position({x, y});
        s.control()->process_event(tovak::popcap::PositionEvent(input, 0, 0));
    }
    void press(Selecter& s) { s.control()->process_event(tovak::popcap::SelectPressEvent(input, false, -1)); }
    void key(Selecter& s, int k) { s.control()->process_event(tovak::popcap::KeyPressEvent(input, k)); }
    // Splits at "; " into a set, so the order of picking does not matter to a comparison. When no
    // separator is left, the end is cut to the text's length and the next start lies beyond it: in
    // "low; high" the starts are 0, 5 and 11, and 11 > 9 ends the loop. Empty pieces are skipped.
    static std::set<std::string> names(const std::string& value)
    {
        std::set<std::string> out;
        size_t start = 0;
        while (start <= value.size()) {
            const size_t end = std::min(value.find("; ", start), value.size());
            if (end > start)
                out.insert(value.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

    // Declared first, so the host is installed before the harness and the objects are built and is
    // removed after they are gone.
    OverlayHost host;
    Harness h;
    tovak::popcap::Input input;
    std::shared_ptr<MaterialSceneObject> low = std::make_shared<MaterialSceneObject>("low", 1);
    std::shared_ptr<MaterialSceneObject> high = std::make_shared<MaterialSceneObject>("high", 5);
    std::shared_ptr<RenderableSceneObject> far = std::make_shared<RenderableSceneObject>("far", 2);
};

} // namespace

TEST(SelectMaterialObjectSelecter, PointingLiftsTheTopmostObjectAndClicksToggleTheChoice)
{
    Chooser c;
    Selecter s(true, c.scene());
    s.begin_edit("low; nowhere");
    ASSERT_TRUE(s.control());
    EXPECT_FALSE(c.host.custom); // the standard pointer while choosing
    EXPECT_EQ(c.host.cursor, 0);
    EXPECT_EQ(s.edited_value(), "low");                   // a name the scene lacks is ignored
    EXPECT_EQ(s.control()->candidates().front(), c.high); // topmost first

    c.move(s, 35, 35); // over both: the higher one
    EXPECT_EQ(s.control()->hovered(), c.high);
    EXPECT_EQ(c.high->renderable()->deep_level(), INT_MAX);
    // The lift adds 3 pixels on every side: 40 becomes 46, and the corner moves from 30 to 27 so
    // that the picture grows around its middle.
    EXPECT_FLOAT_EQ(c.high->renderable()->scale_x(), 46.0f / 40.0f);
    EXPECT_EQ(c.high->renderable()->int_position(), tovak::math::Point2<int>(27, 27));
    c.press(s);
    EXPECT_EQ(Chooser::names(s.edited_value()), (std::set<std::string>{"low", "high"}));
    c.move(s, 15, 15); // only the lower one: the higher one gets its own look back
    EXPECT_EQ(s.control()->hovered(), c.low);
    EXPECT_EQ(c.high->renderable()->deep_level(), 5);
    EXPECT_FLOAT_EQ(c.high->renderable()->scale_x(), 1.0f);
    EXPECT_EQ(c.high->renderable()->int_position(), tovak::math::Point2<int>(30, 30));
    c.press(s); // picked already: dropped
    EXPECT_EQ(s.edited_value(), "high");
    EXPECT_FALSE(s.is_accepted());

    // An object that leaves the scene is no longer offered.
    c.h.scene->remove_object(c.far.get());
    // This point lies inside the place "far" had, so only its removal explains that nothing is
    // hovered. Leaving "low" also gives that object its level 1 back.
    c.move(s, 210, 210);
    EXPECT_FALSE(s.control()->hovered());
    EXPECT_EQ(c.low->renderable()->deep_level(), 1);

    // Enter only marks the choice as accepted; the chooser counts as dismissed after Escape, and
    // the acceptance does not change the value.
    c.key(s, 13);
    EXPECT_TRUE(s.is_accepted());
    EXPECT_FALSE(s.poll_dismissed());
    c.key(s, 27);
    EXPECT_TRUE(s.poll_dismissed());
    EXPECT_EQ(s.edited_value(), "high"); // the editor decides by is_accepted
    // Ending the edit drops the control and turns the custom cursors back on.
    s.end_edit();
    EXPECT_FALSE(s.control());
    EXPECT_TRUE(c.host.custom);
}

TEST(SelectMaterialObjectSelecter, ASinglePickAcceptsAndWithoutASceneNothingOpens)
{
    Chooser c;
    Selecter single(false, c.scene());
    single.begin_edit("");
    c.key(single, 13); // Enter accepts only a multiple choice
    EXPECT_FALSE(single.is_accepted());
    c.move(single, 15, 15);
    c.press(single);
    EXPECT_TRUE(single.is_accepted());
    EXPECT_EQ(single.edited_value(), "low");
    // Accepting a single pick also releases the hover at once, without another move, so the picked
    // object does not stay lifted.
    EXPECT_FALSE(single.control()->hovered());
    EXPECT_EQ(c.low->renderable()->deep_level(), 1);

    // With no scene there is nothing to choose from: no control is made, the edit counts as
    // dismissed at once, and the name passed in is not kept as a value.
    Selecter none(true, [] { return std::shared_ptr<tovak::popcap_game::logic::BaseScene>(); });
    none.begin_edit("low");
    EXPECT_FALSE(none.control());
    EXPECT_TRUE(none.poll_dismissed());
    EXPECT_EQ(none.edited_value(), "");
}
