// Controls: geometry hooks, hit tests, visibility effects, the tree and liveness tokens.
#include "tovak/popcap/gui/Control.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/ControlVisibilityChangeEffect.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// Counts hook calls, so that a test can tell a setter that changed something from one that found
// nothing to do. Only on_shown passes the call on to Control; the other overrides replace the base
// hook.
class Recorder : public Control {
public:
    using Control::Control;
    void on_resizing(Dimensions2<int>& d) override
    {
        // Keeps the size as the hook receives it, which shows that clamping comes first: a request
        // for (-5, 10) arrives here as (0, 10).
        asked = d;
        ++resizing;
    }
    void on_resized() override { ++resized; }
    void on_moving(Point2<int>& p) override
    {
        ++moving;
        // Writing the current position back through the reference cancels the move, so on_moving
        // is counted but on_moved is not.
        if (snap_back)
            p = position();
    }
    void on_moved() override { ++moved; }
    void on_visibility_changed() override { ++visibility_changes; }
    void on_enabled_changed() override { ++enabled_changes; }
    void on_detached() override { ++detached; }
    void on_shown() override
    {
        ++shown;
        Control::on_shown();
    }
    // A clamped size is never negative, so this start value means that the hook has not run.
    Dimensions2<int> asked{-1, -1};
    int resizing = 0, resized = 0, moving = 0, moved = 0, visibility_changes = 0, enabled_changes = 0, detached = 0,
        shown = 0;
    bool snap_back = false;
};

// A fade that is done after `length` seconds of updates.
class Fade : public ControlVisibilityChangeEffect {
public:
    void update(float s) override { time += s; }
    bool is_done() const override { return time >= length; }
    void prepare(bool showing_next) override
    {
        (void)showing_next;
        // One Fade object serves several runs in a row; without the reset, time from an earlier
        // run would count towards the next.
        time = 0;
        ++prepared;
    }
    void on_finished() override { ++finished; }
    float time = 0, length = 0.05f;
    int prepared = 0, finished = 0;
};

TEST(Control, SizesAreClampedAndUnchangedValuesCallNoHook)
{
    Recorder c;
    c.set_dimensions({-5, 10});
    EXPECT_EQ(c.asked, Dimensions2<int>(0, 10));
    EXPECT_EQ(c.dimensions(), Dimensions2<int>(0, 10));
    // Equal to the clamped size already stored, so both counters stay at 1.
    c.set_dimensions({0, 10});
    EXPECT_EQ(c.resizing, 1);
    EXPECT_EQ(c.resized, 1);

    c.set_position({0, 0});
    EXPECT_EQ(c.moving, 0);
    c.snap_back = true;
    c.set_position({3, 4});
    EXPECT_EQ(c.moving, 1);
    EXPECT_EQ(c.moved, 0);
    EXPECT_EQ(c.position(), Point2<int>(0, 0));
}

TEST(Control, HitTestsAreHalfOpenAndClimbToTheParent)
{
    Control parent;
    parent.set_dimensions({25, 25});
    Control child;
    parent.add_child(&child);
    child.set_position({10, 10});
    child.set_dimensions({20, 20});
    EXPECT_TRUE(child.hit_test({15, 15}));
    EXPECT_FALSE(child.hit_test({29, 15})); // inside the child, outside the parent
    EXPECT_FALSE(child.hit_test({30, 15})); // the right edge

    // A mask smaller than the control: outside it nothing is hit; transparent pixels are not.
    Sexy::MemoryImage mask;
    mask.Create(4, 4);
    // Only pixel (0, 0) is opaque. The others are white with zero alpha, so a hit must depend on
    // alpha and not on colour.
    for (int i = 0; i < 16; ++i)
        mask.GetBits()[i] = i == 0 ? 0xFF000000u : 0x00FFFFFFu;
    child.set_input_mask(&mask);
    // The child's position is subtracted before the mask is read: (10, 10) reads pixel (0, 0),
    // (11, 10) reads the transparent (1, 0), and (15, 15) gives (5, 5), beyond the 4 by 4 mask.
    EXPECT_TRUE(child.hit_test({10, 10}));
    EXPECT_FALSE(child.hit_test({11, 10}));
    EXPECT_FALSE(child.hit_test({15, 15}));
}

TEST(Control, HidingThroughAFadeKeepsTheWidgetUntilTheEffectIsDone)
{
    Recorder c;
    auto fade = std::make_shared<Fade>();
    c.set_visibility_effect(fade);
    EXPECT_EQ(fade->control, &c);

    c.set_visible(false);
    EXPECT_EQ(c.visibility_changes, 1);
    // During the fade the control is still visible but already disabled, and the change hook has
    // run at the start of the hide, not at its end.
    EXPECT_TRUE(c.is_visible());
    EXPECT_FALSE(c.is_enabled());
    EXPECT_TRUE(fade->hiding);
    EXPECT_TRUE(c.has_running_visibility_effect());

    // A show while the hide runs replaces it, without a visibility change.
    c.set_visible(true);
    EXPECT_TRUE(fade->showing);
    EXPECT_FALSE(fade->hiding);
    EXPECT_TRUE(c.is_enabled());
    EXPECT_EQ(c.visibility_changes, 1);
    EXPECT_EQ(fade->prepared, 2);

    c.set_visible(false);
    // The ten updates together must bring the fade to its length, or the hide would still be
    // running at the checks below.
    for (int i = 0; i < 10; ++i)
        c.widget()->Update();
    EXPECT_FALSE(c.is_visible());
    EXPECT_EQ(c.visibility_changes, 2); // the effect's end makes no second call
    // Hide, show and hide were started, but only the last ran to its end; a replaced run does not
    // call on_finished.
    EXPECT_EQ(fade->finished, 1);
    EXPECT_FALSE(fade->hiding);

    Recorder plain;
    // A control starts out visible, so this changes nothing.
    plain.set_visible(true);
    EXPECT_EQ(plain.visibility_changes, 0);
}

TEST(Control, DestroyingAParentDetachesItsChildren)
{
    // Declared outside the block to outlive the parent, which holds its children by plain pointer
    // and must clear both the control link and the widget link when it dies.
    Recorder child;
    {
        Control parent;
        parent.add_child(&child);
        EXPECT_EQ(child.parent(), &parent);
        EXPECT_EQ(Control::control_of_widget(parent.widget()), &parent);
    }
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(child.widget()->mParent, nullptr);
    EXPECT_EQ(child.detached, 1);
}

TEST(Control, WatchersOutliveTheControl)
{
    tovak::VitalityRef ref;
    {
        Control c;
        ref = tovak::VitalityRef(c);
        EXPECT_TRUE(ref.alive());
        tovak::VitalityRef second(c);
        EXPECT_TRUE(second.alive());
    }
    EXPECT_FALSE(ref.alive());
}

TEST(Control, ShownTransitionsReachTheSubtreeOnce)
{
    Recorder parent, child;
    parent.add_child(&child);
    Sexy::ModalFlags flags;
    // Both flag sets carry the update bit, so the widgets are updated whether they count as over
    // or under a modal one.
    flags.mOverFlags = flags.mUnderFlags = Sexy::WIDGETFLAGS_UPDATE;
    parent.widget()->UpdateAll(&flags);
    parent.widget()->UpdateAll(&flags);
    EXPECT_EQ(parent.shown, 1);
    EXPECT_EQ(child.shown, 1);
    EXPECT_TRUE(child.is_shown());
    // Hiding the parent reaches the child and ends its shown state, so the next notify_shown is a
    // new transition and raises the count to 2.
    parent.notify_hidden();
    EXPECT_FALSE(child.is_shown());
    parent.notify_shown();
    EXPECT_EQ(child.shown, 2);
}

// The path doubles as the alignment: "right" returns itself, "centre" returns "center", and
// "other" names no alignment, so the position is used unshifted.
class AlignSkin : public SkinAccess {
public:
    bool has_value(const std::string& path, const std::string& attribute) const override
    {
        return (path == "centre" || path == "right" || path == "other") &&
               (attribute == "align" || attribute == "position");
    }
    std::string value(const std::string& path, const std::string& attribute) const override
    {
        return attribute == "position" ? "100; 20" : path == "centre" ? "center" : path;
    }
};

TEST(Control, AlignmentFromTheSkinShiftsByTheWidth)
{
    AlignSkin skin;
    SkinAccess::install(&skin, nullptr);
    Control c;
    c.set_dimensions({31, 10});
    const struct {
        const char* path;
        int x;
    } cases[] = {{"centre", 100 - 15}, {"right", 100 - 31}, {"other", 100}};
    // Half of the odd width 31 is rounded down to 15, giving x = 85 for the centre; right gives
    // 69.
    for (const auto& k : cases) {
        c.align_from_skin(k.path);
        EXPECT_EQ(c.position(), Point2<int>(k.x, 20)) << k.path;
    }
    // A position that none of the cases produces, so the check shows that a path without values
    // leaves the control where it was.
    c.set_position({1, 1});
    c.align_from_skin("missing");
    EXPECT_EQ(c.position(), Point2<int>(1, 1));
    // The skin is a local installed by pointer, so it has to be removed before it goes out of
    // scope.
    SkinAccess::install(nullptr, nullptr);
}

} // namespace
