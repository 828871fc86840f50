#include "game/engine/objects/SceneMarkObjects.h"

#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/logic/ActionNames.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

void run(Harness& h, const std::string& type, std::map<std::string, std::string> params)
{
    NamedProperties record{tovak::BasicStrDup(type)};
    for (const auto& [k, v] : params)
        record.set_text(tovak::BasicStrDup(k), v);
    h.dispatcher().dispatch(logic::CustomActionEvent(record));
}

const char* const groups_xml =
    "<root><scenes><s1><objects><a group=\"g\"/><b group=\"g\"/><c group=\"g\"/><d group=\"h\"/></objects>"
    "<collect_in_groups><by_name><g need_objects=\"2\"/></by_name></collect_in_groups>"
    "<stored_actions><on_group_complete><g actions=\"show_object\"><show_object name=\"door\"/></g>"
    "</on_group_complete></stored_actions></s1></scenes></root>";

// A scene whose objects b and c are of group "g"; add_loaded_group adds those items to it, then a
// group manager loaded with one of "g" collected and two left.
const char* const groups_bc_xml =
    "<root><scenes><s1><objects><b group=\"g\"/><c group=\"g\"/></objects></s1></scenes></root>";
struct LoadedGroup {
    std::shared_ptr<ItemsByNameGroupManagerSceneObject> groups;
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
};
LoadedGroup add_loaded_group(Harness& h)
{
    LoadedGroup loaded{std::make_shared<ItemsByNameGroupManagerSceneObject>(), {}};
    load_from(*loaded.groups, unhex("00000000 01000000 01000000 67 01000000 01000000 67 01000000 00000000"));
    for (const char* name : {"b", "c"}) {
        loaded.items.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
        h.add_and_start(loaded.items.back());
    }
    h.add_and_start(loaded.groups);
    return loaded;
}

} // namespace

TEST(KeyHolderSceneObject, MarksFollowTheActionsAndTheSavedFormListsThemInOrder)
{
    Harness h;
    auto holder = std::make_shared<KeyHolderSceneObject>();
    h.add_and_start(holder);
    run(h, "set_mark", {{"name", "a; b"}});
    run(h, "reset_mark", {{"name", "a"}});
    run(h, "set_mark", {});
    EXPECT_FALSE(holder->has_mark("a"));
    EXPECT_TRUE(holder->has_mark("b"));
    EXPECT_FALSE(holder->has_mark("B"));
    holder->add_mark("a");
    EXPECT_EQ(hex(saved(*holder)), hex(unhex("00000000 02000000 01000000 61 01000000 62")));

    KeyHolderSceneObject back;
    bool good = false;
    load_from(back, saved(*holder), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back.marks(), (std::set<std::string>{"a", "b"}));
    // A count beyond the bytes left, and every cut, fail the stream.
    const std::string form = saved(*holder);
    for (size_t n = 0; n < form.size(); ++n) {
        KeyHolderSceneObject cut;
        load_from(cut, form.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }
    load_from(back, unhex("00000000 FFFFFF7F 01000000 61"), &good);
    EXPECT_FALSE(good);
}

TEST(DynamicSceneObject, EachClickOnTheShownMemberShowsTheNextAndTheLastStays)
{
    Harness h;
    std::vector<std::shared_ptr<MaterialSceneObject>> parts;
    std::vector<logic::SceneObjectPtr> members;
    for (const char* name : {"m0", "m1", "m2"}) {
        parts.push_back(std::make_shared<MaterialSceneObject>(name, 0));
        members.push_back(parts.back());
    }
    auto other = std::make_shared<MaterialSceneObject>("other", 0);
    h.add_and_start(other);
    auto dynamic = std::make_shared<DynamicSceneObject>();
    dynamic->set_members(members);
    h.add_and_start(dynamic);
    auto shown = [&] {
        std::string names;
        for (auto& p : parts)
            if (p->owner())
                names += p->name();
        return names;
    };
    EXPECT_EQ(shown(), "m0");
    other->on_click({0, 0});
    parts[1]->on_click({0, 0}); // not shown: nothing
    EXPECT_EQ(shown(), "m0");
    parts[0]->on_click({0, 0});
    EXPECT_EQ(shown(), "m1");
    parts[1]->on_click({0, 0});
    parts[2]->on_click({0, 0});
    EXPECT_EQ(shown(), "m2");
    EXPECT_EQ(dynamic->current(), 2);

    // A saved current outside the members is refused.
    bool good = true;
    DynamicSceneObject bad;
    load_from(bad, unhex("00000000 00000000 05000000"), &good);
    EXPECT_TRUE(good); // no members: nothing to point at
    load_from(bad, unhex("00000000 FEFFFFFF FFFFFF0F"), &good);
    EXPECT_FALSE(good); // a -2 count followed by a count beyond the bytes left
}

TEST(ItemsByNameGroupManagerSceneObject, CountsGroupsAndRunsTheCompletionListOnce)
{
    Harness h(groups_xml);
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
    for (const char* name : {"a", "b", "c", "d"}) {
        items.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
        h.add_and_start(items.back());
    }
    auto groups = std::make_shared<ItemsByNameGroupManagerSceneObject>();
    h.add_and_start(groups);
    h.scene->update(0);
    EXPECT_EQ(groups->needed_count("g"), 2);
    EXPECT_EQ(groups->needed_count("h"), 1);
    EXPECT_EQ(groups->needed_count("x"), 0);
    EXPECT_FALSE(groups->is_group_complete("x"));
    EXPECT_FALSE(groups->all_enabled_groups_complete());

    auto take = [&](int i) { h.dispatcher().dispatch(logic::GameEvent(ids::take_object_by_name, items[i])); };
    h.scene->events.clear();
    take(0);
    EXPECT_TRUE(h.scene->events.empty());
    take(1);
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"custom_action show_object"}));
    take(2);
    EXPECT_EQ(h.scene->events.size(), 1u);
    take(3); // no completion node: only recorded
    EXPECT_EQ(groups->completed_groups(), (std::set<std::string>{"g", "h"}));

    run(h, "enable_group", {{"name", "g;h"}});
    EXPECT_TRUE(groups->is_group_enabled("g;h"));
    EXPECT_FALSE(groups->is_group_enabled("g"));
    EXPECT_FALSE(groups->all_enabled_groups_complete()); // "g;h" is no group of the scene
}

TEST(ItemsByNameGroupManagerSceneObject, SavedFormAndAWholeGroupAfterLoading)
{
    Harness h(groups_bc_xml);
    ItemsByNameGroupManagerSceneObject form;
    const std::string bytes = unhex("00000000 01000000 01000000 67 01000000 01000000 67 02000000 00000000");
    bool good = false;
    load_from(form, bytes, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(hex(saved(form)), hex(bytes));
    for (size_t n = 0; n < bytes.size(); ++n) {
        ItemsByNameGroupManagerSceneObject cut;
        load_from(cut, bytes.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }

    // One collected before, two left, no need_objects: three are needed.
    const auto [groups, items] = add_loaded_group(h);
    h.scene->update(0);
    EXPECT_EQ(groups->needed_count("g"), 3);
    h.dispatcher().dispatch(logic::GameEvent(ids::take_object_by_name, items[0]));
    EXPECT_FALSE(groups->is_group_complete("g"));
    h.dispatcher().dispatch(logic::GameEvent(ids::take_object_by_name, items[1]));
    EXPECT_TRUE(groups->all_enabled_groups_complete());

    // The whole-group switch ignores need_objects; a changed group recounts at once.
    ItemsByNameGroupManagerSceneObject::override_collect_whole_group(1);
    run(h, "item_by_name_change_group", {{"items", "b; nobody"}, {"group_name", "k"}});
    ItemsByNameGroupManagerSceneObject::override_collect_whole_group(-1);
    EXPECT_EQ(items[0]->group(), "k");
    EXPECT_EQ(groups->needed_count("k"), 1);
    EXPECT_EQ(groups->needed_count("g"), 4); // one left plus three collected
}

// Loaded with one of the group collected and two left, asked and sent a take before its first
// update: it counts then, so the group is not complete until the last one is taken.
TEST(ItemsByNameGroupManagerSceneObject, ALoadedGroupCountsBeforeItAnswers)
{
    Harness h(groups_bc_xml);
    const auto [groups, items] = add_loaded_group(h);
    EXPECT_FALSE(groups->is_group_complete("g"));
    EXPECT_EQ(groups->needed_count("g"), 3);
    EXPECT_TRUE(has_items_by_name_left(*h.scene));
    h.dispatcher().dispatch(logic::GameEvent(ids::take_object_by_name, items[0]));
    EXPECT_FALSE(groups->is_group_complete("g")) << "one still to take";
    EXPECT_TRUE(groups->completed_groups().empty());
    h.dispatcher().dispatch(logic::GameEvent(ids::take_object_by_name, items[1]));
    EXPECT_TRUE(groups->is_group_complete("g"));
    EXPECT_EQ(groups->completed_groups(), std::set<std::string>{"g"});
}

// A form newer than the one these classes write is refused, so that the session falls back to an
// older copy.
TEST(SceneMarkObjects, ANewerSavedFormIsRefused)
{
    KeyHolderSceneObject marks;
    DynamicSceneObject dynamic;
    ItemsByNameGroupManagerSceneObject groups;
    CompleteConditionSceneObject complete;
    for (tovak::io::Object* object : std::vector<tovak::io::Object*>{&marks, &dynamic, &groups, &complete}) {
        std::string bytes = saved(*object);
        ASSERT_EQ(hex(bytes.substr(0, 4)), "00000000") << object->class_name();
        load_from(*object, bytes); // its own form reads
        bytes.replace(0, 4, unhex("01000000"));
        EXPECT_THROW(load_from(*object, bytes), tovak::io::IOVersionException) << object->class_name();
    }
}
