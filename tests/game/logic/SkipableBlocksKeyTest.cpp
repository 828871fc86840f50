// The developers' shortcut of the skipable blocks: with cheats on, holding S ends the waiting.
#include "game/logic/SkipableBlocks.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"

#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

using tovak::popcap_game::kr_engine::SkipableBlocksManager;

namespace {

void set_cheats(bool on)
{
    tovak::popcap::application_configuration().set_string("debug/@cheat_enabled", on ? "true" : "false");
    tovak::popcap::config::cheat_enabled.load();
}

} // namespace

TEST(SkipableBlocksKey, HoldingSEndsTheWaitingOnlyWhileCheatsAreOn)
{
    testsupport::HeadlessApp headless(320, 200);
    Sexy::WidgetManager& keys = *headless.app.mWidgetManager;
    SkipableBlocksManager blocks;
    blocks.enter("a", 10);
    blocks.enter("b", 10);

    set_cheats(true);
    blocks.update(1); // S is up
    EXPECT_FLOAT_EQ(blocks.progress("a"), 0.1f);
    keys.KeyDown(static_cast<Sexy::KeyCode>('S'));
    blocks.leave("b"); // a left block waits no more, S or not
    blocks.update(1);
    EXPECT_FLOAT_EQ(blocks.progress("a"), 1.0f);
    EXPECT_FLOAT_EQ(blocks.progress("b"), 0.1f);

    set_cheats(false);
    blocks.enter("c", 10);
    blocks.update(1); // S still held
    EXPECT_FLOAT_EQ(blocks.progress("c"), 0.1f);
    keys.KeyUp(static_cast<Sexy::KeyCode>('S'));
}
