#include "game/play/inventory/KRInventoryShowController.h"

#include "game/engine/base/inventory/BaseInventoryControl.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tovak::popcap_game::kr_engine;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// Five cells 60 px apart, 10 px below the panel's top.
struct FakePanel : BaseInventoryControl {
    bool pointer_over = false;
    int panel_slot_count() const override { return 5; }
    Point2<int> panel_slot_position(int index) const override { return {60 * index, 10}; }
    Point2<int> panel_slot_target(int index) const override { return panel_slot_position(index); }
    Dimensions2<int> panel_slot_dimensions(int) const override { return {50, 50}; }
    bool is_cursor_over_panel() const override { return pointer_over; }
    void set_item_slot_shown(const std::string&, bool) override {}
    bool is_item_slot_shown(const std::string&) const override { return true; }
};

struct Shower : ::testing::Test {
    std::shared_ptr<FakePanel> panel = std::make_shared<FakePanel>();
    InventoryGameObject inventory;
    std::vector<std::string> sounds;
    std::unique_ptr<KRInventoryShowController> shower;

    void SetUp() override
    {
        panel->set_position({0, 300});
        panel->set_dimensions({400, 100});
        for (const char* name : {"a", "b", "c"})
            inventory.place_item(
                std::make_shared<InventoryItemGameObject>(std::make_shared<InventoryItemSceneObject>(name, 0)));
        shower = std::make_unique<KRInventoryShowController>(panel, &inventory,
                                                             [this](const std::string& s) { sounds.push_back(s); });
    }
    int y() const { return panel->position().y(); }
    void settle()
    {
        for (int i = 0; i < 100 && shower->is_moving(); ++i)
            shower->update(0.02f);
    }
};

} // namespace

TEST_F(Shower, SlidesOpenFasterAndFasterAndClosesAboveTheAnchor)
{
    EXPECT_EQ(shower->anchor_y(), 400);
    EXPECT_EQ(sounds, std::vector<std::string>{"inventory_close"});
    settle();
    EXPECT_EQ(y(), 299);
    EXPECT_EQ(shower->state(), InventoryShowController::closed);

    shower->activate(); // three items on five cells: three cells
    EXPECT_EQ(shower->state(), InventoryShowController::opening);
    EXPECT_EQ(sounds.back(), "inventory_open");
    EXPECT_EQ(shower->shown_cells(), 3u);
    shower->update(0.02f);
    EXPECT_EQ(y(), 309); // 500 px/s
    shower->update(0.02f);
    EXPECT_EQ(y(), 323); // 0.04 s at the speed the first update raised
    settle();
    EXPECT_EQ(y(), 390); // the last shown cell's top on the anchor line
    EXPECT_EQ(shower->state(), InventoryShowController::opened);
    EXPECT_EQ(shower->panel_position(3), Point2<int>(0, 390));
}

TEST_F(Shower, HoldsKeepThePanelOpen)
{
    settle();
    sounds.clear();
    shower->show(5, 0);
    settle();
    shower->show(3, 0); // fewer cells than shown: a hold only
    EXPECT_EQ(sounds, std::vector<std::string>{"inventory_open"});
    EXPECT_FALSE(shower->is_moving());
    EXPECT_EQ(shower->holds(), 2);
    shower->deactivate(); // held: silent
    EXPECT_EQ(sounds.size(), 1u);
    shower->hide();
    EXPECT_EQ(shower->state(), InventoryShowController::opened);
    shower->hide();
    EXPECT_EQ(sounds.back(), "inventory_close");
    settle();
    EXPECT_EQ(y(), 299);

    shower->show(1, 1.0f);
    shower->show(1, 2.0f);
    for (int i = 0; i < 50; ++i)
        shower->update(0.02f);
    EXPECT_TRUE(shower->is_shown());
    EXPECT_NE(shower->state(), InventoryShowController::closing);
    for (int i = 0; i < 51; ++i)
        shower->update(0.02f);
    EXPECT_FALSE(shower->is_shown());
    EXPECT_EQ(shower->state(), InventoryShowController::closing);

    shower->show(1, 0);
    panel->pointer_over = true;
    shower->hide(); // the pointer over the panel keeps it
    EXPECT_NE(shower->state(), InventoryShowController::closing);
    shower->deactivate();
    EXPECT_EQ(shower->state(), InventoryShowController::closing);
}

// A release too many used to take the holds below zero: the panel then counted as held for good
// and never closed again.
TEST_F(Shower, AReleaseTooManyKeepsTheHoldsAtZero)
{
    shower->hide();
    EXPECT_EQ(shower->holds(), 0);
    shower->show(2, 0);
    shower->hide();
    EXPECT_FALSE(shower->is_shown());
    EXPECT_EQ(shower->state(), InventoryShowController::closing);
}

// A close on a closed panel is a movement of length 0: it sounds and ends at once where it is.
TEST_F(Shower, ACloseOnAClosedPanelSoundsAndStays)
{
    settle();
    sounds.clear();
    shower->deactivate();
    EXPECT_EQ(sounds, std::vector<std::string>{"inventory_close"});
    shower->update(0.02f);
    EXPECT_EQ(y(), 299);
    EXPECT_EQ(shower->state(), InventoryShowController::closed);
    panel->set_dimensions({400, 50}); // the closed place follows the height
    shower->deactivate();
    settle();
    EXPECT_EQ(y(), 349);
}
