/*
 * Drives the movie's skip control with timed updates and input events, and checks when its button
 * shows, when a skip is requested and which layout node is used. The layout is an XML file in a
 * temporary folder, installed through a global property manager selecter. It must be in place,
 * along with the screen size and design mode, before a control is built. TearDown takes back the
 * global settings so that one test does not affect the next.
 */
#include "game/engine/objects/MovieSkipControl.h"

#include "game/engine/objects/objects_local.h"
#include "game/gui/base/ButtonWithSpots.h"

#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "support/HeadlessApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace kr = tovak::popcap_game::kr_engine;
using Skip = kr::MovieSkipControl;

namespace {

class MovieSkipTest : public ::testing::Test {
protected:
    // Replaces the whole file and installs a new selecter. Call it before building the control
    // that should use the layout.
    void layout(const std::string& skip_children)
    {
        testsupport::write_file(dir.file("skip.xml"),
                                "<root><gui><movie><skip>" + skip_children + "</skip></movie></gui></root>");
        auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("skip.xml"));
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void SetUp() override { layout("<normal position=\"900; 500\" dimensions=\"100; 40\"/>"); }
    void TearDown() override
    {
        // Takes back the 1 that the design mode tests set; the setting is global and would
        // otherwise reach later tests.
        kr::override_design_mode(-1);
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    // The point (10, 10) is far from the button at (900, 500), so these moves show that the
    // pointer need not be over it.
    void move(Skip& skip)
    {
        input.set_cursor_position({10, 10});
        skip.process_event(tovak::popcap::PositionEvent(input, 1, 1));
    }
    // Tells whether the control used the event, which is separate from whether a skip was
    // requested.
    bool release(Skip& skip) { return skip.process_event(tovak::popcap::SelectReleaseEvent(input, -1)).handled; }
    // Updates of a quarter second for the given time.
    static void run(Skip& skip, float seconds)
    {
        // The half rounds to the nearest count: 2.75 s gives 11.5, cut to 11 steps. Quarters are
        // exact in binary, so the sums meet the time limits exactly.
        for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5f); ++i)
            skip.update(0.25f);
    }
    testsupport::TempDir dir;
    // A 4:3 screen, for which the normal layout is used; the wide test changes the size.
    testsupport::HeadlessApp headless{1024, 768};
    tovak::popcap::Input input;
};

TEST_F(MovieSkipTest, AMoveFadesTheButtonInAfterTheFirstSecondAndRestingFadesItOut)
{
    Skip skip;
    EXPECT_TRUE(skip.wants_event(tovak::popcap::PositionEvent(input, 0, 0)).interested);
    run(skip, 0.75f);
    move(skip);
    EXPECT_EQ(skip.state(), Skip::resting); // too early
    run(skip, 0.25f);
    move(skip);
    EXPECT_EQ(skip.state(), Skip::fading_in);
    EXPECT_FALSE(static_cast<tovak::popcap::Control&>(skip.button()).is_visible());
    // Out of design mode a release away from the button is neither used nor taken as a skip.
    EXPECT_FALSE(release(skip));
    EXPECT_FALSE(skip.skip_requested());
    // The fade in lasts half a second, and the button becomes visible only when it is complete.
    run(skip, 0.5f);
    EXPECT_EQ(skip.state(), Skip::shown);
    EXPECT_TRUE(static_cast<tovak::popcap::Control&>(skip.button()).is_visible());
    run(skip, 2.75f);
    move(skip); // the button stays another three seconds
    // 5.5 s have now passed since the button was shown, so it is still there only because the move
    // restarted the three seconds.
    run(skip, 2.75f);
    EXPECT_EQ(skip.state(), Skip::shown);
    run(skip, 0.25f);
    EXPECT_EQ(skip.state(), Skip::fading_out);
    // Half of the 1.5 s fade out, hence opacity 0.5. Turning back sets the timer to 0.25, half of
    // the 0.5 s fade in, which keeps the opacity the same.
    run(skip, 0.75f);
    EXPECT_FLOAT_EQ(skip.opacity(), 0.5f);
    move(skip); // the fade turns back without a jump
    EXPECT_EQ(skip.state(), Skip::fading_in);
    EXPECT_FLOAT_EQ(skip.timer(), 0.25f);
    EXPECT_FLOAT_EQ(skip.opacity(), 0.5f);
    run(skip, 0.25f);
    // Calls the click directly, so no pointer position is involved.
    skip.button().on_click();
    EXPECT_TRUE(skip.skip_requested());
}

TEST_F(MovieSkipTest, InDesignModeAReleaseAnywhereSkips)
{
    // Set before the control is built. No time passes afterwards, so the release works even though
    // the button has not been shown.
    kr::override_design_mode(1);
    Skip skip;
    EXPECT_TRUE(release(skip));
    EXPECT_TRUE(skip.skip_requested());
}

// The older layout: the rectangle on the skip node itself and the image at "back".
TEST_F(MovieSkipTest, InDesignModeTheOlderLayoutIsCopiedToTheNormalAndButtonNodesOnce)
{
    const std::string skip = Skip::skip_path;
    // Each call loads the older layout afresh, giving an unmodified tree and a new manager
    // pointer.
    const auto older = [&] {
        testsupport::write_file(dir.file("skip.xml"),
                                "<root><gui><movie><skip position=\"900; 500\" dimensions=\"100; 40\">"
                                "<back image=\"movie/skip_button\"/></skip></movie></gui></root>");
        auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("skip.xml"));
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        return tovak::popcap::property_manager(tovak::popcap::common_property_manager_id);
    };
    const auto value = [&](const std::string& path, const char* key) {
        return tovak::popcap::PopCapPropertyHolder(path, tovak::popcap::common_property_manager_id).value(key, "");
    };

    tovak::properties::PropertyManager* manager = older();
    ASSERT_TRUE(manager);
    {
        // Building the control is enough, since the conversion would happen in the constructor.
        Skip playing;
    } // out of design mode the tree is left as it is
    EXPECT_NE(value(skip + "/normal", "position"), "900; 500");
    EXPECT_NE(value(skip + "/button/back", "image"), "movie/skip_button");

    kr::override_design_mode(1);
    manager = older();
    Skip converted;
    // The nodes must exist before their values are read, because value() gives an empty text for a
    // missing key.
    ASSERT_TRUE(manager->find(skip + "/normal"));
    ASSERT_TRUE(manager->find(skip + "/button/back"));
    // The rectangle moves from the skip node to "normal", and the image from "back" to
    // "button/back".
    EXPECT_EQ(value(skip + "/normal", "position"), "900; 500");
    EXPECT_EQ(value(skip + "/normal", "dimensions"), "100; 40");
    EXPECT_EQ(value(skip + "/button/back", "image"), "movie/skip_button");
    EXPECT_TRUE(manager->is_modified()); // saved with the designer's edits
    EXPECT_EQ(converted.layout_path(), skip + "/normal");

    // Converted once: the tree is modified now, so a later control copies nothing over the edits.
    tovak::popcap::PopCapPropertyHolder(skip, tovak::popcap::common_property_manager_id)
        .properties()
        ->find_property("position")
        ->set_value("10; 10");
    // The old node now says "10; 10", so a second conversion would show up as that value in the
    // normal node.
    Skip again;
    EXPECT_EQ(value(skip + "/normal", "position"), "900; 500");
}

TEST_F(MovieSkipTest, AWideScreenWithoutAWideLayoutKeepsTheNormalOneAgainstItsSide)
{
    headless.app.mWidth = 1280; // 16:10
    headless.app.mHeight = 800;
    // Only the normal node exists here, so the wide screen falls back to it and the control is
    // linked to the border.
    Skip narrow_layout;
    EXPECT_EQ(narrow_layout.layout_path(), "root/gui/movie/skip/normal");
    EXPECT_TRUE(narrow_layout.border_linked());
    layout("<normal/><wide position=\"1100; 700\"/>");
    // A new control is needed to pick up the new layout; with its own wide node it is no longer
    // linked to the border.
    Skip wide;
    EXPECT_EQ(wide.layout_path(), "root/gui/movie/skip/wide");
    EXPECT_FALSE(wide.border_linked());
    EXPECT_EQ(static_cast<tovak::popcap::Control&>(wide.button()).position().x(), 1100);
}

TEST_F(MovieSkipTest, TheSnapshotIsTakenOnce)
{
    Skip skip;
    skip.update(0.1f);
    const auto first = skip.snapshot();
    ASSERT_TRUE(first);
    skip.update(0.1f);
    // The same pointer after a second update means that the picture was kept, not made again.
    EXPECT_EQ(skip.snapshot(), first);
    // The width comes from the dimensions "100; 40" in SetUp, not from the screen.
    EXPECT_EQ(first->GetWidth(), 100);
}

} // namespace
