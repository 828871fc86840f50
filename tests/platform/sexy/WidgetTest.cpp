#include "sexy/Widget.h"
#include "sexy/Graphics.h"
#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "support/AllocationWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Sexy;

// Records what reaches it; draws a fill of its colour over its rectangle.
struct Probe : Widget {
    Probe(std::vector<std::string>& log, std::string name, uint32_t color = 0)
        : log(log), name(std::move(name)), color(color)
    {}
    void Update() override { log.push_back(name + ".update"); }
    void Draw(Graphics* g) override
    {
        if (!color)
            return;
        g->SetColor(Color::FromInt(color));
        g->FillRect(-100, -100, 1000, 1000); // the widget's clip keeps it inside
    }
    void MouseEnter() override { log.push_back(name + ".enter"); }
    void MouseLeave() override { log.push_back(name + ".leave"); }
    void MouseMove(int x, int y) override { log.push_back(name + ".move " + pos(x, y)); }
    void MouseDrag(int x, int y) override { log.push_back(name + ".drag " + pos(x, y)); }
    void MouseDown(int x, int y, int b, int n) override
    {
        log.push_back(name + ".down " + pos(x, y) + " b" + std::to_string(b) + " n" + std::to_string(n));
    }
    void MouseUp(int x, int y, int b, int n) override
    {
        log.push_back(name + ".up " + pos(x, y) + " b" + std::to_string(b) + " n" + std::to_string(n));
    }
    void MouseWheel(int d) override { log.push_back(name + ".wheel " + std::to_string(d)); }
    void KeyDown(KeyCode k) override { log.push_back(name + ".keydown " + std::to_string(k)); }
    void KeyUp(KeyCode k) override { log.push_back(name + ".keyup " + std::to_string(k)); }
    void KeyChar(wchar_t c) override { log.push_back(name + ".char " + std::to_string(c)); }
    void GotFocus() override { log.push_back(name + ".focus"); }
    void LostFocus() override { log.push_back(name + ".blur"); }
    static std::string pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    std::vector<std::string>& log;
    std::string name;
    uint32_t color;
};

struct Recorder : InputProcessorBase {
    explicit Recorder(std::vector<std::string>& log) : log(log) {}
    void MouseMove(int x, int y) override { log.push_back("ip.move " + Probe::pos(x, y)); }
    void MouseDown(int x, int y, int c) override
    {
        log.push_back("ip.down " + Probe::pos(x, y) + " " + std::to_string(c));
    }
    void MouseUp(int x, int y, int c) override { log.push_back("ip.up " + Probe::pos(x, y) + " " + std::to_string(c)); }
    void MouseWheel(int a) override { log.push_back("ip.wheel " + std::to_string(a)); }
    void MouseHover(int, int) override {}
    void RequestHoverTracking() override {}
    void TouchDown(int, int, int) override {}
    void TouchMove(int, int, int) override {}
    void TouchUp(int, int, int) override {}
    void KeyUp(int k) override { log.push_back("ip.keyup " + std::to_string(k)); }
    void KeyDown(int k) override { log.push_back("ip.keydown " + std::to_string(k)); }
    void KeyChar(wchar_t c) override { log.push_back("ip.char " + std::to_string(c)); }
    std::vector<std::string>& log;
};

constexpr int kAll = 63;

// A manager of 100 x 100 with a screen root (all flags added, like an active screen) holding two
// overlapping children; b lies above a.
struct Tree : ::testing::Test {
    Tree() : wm(nullptr), root(log, "root"), a(log, "a", 0xFFFF0000u), b(log, "b", 0xFF00FF00u)
    {
        wm.Resize(Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
        root.Resize(10, 10, 80, 80);
        root.mWidgetFlagsMod.mAddFlags = kAll;
        a.Resize(0, 0, 40, 40);
        b.Resize(20, 20, 40, 40);
        wm.AddWidget(&root);
        root.AddWidget(&a);
        root.AddWidget(&b);
        wm.SetInputProcessor(std::make_shared<Recorder>(log));
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
    WidgetManager wm;
    Probe root, a, b;
};

using Log = std::vector<std::string>;

TEST_F(Tree, DrawsInListOrderClippedToEachWidget)
{
    MemoryImage screen(100, 100);
    Graphics g(&screen);
    wm.DrawScreen(&g);
    auto at = [&](int x, int y) { return screen.GetBits()[y * 100 + x]; };
    EXPECT_EQ(at(5, 5), 0u);            // outside the root
    EXPECT_EQ(at(15, 15), 0xFFFF0000u); // a only
    EXPECT_EQ(at(35, 35), 0xFF00FF00u); // b over a
    EXPECT_EQ(at(65, 65), 0xFF00FF00u); // b only
    EXPECT_EQ(at(75, 75), 0u);          // past b
    EXPECT_EQ(g.mTransX, 0);            // the graphics comes back unchanged
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));

    // Hidden widgets and widgets whose flags lose drawing are not drawn; a child inherits the loss.
    b.SetVisible(false);
    root.mWidgetFlagsMod = FlagsMod{0, WIDGETFLAGS_DRAW};
    std::fill(screen.GetBits(), screen.GetBits() + 10000, 0u);
    wm.DrawScreen(&g);
    EXPECT_EQ(at(15, 15), 0u);
    EXPECT_EQ(at(65, 65), 0u);
}

// Every frame draws through a fresh graphics, whose state the walk saves at every level: a steady
// frame of a tree six widgets deep takes no memory.
TEST_F(Tree, ASteadyFrameOfADeepTreeAllocatesNothing)
{
    std::vector<std::unique_ptr<Probe>> chain;
    Widget* parent = &a;
    for (int i = 0; i < 4; ++i) {
        chain.push_back(std::make_unique<Probe>(log, "c" + std::to_string(i), 0xFF000000u | (0x10u * uint32_t(i + 1))));
        chain.back()->Resize(2, 2, 30 - 2 * i, 30 - 2 * i);
        parent->AddWidget(chain.back().get());
        parent = chain.back().get();
    }
    MemoryImage screen(100, 100);
    {
        Graphics g(&screen);
        wm.DrawScreen(&g);
    }
    testsupport::AllocationWatch watch;
    {
        Graphics g(&screen);
        wm.DrawScreen(&g);
    }
    EXPECT_EQ(watch.largest_request(), 0u);
    EXPECT_EQ(screen.GetBits()[22 * 100 + 22], 0xFF000040u); // the deepest widget was drawn
    for (auto& w : chain)
        w->mParent->RemoveWidget(w.get());
}

TEST_F(Tree, UpdatesFollowFlagsNotVisibilityAndSurviveRemovalDuringTheWalk)
{
    root.mVisible = false; // an invisible widget (the application's dummy widget) is still updated
    wm.UpdateFrame();
    EXPECT_EQ(take(), (Log{"root.update", "a.update", "b.update"}));

    // a takes b out while the walk is at a: b is not visited, nothing breaks.
    struct Remover : Probe {
        using Probe::Probe;
        void Update() override
        {
            Probe::Update();
            if (victim)
                victim->mParent->RemoveWidget(victim);
        }
        Widget* victim = nullptr;
    } r(log, "r");
    root.RemoveWidget(&a);
    root.RemoveWidget(&b);
    root.AddWidget(&r);
    root.AddWidget(&b);
    r.victim = &b;
    wm.UpdateFrame();
    EXPECT_EQ(take(), (Log{"root.update", "r.update"}));
    EXPECT_EQ(b.mParent, nullptr);

    root.mWidgetFlagsMod = FlagsMod{0, WIDGETFLAGS_UPDATE};
    wm.UpdateFrame();
    EXPECT_TRUE(take().empty());
}

TEST_F(Tree, MouseGoesToTheTopmostWidgetAndIsHeldByThePressedOne)
{
    wm.MouseMove(35, 35); // root coords (25,25): a at (25,25), b at (5,5); b is on top
    EXPECT_EQ(take(), (Log{"b.enter", "b.move 5,5", "ip.move 35,35"}));
    wm.MouseMove(15, 15);
    EXPECT_EQ(take(), (Log{"b.leave", "a.enter", "a.move 5,5", "ip.move 15,15"}));

    wm.MouseDown(15, 15, 1);
    EXPECT_EQ(take(), (Log{"a.focus", "a.down 5,5 b0 n1", "ip.down 15,15 1"}));
    wm.MouseMove(95, 95); // dragging out of a and the root: a keeps the mouse
    EXPECT_EQ(take(), (Log{"a.leave", "a.drag 85,85", "ip.move 95,95"}));
    wm.MouseUp(95, 95, 1);
    EXPECT_EQ(take(), (Log{"a.up 85,85 b0 n1", "ip.up 95,95 1"}));

    // Click counts: the widget gets (button, count); the processor the framework's count.
    wm.MouseMove(15, 15);
    take();
    struct Case {
        int count;
        const char* widget;
        const char* release;
    } cases[] = {
        {2, "a.down 5,5 b0 n2", "a.up 5,5 b0 n2"},
        {-1, "a.down 5,5 b1 n1", "a.up 5,5 b1 n1"},
        {-2, "a.down 5,5 b1 n2", "a.up 5,5 b1 n2"},
        {3, "a.down 5,5 b2 n1", "a.up 5,5 b2 n1"},
    };
    for (const Case& c : cases) {
        wm.MouseDown(15, 15, c.count);
        wm.MouseUp(15, 15, c.count);
        int release = c.count > 0 ? (c.count == 3 ? 3 : 1) : -1;
        EXPECT_EQ(take(), (Log{c.widget, "ip.down 15,15 " + std::to_string(c.count), c.release,
                               "ip.up 15,15 " + std::to_string(release)}))
            << c.count;
    }
    wm.MouseWheel(-1);
    EXPECT_EQ(take(), (Log{"a.wheel -1", "ip.wheel -1"}));
}

TEST_F(Tree, InputFlagsDecideWhatTheMouseHits)
{
    // Without added flags (a screen whose input is off: add 15) the base flags give no mouse:
    // the press reaches only the input processor.
    root.mWidgetFlagsMod = FlagsMod{15, 0};
    wm.MouseDown(15, 15, 1);
    EXPECT_EQ(take(), (Log{"ip.down 15,15 1"}));
    wm.MouseUp(15, 15, 1);
    take();
    // A child can take the mouse back for itself.
    a.mWidgetFlagsMod.mAddFlags = WIDGETFLAGS_ALLOW_MOUSE;
    EXPECT_EQ(wm.GetWidgetAt(15, 15), &a);
    EXPECT_EQ(wm.GetWidgetAt(65, 65), nullptr);
    // Disabled and invisible widgets are never hit.
    root.mWidgetFlagsMod = FlagsMod{kAll, 0};
    a.SetDisabled(true);
    b.SetVisible(false);
    EXPECT_EQ(wm.GetWidgetAt(15, 15), &root);
}

TEST_F(Tree, KeysGoToTheFocusAndAreReleasedWhenTheWindowLosesFocus)
{
    wm.SetFocus(&b);
    wm.KeyDown(KEYCODE_CONTROL);
    wm.KeyDown(static_cast<KeyCode>('A'));
    wm.KeyChar(L'a');
    EXPECT_TRUE(wm.IsKeyDown(KEYCODE_CONTROL));
    EXPECT_EQ(take(), (Log{"b.focus", "b.keydown 17", "ip.keydown 17", "b.keydown 65", "ip.keydown 65", "b.char 97",
                           "ip.char 97"}));
    wm.LostFocus();
    EXPECT_EQ(take(), (Log{"b.keyup 17", "ip.keyup 17", "b.keyup 65", "ip.keyup 65", "b.blur"}));
    EXPECT_FALSE(wm.IsKeyDown(KEYCODE_CONTROL));
    wm.GotFocus();
    EXPECT_EQ(take(), (Log{"b.focus"}));
    wm.KeyDown(static_cast<KeyCode>(300)); // out of the table's range: ignored
    EXPECT_TRUE(take().empty());
}

TEST_F(Tree, RemovingOrDeletingAWidgetForgetsItInTheManager)
{
    {
        Probe c(log, "c");
        c.Resize(0, 0, 10, 10);
        root.AddWidget(&c);
        EXPECT_EQ(c.mWidgetManager, &wm);
        wm.MouseMove(12, 12);
        wm.MouseDown(12, 12, 1);
        ASSERT_EQ(wm.mOverWidget, &c);
        ASSERT_EQ(wm.mFocusWidget, &c);
    } // destroyed while hovered, pressed and focused
    EXPECT_EQ(wm.mOverWidget, nullptr);
    EXPECT_EQ(wm.mLastDownWidget, nullptr);
    EXPECT_EQ(wm.mFocusWidget, nullptr);
    EXPECT_EQ(root.mWidgets.size(), 2u);
    wm.MouseUp(12, 12, 1);

    wm.SetFocus(&a);
    wm.RemoveWidget(&root); // the subtree leaves the manager
    EXPECT_EQ(wm.mFocusWidget, nullptr);
    EXPECT_EQ(a.mWidgetManager, nullptr);
    EXPECT_EQ(a.mParent, &root);
}

TEST_F(Tree, PopupSlotHoldsOneWidgetOnTop)
{
    Probe p1(log, "p1"), p2(log, "p2");
    wm.SetPopupCommandWidget(&p1);
    wm.SetPopupCommandWidget(&p2);
    EXPECT_FALSE(wm.HasWidget(&p1));
    EXPECT_EQ(wm.mWidgets.back(), &p2);
    wm.RemovePopupCommandWidget();
    EXPECT_FALSE(wm.HasWidget(&p2));
    EXPECT_EQ(wm.mPopupCommandWidget, nullptr);
}

TEST(KeyCodes, SdlKeysMapIntoTheTableOrToNothing)
{
    // Every SDL key code: the characters and the scancode-based codes (bit 30).
    for (int k = 0; k < 0x110000; k += (k < 0x400 ? 1 : 0x97))
        EXPECT_TRUE(KeyCodeFromSdlKey(k) >= 0 && KeyCodeFromSdlKey(k) < KEYCODE_COUNT) << k;
    for (int s = 0; s < 512; ++s) {
        int code = KeyCodeFromSdlKey((1 << 30) | s);
        EXPECT_TRUE(code >= 0 && code < KEYCODE_COUNT) << s;
    }
    struct Case {
        int sdl;
        int vk;
    } cases[] = {
        {'a', 'A'},         {'z', 'Z'},         {'0', '0'},         {'9', '9'},         {13, 0x0D},
        {27, 0x1B},         {8, 0x08},          {9, 0x09},          {' ', 0x20},        {0x4000003A, 0x70},
        {0x40000042, 0x78}, {0x40000045, 0x7B}, {0x40000057, 0x6B}, {0x40000056, 0x6D}, {0x400000E0, 0x11},
        {0x400000E4, 0x11}, {0x400000E1, 0x10}, {0x400000E2, 0x12}, {0x40000050, 0x25}, {0x4000004A, 0x24},
        {0x40000062, 0x60}, {0x40000059, 0x61}, {0x7F, 0x2E},       {0x444, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromSdlKey(c.sdl), c.vk) << std::hex << c.sdl;
}

} // namespace
