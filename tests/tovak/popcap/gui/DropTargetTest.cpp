// Dropped files routed to drop handlers by window position: who follows a drag, who gets the drop,
// the window's registration while handlers exist, and a file manager's drop arriving as SDL events.
#include "tovak/popcap/gui/DropTarget.h"
#include "sexy/CommandLine.h"
#include "sexy/SdlTestInput.h"
#include "sexy/SexyAppBase.h"
#include "tests/platform/sexy/SdlApp.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

using Log = std::vector<std::string>;

class Handler : public DropHandler {
public:
    Handler(std::string name, Log& log, Point2<int> at, Dimensions2<int> size, bool follows = true)
        : name(std::move(name)), log(log), at(at), size(size), follows(follows)
    {}
    Point2<int> position() const override { return at; }
    Dimensions2<int> dimensions() const override { return size; }
    void on_drag_enter(const Point2<int>& p, const std::vector<std::string>& files) override
    {
        log.push_back(name + " enter " + text(p) + " " + std::to_string(files.size()));
    }
    void on_drag_over(const Point2<int>& p) override { log.push_back(name + " over " + text(p)); }
    void on_drag_leave() override { log.push_back(name + " leave"); }
    void on_drop(const Point2<int>& p, const std::vector<std::string>& files) override
    {
        std::string line = name + " drop " + text(p);
        for (const std::string& f : files)
            line += " " + f;
        log.push_back(line);
    }
    bool accepts_drag() const override { return follows; }
    static std::string text(const Point2<int>& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

    std::string name;
    Log& log;
    Point2<int> at;
    Dimensions2<int> size;
    bool follows;
};

class Files : public Sexy::DropData {
public:
    explicit Files(std::vector<std::string> names, bool offered = true) : names(std::move(names)), offered(offered) {}
    bool GetFileNames(std::vector<std::string>& out) const override
    {
        out = names;
        return offered;
    }
    std::vector<std::string> names;
    bool offered;
};

class DropRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        DropManager::start();
        manager = DropManager::instance();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        DropManager::shut_down();
        EXPECT_EQ(DropManager::instance(), nullptr);
    }
    void enter(const Files& data, int x, int y) { manager->target().DragEnter(&data, 0, {x, y}, &effect); }
    void over(int x, int y) { manager->target().DragOver(0, {x, y}, &effect); }
    void drop(const Files& data, int x, int y) { manager->target().Drop(&data, 0, {x, y}, &effect); }

    DropManager* manager = nullptr;
    uint32_t effect = Sexy::kDropEffectCopy;
    Log log;
};

TEST_F(DropRouting, TheFirstRegisteredOfOverlappingHandlersGetsTheDragAndTheDrop)
{
    Handler a("a", log, {0, 0}, {100, 100});
    Handler b("b", log, {50, 50}, {100, 100});
    manager->add_handler(&a);
    manager->add_handler(&b);
    const Files files({"x.png"});
    enter(files, 60, 60);
    EXPECT_TRUE(manager->is_dragging());
    over(70, 70);
    over(120, 120); // only b's area
    over(100, 100); // the edge belongs to b alone
    drop(files, 60, 60);
    EXPECT_FALSE(manager->is_dragging());
    EXPECT_EQ(log, (Log{"a enter 60,60 1", "a over 70,70", "a leave", "b enter 120,120 1", "b over 100,100",
                        "a drop 60,60 x.png"}));
}

TEST_F(DropRouting, AHandlerNotFollowingTheDragStillGetsTheDrop)
{
    Handler shy("shy", log, {0, 0}, {100, 100}, false);
    Handler eager("eager", log, {0, 0}, {100, 100});
    manager->add_handler(&shy);
    manager->add_handler(&eager);
    const Files files({"a", "b"});
    enter(files, 10, 10);
    over(20, 20);
    drop(files, 20, 20);
    EXPECT_EQ(log, (Log{"eager enter 10,10 2", "eager over 20,20", "shy drop 20,20 a b"}));

    // Leaving ends the drag without a drop; a drop outside every area reaches nobody.
    log.clear();
    enter(files, 10, 10);
    manager->target().DragLeave();
    EXPECT_FALSE(manager->is_dragging());
    enter(files, 10, 10);
    drop(files, 500, 500);
    EXPECT_EQ(log, (Log{"eager enter 10,10 2", "eager leave", "eager enter 10,10 2"}));
}

TEST_F(DropRouting, DropsOfNoFilesOrOfOtherDataAreIgnored)
{
    Handler a("a", log, {0, 0}, {100, 100});
    manager->add_handler(&a);
    const Files none({});
    enter(none, 10, 10);
    EXPECT_TRUE(manager->is_dragging());
    over(20, 20); // nothing is dragged: the handler is not entered
    drop(none, 10, 10);
    EXPECT_FALSE(manager->is_dragging());
    const Files text({"ignored"}, false);
    enter(text, 10, 10);
    EXPECT_FALSE(manager->is_dragging());
    over(20, 20);
    drop(text, 10, 10);
    EXPECT_TRUE(log.empty());

    void* out = nullptr;
    EXPECT_EQ(manager->target().QueryInterface(Sexy::InterfaceId::DropTarget, &out), Sexy::kResultOk);
    EXPECT_EQ(out, static_cast<Sexy::IDropTarget*>(&manager->target()));
    EXPECT_EQ(manager->target().QueryInterface(Sexy::InterfaceId::Other, &out), Sexy::kNoInterface);
    EXPECT_EQ(out, nullptr);
}

TEST_F(DropRouting, RemovingTheFollowingHandlerForgetsIt)
{
    Handler a("a", log, {0, 0}, {100, 100});
    Handler b("b", log, {0, 0}, {100, 100});
    manager->add_handler(&a);
    manager->add_handler(&b);
    const Files files({"f"});
    enter(files, 5, 5);
    manager->remove_handler(&a);
    over(6, 6);
    EXPECT_EQ(log, (Log{"a enter 5,5 1", "b enter 6,6 1"}));
}

// A handler that shuts the manager down from one of its callbacks ("enter", "over", "leave", "drop").
class Quitter : public Handler {
public:
    Quitter(std::string when, Log& log, Point2<int> at, Dimensions2<int> size)
        : Handler("q", log, at, size), when(std::move(when))
    {}
    void on_drag_enter(const Point2<int>& p, const std::vector<std::string>& files) override
    {
        Handler::on_drag_enter(p, files);
        quit_if("enter");
    }
    void on_drag_over(const Point2<int>& p) override
    {
        Handler::on_drag_over(p);
        quit_if("over");
    }
    void on_drag_leave() override
    {
        Handler::on_drag_leave();
        quit_if("leave");
    }
    void on_drop(const Point2<int>& p, const std::vector<std::string>& files) override
    {
        Handler::on_drop(p, files);
        quit_if("drop");
    }
    void quit_if(const char* now)
    {
        if (when == now)
            DropManager::shut_down();
    }
    std::string when;
};

TEST_F(DropRouting, AHandlerMayShutTheManagerDownFromItsCallbacks)
{
    const struct {
        const char* when;
        Log expected; // once shut down, no other handler hears of the drag
    } cases[] = {{"enter", {"q enter 10,10 1"}},
                 {"over", {"q enter 10,10 1", "q over 20,20"}},
                 {"leave", {"q enter 10,10 1", "q leave"}},
                 {"drop", {"q enter 10,10 1", "q over 20,20", "q drop 20,20 f"}}};
    const Files files({"f"});
    for (const auto& c : cases) {
        DropManager::start();
        manager = DropManager::instance();
        Quitter quitter(c.when, log, {0, 0}, {100, 100});
        Handler other("other", log, {100, 0}, {100, 100});
        manager->add_handler(&quitter);
        manager->add_handler(&other);
        enter(files, 10, 10);
        if (DropManager::instance())
            over(std::string(c.when) == "leave" ? 150 : 20, 20);
        if (DropManager::instance())
            drop(files, 20, 20);
        EXPECT_EQ(DropManager::instance(), nullptr) << c.when;
        EXPECT_EQ(log, c.expected) << c.when;
        log.clear();
    }
}

TEST(DropWindow, AFileManagersDropReachesTheHandlerUnderThePointer)
{
    auto app = sdltest::open_sdl_app();
    if (!Sexy::PushSdlMouseMotion(150, 120))
        GTEST_SKIP() << "no SDL events here";
    DropManager::start();
    Log log;
    Handler left("left", log, {0, 0}, {100, 240});
    Handler right("right", log, {100, 0}, {220, 240});
    DropManager& manager = *DropManager::instance();
    manager.add_handler(&left);
    EXPECT_TRUE(manager.is_registered());
    EXPECT_EQ(Sexy::GetRegisteredDropTarget(app->mHWnd), &manager.target());
    EXPECT_TRUE(Sexy::AcceptsDroppedFiles(app->mHWnd));
    manager.add_handler(&right);

    ASSERT_TRUE(Sexy::PushSdlDrop({"/home/me/level 1.xml", "/home/me/b.png"}));
    app->RunPasses(2);
    EXPECT_EQ(log, (Log{"right enter 150,120 2", "right over 150,120",
                        "right drop 150,120 /home/me/level 1.xml /home/me/b.png"}));
    EXPECT_FALSE(manager.is_dragging());

    log.clear();
    ASSERT_TRUE(Sexy::PushSdlDrop({}));
    app->RunPasses(2);
    EXPECT_EQ(log, Log{});

    // The last handler gone, the window takes no files; a new one registers it again.
    manager.remove_handler(&left);
    manager.remove_handler(&right);
    EXPECT_FALSE(manager.is_registered());
    EXPECT_EQ(Sexy::GetRegisteredDropTarget(app->mHWnd), nullptr);
    EXPECT_FALSE(Sexy::AcceptsDroppedFiles(app->mHWnd));
    ASSERT_TRUE(Sexy::PushSdlDrop({"/tmp/late.png"}));
    app->RunPasses(2);
    EXPECT_TRUE(log.empty());
    manager.add_handler(&left);
    EXPECT_EQ(Sexy::GetRegisteredDropTarget(app->mHWnd), &manager.target());

    DropManager::shut_down();
    EXPECT_EQ(Sexy::GetRegisteredDropTarget(app->mHWnd), nullptr);
    DropManager::shut_down(); // again: nothing
}

} // namespace
