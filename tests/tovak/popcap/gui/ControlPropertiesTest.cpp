// Named controls take their position and size from their property node and follow later edits;
// their holders answer with the control's own geometry and screen.
#include "GuiFixture.h"

#include "PropertyManagers.h"
#include "properties/Properties.h"
#include "properties/PropertyViewHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;
using namespace guitest;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

class NamedControls : public guitest::PropertyFilesTest {
protected:
    void SetUp() override { install("<root><menu><play position=\"12; 34\" dimensions=\"56; 78\"/></menu></root>"); }
};

TEST_F(NamedControls, TheNodeGivesTheGeometryAndEditsApplyIt)
{
    Control play("root/menu/play");
    EXPECT_EQ(play.position(), Point2<int>(12, 34));
    EXPECT_EQ(play.dimensions(), Dimensions2<int>(56, 78));
    ControlPropertyHolder* holder = play.property_holder();
    ASSERT_NE(holder, nullptr);
    holder->set_position({5, 6});
    EXPECT_EQ(play.position(), Point2<int>(5, 6));
    holder->set_dimensions({7, 8});
    EXPECT_EQ(holder->dimensions(), Dimensions2<int>(7, 8)); // the control's own size

    // A new name gets its node; the rectangle holder stores its own defaults there first, so the
    // control takes 50 by 50.
    Control fresh("root/menu/fresh");
    EXPECT_EQ(fresh.position(), Point2<int>(0, 0));
    EXPECT_EQ(fresh.dimensions(), Dimensions2<int>(50, 50));
    ASSERT_NE(fresh.property_holder(), nullptr);
    EXPECT_NE(fresh.property_holder()->properties(), nullptr);

    Control anonymous;
    EXPECT_EQ(anonymous.property_holder(), nullptr);
}

// A named control gives "multi_instances" of its node the link flag, in the common manager for a
// control of the language manager and in its own manager otherwise: the attribute is then not
// written back to its file.
class MultiInstanceNodes : public guitest::PropertyFilesTest {
protected:
    void SetUp() override
    {
        install("<root><menu><shared multi_instances=\"true\"/></menu></root>",
                "<root><menu><shared multi_instances=\"true\"/><own multi_instances=\"1\"/></menu></root>");
    }
    static bool flagged(const std::string& path, const char* manager_id)
    {
        PopCapPropertyHolder holder(path, manager_id);
        const auto p = holder.properties()->find_property("multi_instances");
        return p && p->is_transient();
    }
};

TEST_F(MultiInstanceNodes, TheFlagIsSetInTheCommonOrTheOwnManager)
{
    EXPECT_FALSE(flagged("root/menu/shared", common_property_manager_id));
    Control shared("root/menu/shared");
    EXPECT_TRUE(flagged("root/menu/shared", common_property_manager_id));
    EXPECT_FALSE(flagged("root/menu/shared", lang_property_manager_id));
    Control own("root/menu/own", common_property_manager_id);
    EXPECT_TRUE(flagged("root/menu/own", common_property_manager_id));
    Control plain("root/menu/plain"); // no attribute: nothing to flag, nothing made
    PopCapPropertyHolder common("root/menu/plain", common_property_manager_id);
    EXPECT_EQ(common.properties()->find_property("multi_instances"), nullptr);
}

TEST_F(NamedControls, OnScreenEditingNeedsTheCurrentScreenAndTheControlsFlag)
{
    Log log;
    Gui gui;
    auto a = std::make_shared<LoggingScreen>("A", log), b = std::make_shared<LoggingScreen>("B", log);
    Control play("root/menu/play");
    a->control().add_child(&play);
    gui.system.push(a);
    gui.system.update();
    PropertyControlHolder plain(&play, "root/menu/play", lang_property_manager_id);
    EXPECT_EQ(plain.manager_id(), lang_property_manager_id); // the id, not the common manager
    EXPECT_TRUE(plain.is_editable_on_screen());
    EXPECT_EQ(plain.screen_position(), play.absolute_position());
    EXPECT_FALSE(play.property_holder()->is_editable_on_screen()); // not flagged
    play.set_flagged(true);
    EXPECT_TRUE(play.property_holder()->is_editable_on_screen());
    gui.system.push_popup(b);
    gui.system.update();
    EXPECT_FALSE(plain.is_editable_on_screen());
    EXPECT_FALSE(play.is_on_current_screen());
}

} // namespace
