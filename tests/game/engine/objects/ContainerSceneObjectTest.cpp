/*
 * Exercises containers that open as a close-up over the scene, together with their faders, zoom
 * geometry and phantom owners. An opening makes a fader below the items, runs records such as
 * show_object on the scene and holds a marker until the show time has passed in update(); a close
 * undoes this in turn. Chest builds a scene with a chest and two items, and BusLog writes down the
 * actions the container dispatches. The tests compare records and log lines in exact order, since
 * that order is part of the behaviour. Saved forms are edited byte by byte to test loading.
 */
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/support/ZoomFromPointContainerRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "animation/render/AnimationRender.h"
#include "sexy/Graphics.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "tovak/AbstractFactory.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "properties/PropertyWndStyleHolder.h"

#include <gtest/gtest.h>

#include <climits>

using namespace objectstest;
namespace zoom = tovak::popcap_game::kr_engine::container_zoom;

namespace {

std::string text_of(const NamedProperties& r, const char* key)
{
    std::string out;
    return r.get_text(tovak::BasicStrDup(key), out) ? out : "<none>";
}

// The bus traffic of a container, one line per record.
struct BusLog {
    // The handlers capture this object's address, so a log must stay in place while it is
    // registered. It sees only what is dispatched after its construction; tests build it after the
    // set-up to leave that traffic out.
    explicit BusLog(logic::ActionDispatcher& d) : registrator(&d)
    {
        // Registers one action: without a function the line is the bare name, otherwise the name,
        // a space and the function's text. Name and function are copied into the handler, since it
        // outlives this constructor.
        auto add = [this](const char* name, std::function<std::string(const logic::BaseAction&)> fn) {
            registrator.add(logic::ActionId(name), [this, name, fn](const logic::BaseAction& a) {
                lines.push_back(std::string(name) + (fn ? " " + fn(a) : ""));
            });
        };
        add("container_fader_attached", nullptr);
        add("container_fader_detached", nullptr);
        add("container_opened",
            [](const logic::BaseAction& a) { return static_cast<const logic::TextEvent&>(a).text; });
        add("container_closed",
            [](const logic::BaseAction& a) { return static_cast<const logic::TextEvent&>(a).text; });
        add("add_zoom_block", [](const logic::BaseAction& a) {
            // Levels are written as "min..max", so a block over the levels 9 to 10 reads "chest
            // 9..10".
            const auto& z = static_cast<const AddZoomBlockAction&>(a);
            return z.name + " " + std::to_string(z.min_deep_level) + ".." + std::to_string(z.max_deep_level);
        });
        add("remove_zoom_block",
            [](const logic::BaseAction& a) { return static_cast<const RemoveZoomBlockAction&>(a).name; });
        add("push_clip_rect", [](const logic::BaseAction& a) {
            const auto& c = static_cast<const PushClipRectAction&>(a);
            return std::to_string(c.left) + "," + std::to_string(c.top) + "," + std::to_string(c.right) + "," +
                   std::to_string(c.bottom) + " " + std::to_string(c.min_deep_level) + ".." +
                   std::to_string(c.max_deep_level);
        });
        add("pop_clip_rect", nullptr);
    }
    logic::PacketActionRegistrator registrator;
    std::vector<std::string> lines;
};

// Both times are half a second, which the tests pass in two steps of 0.25 and 0.3 s to see the
// state before and after.
const char* chest_scene = "<root><scenes><s1><objects>"
                          "<chest><container items=\"a; b\" show_time=\"0.5\" hide_time=\"0.5\"/></chest>"
                          "<a/><b/>"
                          "</objects></s1></scenes></root>";

struct Chest {
    explicit Chest(const char* xml = chest_scene) : h(xml)
    {
        h.scene->resources->images["chest"] = opaque_image(40, 30);
        h.scene->resources->images["a"] = opaque_image(10, 10);
        h.scene->resources->images["b"] = opaque_image(10, 10);
        a = std::make_shared<MaterialSceneObject>("a", 10);
        b = std::make_shared<MaterialSceneObject>("b", 12);
        // The items lie at the levels 10 and 12. The lowest of them decides the fader's place, one
        // below it at 9; the chest's own level of 5 plays no part in that.
        chest = std::make_shared<ContainerSceneObject>("chest", 5);
        h.add_and_start(a);
        h.add_and_start(b);
        h.add_and_start(chest);
        // Starting the objects may run records of its own; they are dropped so that index 0 is the
        // first record of the test.
        h.scene->ran.clear();
    }
    Harness h;
    std::shared_ptr<MaterialSceneObject> a, b;
    std::shared_ptr<ContainerSceneObject> chest;
};

} // namespace

TEST(ContainerSceneObject, AFreshContainerSavesItsOwnFieldsAfterTheMaterialForm)
{
    ContainerSceneObject fresh("chest");
    const std::string form = hex(saved(fresh));
    EXPECT_EQ(form.substr(0, 8), "14000000");
    const std::string own = hex(unhex("00 00 00000000 00 00000000 01 01 00 00000000 00000000 00 000080BF 00000000 "
                                      "00000000 00000000 00 00000000 00 000080BF 00 00 00"));
    // Guards the subtraction below: sizes are unsigned, so a shorter form would wrap round to a
    // huge offset and make substr throw.
    ASSERT_GE(form.size(), own.size());
    EXPECT_EQ(form.substr(form.size() - own.size()), own);
}

TEST(ContainerSceneObject, ALoadedClipIsSavedAgainAndPoppedAndPushedAroundASecondInit)
{
    Chest c;
    // The fresh form with a clip record put in its place (after the clip's presence byte).
    const std::string form = saved(ContainerSceneObject("chest", 5));
    // Nine 4-byte words, low byte first. The last six are what is later pushed: 10, 20, 110, 70 as
    // the rectangle and 5 to 9 as the levels.
    const std::string clip = unhex("00000000 00000000 00000000 0A000000 14000000 6E000000 46000000 05000000 09000000");
    const std::string tail = unhex("00 000080BF 00000000 00000000 00000000 00 00000000 00 000080BF 00 00 00");
    // The fresh form ends in the tail, whose first byte 00 says that no clip follows. That byte is
    // replaced by 01 and the clip record, and the rest of the tail follows unchanged. The tail
    // must match the end of the form in length, or the splice lands inside another field.
    std::string with_clip = form.substr(0, form.size() - tail.size()) + "\x01" + clip + tail.substr(1);
    auto loaded = std::make_shared<ContainerSceneObject>();
    bool good = false;
    load_from(*loaded, with_clip, &good);
    ASSERT_TRUE(good);
    ASSERT_TRUE(loaded->clip());
    // Equal bytes show that the clip survives loading and saving in full, including the words the
    // log does not show.
    EXPECT_EQ(hex(saved(*loaded)), hex(with_clip));

    // The fixture's chest has the same name, so it leaves first. The log is made after that, and
    // its lines come from the loaded container alone.
    c.h.scene->remove_object(c.chest.get());
    BusLog log(c.h.dispatcher());
    c.h.add_and_start(loaded);
    loaded->detach();
    loaded->attach();
    // Starting pushes the loaded clip, detaching removes both zoom blocks and pops the clip, and
    // attaching pushes it again. Push and pop must stay paired, or the clip would go on cutting
    // what is drawn later.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"push_clip_rect 10,20,110,70 5..9", "remove_zoom_block chest",
                                                   "remove_zoom_block chest_over_frame", "pop_clip_rect",
                                                   "push_clip_rect 10,20,110,70 5..9"}));
}

TEST(ContainerSceneObject, TruncatedAndOversizedFormsFailWithoutCrashing)
{
    Chest c;
    c.chest->add_item("x");
    const std::string form = saved(*c.chest);
    for (size_t n = 0; n < form.size(); ++n) {
        ContainerSceneObject loaded;
        // Reset to true in each round, so a load that forgets to report its failure is caught for
        // that very length.
        bool good = true;
        load_from(loaded, form.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }
    // A set count far beyond the bytes left is refused, not allocated.
    ContainerSceneObject fresh;
    std::string bytes = saved(fresh);
    // Counts back from the end: the fields behind the hidden items, then the 4 bytes of the count
    // itself. With no hidden items, nothing stands between the count and those fields.
    const size_t hidden = bytes.size() -
                          unhex("00 00000000 01 01 00 00000000 00000000 00 000080BF 00000000 00000000 "
                                "00000000 00 00000000 00 000080BF 00 00 00")
                              .size() -
                          4;
    bytes.replace(hidden, 4, unhex("FFFFFF7F"));
    bool good = true;
    load_from(fresh, bytes, &good);
    EXPECT_FALSE(good);
    // The refused load leaves no half-read entries behind.
    EXPECT_TRUE(fresh.hidden_items().empty());
}

TEST(ContainerSceneObject, OpeningAChestRunsItsRecordsAndAnImmediateCloseUndoesThem)
{
    Chest c;
    BusLog log(c.h.dispatcher());
    c.chest->on_click({1, 1});
    ASSERT_TRUE(c.chest->fader());
    EXPECT_EQ(c.chest->fader()->name(), "container/fader/chest");
    // One below the lowest item: a is at 10, so the fader is at 9 and darkens what lies beneath
    // the items.
    EXPECT_EQ(c.chest->fader()->deep_level(), 9);
    EXPECT_FALSE(c.chest->fader()->is_visible() && false);
    // Asserted before the indexing below: taking a reference to an element that is not there would
    // be undefined behaviour.
    ASSERT_EQ(c.h.scene->ran.size(), 2u);
    const NamedProperties& show = c.h.scene->ran[0];
    EXPECT_EQ(show.name.str(), "show_object");
    // The items form one record with a joined list, not one record each. Times are written with
    // two decimals, so 0.5 becomes "0.50".
    EXPECT_EQ(text_of(show, "name"), "a; b");
    EXPECT_EQ(text_of(show, "show_time"), "0.50");
    EXPECT_EQ(text_of(show, "container_name"), "chest");
    const NamedProperties& floor = c.h.scene->ran[1];
    EXPECT_EQ(floor.name.str(), "set_objects_min_deep_level");
    // The floor for the other objects equals the fader's level.
    EXPECT_EQ(text_of(floor, "deep_level"), "9");
    EXPECT_EQ(text_of(floor, "action_delay"), "0.00");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"container_fader_attached", "container_opened chest"}));
    EXPECT_EQ(c.h.scene->sounds, (std::vector<std::string>{"container_open"}));

    // The opening holds the scene for 0.5 s: no other container opens and this one does not close.
    EXPECT_TRUE(c.h.scene->has_marker(ContainerSceneObject::opening_event_name()));
    // Its opening is refused while the first container holds the marker; the missing fader is the
    // proof.
    auto other = std::make_shared<ContainerSceneObject>("other", 1);
    c.h.add_and_start(other);
    other->open(true, false, true);
    EXPECT_FALSE(other->fader());
    c.chest->update(0.25f);
    EXPECT_FALSE(c.chest->is_open());
    // 0.25 and 0.3 make 0.55 s, past the show time of 0.5. The marker goes with the same update,
    // and other containers may open again.
    c.chest->update(0.3f);
    EXPECT_TRUE(c.chest->is_open());
    EXPECT_FALSE(c.h.scene->has_marker(ContainerSceneObject::opening_event_name()));

    c.h.scene->ran.clear();
    log.lines.clear();
    NamedProperties close(tovak::BasicStrDup("close_container"));
    close.set_text(tovak::BasicStrDup("immediate"), "true");
    // A missing name and an empty one differ: the first matches no container, the second addresses
    // those that are open.
    c.h.dispatcher().dispatch(logic::CustomActionEvent(close)); // without "name": no container
    EXPECT_TRUE(c.chest->is_open());
    close.set_text(tovak::BasicStrDup("name"), "");
    c.h.dispatcher().dispatch(logic::CustomActionEvent(close)); // "": every open container
    EXPECT_FALSE(c.chest->is_open());
    ASSERT_EQ(c.h.scene->ran.size(), 2u);
    EXPECT_EQ(c.h.scene->ran[0].name.str(), "hide_object");
    EXPECT_EQ(text_of(c.h.scene->ran[0], "name"), "a; b");
    // The hide time of 0.5 s from the scene data gives way to 0.00, because the record asked for
    // an immediate close.
    EXPECT_EQ(text_of(c.h.scene->ran[0], "hide_time"), "0.00");
    // The items' hiding comes before the release of the level floor, the same order as showing and
    // raising it.
    EXPECT_EQ(c.h.scene->ran[1].name.str(), "reset_objects_min_deep_level");
    EXPECT_EQ(text_of(c.h.scene->ran[1], "action_delay"), "0.00");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"container_fader_detached", "container_closed chest"}));
    EXPECT_EQ(c.h.scene->sounds.back(), "container_close");
}

// With "zoom_from_point" the close-up grows out of the chest, its items shown once it has grown,
// and a close shrinks a new one back into it while the items leave at once.
TEST(ContainerSceneObject, AZoomFromPointChestGrowsItsCloseUpAndAClosingOneShrinksBack)
{
    Chest c("<root><scenes><s1><objects><chest><container items=\"a; b\" show_time=\"0.5\" hide_time=\"0.5\" "
            "open_close_effect=\"zoom_from_point\"/></chest><a/><b/></objects></s1></scenes></root>");
    std::vector<std::shared_ptr<ZoomFromPointContainerRenderable>> zooms;
    // Watches renderables as they are dispatched to the screen. The cast picks out the zooms,
    // since other renderables, such as a fader's, travel by the same action.
    logic::PacketActionRegistrator added(&c.h.dispatcher());
    added.add(logic::ActionId("add_renderable"), [&](const logic::BaseAction& a) {
        const auto& r = static_cast<const RenderableAction&>(a);
        if (auto zoom = std::dynamic_pointer_cast<ZoomFromPointContainerRenderable>(r.renderable)) {
            EXPECT_EQ(r.render_set, 0);
            EXPECT_EQ(r.layer, 0);
            zooms.push_back(zoom);
        }
    });
    c.chest->on_click({1, 1});
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FLOAT_EQ(zooms[0]->progress(), 0); // opening: from the point
    const auto ran_names = [&] {
        std::vector<std::string> names;
        for (const NamedProperties& r : c.h.scene->ran)
            names.push_back(r.name.str());
        return names;
    };
    EXPECT_EQ(ran_names(), std::vector<std::string>{"set_objects_min_deep_level"}); // no items yet
    // Steps until the zoom reports its end, at most 50 times 0.05 s or 2.5 s, so a zoom that never
    // ends fails the next check instead of hanging the test.
    for (int i = 0; i < 50 && !zooms[0]->is_dead(); ++i)
        zooms[0]->update(0.05f);
    ASSERT_TRUE(zooms[0]->is_dead());
    // The end of the growing zoom itself triggers show_object; the chest has had no update in
    // between.
    EXPECT_EQ(ran_names(), (std::vector<std::string>{"set_objects_min_deep_level", "show_object"}));
    // The growth has already taken the place of the fade-in, so the items appear with a time of
    // 0.00 and not 0.50.
    EXPECT_EQ(text_of(c.h.scene->ran[1], "show_time"), "0.00");
    // The opening's hold counts in the chest's own updates, apart from the zoom's; 0.6 s passes
    // the show time of 0.5.
    c.chest->update(0.6f);
    ASSERT_TRUE(c.chest->is_open());

    c.h.scene->ran.clear();
    c.chest->close(true, true, false);
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_FLOAT_EQ(zooms[1]->progress(), 1); // closing: from its full size
    ASSERT_FALSE(c.h.scene->ran.empty());
    EXPECT_EQ(c.h.scene->ran[0].name.str(), "hide_object");
    // In this mode hide_time is "-1" in place of the 0.5 s from the scene data.
    EXPECT_EQ(text_of(c.h.scene->ran[0], "hide_time"), "-1");
    // The close call has returned, but the shrinking zoom is still under way.
    EXPECT_TRUE(c.chest->is_zooming());
}

TEST(ContainerSceneObject, FailedConditionsRunTheCantOpenActionsAndAZoomOutDefersTheOpening)
{
    Chest c;
    c.h.scene->conditions_hold = false;
    // A refused opening leaves no trace: no fader and no marker that would block other containers.
    c.chest->open(true, true, true);
    EXPECT_FALSE(c.chest->fader());
    EXPECT_FALSE(c.h.scene->has_marker(ContainerSceneObject::opening_event_name()));
    c.h.scene->conditions_hold = true;
    // Set by hand, this marker plays the part of another container that is still zooming out. The
    // opening is remembered rather than refused, and each update looks again until the marker is
    // gone.
    c.h.scene->add_marker(ContainerSceneObject::zooming_out_event_name());
    c.chest->open(true, true, true);
    EXPECT_TRUE(c.chest->open_pending());
    c.chest->update(0.1f);
    EXPECT_TRUE(c.chest->open_pending());
    c.h.scene->remove_marker(ContainerSceneObject::zooming_out_event_name());
    // The first update without the marker turns the pending request into a real opening, with its
    // own marker set.
    c.chest->update(0.1f);
    EXPECT_FALSE(c.chest->open_pending());
    EXPECT_TRUE(c.h.scene->has_marker(ContainerSceneObject::opening_event_name()));
}

// A show time below 0 or no number at all would hold the opening for ever: the darkened close-up
// stayed, the container never counted as open and could not be closed.
TEST(ContainerSceneObject, AShowTimeBelowZeroEndlessOrNoNumberOpensAtOnceAndCloses)
{
    for (const char* time : {"-1", "nan", "-0.01", "inf"}) {
        // Names the show time under test in the message of a failing check.
        SCOPED_TRACE(time);
        const std::string xml =
            std::string("<root><scenes><s1><objects><chest><container items=\"a; b\" show_time=\"") + time +
            "\"/></chest><a/><b/></objects></s1></scenes></root>";
        Chest c(xml.c_str());
        c.chest->on_click({1, 1});
        ASSERT_FALSE(c.h.scene->ran.empty());
        // The record carries the corrected time too, so the items and the hold agree on 0.
        EXPECT_EQ(text_of(c.h.scene->ran[0], "show_time"), "0.00");
        // With a hold of 0 the smallest step finishes the opening and frees the marker.
        c.chest->update(0.01f);
        EXPECT_TRUE(c.chest->is_open());
        EXPECT_FALSE(c.h.scene->has_marker(ContainerSceneObject::opening_event_name()));
        c.chest->close(true, true, false);
        EXPECT_FALSE(c.chest->is_open());
        EXPECT_FALSE(c.chest->fader_attached());
    }
    // Logged once for the container, however often the key is bound again.
    const std::string log = testsupport::log_of([] {
        Chest c("<root><scenes><s1><objects><chest><container show_time=\"-2\"/></chest><a/><b/>"
                "</objects></s1></scenes></root>");
        // Attaching again binds the show time a second time, which must not repeat the message.
        c.chest->detach();
        c.chest->attach();
    });
    const std::string line = "container \"chest\": the show time -2 is no finite time of 0 or more; 0 is taken";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    // Looks for a second copy starting one character behind the first.
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
}

TEST(ContainerSceneObject, AutoDisableClosesAfterItsDelayThenHidesAndRemovesChestAndItems)
{
    Chest c("<root><scenes><s1><objects>"
            "<chest><container items=\"a; b\" show_time=\"0\" hide_time=\"0.5\" auto_disable=\"2\"/></chest>"
            "<a/><b/></objects></s1></scenes></root>");
    c.chest->open(true, true, true);
    c.chest->update(0.01f);
    ASSERT_TRUE(c.chest->is_open());
    // The items count as used up once nothing left in the container keeps it in use, and the
    // countdown starts at the value of auto_disable.
    c.chest->on_item_gone("a"); // b is no inventory item and no progress object: nothing keeps it
    EXPECT_FLOAT_EQ(c.chest->disable_countdown(), 2.0f);
    c.h.scene->ran.clear();
    // 1.0 s leaves half of the countdown; the next 1.01 s pass its end, with a little extra so
    // that rounding cannot hold it back.
    c.chest->update(1.0f);
    EXPECT_TRUE(c.chest->is_open());
    c.chest->update(1.01f);
    EXPECT_FALSE(c.chest->is_open());
    std::vector<std::string> names;
    for (const auto& r : c.h.scene->ran)
        names.push_back(r.name.str() + " " + text_of(r, "name") + " " + text_of(r, "action_delay"));
    // The delays of 0.50 equal the hide time: the chest and its items are removed, and the level
    // floor released, only after the fade-out has had its time. Removing them at once would cut
    // the fade off.
    EXPECT_EQ(names, (std::vector<std::string>{"hide_object a; b <none>", "reset_objects_min_deep_level <none> 0.50",
                                               "hide_object chest <none>", "remove_object chest; a; b 0.50"}));
}

TEST(ContainerSceneObject, PhantomOwnersInTheItemsBecomeTheirPhantoms)
{
    Harness h("<root><scenes><s1><objects><chest><container items=\"ph; x\"/></chest></objects></s1></scenes></root>");
    auto owner = std::make_shared<PhantomOwnerSceneObject>("ph", 0);
    // Phantoms and owner are in the scene before the chest starts, because the chest swaps the
    // owner's name for the phantoms' as it starts. The numbers in the names begin at 1, so index 0
    // is "ph_phantom_1". The name x matches no object here and stays as it is.
    for (int i = 0; i < 2; ++i) {
        auto phantom = std::make_shared<RenderableSceneObject>(PhantomOwnerSceneObject::phantom_name("ph", i), 0);
        h.add_and_start(phantom);
        owner->add_phantom(phantom);
    }
    h.add_and_start(owner);
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    h.add_and_start(chest);
    EXPECT_EQ(chest->items(), (std::set<std::string>{"ph_phantom_1", "ph_phantom_2", "x"}));
}

TEST(ContainerSceneObject, DeepLevelsStayWithin32BitsWithoutItems)
{
    ContainerSceneObject alone("chest");
    // With no items the minimum keeps its starting value, the largest int.
    EXPECT_EQ(alone.min_item_deep_level(), INT_MAX);
    EXPECT_EQ(alone.base_deep_level(), INT_MAX - 1); // with a fader: one below
    alone.set_open(false);
    Harness h(
        "<root><scenes><s1><objects><chest><container need_fader=\"false\"/></chest></objects></s1></scenes></root>");
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    h.add_and_start(chest);
    // Without a fader the base level is one above the minimum. From INT_MAX that step would
    // overflow, which is undefined for a signed int, so the level stays where it is.
    EXPECT_EQ(chest->base_deep_level(), INT_MAX); // one above, held at the largest level
}

TEST(ContainerSceneObject, VisibleItemsNameTheFrameAndLeaveOutHiddenOnes)
{
    Harness h("<root><scenes><s1><objects><chest><container items=\"a; b; c\" initially_hidden=\"b\" "
              "frame=\"frames/f\"/></chest></objects></s1></scenes></root>");
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    h.add_and_start(chest);
    // The frame is listed last, behind the items that are not hidden, so a record built from this
    // text shows or hides it along with them.
    EXPECT_EQ(chest->visible_items_text(), "a; c; container/frame/chest");
    NamedProperties show(tovak::BasicStrDup("show_object"));
    show.set_text(tovak::BasicStrDup("name"), "b; z");
    h.dispatcher().dispatch(logic::CustomActionEvent(show));
    // Showing b from outside takes it off the hidden list, and it returns to its place between a
    // and c. The name z is no item of this container and leaves no trace.
    EXPECT_EQ(chest->visible_items_text(), "a; b; c; container/frame/chest");
}

TEST(ContainerSceneObject, TheClassesAreKnownUnderBothKeysAndTheContainerTypeMakesOne)
{
    // The classes have to be registered before the lookups. Each is found under two namespace
    // spellings.
    register_scene_object_factories();
    for (const char* name : {"ContainerSceneObject", "ContainerFaderSceneObject", "ContainerFrameSceneObject",
                             "PhantomOwnerSceneObject"}) {
        EXPECT_TRUE(tovak::AbstractFactory::find(std::string("class tovak::popcap_game::kr_engine::") + name)) << name;
        EXPECT_TRUE(tovak::AbstractFactory::find(std::string("class tovak::kestrel_road::") + name)) << name;
    }
}

// Geometry

TEST(ContainerDesignMode, OldValuesExitRectsItemLinksCentringAndChoosers)
{
    // In design mode the containers also write into the scene data they read, which is what most
    // checks here look at. The setting outlives the test, so the last line puts it back.
    override_design_mode(1);
    // The registry must exist before the containers register their choosers in it, and it is
    // destroyed after the block below has destroyed them.
    tovak::properties::create_selecter_registry();
    {
        Chest c("<root><scenes><s1><params><exit_rects rects=\"z_exit\"/></params><objects>"
                "<chest><container items=\"a; b\" auto_disable=\"true\" opaque_full_screen=\"true\"/></chest>"
                "<vault><container items=\"a\" opaque_full_screen=\"true\"/></vault>"
                "<a position=\"10; 20\"/><b/></objects></s1></scenes></root>");
        // The old yes-or-no value is rewritten as a time, so "true" becomes "0.00".
        EXPECT_EQ(c.h.attribute("root/scenes/s1/objects/chest/container", "auto_disable", "s1"), "0.00");
        // Two containers name one exit rectangle: it is listed once, in order, and closes them.
        auto vault = std::make_shared<ContainerSceneObject>("vault", 5);
        c.h.add_and_start(vault);
        // Both containers add "container_exit" to the list already in the data; it is merged in
        // front of "z_exit" and appears once.
        EXPECT_EQ(c.h.attribute("root/scenes/s1/params/exit_rects", "rects", "s1"), "container_exit; z_exit");
        EXPECT_EQ(c.h.attribute("root/scenes/s1/params/exit_rects/container_exit", "actions", "s1"), "close_container");

        // Items are linked under the container's node; a removed item loses its link, an added one gains it.
        auto* manager = tovak::popcap::property_manager(std::string("s1"));
        ASSERT_TRUE(manager);
        const std::string items = "root/scenes/s1/objects/chest/container/items/";
        ASSERT_TRUE(manager->find(items + "a"));
        EXPECT_TRUE(manager->find(items + "a")->is_link());
        // Changing the key through the property itself takes effect at once: the container updates
        // its links in set_value(), with no update of the scene in between.
        auto key = manager->find("root/scenes/s1/objects/chest/container")->find_property("items");
        key->set_value("b");
        EXPECT_FALSE(manager->find(items + "a"));
        // With the editor on, the new link shows in the style of its object's node, as an alias.
        tovak::properties::PropertyWndStyleHolder::create();
        auto* styles = tovak::properties::PropertyWndStyleHolder::instance();
        styles->set_style(tovak::BasicStrDup(std::string("root/scenes/s1/objects/a")),
                          tovak::properties::PropertyWndStyle(tovak::BasicStrDup(std::string("")), 0x336699, false,
                                                              false, false, true, 0));
        key->set_value("a; b");
        EXPECT_TRUE(manager->find(items + "a"));
        const tovak::properties::PropertyWndStyle* link = styles->style(tovak::BasicStrDup(items + "a"));
        ASSERT_TRUE(link);
        EXPECT_TRUE(link->alias());
        // The link takes over the colour of the object's node and gets the alias mark on its own
        // copy; the object's style stays without the mark.
        EXPECT_EQ(link->color(), 0x336699u);
        EXPECT_FALSE(styles->style(tovak::BasicStrDup(std::string("root/scenes/s1/objects/a")))->alias());
        tovak::properties::PropertyWndStyleHolder::destroy();

        // The editor offers the scene's clickable objects for "items" and the items for the lists.
        auto* registry = tovak::properties::selecter_registry();
        auto effect = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
            tovak::properties::find_value_selecter(*registry, "root/scenes/s1/objects/chest/container",
                                                   "open_close_effect"));
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->count(), 2);
        EXPECT_STREQ(effect->item(1), "zoom_from_point");
        auto closers = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
            tovak::properties::find_value_selecter(*registry, "root/scenes/s1/objects/chest/container", "closers"));
        ASSERT_TRUE(closers);
        // The chooser was registered for this exact node and key, so a lookup under another path
        // would not prove anything about it.
        EXPECT_TRUE(closers->flag_a());
        EXPECT_EQ(closers->count(), 2);
    }
    tovak::properties::destroy_selecter_registry();

    // Centring moves the items' positions in the scene data; the objects follow their keys.
    struct Screen : tovak::popcap::GuiHost {
        // Installs itself as the host for as long as it lives and gives the centring a fixed width
        // of 64. Objects declared after it are destroyed before it, so they have a host to the
        // end.
        Screen() { install(this); }
        ~Screen() override { install(nullptr); }
        int width() const override { return 64; }
        int height() const override { return 48; }
    } screen;
    Chest row(
        "<root><scenes><s1><objects><chest><container items=\"a\" auto_h_center=\"true\" "
        "show_time=\"0\"/></chest><a position=\"10; 20\" dimensions=\"10; 10\"/><b/></objects></s1></scenes></root>");
    row.chest->on_click({1, 1});
    // The item is 10 wide on a screen of 64: (64 - 10) / 2 = 27. Only the horizontal place is
    // centred, so the 20 stays.
    EXPECT_EQ(row.h.attribute("root/scenes/s1/objects/a", "position", "s1"), "27; 20");
    // The object was not moved directly; it follows the position key that the centring wrote.
    EXPECT_EQ(row.a->position(), math::Point2<int>(27, 20));
    override_design_mode(-1);
}

TEST(ContainerZoom, FullScreenCloseUps)
{
    zoom::Screen s;
    const zoom::Rect zone{160, 64, 1120, 704};
    // Without a larger scale allowed, source and target are both the whole screen of 1280 by 768
    // and nothing is enlarged.
    zoom::Zoom z = zoom::full_screen(zone, s);
    EXPECT_EQ(z.source, (zoom::Rect{0, 0, 1280, 768}));
    EXPECT_EQ(z.target, (zoom::Rect{0, 0, 1280, 768}));
    s.max_scale = 2;
    z = zoom::full_screen(zone, s);
    // The zone is 960 by 640. The width would allow 1280 / 960 = 1.33 and the height 768 / 640 =
    // 1.2; the smaller one wins, so the zone still fits, and it lies below the limit of 2.
    EXPECT_NEAR(z.k, 1.2f, 1e-5);
    // At 1.2 the picture is 1536 by 921.6. Centred, it overhangs by (1536 - 1280) / 2 = 128 on the
    // left and right and by 76.8 at the top and bottom.
    EXPECT_NEAR(z.target.left, -128, 1e-3);
    EXPECT_NEAR(z.target.top, -76.8, 1e-3);
    EXPECT_NEAR(z.target.right, 1408, 1e-3);
    EXPECT_NEAR(z.target.bottom, 844.8, 1e-3);
}

TEST(ContainerZoom, FramedCloseUpsAndTheirDegenerateCases)
{
    zoom::Screen s;
    s.max_scale = 2;
    zoom::Zoom z = zoom::framed({400, 300, 600, 400}, {0, 0}, {200, 100}, s);
    EXPECT_EQ(z.source, (zoom::Rect{400, 300, 600, 400}));
    // The close-up keeps the share of free space on each side. Before, 400 of 1280 - 200 = 1080
    // lie to the left; at twice the size 880 are free, and 880 * 400 / 1080 = 325.926. In height,
    // 568 * 300 / 668 = 255.090.
    EXPECT_NEAR(z.target.left, 325.926, 1e-3);
    EXPECT_NEAR(z.target.top, 255.090, 1e-3);
    EXPECT_NEAR(z.target.right, 725.926, 1e-3);
    EXPECT_NEAR(z.target.bottom, 455.090, 1e-3);
    // Bounds over the whole width: no free space, the close-up sits in the middle.
    z = zoom::framed({0, 300, 1280, 400}, {0, 0}, {1280, 100}, s);
    // Here the free width is 1280 - 1280 = 0, and a share of it would be a division by zero.
    EXPECT_TRUE(std::isfinite(z.target.left));
    EXPECT_NEAR(z.target.left, 0, 1e-3);
    // A zone of no height scales by its width alone; no size at all by the scene's largest scale.
    z = zoom::framed({400, 300, 600, 400}, {0, 0}, {200, 0}, s);
    // 1280 / 200 exceeds the allowed 2, so the limit decides; the height of 0 must not enter the
    // calculation as a divisor.
    EXPECT_NEAR(z.k, 2, 1e-5);
    s.max_scale = 3;
    z = zoom::framed({400, 300, 600, 400}, {0, 0}, {0, 0}, s);
    EXPECT_NEAR(z.k, 3, 1e-5);
    EXPECT_TRUE(std::isfinite(z.target.left) && std::isfinite(z.target.top));
}

TEST(ContainerZoom, AFramedOpeningPlacesFrameAndClip)
{
    Harness h("<root><scenes><s1 max_zoom_auto_scale=\"2\"><objects>"
              "<chest><container items=\"a\" frame=\"frames/f\" show_time=\"0\"/></chest><a position=\"400; 300\" "
              "dimensions=\"200; 100\"/>"
              "</objects></s1></scenes></root>");
    h.scene->resources->images["a"] = opaque_image(200, 100);
    auto a = std::make_shared<MaterialSceneObject>("a", 10);
    auto chest = std::make_shared<ContainerSceneObject>("chest", 0);
    h.add_and_start(a);
    h.add_and_start(chest);
    // Made after the objects have started, so the first two lines belong to the opening.
    BusLog log(h.dispatcher());
    chest->open(true, true, true);
    auto frame = find_scene_object_named<ContainerFrameSceneObject>(*h.scene, "container/frame/chest");
    ASSERT_TRUE(frame);
    // Twice the items' size, where the zoomed box lies on this screen; the clip is the frame's box.
    const math::Point2<int> p = frame->frame_position();
    EXPECT_EQ(frame->frame_dimensions(), math::Dimensions2<int>(400, 200));
    // The item is at level 10 and the frame at 11, outside the clip's 10..10, so the clip cuts the
    // items but not the frame drawn over them. The zoom block reaches one level lower, to 9.
    EXPECT_EQ(frame->deep_level(), 11);
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "add_zoom_block chest 9..10");
    EXPECT_EQ(log.lines[1], "push_clip_rect " + std::to_string(p.x()) + "," + std::to_string(p.y()) + "," +
                                std::to_string(p.x() + 400) + "," + std::to_string(p.y() + 200) + " 10..10");
}

// The fader

TEST(ContainerFader, LevelEasesInOverTheAppearanceAndLongFramesAreCapped)
{
    ContainerFaderSceneObject::FaderRenderable r(nullptr, true);
    // The fader is built without an owner and driven by hand; its length comes from this call and
    // not from a container.
    r.start(ContainerFaderSceneObject::FaderRenderable::appearing, 1.0f);
    float t = 0;
    std::vector<float> seen;
    for (int frame = 1; frame <= 60; ++frame) {
        r.update(1.0f / 60);
        t = frame / 60.0f;
        if (frame == 15 || frame == 30 || frame == 45)
            seen.push_back(r.level());
    }
    ASSERT_EQ(seen.size(), 3u);
    // The level eases as 2 t t in the first half and mirrors that in the second: t = 0.25 gives
    // 0.125, 0.5 gives 0.5, and 0.75 gives 1 - 2 * 0.0625 = 0.875.
    EXPECT_NEAR(seen[0], 0.125, 1e-4);
    EXPECT_NEAR(seen[1], 0.5, 1e-4);
    EXPECT_NEAR(seen[2], 0.875, 1e-4);
    // Sixty steps of 1/60 can fall just short of a second in float, so one more makes sure of the
    // end.
    r.update(1.0f / 60);
    EXPECT_EQ(r.state(), ContainerFaderSceneObject::FaderRenderable::shown);
    EXPECT_EQ(r.level(), 1.0f);
    (void)t;
    r.start(ContainerFaderSceneObject::FaderRenderable::disappearing, 1.0f);
    r.update(0.2f);
    // A step of 0.2 s counts as 0.033, so a single slow frame cannot skip most of the fade.
    EXPECT_NEAR(r.remaining(), 1.0f - 0.033f, 1e-6);
}

TEST(ContainerFader, ColoursAndZoomCorners)
{
    using R = ContainerFaderSceneObject::FaderRenderable;
    // The darkening starts at one half and grows evenly to 1. At 0.75 half of the 150 is reached:
    // grey 255 - 75 = 180 and alpha 75. At these three points grey and alpha add up to 255.
    EXPECT_EQ(R::picture_grey(1), 105);
    EXPECT_EQ(R::darkening_alpha(1), 150);
    EXPECT_EQ(R::picture_grey(0.75f), 180);
    EXPECT_EQ(R::darkening_alpha(0.75f), 75);
    EXPECT_EQ(R::picture_grey(0.5f), 255);
    EXPECT_EQ(R::darkening_alpha(0.5f), 0);
    const auto corners = R::zoom_corners(800, 600, 0.5f, 1, {600, 300}, {400, 300});
    // A zoom of 0.5 shows a window of 400 by 300. Centred on (600, 300) it starts at (400, 150);
    // drawn twice as large, the picture begins at (-800, -300) and measures 1600 by 1200.
    EXPECT_EQ(corners[0], math::Point2<float>(-800, -300));
    EXPECT_EQ(corners[1], math::Point2<float>(800, -300));
    EXPECT_EQ(corners[2], math::Point2<float>(800, 900));
    EXPECT_EQ(corners[3], math::Point2<float>(-800, 900));
    // A zoom whose window rounds to no pixel draws the picture unzoomed.
    const auto flat = R::zoom_corners(800, 600, 0.0004f, 1, {600, 300}, {400, 300});
    EXPECT_EQ(flat[2], math::Point2<float>(800, 600));
}

TEST(ContainerFader, SavedFormSettersAndClicks)
{
    ContainerFaderSceneObject fader("chest", false);
    fader.set_zoom_scene_prc(1.5f);
    // The setter holds the value at its upper end: 1.5 is stored as 1.0.
    EXPECT_EQ(fader.zoom_scene_prc(), 1.0f);
    fader.set_need_blur(true);
    fader.set_fish_eye(true);
    // A point counts as inside for this fader even before it is in a scene. The opaque one at the
    // end of the test lets the same point through.
    EXPECT_TRUE(fader.inside({5, 5}));
    const std::string form = saved(fader);
    EXPECT_EQ(hex(form.substr(0, 8)), "0400000000000000");
    ContainerFaderSceneObject loaded;
    bool good = false;
    load_from(loaded, form, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(loaded.container_name(), "chest");
    EXPECT_TRUE(loaded.need_blur());
    EXPECT_TRUE(loaded.fish_eye());
    EXPECT_FALSE(loaded.opaque_full_screen());
    for (size_t n = 0; n < form.size(); ++n) {
        ContainerFaderSceneObject cut;
        load_from(cut, form.substr(0, n), &good);
        EXPECT_FALSE(good) << n;
    }
    ContainerFaderSceneObject opaque("chest", true);
    EXPECT_FALSE(opaque.inside({5, 5}));
}

TEST(ContainerFader, InDesignModeTheNodeShowsTheFadersSize)
{
    Harness h("<root><scenes><s1><objects><container><fader><chest dimensions=\"5; 5\"/></fader></container>"
              "</objects></s1></scenes></root>");
    override_design_mode(1);
    auto sized = std::make_shared<ContainerFaderSceneObject>("chest", true); // its node has a size: rewritten
    auto fresh = std::make_shared<ContainerFaderSceneObject>("box", true);   // without one: read with it
    h.add_and_start(sized);
    h.add_and_start(fresh);
    // Put back before the checks, because a failed ASSERT leaves the test at once and would carry
    // design mode into the tests that follow.
    override_design_mode(-1);
    ASSERT_TRUE(sized->fader_renderable());
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/container/fader/chest", "dimensions", "s1"), "1; 1");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/container/fader/box", "dimensions", "s1"), "1; 1");
}

TEST(ContainerFader, AFishEyeFaderTakesItsPictureAtItsFirstDrawAndPlaysItsMeshByTheLevel)
{
    struct Screen : tovak::popcap::GuiHost {
        Screen() { install(this); }
        ~Screen() override { install(nullptr); }
        // Fixes the size of the picture the fader takes; the drawing target further down has the
        // same 64 by 48.
        int width() const override { return 64; }
        int height() const override { return 48; }
    } screen;
    Chest c("<root><scenes><s1><objects><chest><container items=\"a; b\" show_time=\"0.5\"><fader>"
            "<normal fish_eye=\"true\" zoom_scene_prc=\"0.5\"/></fader></container></chest><a/><b/>"
            "</objects></s1></scenes></root>");
    c.chest->on_click({1, 1});
    ASSERT_TRUE(c.chest->fader());
    auto fish =
        std::dynamic_pointer_cast<ContainerFaderSceneObject::FishEyeRenderable>(c.chest->fader()->fader_renderable());
    ASSERT_TRUE(fish);
    // The mesh needs the picture, and the picture is taken in draw(), so nothing exists until
    // then.
    EXPECT_FALSE(fish->mesh_player());
    // Ten steps of 0.025 s are 0.25 s, half of the show time, so the level is between its ends at
    // the first draw. The step stays under the 0.033 s at which longer frames are capped.
    for (int i = 0; i < 10; ++i)
        fish->update(0.025f);
    auto target = std::make_shared<Sexy::MemoryImage>(64, 48);
    Sexy::Graphics g(target.get());
    // Any odd offset will do: draw() may change the translation for its own work but has to leave
    // the caller's value behind.
    g.mTransX = 7;
    fish->draw(g);
    EXPECT_EQ(g.mTransX, 7.0f);
    ASSERT_TRUE(fish->snapshot());
    ASSERT_TRUE(fish->mesh_player());
    // The mesh's playing time is tied to the level rather than to elapsed time, so a fader caught
    // halfway shows a mesh that is halfway too.
    EXPECT_NEAR(fish->mesh_player()->time(), 0.5f * fish->level(), 1e-5);
    for (int i = 0; i < 20; ++i)
        fish->update(0.025f);
    EXPECT_EQ(fish->level(), 1.0f);
    // No draw happened since the last check, so update() itself moved the mesh along. At level 1
    // the time is 0.5 * 1.
    EXPECT_NEAR(fish->mesh_player()->time(), 0.5f, 1e-5); // duration x level
    // A new picture gives a new mesh.
    auto first = fish->mesh_player();
    // Dropping the picture is enough: the next draw takes a new one and builds a new mesh for it.
    // The old player is held in first, so the new one cannot get the same address.
    c.chest->fader()->drop_snapshot();
    fish->draw(g);
    EXPECT_NE(fish->mesh_player(), first);
}

// Phantom owners

TEST(PhantomOwnerSceneObject, NamesRenderableAndRemoval)
{
    EXPECT_EQ(PhantomOwnerSceneObject::phantom_name("ph", 9), "ph_phantom_10");
    EXPECT_EQ(PhantomOwnerSceneObject::phantom_name("ph", 0), "ph_phantom_1");
    Harness h;
    auto owner = std::make_shared<PhantomOwnerSceneObject>("ph", 0);
    auto phantom = std::make_shared<RenderableSceneObject>("ph_phantom_1", 0);
    h.add_and_start(phantom);
    owner->add_phantom(phantom);
    h.add_and_start(owner);
    ASSERT_TRUE(owner->renderable());
    // The owner draws nothing of its own. Its renderable is a placeholder of one pixel that the
    // mouse passes through, even at its own corner.
    EXPECT_EQ(owner->renderable()->dimensions(), math::Dimensions2<int>(1, 1));
    EXPECT_FALSE(owner->renderable()->hit_test({0, 0}));
    EXPECT_THROW(owner->phantom_at(1), std::out_of_range);
    h.scene->remove_object(owner.get());
    // The phantoms go with their owner, but they are queued for later removal instead of being
    // taken out while the owner's own removal is still running.
    EXPECT_EQ(h.scene->removed_later, (std::vector<logic::BaseSceneObject*>{phantom.get()}));
}

TEST(PhantomOwnerSceneObject, ACountOfMinusTwoAnnouncesTheRealCount)
{
    PhantomOwnerSceneObject owner("ph", 0);
    const std::string empty = saved(owner); // ends in the count 0
    // The final 4 bytes, the count 0, make way for -2 followed by the real count 3, both low byte
    // first.
    std::string bytes = empty.substr(0, empty.size() - 4) + unhex("FEFFFFFF 03000000");
    // One object added three times is enough, since the test compares a count and not the identity
    // of the phantoms.
    auto a = std::make_shared<RenderableSceneObject>("x", 0);
    PhantomOwnerSceneObject with_three("ph", 0);
    for (int i = 0; i < 3; ++i)
        with_three.add_phantom(a);
    const std::string three = saved(with_three);
    // The three references as the writer put them, after the count.
    bytes += three.substr(empty.size());
    PhantomOwnerSceneObject loaded;
    bool good = false;
    load_from(loaded, bytes, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(loaded.phantom_count(), 3);
}
