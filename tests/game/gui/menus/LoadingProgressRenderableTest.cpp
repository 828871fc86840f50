// The bar of scene loading kills itself at its update once the progress reaches 0.999.
#include "game/gui/menus/LoadingProgressRenderable.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingProgressRenderable, ClampsAndDiesAtItsUpdateFrom0_999)
{
    struct Row {
        float set;
        float progress;
        bool dies;
    };
    for (const Row row : {Row{0.5f, 0.5f, false}, Row{0.998f, 0.998f, false}, Row{0.999f, 0.999f, true},
                          Row{-1, 0, false}, Row{7, 1, true}}) {
        SCOPED_TRACE(row.set);
        tovak::popcap_game::kr_engine::LoadingProgressRenderable bar;
        bar.set_progress(row.set);
        EXPECT_FLOAT_EQ(bar.progress(), row.progress);
        EXPECT_FALSE(bar.is_dead()); // not before its update
        bar.do_update(0.1f);
        EXPECT_EQ(bar.is_dead(), row.dies);
    }
}

} // namespace
