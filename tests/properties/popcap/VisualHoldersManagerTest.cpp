#include "support/GoldenPicture.h"
#include "support/HeadlessApp.h"
#include "support/TestSupport.h"

#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "properties/popcap/RectanglePropertyHolder.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SdlTestInput.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"
#include "win32/Library.h"

#include "tests/platform/sexy/SdlApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

TEST_F(VisualHolders, CtrlZAndCtrlShiftZArriveAsSdlKeys)
{
    // SDL sends no character for Ctrl+Z, only the key presses: before, undo waited for a
    // character 26 that never came.
    auto app = sdltest::open_sdl_app();
    app->mWidgetManager->mWidgetFlags |= Sexy::WIDGETFLAGS_ALLOW_FOCUS; // as the application has it
    manager_.hide();
    manager_.show(); // over the SDL application's widgets, with the focus
    RectanglePropertyHolder r("root/box", Point2<int>(100, 100), Dimensions2<int>(40, 30), true);
    auto& w = manager_.widget();
    w.MouseMove(110, 110);
    w.MouseDown(110, 110, 0, 1);
    w.MouseDrag(120, 105);
    w.MouseUp(120, 105, 0, 1);
    ASSERT_EQ(r.position(), Point2<int>(110, 95));
    auto press = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (!Sexy::PushSdlKey(k, true))
                return false;
        for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
            Sexy::PushSdlKey(*k, false);
        app->RunPasses(2);
        return true;
    };
    if (!press({"Left Ctrl", "Z"}))
        GTEST_SKIP() << "no SDL events here";
    EXPECT_EQ(r.position(), Point2<int>(100, 100));
    EXPECT_EQ(manager_.redo_count(), 1u);
    ASSERT_TRUE(press({"Left Ctrl", "Left Shift", "Z"}));
    EXPECT_EQ(r.position(), Point2<int>(110, 95));
    EXPECT_EQ(manager_.undo_count(), 1u);
    // A system that also sends the character after the press moves once, not twice.
    w.KeyDown(static_cast<Sexy::KeyCode>(17));
    w.KeyDown(static_cast<Sexy::KeyCode>('Z'));
    w.KeyChar(26);
    w.KeyUp(static_cast<Sexy::KeyCode>('Z'));
    w.KeyUp(static_cast<Sexy::KeyCode>(17));
    EXPECT_EQ(r.position(), Point2<int>(100, 100));
    EXPECT_EQ(manager_.undo_count(), 0u);
    manager_.hide();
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

TEST_F(VisualHolders, HoveredAndGrabbedRectanglesAreLabelledInsideTheScreen)
{
    // In the middle; at the very top (position and name labels move inside); at the bottom edge
    // (the size label moves inside); the name is the path's last part.
    RectanglePropertyHolder middle("root/panel/ok_button", Point2<int>(60, 60), Dimensions2<int>(120, 40), true);
    RectanglePropertyHolder top("root/title", Point2<int>(200, 0), Dimensions2<int>(100, 50), true);
    RectanglePropertyHolder bottom("root/footer", Point2<int>(20, 160), Dimensions2<int>(150, 40), true);
    auto& w = manager_.widget();
    w.Resize(0, 0, 320, 200);

    Sexy::MemoryImage screen(320, 200);
    uint32_t* bits = screen.GetBits();
    for (int i = 0; i < 320 * 200; ++i)
        bits[i] = 0xFF305070u + uint32_t((i % 320) / 40);
    screen.BitsChanged();
    {
        Sexy::Graphics g(&screen);
        w.MouseMove(100, 80);
        w.Draw(&g);
        w.MouseMove(250, 20);
        w.Draw(&g);
        w.MouseMove(30, 170);
        w.MouseDown(30, 170, 0, 1); // grabbed: drawn in the grabbed style
        w.Draw(&g);
        w.MouseUp(30, 170, 0, 1);
        w.MouseMove(310, 190); // nothing under the mouse: no frame, no labels
        w.Draw(&g);
    }

    testsupport::expect_opaque_matches_reference(screen.GetBits(), 320, 200, "visual_holder_labels");
}

TEST_F(VisualHolders, ShowingTakesTheCursorAndTheFocusAndHidingGivesThemBack)
{
    manager_.hide();
    struct Recorder : VisualEditingCursor {
        void save_cursor_state() override { calls.push_back("save"); }
        void restore_cursor_state() override { calls.push_back("restore"); }
        std::vector<std::string> calls;
    } cursor;
    PopCapVisualHoldersManager::set_cursor_hand_over(&cursor);
    {
        testsupport::HeadlessApp headless(640, 480);
        Sexy::SexyAppBase& app = headless.app;

        manager_.show();
        EXPECT_EQ(cursor.calls, (std::vector<std::string>{"save"}));
        EXPECT_EQ(app.mWidgetManager->mFocusWidget, &manager_.widget());
        EXPECT_EQ(manager_.widget().mWidth, 640);
        EXPECT_TRUE(PopCapVisualHoldersManager::is_active());
        manager_.show(); // shown already: nothing is saved again

        manager_.hide();
        EXPECT_EQ(cursor.calls, (std::vector<std::string>{"save", "restore"}));
        EXPECT_NE(app.mWidgetManager->mFocusWidget, &manager_.widget());
        EXPECT_FALSE(PopCapVisualHoldersManager::is_active());
    }
    PopCapVisualHoldersManager::set_cursor_hand_over(nullptr);
}

TEST_F(VisualHolders, RightClickOpensTheMenuAtTheDesktopPointAndPressesReadTheLiveModifiers)
{
    PropertyWnd::destroy_instance();
    win32::set_library_folder(VELMORA_TEST_MODULES);
    void* module = dlopen((std::string(VELMORA_TEST_MODULES) + "/libproperty_wnd.so").c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    auto& calls = *reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"))();
    {
        testsupport::HeadlessApp headless(640, 480);
        Sexy::SexyAppBase& app = headless.app;
        Sexy::Rect outer;
        ASSERT_TRUE(app.GetWindowRect(outer));
        RectanglePropertyHolder a("root/a", Point2<int>(10, 10), Dimensions2<int>(40, 40), true);
        RectanglePropertyHolder b("root/b", Point2<int>(100, 10), Dimensions2<int>(40, 60), true);
        auto& w = manager_.widget();
        calls.clear();
        w.MouseDown(20, 30, 2, 3); // the middle button selects nothing and opens no menu
        EXPECT_EQ(
            std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("select", 0) == 0 || c.rfind("popup", 0) == 0; }),
            0)
            << testing::PrintToString(calls);
        w.MouseDown(20, 30, 1, -1);
        const std::string popup = "popup 1 " + std::to_string(20 + outer.mX) + "," + std::to_string(30 + outer.mY);
        const auto at = std::find(calls.begin(), calls.end(), popup);
        ASSERT_NE(at, calls.end()) << testing::PrintToString(calls);
        EXPECT_EQ(*std::prev(at), "select 1");
        // Ctrl+right click adds to the selection and opens no menu; a click beside every
        // rectangle clears the selection.
        calls.clear();
        w.KeyDown(static_cast<Sexy::KeyCode>(17));
        w.MouseDown(110, 20, 1, -1);
        w.KeyUp(static_cast<Sexy::KeyCode>(17));
        EXPECT_NE(std::find(calls.begin(), calls.end(), "add_to_selection 1"), calls.end());
        w.MouseDown(300, 300, 1, -1);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "clear_selection"), calls.end());
        EXPECT_EQ(
            std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("popup", 0) == 0; }),
            0);

        // A selected alias stands for the node it links to: Shift+Right moves a's holder.
        tovak::properties::Properties alias("root/alias_of_a", a.properties());
        PropertyWnd::instance().select(&alias);
        w.KeyDown(static_cast<Sexy::KeyCode>(16));
        w.KeyDown(static_cast<Sexy::KeyCode>(39));
        w.KeyUp(static_cast<Sexy::KeyCode>(39));
        w.KeyUp(static_cast<Sexy::KeyCode>(16));
        EXPECT_EQ(a.position(), Point2<int>(11, 10));
        EXPECT_EQ(b.position(), Point2<int>(100, 10));
        EXPECT_EQ(manager_.undo_count(), 1u);

        // At a press the system's live Shift and Ctrl count, not the keys seen before: with Shift
        // held (live) a left press grabs nothing; with Ctrl held (live) a right press only adds.
        Sexy::WindowDriver& driver = *app.GetWindowDriver();
        driver.key_state = [](Sexy::WindowDriver&, int key) { return key == 16 || key == 17 ? 1 : 0; };
        w.MouseDown(20, 20, 0, 1);
        w.MouseDrag(30, 20);
        w.MouseUp(30, 20, 0, 1);
        EXPECT_EQ(a.position(), Point2<int>(11, 10));
        calls.clear();
        w.MouseDown(110, 20, 1, -1);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "add_to_selection 1"), calls.end());
        driver.key_state = [](Sexy::WindowDriver&, int) { return 0; };
        w.KeyDown(static_cast<Sexy::KeyCode>(16)); // seen by the widget, but not held now: a grab
        w.MouseDown(20, 20, 0, 1);
        w.KeyUp(static_cast<Sexy::KeyCode>(16));
        w.MouseDrag(30, 20);
        w.MouseUp(30, 20, 0, 1);
        EXPECT_EQ(a.position(), Point2<int>(21, 10));
        PropertyWnd::instance().clear_selection();
        manager_.hide();
    }
}

TEST_F(VisualHolders, HoldersComingAndGoingOnAnotherThreadWhileTheSelectionIsEdited)
{
    PropertyWnd::destroy_instance();
    win32::set_library_folder(VELMORA_TEST_MODULES);
    RectanglePropertyHolder a("root/a", Point2<int>(10, 10), Dimensions2<int>(40, 40), true);
    RectanglePropertyHolder b("root/b", Point2<int>(20, 20), Dimensions2<int>(40, 40), true);
    manager_.add_listener(a, std::make_shared<PopCapVisualHoldersEventListener>());
    PropertyWnd::instance().select(a.properties());
    auto& w = manager_.widget();
    // The loading thread makes and destroys holders (here: registers and unregisters one) while the
    // designer moves the selection with the keyboard and the mouse; neither side may wait for ever.
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load()) {
            manager_.unregister_holder(b);
            manager_.register_holder(b);
        }
    });
    for (int i = 0; i < 300; ++i) {
        w.KeyDown(static_cast<Sexy::KeyCode>(16));
        w.KeyDown(static_cast<Sexy::KeyCode>(39));
        w.KeyUp(static_cast<Sexy::KeyCode>(39));
        w.KeyUp(static_cast<Sexy::KeyCode>(16));
        w.MouseMove(30, 30);
        w.MouseWheel(i % 2 ? 1 : -1);
        w.KeyChar(26);
    }
    stop.store(true);
    loader.join();
    EXPECT_EQ(a.position().y(), 10);
    PropertyWnd::instance().clear_selection();
}
