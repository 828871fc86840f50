#include "game/play/inventory/KRInventoryShowController.h"

#include "tovak/popcap/gui/Control.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::Control;

namespace {

struct ShowController : ::testing::Test {
    std::shared_ptr<Control> panel = std::make_shared<Control>();
    std::unique_ptr<KRInventoryShowController> shower;
    void SetUp() override
    {
        panel->set_position({0, 600});
        panel->set_dimensions({1024, 168});
        shower = std::make_unique<KRInventoryShowController>(panel);
    }
    void settle() { shower->update(1.0f); }
};

} // namespace

TEST_F(ShowController, HoldsNestAndTheLastHideCloses)
{
    shower->show(3, 0);
    shower->show(3, 0);
    settle();
    EXPECT_EQ(shower->state(), InventoryShowController::opened);
    EXPECT_EQ(panel->position().y(), 600);
    shower->hide();
    settle();
    EXPECT_EQ(shower->state(), InventoryShowController::opened);
    shower->deactivate(); // a hold is active
    settle();
    EXPECT_EQ(shower->state(), InventoryShowController::opened);
    shower->hide();
    EXPECT_EQ(shower->state(), InventoryShowController::closing);
    settle();
    EXPECT_EQ(shower->state(), InventoryShowController::closed);
    EXPECT_EQ(panel->position().y(), 768); // slid down by its height
    EXPECT_EQ(shower->panel_position(3).y(), 600);
}

// A hide without a hold of its own used to take away another holder's: the panel closed under it.
TEST_F(ShowController, HideWithoutAHoldChangesNothing)
{
    shower->hide();
    shower->show(1, 0);
    settle();
    shower->hide();
    shower->hide();
    EXPECT_FALSE(shower->is_shown());
    shower->show(1, 0);
    shower->hide();
    shower->hide(); // no hold left: nothing to take
    shower->show(1, 0);
    EXPECT_TRUE(shower->is_shown());
    EXPECT_EQ(shower->holds(), 1);
}

TEST_F(ShowController, TimedHoldEndsByItselfAndThePointerKeepsItOpen)
{
    shower->show(2, 2.0f);
    shower->update(1.0f);
    EXPECT_TRUE(shower->is_shown());
    shower->update(1.0f);
    EXPECT_FALSE(shower->is_shown());
    EXPECT_EQ(shower->state(), InventoryShowController::closed);
    shower->activate();
    settle();
    shower->set_cursor_over_panel(true);
    shower->show(1, 0);
    shower->hide();
    EXPECT_EQ(shower->state(), InventoryShowController::opened);
}
