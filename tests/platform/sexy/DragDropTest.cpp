// Files dropped on the window: the registration of a window's drop target, and SDL's drop events
// reaching that target as enter, over and drop at the pointer.
#include "sexy/DragDrop.h"
#include "sexy/CommandLine.h"
#include "sexy/SdlTestInput.h"
#include "sexy/SexyAppBase.h"
#include "tests/platform/sexy/SdlApp.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Sexy;

namespace {

// Turns each call into one line of text in order of arrival, so a test can compare a whole enter,
// over and drop exchange with a single vector. Coordinates come first in each line, then whatever
// the call carried.
class RecordingTarget : public IDropTarget {
public:
    HResult QueryInterface(InterfaceId, void**) override { return kNoInterface; }
    // Instances live on a test's stack, so no count is kept and Release never deletes; the scope
    // ends the object.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 0; }
    HResult DragEnter(const DropData* data, uint32_t, const Point& p, uint32_t*) override
    {
        std::vector<std::string> names;
        data->GetFileNames(names);
        // A name goes in unquoted, blanks included, and an empty drop leaves just "enter 40,30".
        std::string line = "enter " + std::to_string(p.mX) + "," + std::to_string(p.mY);
        for (const std::string& n : names)
            line += " " + n;
        log.push_back(line);
        return kResultOk;
    }
    HResult DragOver(uint32_t, const Point& p, uint32_t*) override
    {
        log.push_back("over " + std::to_string(p.mX) + "," + std::to_string(p.mY));
        return kResultOk;
    }
    HResult DragLeave() override
    {
        log.push_back("leave");
        return kResultOk;
    }
    HResult Drop(const DropData* data, uint32_t, const Point& p, uint32_t*) override
    {
        std::vector<std::string> names;
        data->GetFileNames(names);
        // The names were already written on enter, so the number of them is enough here.
        log.push_back("drop " + std::to_string(p.mX) + "," + std::to_string(p.mY) + " " + std::to_string(names.size()));
        return kResultOk;
    }
    std::vector<std::string> log;
};

TEST(DragDrop, OneTargetPerWindowUntilRevoked)
{
    int window = 0;
    RecordingTarget a, b;
    EXPECT_EQ(RegisterDragDrop(nullptr, &a), kInvalidWindow);
    EXPECT_EQ(RevokeDragDrop(&window), kNotRegistered);
    EXPECT_EQ(RegisterDragDrop(&window, &a), kResultOk);
    // The refusal must leave the first target in place, which the next line checks.
    EXPECT_EQ(RegisterDragDrop(&window, &b), kAlreadyRegistered);
    EXPECT_EQ(GetRegisteredDropTarget(&window), &a);
    DragAcceptFiles(&window, true);
    EXPECT_TRUE(AcceptsDroppedFiles(&window));
    EXPECT_EQ(RevokeDragDrop(&window), kResultOk);
    EXPECT_EQ(GetRegisteredDropTarget(&window), nullptr);
    DeliverFileDrop(&window, {"a"}, Point(1, 2)); // nobody to tell
    EXPECT_TRUE(a.log.empty());
    DragAcceptFiles(&window, false);
    EXPECT_FALSE(AcceptsDroppedFiles(&window));
}

TEST(DragDrop, SdlDropEventsReachTheWindowsTargetAtThePointer)
{
    auto app = sdltest::open_sdl_app();
    // Sent before the drop because PushSdlDrop takes no position: the 40,30 in the expected lines
    // comes from this motion.
    if (!PushSdlMouseMotion(40, 30))
        GTEST_SKIP() << "no SDL events here";
    RecordingTarget target;
    ASSERT_EQ(RegisterDragDrop(app->mHWnd, &target), kResultOk);
    ASSERT_TRUE(PushSdlDrop({"/home/me/a b.png", "/tmp/c.txt"}));
    // Pushing puts the events in SDL's queue; the target hears of them while the application runs
    // its passes.
    app->RunPasses(2);
    EXPECT_EQ(target.log,
              (std::vector<std::string>{"enter 40,30 /home/me/a b.png /tmp/c.txt", "over 40,30", "drop 40,30 2"}));

    // A drop of no files still runs the protocol; the target ignores it (below, in the toolkit).
    target.log.clear();
    ASSERT_TRUE(PushSdlDrop({}));
    app->RunPasses(2);
    EXPECT_EQ(target.log, (std::vector<std::string>{"enter 40,30", "over 40,30", "drop 40,30 0"}));
    // The target is declared after the application and so dies before it; revoking here keeps the
    // window from holding a pointer to a dead object.
    EXPECT_EQ(RevokeDragDrop(app->mHWnd), kResultOk);
}

} // namespace
