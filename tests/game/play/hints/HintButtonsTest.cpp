/*
 * Checks the tip that shows the waiting time and the battery indicator without a game around them.
 * The tip gets a screen of fixed size, its own dispatcher and a tooltip picture of known size, so
 * positions can be worked out by hand. Tests send it pointer or touch events and then step
 * update() to run the fades. The indicator is drawn from a fake hint object into a picture in
 * memory, whose pixels are read back. The gui host and the property manager are process-wide, so
 * they are installed for a test and taken away at its end.
 */
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"
#include "game/play/hints/BaloonHint.h"
#include "game/play/hints/HintGameObjectControl.h"
#include "game/play/hints/TimeLeftTipButton.h"
#include "game/render/ImageRenderable.h"
#include "support/TestSupport.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr = tovak::popcap_game::kr_engine;
namespace popcap = tovak::popcap;
using tovak::math::Point2;

namespace {

struct Screen : popcap::GuiHost {
    int width() const override { return 1024; }
    int height() const override { return 768; }
};

// Reads one pixel from rows stored one after another, with alpha in the top byte, then red, green
// and blue. x and y must lie inside the image, as nothing checks them.
Sexy::Color pixel(Sexy::MemoryImage& image, int x, int y)
{
    const uint32_t argb = image.GetBits()[y * image.mWidth + x];
    return Sexy::Color(int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255), int(argb >> 24));
}

// Stands in for the hint object with just a charge. charge_ is public so that a test can store
// values that the clamp in add_charge() would never let through.
struct FakeHint : kr::BaseHintGameObject {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    float charge() const override { return charge_; }
    void add_charge(float delta) override { charge_ = std::clamp(charge_ + delta, 0.0f, 1.0f); }
    float charge_time() const override { return 0; }
    bool button_concealed() const override { return false; }
    std::shared_ptr<popcap::Control> control() const override { return {}; }
    void show_hint_renderable(std::shared_ptr<tovak::popcap_game::BaseRenderable>, int, bool, bool) override {}
    bool hints_shown() const override { return false; }
    void remove_all_hints() override {}
    float direct_hint_price() const override { return 1; }
    void set_delayed_hint_scene(const std::string&) override {}
    bool has_hint_near(const Point2<int>&, int) const override { return false; }
    float charge_ = 1;
};

// A tip at (400, 300), 100 by 50, whose tooltip is a 200 by 40 picture.
struct Tip {
    Tip() : tip("root/gui/interface/hint/charge_left_tooltip", "root/screens/game/@charge_hint", nullptr, &bus)
    {
        popcap::GuiHost::install(&screen);
        // The builder ignores its text and gives a 200 by 40 picture each time, so the tooltip's
        // size does not depend on fonts.
        tip.set_tooltip_builder(
            [](const std::string&, const std::wstring&) { return std::make_shared<Sexy::MemoryImage>(200, 40); });
        tip.set_position({400, 300});
        tip.set_dimensions({100, 50});
        tip.set_time_left(30);
        // Counts the renderables sent out, which tells a tooltip made anew from one that was kept.
        bus.connect(tovak::popcap_game::ids::add_renderable,
                    [this](const tovak::popcap_game::logic::BaseAction&) { ++added; });
    }
    // The host points to the screen member, so it has to be taken away before that member is
    // destroyed.
    ~Tip() { popcap::GuiHost::install(nullptr); }
    // Sends the event wherever the pointer is, also outside the tip: that is how the tip learns
    // that the pointer has left. The default contact of -1 is the mouse.
    void move(Point2<int> to, int contact = -1)
    {
        input.set_cursor_position(to);
        tip.process_event(popcap::PositionEvent(input, 0, 0, contact));
    }
    // -1 means there is no tooltip, which sets it apart from one faded out to 0.
    float alpha() const { return tip.tooltip_renderable() ? tip.tooltip_renderable()->alpha() : -1; }

    // Order matters: the tip gets the address of bus in the constructor, so bus has to be declared
    // before it and is destroyed after it.
    Screen screen;
    tovak::popcap_game::logic::ActionDispatcher bus;
    kr::TimeLeftTipButton tip;
    popcap::Input input;
    int added = 0;
};

} // namespace

TEST(TimeLeftTipButton, TheTimeLeftReadsInMinutesAndSeconds)
{
    struct Case {
        float seconds;
        std::wstring text;
    };
    // The text is one more than the whole seconds: 65.4 gives 66, so 1:06, and 59.3 gives 60,
    // which carries over to 1:00. Plain rounding up would fit these too, but not 0, which reads
    // 0:01.
    for (const Case& c : std::vector<Case>{{65.4f, L"1:06"}, {9.5f, L"0:10"}, {0, L"0:01"}, {59.3f, L"1:00"}}) {
        int minutes = 0, seconds = 0;
        kr::TimeLeftTipButton::split_time_left(c.seconds, minutes, seconds);
        EXPECT_EQ(kr::TimeLeftTipButton::time_text(L"%min%:%sec%", minutes, seconds), c.text) << c.seconds;
    }
}

TEST(TimeLeftTipButton, TheTooltipStandsOnThePointerInsideTheScreenAndFades)
{
    Tip t;
    t.move({450, 320});
    ASSERT_TRUE(t.tip.tooltip_renderable());
    EXPECT_EQ(t.added, 1);
    // The tooltip is centred on the pointer with its lower edge there: 450 - 200 / 2 = 350 and 320
    // - 40 = 280.
    EXPECT_EQ(t.tip.tooltip_renderable()->position(), (Point2<float>(350, 280)));

    // Pushed back inside the play area, at a corner and at the far side.
    t.tip.set_position({0, 0});
    // Unclamped this would be (-50, -20), so both coordinates stop at 0.
    t.move({50, 20});
    EXPECT_EQ(t.tip.tooltip_renderable()->position(), (Point2<float>(0, 0)));
    t.tip.set_position({950, 480});
    // x would be 900 and the right edge 1100, past the 1024 of the screen, so x becomes 1024 - 200
    // = 824. y is 500 - 40 = 460 and fits.
    t.move({1000, 500});
    EXPECT_EQ(t.tip.tooltip_renderable()->position(), (Point2<float>(824, 460)));

    // Fully in after 0.5 s; leaving fades out in 0.5 s; back after 0.2 s fades in from 0.6 in 0.2 s.
    for (int i = 0; i < 6; ++i)
        t.tip.update(0.1f);
    // Six steps make 0.6 s, past the 0.5 s of the fade, so float rounding cannot leave it just
    // short of 1.
    EXPECT_FLOAT_EQ(t.alpha(), 1);
    // Leaving starts the fade out: 0.2 of 0.5 s takes away 0.4 and leaves 0.6.
    t.move({10, 700});
    t.tip.update(0.1f);
    t.tip.update(0.1f);
    EXPECT_NEAR(t.alpha(), 0.6f, 0.01f);
    // Coming back goes on from the present alpha, with no jump. The missing 0.4 takes the 0.2 s
    // already spent fading, so 0.1 s later it is 0.8.
    t.move({1000, 500});
    t.tip.update(0.1f);
    EXPECT_NEAR(t.alpha(), 0.8f, 0.01f);
    t.tip.update(0.1f);
    // A small extra step carries the fade over its end in spite of rounding.
    t.tip.update(0.01f);
    EXPECT_NEAR(t.alpha(), 1, 0.01f);
    t.move({10, 700});
    for (int i = 0; i < 7; ++i)
        t.tip.update(0.1f);
    EXPECT_FALSE(t.tip.tooltip_renderable()) << "gone after its fade";
}

TEST(TimeLeftTipButton, TouchHoldsTheTooltipForOneContact)
{
    Tip t;
    t.tip.set_time_left(0); // a touch shows it whatever the time left
    t.input.set_cursor_position({450, 320});
    // The contact is down in the input before the press event that names it is sent.
    t.input.touch_down(1);
    EXPECT_TRUE(t.tip.process_event(popcap::SelectPressEvent(t.input, false, 1)).handled);
    ASSERT_TRUE(t.tip.tooltip_renderable());
    // The tip's centre is (450, 325). The anchor goes by the centre and not by where the finger
    // is.
    EXPECT_EQ(t.tip.anchor(), Point2<int>(450, 225)) << "100 above the centre";
    // Holding the pointer lets the test ask for the very same tooltip later, not merely for one
    // that is there.
    const auto shown = t.tip.tooltip_renderable();
    t.input.touch_down(2);
    // While contact 1 holds the tooltip, neither the press nor the release of contact 2 may
    // replace it or start its fade.
    t.tip.process_event(popcap::SelectPressEvent(t.input, false, 2));
    t.tip.process_event(popcap::SelectReleaseEvent(t.input, 2));
    EXPECT_EQ(t.tip.tooltip_renderable(), shown);
    EXPECT_EQ(t.added, 1) << "a second contact changes nothing";
    // The release of the contact that opened it starts the fade; seven steps of 0.1 s outlast its
    // 0.5 s.
    t.tip.process_event(popcap::SelectReleaseEvent(t.input, 1));
    for (int i = 0; i < 7; ++i)
        t.tip.update(0.1f);
    EXPECT_FALSE(t.tip.tooltip_renderable());

    // With the mouse and nothing left to wait for, no tooltip.
    t.move({450, 320});
    EXPECT_FALSE(t.tip.tooltip_renderable());
}

TEST(HintIndicator, BarsForEachFullThirdAndTheBalloonToggle)
{
    testsupport::TempDir dir;
    auto selecter = std::make_shared<popcap::PropertyManagerSelecter>();
    // The selecter becomes the instance before the indicator is made, and the file it reads lives
    // in dir, which is removed when the test ends.
    popcap::PropertyManagerSelecter::set_instance(selecter);
    testsupport::write_file(dir.file("common.xml"),
                            "<root><gui><interface><hint><indicator><baloon_hint/></indicator></hint></interface></gui>"
                            "</root>");
    selecter->add(popcap::common_property_manager_id, dir.file("common.xml"));
    FakeHint hint;
    kr::HintGameObjectControl indicator(&hint);
    indicator.set_dimensions({40, 12});
    struct Case {
        float charge;
        int bars;
    };
    // A charge out of 0..1 or no number at all (which only a damaged save could give) draws no
    // bars or all three.
    const float inf = std::numeric_limits<float>::infinity();
    // Bars count the full thirds: 0.4 is past 1/3 and gives one, 0.7 is past 2/3 and gives two,
    // and 1 gives all three.
    for (const Case& c : std::vector<Case>{{0.2f, 0},
                                           {0.4f, 1},
                                           {0.7f, 2},
                                           {1, 3},
                                           {std::nanf(""), 0},
                                           {inf, 3},
                                           {-inf, 0},
                                           {2, 3},
                                           {-1, 0},
                                           {1e9f, 3}}) {
        // Written straight into the field, past the clamp, so that the drawing code itself meets
        // infinities and NaN.
        hint.charge_ = c.charge;
        // A new canvas for each case, so no bar of an earlier charge is left on it.
        Sexy::MemoryImage canvas(40, 12);
        {
            Sexy::Graphics g(&canvas);
            // A colour the indicator does not use, so the check below notices if draw() leaves its
            // own behind.
            g.SetColor(Sexy::Color(1, 2, 3, 255));
            indicator.draw(g);
            EXPECT_EQ(g.GetColor(), Sexy::Color(1, 2, 3, 255)) << "colour restored";
        }
        for (int bar = 1; bar <= 3; ++bar) {
            // Bars stand 10 pixels apart and fill from the right: bar 1 is sampled at x = 30, bar
            // 2 at 20 and bar 3 at 10. Row 1 is used because row 0 lies above the bars.
            const Sexy::Color at = pixel(canvas, 40 - 10 * bar, 1);
            const Sexy::Color expected = bar <= c.bars ? Sexy::Color(45, 46, 37, 255) : Sexy::Color(135, 136, 121, 255);
            EXPECT_EQ(at, expected) << c.charge << " bar " << bar;
        }
        EXPECT_EQ(pixel(canvas, 39, 1), Sexy::Color(135, 136, 121, 255)) << "one pixel gap";
        EXPECT_EQ(pixel(canvas, 30, 0), Sexy::Color(135, 136, 121, 255)) << "below the top edge";
    }

    // The balloon area is 50 by 50 at (0, 0) by default.
    popcap::Input input;
    // Sends a press and then one update, which acts on what the press asked for.
    auto press = [&](Point2<int> at, bool handled) {
        input.set_cursor_position(at);
        popcap::SelectPressEvent event(input, false, -1);
        if (handled)
            event.set_handled(1);
        // The indicator wants to see the press but does not mark it handled, so a press anywhere
        // still reaches other controls.
        EXPECT_TRUE(indicator.wants_event(event).interested);
        EXPECT_FALSE(indicator.process_event(event).handled);
        indicator.update(0.1f);
    };
    // Without a "tooltip_base" nothing is drawn: the press's request is consumed and nothing shows.
    press({10, 10}, false);
    EXPECT_FALSE(indicator.balloon().show_requested());
    EXPECT_FALSE(indicator.balloon().is_shown());
    press({100, 10}, false);
    // Still the whole fade_time after the update of 0.1 s inside press().
    EXPECT_EQ(indicator.balloon().remaining_time(), kr::BaloonHint::fade_time) << "a press outside: hide soon";
    popcap::PositionEvent moved(input, 0, 0);
    EXPECT_FALSE(indicator.wants_event(moved).interested);
    popcap::PropertyManagerSelecter::set_instance(nullptr);
}
