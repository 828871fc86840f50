/*
 * Checks two scene objects that wait and then act once. A trigger tests its conditions at each
 * scene update until they hold or it is forced, then sends its actions and leaves the scene. The
 * completion object collects announcements from the dispatcher between updates, runs the stored
 * actions named after them at the next update, and fires scene_complete at a later update when
 * nothing is left to wait for. Results are read from the scene's recorded events, from dispatcher
 * listeners and from the saved bytes.
 */
#include "game/engine/objects/TriggerSceneObject.h"

#include "game/engine/support/SceneExitServices.h"
#include "game/logic/ActionNames.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// Conditions hold when the record's "conditions" text is "yes".
class TextConditions : public SceneExitServices {
public:
    // A record without the text leaves the string empty, so its conditions do not hold. The scene
    // plays no part, which lets a test decide the answer through the XML alone.
    bool test_active_conditions(const NamedProperties& record, logic::BaseScene*) override
    {
        std::string text;
        record.get_text(tovak::BasicStrDup("conditions"), text);
        return text == "yes";
    }
};

// The service is global, so it is taken out again at the end of the test. It has to be declared
// before the Harness: the scene is then destroyed while the conditions are still installed.
struct Installed {
    Installed() { SceneExitServices::install(std::make_shared<TextConditions>()); }
    ~Installed() { SceneExitServices::install(nullptr); }
};

// The action's type becomes the record's own name, and the object it is meant for goes into the
// "name" text.
void run(Harness& h, const std::string& type, const std::string& name)
{
    NamedProperties record{tovak::BasicStrDup(type)};
    record.set_text(tovak::BasicStrDup("name"), name);
    h.dispatcher().dispatch(logic::CustomActionEvent(record));
}

// A trigger that has fired is removed from the scene, so its owner is no longer this scene.
bool in_scene(Harness& h, const logic::BaseSceneObject& object) { return object.owner() == h.scene.get(); }

// Just t0 can fire by itself. t1 has actions but needs forcing, and t2 has no actions, so its
// firing shows only in its leaving the scene. Stored actions exist for the by-name announcement
// and not for the by-type one.
const char* const triggers_xml =
    "<root><scenes><s1><triggers>"
    "<t0><actions actions=\"set_mark\"><set_mark name=\"t0_done\"/></actions><conditions conditions=\"yes\"/></t0>"
    "<t1><actions actions=\"set_mark\"><set_mark name=\"t1_done\"/></actions><conditions conditions=\"no\"/></t1>"
    "<t2><conditions conditions=\"no\"/></t2></triggers>"
    "<stored_actions><necessary_objects_by_name_taked actions=\"show_object\"><show_object name=\"x\"/>"
    "</necessary_objects_by_name_taked></stored_actions></s1></scenes></root>";

} // namespace

TEST(TriggerSceneObject, FiresOnceWhenItsConditionsHoldOrWhenForcedByItsExactName)
{
    Installed conditions;
    Harness h(triggers_xml);
    auto t0 = std::make_shared<TriggerSceneObject>("t0");
    auto t1 = std::make_shared<TriggerSceneObject>("t1");
    auto t2 = std::make_shared<TriggerSceneObject>("t2");
    h.scene->events.clear();
    for (auto& t : {t0, t1, t2})
        h.add_and_start(t);
    EXPECT_EQ(t1->condition().name.str(), "condition");
    h.scene->update(0);
    EXPECT_FALSE(in_scene(h, *t0));
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"custom_action set_mark"}));

    // The name is compared whole and not split as a list, so "t1;t2" matches neither trigger.
    run(h, "do_trigger", "t1;t2");
    EXPECT_FALSE(t1->forced() || t2->forced());
    run(h, "do_trigger", "t1");
    EXPECT_TRUE(t1->forced());
    EXPECT_FALSE(t2->forced());

    // Forced survives saving: a loaded copy fires at its first update.
    auto back = std::make_shared<TriggerSceneObject>();
    bool good = false;
    load_from(*back, saved(*t1), &good);
    ASSERT_TRUE(good);
    // Version 1, the name's length 2, the bytes 74 31 for "t1", and the forced flag.
    EXPECT_EQ(hex(saved(*t1)), hex(unhex("01000000 02000000 7431 01")));
    EXPECT_EQ(back->name(), "t1");
    EXPECT_TRUE(back->forced());
    // Loads into the object that is already forced, so the older form must clear the flag and not
    // just leave it alone.
    load_from(*back, unhex("00000000 02000000 7431"), &good);
    EXPECT_TRUE(good);
    EXPECT_FALSE(back->forced()); // version 0 has no flag
    EXPECT_THROW(load_from(*back, unhex("02000000 02000000 7431 01")), tovak::io::IOVersionException);

    // The conditions of t1 still say "no", so it leaves through the flag alone; t2 was not forced
    // and stays.
    h.scene->update(0);
    EXPECT_FALSE(in_scene(h, *t1));
    EXPECT_TRUE(in_scene(h, *t2));

    // A live edit of the conditions changes the next test.
    tovak::popcap::PopCapPropertyHolder node("root/scenes/s1/triggers/t2/conditions", "s1");
    node.get_property("conditions", "", {})->set_value("yes");
    h.scene->update(0);
    EXPECT_FALSE(in_scene(h, *t2));
}

TEST(CompleteConditionSceneObject, RunsTheStoredActionsThenFiresSceneCompleteOnce)
{
    Harness h(triggers_xml);
    std::vector<std::string> fired;
    logic::PacketActionRegistrator listener(&h.dispatcher());
    listener.add(ids::scene_complete, [&](const logic::BaseAction& a) {
        fired.push_back(static_cast<const logic::GameEvent&>(a).object.get() == h.scene.get() ? "scene" : "other");
    });
    auto complete = std::make_shared<CompleteConditionSceneObject>();
    complete->wait_for(ids::necessary_objects_by_name_taked);
    complete->wait_for(ids::necessary_objects_by_type_taked);
    h.add_and_start(complete);
    h.scene->update(0);
    EXPECT_TRUE(fired.empty());

    const std::string mid = saved(*complete);
    // Sixteen hex digits are eight bytes: version 0 and then 2, the number of announcements waited
    // for.
    EXPECT_EQ(hex(mid).substr(0, 16), "0000000002000000");

    // Both announcements of one frame are handled in one update; the next fires the completion.
    h.scene->events.clear();
    h.dispatcher().dispatch(logic::GameEvent(ids::necessary_objects_by_name_taked, nullptr));
    h.dispatcher().dispatch(logic::GameEvent(ids::necessary_objects_by_name_taked, nullptr));
    h.dispatcher().dispatch(logic::GameEvent(ids::necessary_objects_by_type_taked, nullptr));
    h.dispatcher().dispatch(logic::GameEvent(ids::necessary_objects_by_contour_taked, nullptr));
    // Four announcements give two entries: the repeated by-name one counts once, and the
    // by-contour one was never waited for.
    EXPECT_EQ(complete->received().size(), 2u);
    h.scene->update(0);
    // One action for two announcements, because the by-type one has no stored list.
    EXPECT_EQ(h.scene->events, (std::vector<std::string>{"custom_action show_object"}));
    EXPECT_TRUE(fired.empty());
    // The first of these updates finds nothing left to wait for and fires; the second must not
    // fire again.
    h.scene->update(0);
    h.scene->update(0);
    EXPECT_EQ(fired, (std::vector<std::string>{"scene"}));
}

TEST(CompleteConditionSceneObject, SavedFormAndAListlessSceneCompletesAtOnce)
{
    CompleteConditionSceneObject form;
    form.wait_for(ids::necessary_objects_by_name_taked);
    // 1F is 31, the length of the announcement's name that follows it.
    EXPECT_EQ(hex(saved(form)), hex(unhex("00000000 01000000 00000000 1F000000") + "necessary_objects_by_name_taked" +
                                    unhex("00000000")));
    CompleteConditionSceneObject back;
    bool good = false;
    load_from(back, saved(form), &good);
    EXPECT_TRUE(good);
    ASSERT_EQ(back.waiting().size(), 1u);
    EXPECT_EQ(back.waiting()[0], ids::necessary_objects_by_name_taked);
    const std::string bytes = saved(form);
    for (size_t n = 0; n < bytes.size(); ++n) {
        CompleteConditionSceneObject cut;
        load_from(cut, bytes.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }

    Harness h;
    int fired = 0;
    logic::PacketActionRegistrator listener(&h.dispatcher());
    listener.add(ids::scene_complete, [&](const logic::BaseAction&) { ++fired; });
    // With no wait_for call the list is empty from the start, so the first update already
    // completes the scene.
    h.add_and_start(std::make_shared<CompleteConditionSceneObject>());
    h.scene->update(0);
    EXPECT_EQ(fired, 1);
}
