// What the toolkit expects of the framework's widgets: the shown protocol, the fader, hover
// tracking, the keys kept from the input processor, and native SDL input reaching the processor
// as Windows virtual-key codes.
#include "sexy/CommandLine.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SdlTestInput.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"

#include "tests/platform/sexy/SdlApp.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Sexy;
using Log = std::vector<std::string>;

// Writes "name.event" entries into a log held by reference, so several widgets share one ordered
// sequence. The log must outlive them, which is why tests declare it first.
class Noted : public Widget {
public:
    Noted(std::string name, Log& log) : name(std::move(name)), log(log) { Resize(0, 0, 10, 10); }
    void ShownHook() override { log.push_back(name + ".shown"); }
    void HiddenHook() override { log.push_back(name + ".hidden"); }
    void Draw(Graphics*) override { log.push_back(name + ".draw"); }
    std::string name;
    Log& log;
};

// Keeps the calls that the tests check and ignores the others, so an empty list means that no such
// call arrived.
class RecordingProcessor : public InputProcessorBase {
public:
    void MouseMove(int, int) override {}
    void MouseDown(int x, int y, int clicks) override { downs.push_back({x, y, clicks}); }
    void MouseUp(int, int, int) override {}
    void MouseWheel(int) override {}
    void MouseHover(int x, int y) override { hovers.push_back({x, y, 0}); }
    void RequestHoverTracking() override {}
    void TouchDown(int x, int y, int id) override { touches.push_back({x, y, id}); }
    void TouchMove(int, int, int) override {}
    void TouchUp(int, int, int) override {}
    void KeyUp(int code) override { ups.push_back(code); }
    void KeyDown(int code) override { keys.push_back(code); }
    void KeyChar(wchar_t ch) override { chars.push_back(ch); }
    // n depends on the list: the click count in downs, the touch id in touches, and 0 in hovers.
    struct Call {
        int x, y, n;
    };
    std::vector<Call> downs, hovers, touches;
    std::vector<int> keys, ups;
    std::vector<wchar_t> chars;
};

// Draws the widget normally and notes that it went through the effect.
class NotingFader : public WidgetsFaderEffect {
public:
    explicit NotingFader(Log& log) : log(log) {}
    bool is_pending() const override { return pending; }
    // Clearing pending marks the fade as done; within this class, arm() is what sets it again.
    void draw_fade(Graphics*) override
    {
        pending = false;
        log.push_back("fade");
    }
    // "through" is logged before the widget draws, so it comes just ahead of that widget's own
    // entry. The plain draw goes by way of the widget's manager, so the widget must belong to one.
    void draw_widget(Widget* w, Graphics* g) override
    {
        log.push_back("through");
        w->mWidgetManager->DrawWidgetPlain(w, g);
    }
    void arm() override { pending = true; }
    void update(float) override { ++updates; }
    Log& log;
    bool pending = false;
    int updates = 0;
};

TEST(WidgetProtocol, UpdatesAndDrawsMarkWidgetsShownAndCallTheChildrensHooks)
{
    Log log;
    WidgetManager wm(nullptr);
    Noted parent("p", log), child("c", log);
    parent.AddWidget(&child);
    wm.AddWidget(&parent);
    wm.UpdateFrame();
    EXPECT_EQ(log, (Log{"p.shown", "c.shown", "c.shown"})); // the child's own update marks it too
    log.clear();
    parent.MarkHidden();
    EXPECT_EQ(log, (Log{"p.hidden", "c.hidden"}));
    log.clear();
    parent.MarkHidden(); // the flag is clear: only the children are told
    EXPECT_EQ(log, (Log{"c.hidden"}));
    // The manager was given a plain pointer to a local declared after it, which is destroyed
    // first; removing the parent here keeps the manager from holding a dead widget.
    wm.RemoveWidget(&parent);
}

TEST(WidgetProtocol, TheFaderDrawsEverythingBeforeTheFadedWidgetThroughTheEffect)
{
    Log log;
    WidgetManager wm(nullptr);
    Noted below("below", log), popup("popup", log), above("above", log);
    wm.AddWidget(&below);
    wm.AddWidget(&popup);
    wm.AddWidget(&above);
    auto fader = std::make_shared<NotingFader>(log);
    wm.SetFader(&popup, fader);
    MemoryImage image;
    image.Create(20, 20);
    Graphics g(&image);
    // One frame update must reach the effect exactly once, before anything is drawn.
    wm.UpdateFrame();
    EXPECT_EQ(fader->updates, 1);
    log.clear();
    wm.DrawScreen(&g);
    // Drawing may also log ".shown" entries; they are dropped so that the comparison covers the
    // drawing order alone.
    Log drawn;
    for (const std::string& s : log)
        if (s.find(".shown") == std::string::npos)
            drawn.push_back(s);
    // below lies under the faded popup and is drawn through the effect; then the fade runs, and
    // popup and above are drawn plainly.
    EXPECT_EQ(drawn, (Log{"through", "below.draw", "fade", "popup.draw", "above.draw"}));

    // Letting go of the faded-over widget forgets it and keeps the effect.
    wm.RemoveWidget(&popup);
    EXPECT_EQ(wm.GetFadedWidget(), nullptr);
    EXPECT_EQ(wm.GetFaderEffect(), fader);
    log.clear();
    wm.DrawScreen(&g);
    // below and above are still drawn, but with no faded widget neither goes through the effect.
    EXPECT_EQ(std::count(log.begin(), log.end(), "through"), 0);
    wm.RemoveWidget(&below);
    wm.RemoveWidget(&above);
}

TEST(WidgetProtocol, HoverAndTheKeysKeptFromTheProcessor)
{
    WidgetManager wm(nullptr); // 10 ms ticks without an application
    auto processor = std::make_shared<RecordingProcessor>();
    wm.SetInputProcessor(processor);
    wm.MouseMove(40, 30);
    wm.RequestHover(25);
    // Two ticks make 20 ms, short of the 25 requested, so no hover is due. The next two reach 30
    // and 40 ms and must give exactly one hover between them, at the last mouse position.
    wm.UpdateFrame();
    wm.UpdateFrame();
    EXPECT_TRUE(processor->hovers.empty());
    wm.UpdateFrame();
    wm.UpdateFrame();
    ASSERT_EQ(processor->hovers.size(), 1u);
    EXPECT_EQ(processor->hovers[0].x, 40);

    // Ctrl stays down across the first tab character and the whole Tab press, and is up again
    // before the second character.
    wm.KeyDown(KEYCODE_CONTROL);
    wm.KeyChar(L'\t');
    wm.KeyDown(KEYCODE_TAB);
    wm.KeyUp(KEYCODE_TAB);
    wm.KeyUp(KEYCODE_CONTROL);
    wm.KeyChar(L'\t');
    // Two tab characters were sent, one under Ctrl and one after its release, and a single one
    // gets through. Tab's key-down arrives as well, but its key-up is kept back.
    EXPECT_EQ(processor->chars, (std::vector<wchar_t>{L'\t'}));
    EXPECT_EQ(processor->keys, (std::vector<int>{KEYCODE_CONTROL, KEYCODE_TAB}));
    EXPECT_EQ(processor->ups, (std::vector<int>{KEYCODE_CONTROL}));
}

TEST(WidgetProtocol, NativeSdlInputReachesTheProcessorAsVirtualKeyCodes)
{
    auto app = sdltest::open_sdl_app();
    auto processor = std::make_shared<RecordingProcessor>();
    // The processor must be in place before the passes below run, since they deliver the pushed
    // input to it.
    app->mWidgetManager->SetInputProcessor(processor);
    if (!PushSdlMouseButton(12, 34, 0, true))
        GTEST_SKIP() << "no SDL events here";
    ASSERT_TRUE(PushSdlFinger(0.5f, 0.25f, 7, 0));
    const int pushed = PushSdlKeyboardSweep(true);
    EXPECT_GT(pushed, 100);
    app->RunPasses(2);
    ASSERT_EQ(processor->downs.size(), 1u);
    EXPECT_EQ(processor->downs[0].n, 1);
    ASSERT_EQ(processor->touches.size(), 1u);
    EXPECT_EQ(processor->touches[0].n, 7);
    // The bound is lower than the number pushed because not every key of the sweep has to arrive
    // as a key-down.
    EXPECT_GT(processor->keys.size(), 80u);
    // SDL's own key codes go far beyond 255, for example for the arrow keys, so a code passed on
    // untranslated would fall outside this range.
    for (int code : processor->keys) {
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 255);
    }
    app->mWidgetManager->SetInputProcessor(nullptr);
}

} // namespace
