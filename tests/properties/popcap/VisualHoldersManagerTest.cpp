#include "support/TestSupport.h"

#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "properties/popcap/RectanglePropertyHolder.h"

#include "sexy/Widget.h"
#include "win32/Library.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// Two managers, no property window module, one visual holders manager installed.
class VisualHolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_folder_ = win32::set_library_folder(dir_.path()); // no module there
        PropertyWnd::destroy_instance();
        testsupport::write_file(dir_.file("common.xml"), "<root/>");
        testsupport::write_file(dir_.file("lang.xml"), "<root/>");
        selecter_ = std::make_shared<PropertyManagerSelecter>();
        ASSERT_TRUE(selecter_->add(common_property_manager_id, dir_.file("common.xml")));
        ASSERT_TRUE(selecter_->add(lang_property_manager_id, dir_.file("lang.xml")));
        selecter_->set_read_only_all();
        PropertyManagerSelecter::set_instance(selecter_);
        PopCapVisualHoldersManager::set_instance(&manager_);
        manager_.show();
    }
    void TearDown() override
    {
        PopCapVisualHoldersManager::set_instance(nullptr);
        PropertyManagerSelecter::set_instance(nullptr);
        PropertyWnd::destroy_instance();
        win32::set_library_folder(previous_folder_);
    }

    testsupport::TempDir dir_;
    std::string previous_folder_;
    std::shared_ptr<PropertyManagerSelecter> selecter_;
    PopCapVisualHoldersManager manager_;
};

} // namespace

TEST_F(VisualHolders, DragIsOneUndoRecordThatUndoesAndRedoes)
{
    RectanglePropertyHolder r("root/box", Point2<int>(100, 100), Dimensions2<int>(40, 30), true);
    auto& w = manager_.widget();
    w.MouseMove(110, 110);
    w.MouseDown(110, 110, 0, 1);
    w.MouseDrag(115, 108);
    w.MouseDrag(120, 105);
    w.MouseUp(120, 105, 0, 1);
    EXPECT_EQ(r.position(), Point2<int>(110, 95));
    EXPECT_EQ(manager_.undo_count(), 1u);
    w.KeyChar(26); // Ctrl+Z
    EXPECT_EQ(r.position(), Point2<int>(100, 100));
    EXPECT_EQ(manager_.redo_count(), 1u);
    w.KeyDown(static_cast<Sexy::KeyCode>(16)); // Shift held: Ctrl+Shift+Z
    w.KeyChar(26);
    w.KeyUp(static_cast<Sexy::KeyCode>(16));
    EXPECT_EQ(r.position(), Point2<int>(110, 95));
    EXPECT_EQ(manager_.undo_count(), 1u);

    // A press and release without movement adds nothing.
    w.MouseDown(112, 100, 0, 1);
    w.MouseUp(112, 100, 0, 1);
    EXPECT_EQ(manager_.undo_count(), 1u);
}

TEST_F(VisualHolders, WheelCyclesStackedRectanglesAndDestroyedHoldersLeaveNoTrace)
{
    auto lower =
        std::make_unique<RectanglePropertyHolder>("root/lower", Point2<int>(0, 0), Dimensions2<int>(50, 50), true);
    RectanglePropertyHolder upper("root/upper", Point2<int>(10, 10), Dimensions2<int>(50, 50), true);
    auto& w = manager_.widget();
    w.MouseMove(20, 20);
    w.MouseWheel(1); // the top one goes to the bottom: the lower one is now on top
    w.MouseDown(20, 20, 0, 1);
    w.MouseDrag(25, 20);
    w.MouseUp(25, 20, 0, 1);
    EXPECT_EQ(lower->position(), Point2<int>(5, 0));
    EXPECT_EQ(upper.position(), Point2<int>(10, 10));
    ASSERT_EQ(manager_.undo_count(), 1u);
    lower.reset(); // its only undo record disappears
    EXPECT_EQ(manager_.undo_count(), 0u);
    w.KeyChar(26);
    EXPECT_EQ(upper.position(), Point2<int>(10, 10));

    manager_.hide();
    EXPECT_FALSE(PopCapVisualHoldersManager::is_active());
}
