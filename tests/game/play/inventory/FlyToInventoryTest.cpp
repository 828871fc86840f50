// The flights into the inventory panel: the fitting into a cell, the plain flight following its
// cell, and the dialog's flight with its trail of particles.
#include "game/play/inventory/FlyToInventorySlotRenderable.h"

#include "game/engine/base/inventory/BaseInventoryControl.h"

#include "tests/game/play/inventory/InventoryFixture.h"

#include "tovak/popcap/gui/GuiHost.h"

#include "animation/render/AnimationRender.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tovak::popcap_game::kr_engine;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

struct Cells : BaseInventoryControl {
    Point2<int> cell{10, 10};
    int panel_slot_count() const override { return 4; }
    Point2<int> panel_slot_position(int) const override { return cell; }
    Point2<int> panel_slot_target(int) const override { return cell; }
    Dimensions2<int> panel_slot_dimensions(int) const override { return {50, 50}; }
    bool is_cursor_over_panel() const override { return false; }
    void set_item_slot_shown(const std::string&, bool) override {}
    bool is_item_slot_shown(const std::string&) const override { return true; }
};

struct OffsetHost : tovak::popcap::GuiHost {
    Point2<int> screen_offset() const override { return {128, 0}; }
};

struct Flights : ::testing::Test {
    OffsetHost host;
    std::shared_ptr<Cells> panel = std::make_shared<Cells>();
    int calls = 0;
    void SetUp() override
    {
        tovak::popcap::GuiHost::install(&host);
        panel->set_position({100, 600});
    }
    void TearDown() override { tovak::popcap::GuiHost::install(nullptr); }
    FlightFinished count()
    {
        return [this] { ++calls; };
    }
};

std::shared_ptr<Sexy::Image> picture(int w, int h) { return std::make_shared<Sexy::MemoryImage>(w, h); }

} // namespace

TEST(FlightFit, APictureFitsItsCellKeepingItsShapeCentred)
{
    struct Row {
        Dimensions2<int> picture, fitted;
        Point2<int> offset;
    };
    for (const Row& row :
         {Row{{200, 100}, {50, 25}, {0, 12}}, Row{{20, 40}, {25, 50}, {12, 0}}, Row{{10, 10}, {50, 50}, {0, 0}}}) {
        const FittedPicture fit = fit_into_cell({50, 50}, row.picture);
        EXPECT_EQ(fit.dimensions, row.fitted) << row.picture.width();
        EXPECT_EQ(fit.offset, row.offset) << row.picture.width();
    }
}

TEST_F(Flights, ThePlainFlightShrinksIntoItsCellAndFollowsIt)
{
    auto flight = std::make_shared<FlyToInventorySlotRenderable>(picture(100, 50), Point2<int>(0, 0), panel, 1);
    flight->set_on_finished(count());
    EXPECT_EQ(flight->target_position(), Point2<int>(238, 622));
    flight->update(0.2f);
    EXPECT_EQ(flight->int_position(), Point2<int>(119, 311));
    EXPECT_FLOAT_EQ(flight->scale_x(), 0.75f);
    EXPECT_FLOAT_EQ(flight->scale_y(), 0.75f);
    panel->set_position({100, 500}); // the panel slides while the picture flies
    flight->update(0.2f);
    EXPECT_EQ(flight->int_position(), Point2<int>(238, 522));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(flight->is_dead());
    flight->update(0.2f);
    EXPECT_EQ(calls, 1);

    auto killed = std::make_shared<FlyToInventorySlotRenderable>(picture(100, 50), Point2<int>(0, 0), panel, 1);
    killed->set_on_finished(count());
    killed->kill(); // from outside: no callback
    killed->update(1.0f);
    EXPECT_EQ(calls, 1);
}

// A picture without width or height used to be divided by: it now ends the flight at its first
// update, with its callback.
TEST_F(Flights, APictureOfNoSizeEndsAtTheFirstUpdate)
{
    for (auto image : {picture(0, 30), picture(30, 0), std::shared_ptr<Sexy::Image>()}) {
        calls = 0;
        FlyToInventorySlotRenderable plain(image, {0, 0}, panel, 0);
        plain.set_on_finished(count());
        plain.update(0.01f);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(plain.is_dead());
        FlyFromInventoryItemDialogRenderable dialog(image, {0, 0}, panel, 0,
                                                    objectstest::square_animation(0.25f, false), {0, 0});
        dialog.set_on_finished(count());
        dialog.update(0.01f);
        EXPECT_TRUE(dialog.is_finished());
        EXPECT_EQ(dialog.particles_count(), 0u);
        dialog.update(0.01f); // not drawn: the callback comes at the next update
        EXPECT_EQ(calls, 2);
        EXPECT_TRUE(dialog.is_dead());
    }
}

TEST_F(Flights, TheDialogFlightLeavesAFadingTrailAndCallsBackWhenDrawn)
{
    playtest::Play p("<root/>", "<root><gui><dialog><inventory_item_dialog fly_time=\"0.5\" min_r_value=\"200\" "
                                "max_r_value=\"100\" min_g_value=\"-1\" max_g_value=\"-1\"/></dialog></gui></root>");
    FlyFromInventoryItemDialogRenderable flight(picture(100, 50), {0, 0}, panel, 2,
                                                objectstest::square_animation(0.25f, false), {0, 100});
    flight.set_on_finished(count());
    EXPECT_FLOAT_EQ(flight.fly_time(), 0.5f);
    EXPECT_EQ(flight.target(), Point2<int>(138, 122)); // the cell in the open panel, on screen, fitted
    EXPECT_EQ(flight.target_dimensions(), Dimensions2<int>(50, 25));
    Sexy::MemoryImage screen(64, 64);
    Sexy::Graphics g(&screen);
    int update = 0;
    while (!flight.is_finished() && update < 20) {
        flight.update(0.0625f);
        ++update;
        if (update == 10) {
            EXPECT_EQ(flight.particles_count(), 0u); // the last particle, made at update 7, is over
        }
        if (update < 10) {
            EXPECT_FALSE(flight.is_finished());
        }
    }
    EXPECT_EQ(update, 11);
    EXPECT_EQ(calls, 0);
    std::vector<int> alphas;
    for (const Sexy::Color& c : flight.particle_colors()) {
        alphas.push_back(c.mAlpha);
        EXPECT_EQ(c.mRed, 200);   // the lower bound above the upper one
        EXPECT_EQ(c.mGreen, 255); // a negative bound counts 255
    }
    EXPECT_EQ(alphas, (std::vector<int>{255, 255, 255, 255, 255, 255, 159}));
    EXPECT_EQ(flight.image().int_position(), Point2<int>(138, 122));
    flight.draw(g);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(flight.is_dead());
}

// A looping particle used to keep the trail alive for good: the flight never ended and its item
// never landed. A particle now lives one animation length at most.
TEST_F(Flights, ALoopingParticleStillEnds)
{
    playtest::Play p;
    FlyFromInventoryItemDialogRenderable flight(picture(100, 50), {0, 0}, panel, 0,
                                                objectstest::square_animation(0.25f, true), {0, 0});
    flight.set_on_finished(count());
    for (int i = 0; i < 200 && !flight.is_dead(); ++i)
        flight.update(0.02f);
    EXPECT_TRUE(flight.is_dead());
    EXPECT_EQ(calls, 1);
}
