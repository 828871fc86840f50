/*
 * Checks the items a player can take: what they read from the level data, what they save and load,
 * what a click announces and which pictures they list for loading. A test builds a Harness over a
 * small XML level and puts objects into its scene with add_and_start, after which the values from
 * the XML are expected on them. Saved forms are compared and cut as raw bytes, so that versions
 * and truncations can be put together by hand. Later changes made in code have to win over the
 * level data, through reattaching as well as through loading.
 */
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/objects/SelectMaterialObjectPropertyValueSelecter.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/logic/ActionNames.h"

#include "support/GlobalGuard.h"
#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace objectstest;

namespace {

// The cup has every field the first test reads, and its lists are unsorted with repeats, so that
// the two kinds of container they end up in can be told apart. The jar has no attributes and no
// child nodes and so shows the defaults.
const char* const items_xml = "<root><scenes><s1><objects>"
                              "<cup takeable=\"true\" task_context=\"kitchen\" group=\"g1\" unique_place_tag=\"shelf\">"
                              "<on_take_actions actions=\"set_mark\"><set_mark name=\"cup_taken\"/></on_take_actions>"
                              "<task dependencies=\"a; c; a\" have_marks=\"b; a; b\" not_have_marks=\"\"/></cup>"
                              "<jar/></objects></s1></scenes></root>";

} // namespace

TEST(TakeableSceneObject, ReadsItsDataAndKeepsAnUntakeableStateOverReattachAndLoad)
{
    Harness h(items_xml);
    auto cup = std::make_shared<ItemByNameSceneObject>("cup", 0);
    h.add_and_start(cup);
    EXPECT_TRUE(cup->is_takeable());
    EXPECT_EQ(cup->task_context(), "kitchen");
    EXPECT_EQ(cup->group(), "g1");
    EXPECT_EQ(cup->unique_place_tag(), "shelf");
    // Dependencies keep the order and the repeats of the text: "a; c; a" stays three entries.
    // Marks go into a set, so "b; a; b" becomes a and b.
    EXPECT_EQ(cup->dependencies(), (std::vector<std::string>{"a", "c", "a"}));
    EXPECT_EQ(cup->have_marks(), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(cup->not_have_marks().empty());
    ASSERT_EQ(cup->on_take_actions().size(), 1u);
    EXPECT_EQ(cup->on_take_actions()[0]->name.str(), "set_mark");

    // The XML still says takeable and group g1. If attaching again simply read the data over the
    // object, both changes would be lost here.
    cup->set_takeable(false);
    cup->set_group("g2");
    cup->detach();
    cup->attach();
    EXPECT_FALSE(cup->is_takeable());
    EXPECT_EQ(cup->group(), "g2");

    auto back = std::make_shared<ItemByNameSceneObject>();
    bool good = false;
    load_from(*back, saved(*cup), &good);
    ASSERT_TRUE(good);
    // The copy gets the cup's name before it starts, so it meets the same data node with
    // takeable="true" and group g1; the loaded false and g2 must still hold.
    back->set_name("cup");
    h.add_and_start(back);
    EXPECT_FALSE(back->is_takeable());
    EXPECT_EQ(back->group(), "g2");

    // An object without a "/task" node has empty dependencies and marks, and the default group.
    auto jar = std::make_shared<ItemByNameSceneObject>("jar", 0);
    h.add_and_start(jar);
    EXPECT_EQ(jar->group(), "default");
    EXPECT_TRUE(jar->dependencies().empty());
    EXPECT_TRUE(jar->have_marks().empty());
}

TEST(TakeableSceneObject, SavedFormsAndOlderAndNewerVersions)
{
    Harness h(items_xml);
    auto cup = std::make_shared<ItemByNameSceneObject>("cup", 0);
    h.add_and_start(cup);
    cup->set_group("g2");
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    // The qualified call writes the base class's part alone, without what ItemByNameSceneObject
    // adds around it.
    cup->TakeableSceneObject::save(out);
    const std::string takeable = hex(buffer.str());
    // The full form is a four-byte version 1, lowest byte first, then the base part, one byte
    // saying that the group is overridden, and the group as a four-byte length 2 with its
    // characters.
    EXPECT_EQ(hex(saved(*cup)), "01000000" + takeable + "01" + "02000000" + hex("g2"));
    EXPECT_EQ(takeable.substr(takeable.size() - 4), "0101"); // takeable, read

    // Version 0 has no group fields: the data's group is read again.
    auto old = std::make_shared<ItemByNameSceneObject>();
    bool good = false;
    // The bytes end after the base part, as version 0 had them. This object is in no scene, so
    // there is no g1 to read and the group is the default one, not the g2 set on the cup.
    load_from(*old, unhex("00000000") + buffer.str(), &good);
    EXPECT_TRUE(good);
    EXPECT_FALSE(old->group_overridden());
    EXPECT_EQ(old->group(), "default");

    // A version above the highest one read is refused.
    for (const char* version : {"02000000", "05000000"}) {
        ItemByNameSceneObject newer;
        EXPECT_THROW(load_from(newer, unhex(version) + buffer.str()), tovak::io::IOVersionException) << version;
    }
    TakeableSceneObject plain;
    // The base part begins with a version of its own, which substr(4) drops and a 1 replaces. The
    // two versions count separately: 1 is right for the item's form but too high for the base one.
    EXPECT_THROW(load_from(plain, unhex("01000000") + buffer.str().substr(4)), tovak::io::IOVersionException);

    // Every cut of the form fails the stream.
    const std::string form = saved(*cup);
    // Runs from no bytes at all to one byte short of the whole form. The flag starts as true, so
    // loading has to clear it each time, and a fresh object keeps one cut from affecting the next.
    for (size_t n = 0; n < form.size(); ++n) {
        ItemByNameSceneObject cut;
        bool ok = true;
        load_from(cut, form.substr(0, n), &ok);
        EXPECT_FALSE(ok) << n;
    }
}

TEST(TakeableSceneObject, AClickAnnouncesTheTakeableObjectAfterTheMaterialClick)
{
    Harness h(items_xml);
    auto cup = std::make_shared<ItemByNameSceneObject>("cup", 0);
    h.add_and_start(cup);
    std::vector<std::string> seen;
    logic::PacketActionRegistrator listener(&h.dispatcher());
    listener.add(ids::click_material_object, [&seen](const logic::BaseAction&) { seen.push_back("material"); });
    listener.add(ids::click_takeable_object, [&seen, cup](const logic::BaseAction& a) {
        const auto& e = static_cast<const logic::GameEvent&>(a);
        // Compares addresses, so a copy or another object with the same name would count as
        // "takeable other".
        seen.push_back(e.object.get() == cup.get() ? "takeable cup" : "takeable other");
    });
    cup->on_click({0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"material", "takeable cup"}));
}

TEST(TakeableSceneObject, TheFactoryBuildsItemsByNameAndByTypeAndTheTypeNameIsRead)
{
    Harness h("<root><scenes><s1><objects><cup object_type=\"item_by_name\"/>"
              "<coin object_type=\"item_by_type\" type_name=\"coins\"/></objects></s1></scenes></root>");
    SceneObjects made;
    MultiObjectTable table;
    // The result follows the order of the requested names, not that of the XML: coin is asked for
    // first and becomes made[0], though cup stands first in the data.
    create_scene_objects({"coin", "cup"}, "s1", table, made, false);
    ASSERT_EQ(made.size(), 2u);
    auto coin = std::dynamic_pointer_cast<ItemByTypeSceneObject>(made[0]);
    ASSERT_TRUE(coin);
    EXPECT_TRUE(std::dynamic_pointer_cast<ItemByNameSceneObject>(made[1]));
    h.add_and_start(coin);
    EXPECT_EQ(coin->type_name(), "coins");
}

// With the property editor on, an item's "dependencies" are picked from the scene's objects, several
// at a time.
TEST(TakeableSceneObject, TheEditorChoosesDependenciesAmongTheScenesObjects)
{
    Harness h("<root><scenes><s1><objects><a/><b/><rope/></objects></s1></scenes></root>");
    tovak::properties::create_selecter_registry();
    // Declared after the harness and before rope and chooser, so on leaving the test those two are
    // released first, then the registry goes, and the scene last. It also runs when a check ends
    // the test early.
    testsupport::OnScopeExit drop([] { tovak::properties::destroy_selecter_registry(); });
    h.add_and_start(std::make_shared<MaterialSceneObject>("a", 0));
    h.add_and_start(std::make_shared<ItemByNameSceneObject>("b", 0));
    auto rope = std::make_shared<ItemByNameSceneObject>("rope", 0);
    h.add_and_start(rope);
    // Rope has no task node in the XML, so the chooser has to be found for a property that the
    // data does not hold yet.
    auto chooser =
        std::dynamic_pointer_cast<SelectMaterialObjectPropertyValueSelecter>(tovak::properties::find_value_selecter(
            *tovak::properties::selecter_registry(), "root/scenes/s1/objects/rope/task", "dependencies"));
    EXPECT_TRUE(chooser); // the overlay chooser, whose picking has tests of its own
}

// An item by type lists its kind's slot picture and the picture of the item the complete kind
// becomes with the scene's visible objects, also before it is attached (as a scene being prepared
// on another thread has it), so neither loads on the main thread as it first shows.
TEST(TakeableSceneObject, AnItemByTypeListsItsKindsPicturesWithTheVisibleObjects)
{
    Harness h("<root><scenes><s1><objects><coin_1 object_type=\"item_by_type\" type_name=\"coin\" "
              "visible=\"true\"/><plain object_type=\"item_by_type\"/></objects></s1></scenes></root>");
    const auto listed = [](ItemByTypeSceneObject& item) {
        RenderableSceneObject::ResourceList list;
        item.collect_resources(list);
        std::vector<std::string> ids;
        // Keeps just the slot pictures, in the order they were listed; other resources of the item
        // do not affect the comparison.
        for (const auto& [id, kind] : list)
            if (kind == int(visible_objects_resources) && id.str().starts_with("inventory/"))
                ids.push_back(id.str());
        return ids;
    };
    const std::vector<std::string> coin_pictures{"inventory/coin", "inventory/coin_collected"};

    // This scene is built directly and the item is never started, yet the name s1 is enough to
    // reach the harness's level data and with it the kind "coin".
    logic::BaseScene unattached("s1");
    auto prepared = std::make_shared<ItemByTypeSceneObject>("coin_1", 5);
    unattached.add_object(prepared);
    EXPECT_EQ(listed(*prepared), coin_pictures);

    auto coin = std::make_shared<ItemByTypeSceneObject>("coin_1", 5);
    h.add_and_start(coin);
    EXPECT_EQ(listed(*coin), coin_pictures);

    // Without a kind there is no slot to show.
    auto plain = std::make_shared<ItemByTypeSceneObject>("plain", 5);
    h.add_and_start(plain);
    EXPECT_TRUE(listed(*plain).empty());
}
