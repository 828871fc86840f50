// The sibling layer under the title on the demo's built packages, played through the window: the
// game's scenes are the layer's with the layer's input handler; the key carried over the hall's door
// takes the door's use cursor and outlines the door (tests/data/golden/title_contour_half_faded.png:
// the key in hand over the door, the glow half faded in 0.125 s after the key came over); a miss
// sounds one of the "miss_click" variants in the cellar and nothing in the hall; the cellar's panel
// keeps a found object's text in its cell until the next object takes the cell, also after a save
// and a load; a hint in the cellar flies from the hint control's centre to the object's centre.
#include "titles/velmora/TitleInGameFixture.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/Ferrowick3InputHandler.h"
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/InventoryGameObject.h"

#include "resources/SoundPlayback.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;

class TitleLayer : public titletest::TitleInGamePlay {
protected:
    void SetUp() override
    {
        kr::NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        TitleInGamePlay::SetUp();
        previous_random = tovak::popcap::set_sound_random([this] {
            ++variant_choices;
            return 0;
        });
    }
    void TearDown() override
    {
        tovak::popcap::set_sound_random(previous_random);
        TitleInGamePlay::TearDown();
        kr::NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
    }

    bool start()
    {
        std::shared_ptr<logic::BaseGame> started;
        if (!start_at_the_hall(started))
            return false;
        game = std::dynamic_pointer_cast<kr::Ferrowick3Game>(started);
        return settled_in("hall");
    }
    std::shared_ptr<kr::Ferrowick3InputHandler> hand() const
    {
        return std::dynamic_pointer_cast<kr::Ferrowick3InputHandler>(kr::scene_input_handler(*scene()));
    }
    bool go_to(const std::string& name) { return change_scene_to(*game, name); }
    // A press and release where the scene has nothing to click; the variants chosen meanwhile.
    int miss_at(const Point& p)
    {
        const int before = variant_choices;
        click(p);
        return variant_choices - before;
    }

    tovak::popcap::SoundRandom previous_random;
    int variant_choices = 0;
};

} // namespace

TEST_F(TitleLayer, TheKeyCarriedOverTheDoorTakesItsCursorAndTheDoorGlows)
{
    ASSERT_TRUE(start());
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::Ferrowick3Scene>(scene()));
    ASSERT_TRUE(hand());
    frames(8);
    ASSERT_TRUE(click_on("chest"));
    frames(8);
    auto chest = kr::find_scene_object<kr::ContainerSceneObject>(*scene(), "chest");
    ASSERT_TRUE(chest && chest->is_open());
    ASSERT_TRUE(click_on("medal"));
    wait_landed();
    ASSERT_TRUE(click_on("key"));
    wait_landed();
    click({512, 200}); // beside the chest's frame: the close-up closes
    frames(2);
    ASSERT_FALSE(chest->is_open());
    click(slot_point(1));
    ASSERT_TRUE(hand()->item_in_hand());
    ASSERT_EQ(hand()->item_in_hand()->item_name().str(), "key");

    const auto door_at = point_of("door");
    ASSERT_TRUE(door_at);
    // The item's probe follows the pointer at the frame's update: until then it stands over the
    // slot it was taken from, beside the chest, so the pointer comes to rest on the door.
    app->mWidgetManager->MouseMove(door_at->x() - 4, door_at->y());
    drawn_frame();
    app->mWidgetManager->MouseMove(door_at->x(), door_at->y());
    EXPECT_EQ(hand()->current_cursor(), "hand");
    const auto glow = hand()->contour_renderable();
    ASSERT_TRUE(glow);
    EXPECT_EQ(hand()->contour_target(), kr::find_scene_object<kr::MaterialSceneObject>(*scene(), "door"));
    EXPECT_FALSE(hand()->target_hint_shown());
    for (int i = 0; i < 100 && glow->remaining() > 0.125f + 1e-4f; ++i)
        drawn_frame();
    EXPECT_NEAR(glow->alpha(), 0.5f, 0.05f);
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "title_contour_half_faded");

    // Off the door the glow fades out (the item's probe follows the pointer at the frame's update).
    app->mWidgetManager->MouseMove(560, 120);
    drawn_frame();
    app->mWidgetManager->MouseMove(562, 122);
    drawn_frame();
    EXPECT_TRUE(glow->is_dead());
    EXPECT_FALSE(hand()->contour_renderable());
}

TEST_F(TitleLayer, InTheCellarAMissSoundsAndTheCellsKeepTheirTextsThroughASave)
{
    ASSERT_TRUE(start());
    frames(8);
    EXPECT_EQ(miss_at({40, 650}), 0) << "no list in the hall";
    ASSERT_TRUE(go_to("cellar"));
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::Ferrowick3Scene>(scene()));
    ASSERT_TRUE(hand());
    auto list = kr::find_first_scene_object<kr::Ferrowick3NecessaryObjectsByNameSceneObject>(*scene());
    ASSERT_TRUE(list && list->panel());
    EXPECT_EQ(miss_at({40, 650}), 1) << "one of the two variants";

    // The first listed object found: its cell goes to the next object to list, which shows there.
    ASSERT_GT(list->entry_count(), 0u);
    const std::string found = list->entry(0)->name();
    size_t cell = list->slot_count();
    for (size_t i = 0; i < list->slot_count(); ++i)
        if (list->slot_record(i).name == found)
            cell = i;
    ASSERT_LT(cell, list->slot_count());
    const size_t waiting = list->waiting().size();
    ASSERT_TRUE(click_on(found));
    frames(60);
    if (waiting > 0) {
        EXPECT_NE(list->slot_record(cell).name, found) << "the next object took the cell";
        EXPECT_TRUE(list->slot_record(cell).occupied);
    } else {
        EXPECT_EQ(list->slot_record(cell).name, found);
        EXPECT_FALSE(list->slot_record(cell).occupied);
        EXPECT_FALSE(list->slot_record(cell).text.empty());
    }
    const auto table = list->slot_table();

    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->save_game(game, session->user(), false));
    auto loaded =
        std::dynamic_pointer_cast<kr::KestrelRoadGame>(session->load_game("kr_engine", session->user(), false));
    ASSERT_TRUE(loaded);
    auto cellar = std::dynamic_pointer_cast<kr::Ferrowick3Scene>(loaded->visited_scene("cellar"));
    ASSERT_TRUE(cellar);
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::Ferrowick3InputHandler>(cellar->input_handler()));
    auto loaded_list = kr::find_first_scene_object<kr::Ferrowick3NecessaryObjectsByNameSceneObject>(*cellar);
    ASSERT_TRUE(loaded_list);
    EXPECT_EQ(loaded_list->slot_table(), table);
}

TEST_F(TitleLayer, ACellarHintFliesFromTheHintControlsCentreToTheObjectsCentre)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(go_to("cellar"));
    auto hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*game);
    ASSERT_TRUE(hint && hint->control());
    if (const auto gear = kr::find_scene_object<kr::RenderableSceneObject>(*scene(), "gear"))
        gear->hide(); // the scene's hint at it would come first
    std::shared_ptr<kr::Ferrowick3HintRenderable> star;
    for (int attempt = 0; attempt < 3 && !star; ++attempt) {
        hint->add_charge(1);
        hint->request_hint();
        for (int i = 0; i < 12 && !star; ++i) {
            drawn_frame();
            kr::EventConnections::Renderables shown;
            if (hint->renderables())
                hint->renderables()->renderables(shown);
            for (const auto& r : shown)
                if (!star)
                    star = std::dynamic_pointer_cast<kr::Ferrowick3HintRenderable>(r);
        }
    }
    ASSERT_TRUE(star);
    const auto& control = *hint->control();
    const Point at = control.absolute_position();
    const Point offset = tovak::popcap::GuiHost::get().screen_offset();
    EXPECT_EQ(star->start_position(),
              (tovak::math::Point2<float>(float(at.x() + control.dimensions().width() / 2 + offset.x()),
                                          float(at.y() + control.dimensions().height() / 2 + offset.y()))));
    bool aims_at_an_object = false;
    for (size_t i = 0; i < scene()->objects_count(); ++i)
        if (auto o = std::dynamic_pointer_cast<kr::ItemByNameSceneObject>(scene()->object_at(unsigned(i))))
            aims_at_an_object = aims_at_an_object || kr::object_hint_screen_point(*o) == star->target_position();
    EXPECT_TRUE(aims_at_an_object);
}
