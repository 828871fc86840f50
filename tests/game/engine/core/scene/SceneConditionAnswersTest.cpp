// The conditions over the engine scene's own parts: its circles objects, its list of objects to
// find, its containers, the boxes of its objects and its skipable blocks, evaluated as level data
// writes them.
#include "support/engine/life/LifeWorld.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/logic/Actions.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace lifetest;
namespace ids = tovak::popcap_game::ids;

// The tests pick one node under conds by its name, so a numbered suffix lets the same condition
// appear again with other attributes. The ring lists a and b but not z. The chest holds coin and
// gem and hides gem at the start, while rug lies in no container, which gives the visibility test
// its three different cases.
const char* hall_level = R"(<root><scenes><hall>
    <objects>
      <ring><circles items="a; b"/></ring>
      <a position="10; 10"/><b position="20; 20"/><far position="500; 500"/>
      <chest><container items="coin; gem" initially_hidden="gem"/></chest>
      <coin visible="false"/><gem visible="false"/><rug visible="false"/>
      <i1/>
    </objects>
    <conds>
      <circle_taked name="a"/><circle_taked_2 name="a" taked="false"/><circle_taked_3 name="z" taked="false"/>
      <circle_base_taked name="ring"/><circle_base_taked_2 name="ring" taked="false"/>
      <item_in_task name="i1"/><item_in_task_2 name="a"/>
      <object_visible name="coin" check_in_container="true"/><object_visible_2 name="gem" check_in_container="true"/>
      <object_visible_3 name="coin"/><object_visible_4 name="rug" check_in_container="true"/>
      <objects_crossing object_name_1="a" object_name_2="b"/>
      <objects_crossing_2 object_name_1="a" object_name_2="far"/>
      <objects_crossing_3 object_name_1="a" object_name_2="missing" crossing="false"/>
      <skipable_block_entered block_name="intro"/>
      <skipable_block_entered_2 block_name="intro" entered="false"/>
    </conds></hall></scenes></root>)";

// A material object drawn as an opaque square of 20 pixels.
struct Pictured : kr::MaterialSceneObject {
    using MaterialSceneObject::MaterialSceneObject;
    // Ignores the resources it is given and paints the picture in memory, so the objects get a box
    // of known size without any image file.
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        auto square = std::make_shared<Sexy::MemoryImage>();
        square->Create(20, 20);
        // 400 is 20 * 20, the whole pixel buffer; it must follow the size passed to Create.
        std::fill(square->GetBits(), square->GetBits() + 400, 0xFFFFFFFFu);
        // The pixels were written straight into the buffer, so the image has to be told that they
        // changed.
        square->BitsChanged();
        return std::make_shared<kr::SceneObjectRenderable>(square, deep_level());
    }
};

// Builds the hall from the level data above, with each object named after its node there, and
// enters it. Every test starts from the same state: nothing taken, no skipable block entered.
struct Answers : ::testing::Test {
    Answers()
    {
        world.load("hall", hall_level);
        ring = std::make_shared<kr::CirclesSceneObject>("ring", 0);
        // Only these three need a picture, because only their boxes are compared.
        for (const char* name : {"a", "b", "far"})
            world.hall->add_object(std::make_shared<Pictured>(name, 1));
        world.hall->add_object(ring);
        world.hall->add_object(std::make_shared<kr::ContainerSceneObject>("chest", 1));
        for (const char* name : {"coin", "gem", "rug"}) {
            auto object = std::make_shared<kr::MaterialSceneObject>(name, 1);
            world.hall->add_object(object);
            // The objects themselves are hidden, so a true answer to object_visible for one of
            // them can only come from the container check.
            object->set_visible(false);
        }
        world.hall->add_object(std::make_shared<kr::ItemByNameSceneObject>("i1", 1));
        list = std::make_shared<kr::NecessaryObjectsByNameSceneObject>();
        world.hall->add_object(list);
        world.enter();
        world.hall->start_objects(); // the pictures stand where the level puts them
    }
    // Evaluates one node name, or several separated by ";", below root/scenes/hall/conds. For
    // example "objects_crossing_2" reads the attributes a and far from the node of that name.
    bool holds(const char* condition)
    {
        return kr::evaluate_conditions(world.hall.get(), condition, "root/scenes/hall/conds", "hall");
    }
    // Sends a named action with text values through the session's dispatcher. The effect is there
    // when the call returns: the tests look at it without an update in between.
    void custom(const char* name, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        NamedProperties record{tovak::BasicStrDup(std::string(name))};
        for (const auto& [k, v] : values)
            record.set_text(tovak::BasicStrDup(std::string(k)), v);
        world.session.actions_dispatcher().dispatch(logic::CustomActionEvent(record));
    }

    LifeWorld world;
    std::shared_ptr<kr::CirclesSceneObject> ring;
    std::shared_ptr<kr::NecessaryObjectsByNameSceneObject> list;
};

} // namespace

TEST_F(Answers, TheCirclesItemsAndTheCirclesObjectAreTakenOneByOne)
{
    // The string "a; b" must have been split into two items, otherwise the answers below would
    // prove nothing.
    ASSERT_EQ(ring->item_count(), 2u);
    EXPECT_FALSE(holds("circle_taked"));
    // The attribute taked="false" turns the question round, so this holds exactly while the line
    // above does not.
    EXPECT_TRUE(holds("circle_taked_2"));
    EXPECT_TRUE(holds("circle_taked_3")); // no circles object has it: not taken
    EXPECT_TRUE(holds("circle_base_taked_2"));
    // With "instantly" the item counts as taken at once, without an update of the ring.
    custom("take_object", {{"name", "a"}, {"instantly", "true"}});
    ASSERT_TRUE(ring->taken_item("a"));
    EXPECT_TRUE(holds("circle_taked"));
    EXPECT_FALSE(holds("circle_base_taked")); // b is still out
    custom("take_object", {{"name", "b"}, {"instantly", "true"}});
    // The condition follows the taken items, not the ring's completion, which is checked only
    // after two updates below.
    EXPECT_TRUE(holds("circle_base_taked"));
    ring->update(0.01f);
    ring->update(0.01f);
    ASSERT_TRUE(ring->is_completed());
    // Both answers must survive the ring's completion, here asked together in one string.
    EXPECT_TRUE(holds("circle_base_taked; circle_taked"));
}

TEST_F(Answers, AnItemIsInTheTaskWhileTheListShowsIt)
{
    // An update is needed before the entries are read; zero time is enough. i1 is the only object
    // made to be found by name, hence one entry.
    list->update(0);
    ASSERT_EQ(list->entry_count(), 1u);
    EXPECT_TRUE(holds("item_in_task"));
    // The object a is in the scene but not on the list, so being present is not enough.
    EXPECT_FALSE(holds("item_in_task_2"));
}

TEST_F(Answers, AContainerShowsTheItemsItDoesNotStartWithOutOfView)
{
    EXPECT_TRUE(holds("object_visible"));    // in the chest, not hidden at the start
    EXPECT_FALSE(holds("object_visible_2")); // the chest starts with it out of view
    EXPECT_FALSE(holds("object_visible_3")); // without the container check
    EXPECT_FALSE(holds("object_visible_4")); // in no container
}

TEST_F(Answers, ObjectsCrossWhereTheirBoxesOverlapAndBothExist)
{
    // The squares are 20 wide and stand 10 apart in both directions, so they share a 10 by 10
    // area. The far one is 490 away from a.
    EXPECT_TRUE(holds("objects_crossing"));
    EXPECT_FALSE(holds("objects_crossing_2"));
    // A missing object counts as not crossing, which satisfies crossing="false" instead of failing
    // the condition.
    EXPECT_TRUE(holds("objects_crossing_3"));
}

TEST_F(Answers, AnEnteredSkipableBlockIsSeenUntilItIsLeft)
{
    EXPECT_FALSE(holds("skipable_block_entered"));
    EXPECT_TRUE(holds("skipable_block_entered_2"));
    // No time passes in this test, so the 5 never runs out and only the leave action below can end
    // the block.
    custom("enter_skipable_block", {{"name", "intro"}, {"time", "5"}});
    EXPECT_TRUE(holds("skipable_block_entered"));
    EXPECT_FALSE(holds("skipable_block_entered_2"));
    custom("leave_skipable_block", {{"name", "intro"}});
    EXPECT_FALSE(holds("skipable_block_entered"));
}
