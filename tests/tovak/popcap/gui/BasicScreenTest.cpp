// Basic screens over the framework: root-control flags, the keys and clicks nobody handled,
// resource loading behind a loading screen, and the show and hide effects.
#include "GuiFixture.h"

#include "tovak/Exception.h"
#include "tovak/popcap/gui/GrmLoadingScreen.h"
#include "tovak/popcap/gui/ScreenEffect.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;
using namespace guitest;

namespace {

// Runs screens in a screen system with its widgets and checks, update by update, their root flags,
// unhandled input, show and hide effects, loading and tooltips. Pushes and closes are requests
// that the system carries out in a later update, so the tests update between asking and checking.
// Logging screens note what they are told, while scripted effects and hosts stand in for
// animation, clocks and loading, which keeps the number of updates predictable. This pair holds
// the flags a root widget adds and removes, compared as one value.
struct Flags {
    int add, remove;
    bool operator==(const Flags&) const = default;
};
Flags flags_of(BasicScreen& s)
{
    return {s.control().widget()->mWidgetFlagsMod.mAddFlags, s.control().widget()->mWidgetFlagsMod.mRemoveFlags};
}

TEST(BasicScreen, RootFlagsFollowTheScreensState)
{
    Log log;
    Gui gui;
    auto a = std::make_shared<LoggingScreen>("A", log), b = std::make_shared<LoggingScreen>("B", log);
    // A screen that is not in the system takes all six low bits away (63); on top it adds them
    // all.
    EXPECT_EQ(flags_of(*a), (Flags{0, 63}));
    gui.system.push(a);
    gui.system.update();
    EXPECT_EQ(flags_of(*a), (Flags{63, 0}));
    EXPECT_TRUE(gui.widgets.HasWidget(a->control().widget()));
    EXPECT_TRUE(a->control().is_shown()); // no groups: shown in the refresh that entered it
    gui.system.push_popup(b);
    gui.system.update();
    // Under a popup the screen keeps 15 of the 63: the bits worth 16 and 32 go while the screen
    // stays in place. A full screen on top, as C below, takes away all six again.
    EXPECT_EQ(flags_of(*a), (Flags{15, 0}));
    gui.system.push(std::make_shared<LoggingScreen>("C", log));
    gui.system.update();
    EXPECT_EQ(flags_of(*a), (Flags{0, 63}));
    // Two pops before one update remove C and then the popup B, which brings A back to the top.
    gui.system.pop_top();
    gui.system.pop_top();
    gui.system.update();
    EXPECT_EQ(flags_of(*a), (Flags{63, 0}));
    EXPECT_FALSE(gui.widgets.HasWidget(b->control().widget()));
}

TEST(BasicScreen, UnhandledKeysAndClicksReachTheTopScreen)
{
    // Two lists keep what the screens hear apart from what the button hears.
    Log log, order;
    Gui gui;
    auto a = std::make_shared<LoggingScreen>("A", log);
    a->control().set_dimensions({100, 100});
    Probe button("button", order);
    button.handles = false;
    a->control().add_child(&button);
    gui.system.push(a);
    gui.system.update();
    // Drops the notes made while the screen was entering, so that the input alone is compared.
    log.clear();
    // Key 27 is Escape, which the screen reports by a call of its own.
    gui.input().KeyDown(27);
    gui.input().MouseDown(5, 5, 1);
    EXPECT_EQ(log, (Log{"A.escape", "A.unhandled_click"}));

    button.handles = true; // a control in front takes them
    log.clear();
    gui.input().KeyDown(27);
    gui.input().MouseDown(5, 5, 1);
    EXPECT_TRUE(log.empty());

    // A popup that takes input handles every event; the screen below hears nothing.
    button.handles = false;
    auto b = std::make_shared<LoggingScreen>("B", log);
    gui.system.push_popup(b);
    gui.system.update();
    log.clear();
    order.clear();
    // Sent straight to the system, so the event can be looked at afterwards.
    SelectPressEvent press(gui.input().input(), false, -1);
    gui.system.dispatch_event(press);
    // The mark is the address of the control that took the event, here the popup's root. The
    // button in A receives nothing, as the empty list below shows.
    EXPECT_EQ(press.handled(), reinterpret_cast<uintptr_t>(&b->control()));
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(log, (Log{"B.unhandled_click"}));
}

TEST(BasicScreen, MissingRootControlRaises)
{
    class Bare : public BasicScreen {
    public:
        // Opens the inherited set_control to the test, which needs a screen without a root.
        void drop() { set_control(nullptr); }
    } bare;
    bare.drop();
    try {
        bare.control();
        FAIL();
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "There is no control installed.");
    }
}

// An effect that runs for a number of frames.
class Frames : public ScreenEffect {
public:
    Frames(BasicScreen* s, int frames) : ScreenEffect(s), left(frames) {}
    void start() override { ++starts; }
    void stop() override { ++stops; }
    // The effect ends by counting down, so its length is a number of updates, independent of the
    // time passed in.
    bool is_running() const override { return left > 0; }
    void update(float) override { --left; }
    int left, starts = 0, stops = 0;
};

class Effected : public LoggingScreen {
public:
    using LoggingScreen::LoggingScreen;
    // A null pointer means no effect. The screen keeps ownership, which lets a test read the
    // counters after the effect has ended.
    ScreenEffect* make_show_effect() override { return show.get(); }
    ScreenEffect* make_hide_effect() override { return hide.get(); }
    void on_show_effect_done() override { note("show_done"); }
    void on_hide_effect_done() override { note("hide_done"); }
    std::unique_ptr<Frames> show, hide;
};

TEST(BasicScreen, ShowEffectHidesTheRootUntilItEnds)
{
    Log log;
    Gui gui;
    auto a = std::make_shared<Effected>("A", log);
    // The effect needs the screen's pointer, so it is made after the screen and before the push.
    a->show = std::make_unique<Frames>(a.get(), 2);
    gui.system.push(a);
    gui.system.update();
    // The root stays hidden and a separate layer carries the effect, so the screen does not appear
    // at full before its effect has run.
    EXPECT_FALSE(a->control().is_visible());
    EXPECT_TRUE(gui.widgets.HasWidget(a->effect_layer().widget()));
    // Two frames use up the effect and a third follows; stop and the done call are still counted
    // once.
    for (int i = 0; i < 3; ++i) {
        gui.widgets.UpdateFrame(); // the layer updates the effect
        gui.system.update();
    }
    EXPECT_TRUE(a->control().is_visible());
    EXPECT_FALSE(gui.widgets.HasWidget(a->effect_layer().widget()));
    EXPECT_EQ(a->show->stops, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.show_done"), 1);
}

TEST(BasicScreen, TheHideEffectsEndClosesTheScreenThatStartedIt)
{
    Log log;
    Gui gui;
    auto a = std::make_shared<Effected>("A", log);
    a->hide = std::make_unique<Frames>(a.get(), 1);
    auto b = std::make_shared<LoggingScreen>("B", log);
    gui.system.push(a);
    gui.system.update();
    a->close_with_effect(true);
    gui.system.push_popup(b); // lies on top when the effect ends
    gui.system.update();
    gui.widgets.UpdateFrame();
    gui.system.update();
    // A is told that its effect has ended even though B lies above it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.hide_done"), 1);
    EXPECT_EQ(gui.system.top(), b); // the popup is not popped in A's place
    EXPECT_EQ(gui.system.screens().size(), 2u);
    b->close();
    gui.system.update(); // A is on top again and closes
    // The first update removes B; with A on top again, its remembered wish to close can be carried
    // out.
    gui.system.update();
    EXPECT_TRUE(gui.system.is_empty());
}

// Screens with groups wait behind a loading screen.
class Grouped : public LoggingScreen {
public:
    using LoggingScreen::LoggingScreen;
    // Naming a group is what makes the screen wait behind a loading screen.
    void collect_resource_groups(std::set<std::string>& groups) override { groups.insert("level"); }
    void on_resources_ready() override
    {
        note("ready");
        LoggingScreen::on_resources_ready();
    }
};

// Scripts the loading: frames of 100 ms, a progress that is complete from the start, and an
// estimate a test can change. With has_work false there is nothing to load.
struct LoadingHost : GuiHost {
    uint64_t frame_time_ms() const override { return 100; }
    bool start_loading(int64_t& estimate_ms, int& count) override
    {
        estimate_ms = estimate;
        count = 1;
        return has_work;
    }
    float loading_progress() const override { return 1.0f; }
    void queue_resource_group(const std::string& name) override { queued.push_back(name); }
    void set_loading_mode(bool on) override { loading_mode = on; }
    // Adds the time up instead of waiting, so the test runs at full speed and can check the total.
    void sleep_ms(int ms) override { slept += ms; }
    bool has_work = true;
    int64_t estimate = 3000;
    bool loading_mode = false;
    int slept = 0;
    std::vector<std::string> queued;
};

// Installs a host for one test. It is declared after the host and before the Gui, so the Gui is
// destroyed while the host is still installed, and the host is uninstalled before it dies.
struct HostScope {
    explicit HostScope(GuiHost* h) { GuiHost::install(h); }
    ~HostScope() { GuiHost::install(nullptr); }
};

TEST(LoadingScreen, TheBarRunsTowardTheProgressAndCallsBackOnce)
{
    LoadingHost host;
    HostScope scope(&host);
    Gui gui;
    auto loading = std::make_shared<GrmLoadingScreen>();
    int calls = 0, update_of_call = 0;
    loading->set_resource_groups({"level"});
    loading->set_completion_callback([&calls] { ++calls; });
    gui.system.push(loading);
    for (int i = 1; i <= 20; ++i) {
        gui.system.update();
        // Keeps the number of the first update that had a call, even if more calls came later.
        if (calls && !update_of_call)
            update_of_call = i;
    }
    // Loading reports completion at once, yet the bar takes 14 updates, so it runs at a limited
    // pace. The number depends on the 100 ms frames and the estimate of 3000; changing either in
    // the host can move it.
    EXPECT_EQ(update_of_call, 14);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gui.system.is_empty());
    EXPECT_EQ(host.queued, (std::vector<std::string>{"level"}));
    EXPECT_FALSE(host.loading_mode); // switched off when popped
    // Allows at most 10 ms of sleep for each of the 13 updates before the call, 130 ms in total.
    EXPECT_LE(host.slept, 13 * 10);
}

// Loading that ends while a popup lies on top: the pop asked for then is dropped, so the screen
// asks again each update until it is closed, and calls back only the once.
TEST(LoadingScreen, FinishingUnderAPopupClosesOnceThePopupIsGone)
{
    LoadingHost host;
    host.estimate = 0; // finishes in its first update
    HostScope scope(&host);
    Log log;
    Gui gui;
    auto loading = std::make_shared<GrmLoadingScreen>();
    int calls = 0;
    loading->set_completion_callback([&calls] { ++calls; });
    gui.system.push(loading);
    // Enters the loading screen without updating it. A full update would finish it at once, before
    // the popup could lie on top.
    gui.system.run_requests();
    auto popup = std::make_shared<LoggingScreen>("P", log);
    gui.system.push_popup(popup);
    for (int i = 0; i < 3; ++i)
        gui.system.update();
    EXPECT_EQ(calls, 1);
    // Both screens are still there: the finished loading screen must not pop the popup in its own
    // place.
    ASSERT_EQ(gui.system.screens().size(), 2u);
    EXPECT_EQ(gui.system.top(), popup);

    popup->close();
    // One update takes the popup away and the next lets the loading screen close; the number of
    // calls stays at 1.
    gui.system.update();
    gui.system.update();
    EXPECT_TRUE(gui.system.is_empty());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.loading_mode);
}

TEST(LoadingScreen, AnEstimateOfZeroFinishesInTheFirstUpdate)
{
    LoadingHost host;
    host.estimate = 0;
    HostScope scope(&host);
    Gui gui;
    auto loading = std::make_shared<GrmLoadingScreen>();
    int calls = 0;
    loading->set_completion_callback([&calls] { ++calls; });
    gui.system.push(loading);
    gui.system.update();
    EXPECT_EQ(calls, 1);
    // The test's own pointer keeps the screen alive after it has closed, so its progress can still
    // be read; it shows 1, not the result of a division by zero.
    EXPECT_FLOAT_EQ(loading->progress(), 1.0f);
}

TEST(LoadingScreen, NothingToLoadClosesOnEntryAndTheWaitingScreenShows)
{
    LoadingHost host;
    host.has_work = false;
    HostScope scope(&host);
    Log log;
    Gui gui;
    auto a = std::make_shared<Grouped>("A", log);
    gui.system.push(a);
    gui.system.update();
    // The loading screen comes and goes within a single update, and the waiting screen is told
    // once that it can go on.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.ready"), 1);
    EXPECT_EQ(gui.system.top(), a);
    EXPECT_TRUE(a->control().is_shown());
}

class Tip : public Tooltip {
public:
    Tip() { set_dimensions({100, 20}); }
    void on_closed() override { ++closed; }
    // Tells a tip that was put away from one that was merely shown again at another place.
    int closed = 0;
};

TEST(ScreenSystem, TooltipsShowUnderARestingCursorAndStayInTheWindow)
{
    Log log;
    Gui gui; // the default host: 800 x 600
    auto a = std::make_shared<LoggingScreen>("A", log);
    a->control().set_dimensions({800, 600});
    Control owner;
    owner.set_dimensions({800, 100});
    a->control().add_child(&owner);
    auto tip = std::make_shared<Tip>();
    owner.set_tooltip(tip);
    gui.system.push(a);
    gui.system.update();

    // The owner covers y 0 to 99, so a cursor at y 50 rests on it.
    gui.system.on_cursor_hover(10, 50);
    EXPECT_EQ(gui.widgets.mPopupCommandWidget, tip->widget());
    EXPECT_EQ(tip->position(), (tovak::math::Point2<int>(0, 32)));
    gui.system.on_cursor_hover(795, 50);
    // The tip is 100 wide in a window of 800, so 700 is the furthest right it can stand; near the
    // left edge it stops at 0.
    EXPECT_EQ(tip->position().x(), 700);
    EXPECT_EQ(tip->closed, 0); // replaced, not closed

    // y 300 lies outside the owner, so the tip is closed and the widget manager must no longer
    // point to it.
    gui.system.on_cursor_moved(300, 300);
    EXPECT_EQ(tip->closed, 1);
    EXPECT_EQ(gui.widgets.mPopupCommandWidget, nullptr);
}

} // namespace
