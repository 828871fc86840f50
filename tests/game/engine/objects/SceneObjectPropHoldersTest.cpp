// How scene objects show themselves to the live property editor.
#include "game/engine/objects/SceneObjectPropHolders.h"

#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/GameStat.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// A game that names its current scene.
struct CurrentSceneGame : logic::BaseGame, PlayTimeSource {
    float play_time() const override { return 0; }
    // Null until a test sets current, which is the case of a game with no scene open.
    std::shared_ptr<logic::BaseScene> current_scene() const override { return current; }
    std::shared_ptr<logic::BaseScene> current;
};

} // namespace

TEST(SceneObjectPropHolders, AMaskedMaterialObjectMovesSoThatItsMaskFollows)
{
    // drawer and spot both have a mask and an input_offset, but spot's node is 1 x 1, smaller than
    // its 30 x 20 mask. That makes drawer move as a whole, while spot stays put and its mask
    // moves.
    Harness h("<root><scenes><s1><objects><drawer position=\"100; 100\" dimensions=\"40; 40\" input_offset=\"5; 6\"/>"
              "<spot position=\"200; 200\" dimensions=\"1; 1\" input_offset=\"10; 10\"/><plain position=\"7; 8\"/>"
              "</objects></s1></scenes></root>");
    for (const char* name : {"drawer", "spot", "plain"})
        h.scene->resources->images[name] = opaque_image(40, 40);
    h.scene->resources->images["inputs/drawer_input"] = opaque_image(10, 12);
    h.scene->resources->images["inputs/spot_input"] = opaque_image(30, 20);
    auto drawer = std::make_shared<MaterialSceneObject>("drawer", 0);
    auto spot = std::make_shared<MaterialSceneObject>("spot", 0);
    auto plain = std::make_shared<MaterialSceneObject>("plain", 0);
    for (const auto& o : {drawer, spot, plain})
        h.add_and_start(o);

    MaterialSceneObjectPropHolder drawer_holder(*drawer);
    // The holder reports the mask's rectangle, not the object's: 100 + 5 and 100 + 6 give the
    // corner, and the size is that of the 10 x 12 mask image.
    EXPECT_EQ(drawer_holder.position(), tovak::math::Point2<int>(105, 106));
    EXPECT_EQ(drawer_holder.dimensions(), tovak::math::Dimensions2<int>(10, 12));
    drawer_holder.set_position({300, 300});
    EXPECT_EQ(drawer->position(), tovak::math::Point2<int>(295, 294)); // the mask lands on the point
    // The object took up the whole move, 300 - 5 and 300 - 6, so the offset in the node must stay
    // as it was; changing both would shift the mask twice.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/drawer", "input_offset"), "5; 6");

    MaterialSceneObjectPropHolder spot_holder(*spot); // only a click area: its mask moves
    spot_holder.set_position({250, 240});
    EXPECT_EQ(spot->position(), tovak::math::Point2<int>(200, 200));
    // The new offset is the asked point less the object's position: 250 - 200 and 240 - 200. Node
    // and object must agree on it, or the mask would jump when the scene is next loaded from the
    // node.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/spot", "input_offset"), "50; 40");
    EXPECT_EQ(spot->input_offset(), tovak::math::Vector2<int>(50, 40));
    EXPECT_EQ(spot_holder.position(), tovak::math::Point2<int>(250, 240));

    MaterialSceneObjectPropHolder plain_holder(*plain); // no mask: a plain rectangle
    EXPECT_EQ(plain_holder.position(), tovak::math::Point2<int>(7, 8));
    plain_holder.set_position({9, 10});
    EXPECT_EQ(plain->position(), tovak::math::Point2<int>(9, 10));
}

TEST(SceneObjectPropHolders, OnlyVisibleObjectsOfTheCurrentSceneAreShown)
{
    Harness h("<root><scenes><s1><objects><vase/></objects></s1><s2><objects><cup/></objects></s2></scenes></root>");
    // The scenes are added to this game by hand, because the holders find the current scene
    // through the game that their object's scene belongs to.
    CurrentSceneGame game;
    auto s1 = std::make_shared<HarnessScene>("s1");
    auto s2 = std::make_shared<HarnessScene>("s2");
    game.add_game_object(s1);
    game.add_game_object(s2);
    auto vase = std::make_shared<RenderableSceneObject>("vase", 0);
    auto cup = std::make_shared<RenderableSceneObject>("cup", 0);
    s1->add_object(vase);
    s2->add_object(cup);
    RenderableSceneObjectPropHolder vase_holder(*vase), cup_holder(*cup);
    EXPECT_FALSE(vase_holder.is_editable_on_screen()); // no current scene
    game.current = s1;
    EXPECT_TRUE(vase_holder.is_editable_on_screen());
    EXPECT_FALSE(cup_holder.is_editable_on_screen());
    // s1 is still current here, so the change of answer comes from visibility alone.
    vase->set_visible(false);
    EXPECT_FALSE(vase_holder.is_editable_on_screen());
    game.current.reset();
}

TEST(SceneObjectPropHolders, ObjectsMakeRectangleHoldersThatAddNoPositionOrSizeTheNodeLacks)
{
    // cup has both attributes, vase and spin have neither, so a value that appears on those two
    // later was written by the code under test.
    Harness h("<root><scenes><s1><objects><cup position=\"1; 2\" dimensions=\"30; 20\"/><vase/><spin/>"
              "</objects></s1></scenes></root>");
    h.scene->resources->animations["spin"] = square_animation(1, true, 24, 16);
    auto cup = std::make_shared<RenderableSceneObject>("cup", 0);
    auto vase = std::make_shared<MaterialSceneObject>("vase", 0);
    h.scene->add_object(cup);
    h.scene->add_object(vase);
    ASSERT_TRUE(dynamic_cast<RenderableSceneObjectPropHolder*>(cup->properties().get()));
    ASSERT_TRUE(dynamic_cast<MaterialSceneObjectPropHolder*>(vase->properties().get()));
    // These checks come after properties() has made the holder and before any setter runs: opening
    // an object in the editor must not by itself add attributes to its node.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/vase", "dimensions"), "<none>");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/vase", "position"), "<none>");
    vase->set_position(tovak::math::Point2<int>(7, 9));
    vase->set_dimensions(tovak::math::Dimensions2<int>(3, 4));
    // The cast is unchecked; the ASSERT_TRUE lines above have already tested the class of the
    // holder and stop the test if it is wrong.
    auto* holder = static_cast<RenderableSceneObjectPropHolder*>(vase->properties().get());
    EXPECT_EQ(holder->position(), tovak::math::Point2<int>(7, 9)); // the object's own
    EXPECT_EQ(holder->dimensions(), tovak::math::Dimensions2<int>(3, 4));
    auto* cup_holder = static_cast<RenderableSceneObjectPropHolder*>(cup->properties().get());
    EXPECT_EQ(cup_holder->dimensions(), tovak::math::Dimensions2<int>(30, 20)); // the node's

    // An animation whose node has no size takes its own in design mode, not the holder's 50 x 50.
    override_design_mode(1);
    // The object has to be started while design mode is on, since that is when the size is written
    // to the node. The override can be dropped before the check, which reads the 24 x 16 of the
    // animation from the tree.
    auto spin = std::make_shared<RenderableSceneObject>("spin", 0);
    h.add_and_start(spin);
    override_design_mode(-1);
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/spin", "dimensions"), "24; 16");
}
