// The demo's names to find on its built packages, as the program shows them: the engine's game
// lays the cellar's names out as a row on the band and glides them together when one is found; the
// sibling title's game lays them out as a grid that keeps a found name, greyed, in its cell. Both
// panels are drawn alone and compared with tests/data/golden/objects_by_name_row.png and
// objects_by_name_grid.png.
#include "tests/game/engine/core/game/DemoNamesPlay.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"
#include "game/logic/ActionNames.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
using enginetest::NamesPlay;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

TEST(DemoNamesPanel, TheCellarsRowGlidesTogetherWhenTheBottleIsFound)
{
    NamesPlay<KestrelRoadGame> c("kr_engine");
    ASSERT_TRUE(c.demo.mounted());
    ASSERT_TRUE(c.start());
    NecessaryObjectsByNameControl& panel = *c.list()->panel();
    EXPECT_EQ(panel.position(), tovak::math::Point2<int>(320, 708));
    ASSERT_TRUE(panel.background());
    ASSERT_TRUE(panel.font());
    int w = 0, h = 0;
    c.draw_panel(w, h);
    ASSERT_EQ(panel.slot_count(), c.list()->entry_count());
    ASSERT_GE(panel.slot_count(), 2u);
    for (int frame = 0; frame < 100; ++frame)
        c.step(); // the titles glide in and settle
    // The bottle, or the first listed object when the draws left it out.
    std::shared_ptr<ItemByNameSceneObject> found = c.list()->entry(0);
    for (const auto& e : c.list()->entries())
        if (e->name() == "bottle")
            found = e;
    const int at = panel.slot_index_of(*found);
    ASSERT_GE(at, 0);
    std::vector<std::shared_ptr<tovak::popcap_game::BaseRenderable>> added;
    logic::PacketActionRegistrator listener(&c.session.actions_dispatcher());
    listener.add(ids::add_renderable, [&](const logic::BaseAction& a) {
        added.push_back(static_cast<const RenderableAction&>(a).renderable);
    });
    ASSERT_TRUE(c.click(found));
    // It burns out in fog: the demo's burn-out animation with puffs over its shape.
    BurnOutTakeItemByNameRenderable* burn = nullptr;
    for (const auto& r : added)
        if (auto* b = dynamic_cast<BurnOutTakeItemByNameRenderable*>(r.get()))
            burn = b;
    ASSERT_TRUE(burn);
    EXPECT_TRUE(burn->animation());
    EXPECT_FALSE(burn->puffs().empty());
    for (int frame = 0; frame < 200 && found->owner(); ++frame)
        c.step(0.05f);
    EXPECT_FALSE(found->owner()); // burnt out and gone
    c.draw_panel(w, h);           // the row is laid out again
    EXPECT_EQ(panel.slot_index_of(*found), -1);
    for (int frame = 0; frame < 2; ++frame)
        c.step(0.032f); // a fifth of the way
    std::vector<uint32_t> frame = c.draw_panel(w, h);
    bool gliding = false;
    for (size_t i = 0; i < panel.slot_count(); ++i)
        gliding = gliding || panel.slot_at(i)->position().x() != panel.target_at(i).x;
    EXPECT_TRUE(gliding);
    testsupport::expect_matches_reference(frame, w, h, "objects_by_name_row");
}

TEST(DemoNamesPanel, TheSiblingTitlesGridKeepsAFoundNameGreyInItsCell)
{
    NamesPlay<Ferrowick3Game> c("kr_engine");
    ASSERT_TRUE(c.demo.mounted());
    ASSERT_TRUE(c.start());
    auto* grid = dynamic_cast<Ferrowick3NecessaryObjectsByNameControl*>(c.list()->panel().get());
    ASSERT_TRUE(grid);
    int w = 0, h = 0;
    c.draw_panel(w, h);
    ASSERT_GE(grid->slot_count(), 2u);
    std::shared_ptr<ItemByNameSceneObject> found = c.list()->entry(0);
    // Taken as a click takes it (the sibling title's cellar also judges presses for its miss-click
    // penalty, which the press through the input handler would bring in).
    c.session.actions_dispatcher().dispatch(make_click_takeable_object_action(found));
    for (int frame = 0; frame < 200 && found->owner(); ++frame)
        c.step(0.05f);
    EXPECT_FALSE(found->owner());
    c.draw_panel(w, h);
    c.step();
    std::vector<uint32_t> frame = c.draw_panel(w, h);
    EXPECT_EQ(grid->taken_slots().count(found->name()), 1u);
    testsupport::expect_matches_reference(frame, w, h, "objects_by_name_grid");
}
