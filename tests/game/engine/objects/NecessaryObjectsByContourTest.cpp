/*
 * Drives the contour list through a small scene and checks when it fills, flies, removes and
 * announces objects. ContourFixture sets five items, "a" to "e", against a list of four cells and
 * supplies the draws, the panel and the flights, so a test ends a flight by calling its stored
 * handler. Input goes in as dispatched actions; results are read from events, the listed names and
 * the items' own state. Filling and removal happen in the scene's update, so a test dispatches,
 * updates and then looks.
 */
#include "game/engine/objects/KRSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/SettingsReaders.h"

#include "game/logic/ActionNames.h"
#include "game/render/BaseRenderable.h"

#include "support/engine/objects/ContourItemStandIn.h"
#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// Four cells against the five items of the fixture leave one item over, which the refill test
// needs. The "cup" node ties that name to the context "kitchen", so a "cup" is listed only after a
// switch to it.
const char* const contour_scene =
    "<root><scenes><s1><params contour_task_list_size=\"4\"/><objects><cup task_context=\"kitchen\"/>"
    "</objects></s1></scenes></root>";

// Draws nothing and never ends by itself; a test ends the flight through the handler kept in ends.
class Flight : public BaseRenderable {
public:
    void draw(Sexy::Graphics&) override {}
};

// The game's interface modes in its common settings; the set is read afresh for each fixture.
std::string common_with_modes(const std::string& modes)
{
    return "<root><common><params enabled_interface_modes=\"" + modes + "\"/></common></root>";
}

// The set is dropped before the fixture's list reads it, so this fixture's settings count, and
// again afterwards, so the next test does not inherit them.
struct ModesReadAfresh {
    ModesReadAfresh() { forget_interface_modes(); }
    ~ModesReadAfresh() { forget_interface_modes(); }
};

struct ContourFixture {
    explicit ContourFixture(const std::string& modes = "inventory; item_by_contour")
        : h(contour_scene, "s1", common_with_modes(modes))
    {
        register_scene_object_factories();
        ContourItemStandIn::register_factory();
        // Successive draws are 0, 7, 14 and so on, which makes each run pick the same objects. The
        // source is set on the class and captures this fixture, so the destructor has to clear it.
        NecessaryObjectsByContourSceneObject::set_random_source([this] { return int(next_draw++ * 7); });
        NecessaryObjectsByContourSceneObject::set_control_maker([this](NecessaryObjectsByContourSceneObject& l) {
            auto made = std::make_shared<ContourPanelStandIn>(l);
            panel = made.get();
            return made;
        });
        // The target and the end handler are stored together, so targets[i] and ends[i] belong to
        // the same flight. Nothing calls the handler until the test does.
        NecessaryObjectsByContourSceneObject::set_flight_maker(
            [this](const std::shared_ptr<Sexy::Image>&, const math::Point2<int>&, const math::Point2<int>& target,
                   const math::Dimensions2<int>&, std::function<void()> end) {
                targets.push_back(target);
                ends.push_back(std::move(end));
                return std::make_shared<Flight>();
            });
        for (const char* name : {"a", "b", "c", "d", "e"})
            add(name, "g1");
        registrator = std::make_unique<logic::PacketActionRegistrator>(&h.dispatcher());
        // An event reads "take_object a" when the action carries a scene object. The announcement
        // that the list is done carries none, so it is recorded as its bare name.
        for (auto id : {ids::take_object, ids::take_object_by_contour, ids::necessary_objects_by_contour_taked})
            registrator->add(id, [this](const logic::BaseAction& a) {
                auto object = static_cast<const logic::GameEvent&>(a).as<RenderableSceneObject>();
                events.push_back(a.id.name() + (object ? " " + object->name() : ""));
            });
        registrator->add(logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const AttachControlAction&>(a);
            // The first number is 1 only if the control attached is the very panel the maker
            // produced, so "attach_control 1 1 1" checks its identity as well as host and order.
            events.push_back("attach_control " + std::to_string(attach.control == panel) + " " +
                             std::to_string(attach.host) + " " + std::to_string(attach.order));
        });
    }
    ~ContourFixture()
    {
        // These three are set on the class and their lambdas hold this fixture's address; left in
        // place, the next list would call into a destroyed object.
        NecessaryObjectsByContourSceneObject::set_random_source({});
        NecessaryObjectsByContourSceneObject::set_control_maker({});
        NecessaryObjectsByContourSceneObject::set_flight_maker({});
    }
    std::shared_ptr<ContourItemStandIn> add(const std::string& name, const std::string& group)
    {
        auto item = std::make_shared<ContourItemStandIn>(name, group);
        items[name] = item;
        h.scene->add_object(item);
        return item;
    }
    void start() { h.add_and_start(list); }
    void act(const std::string& type, std::vector<std::pair<std::string, std::string>> values)
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        for (const auto& [key, value] : values)
            record.set_text(tovak::BasicStrDup(key), value);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    void click(const std::string& name)
    {
        // The lookup inserts a null item for an unknown name, so the name must have gone through
        // add() first.
        h.dispatcher().dispatch(logic::GameEvent(ids::click_takeable_object, items[name]));
    }
    bool is_listed(const std::string& name) const
    {
        const std::vector<std::string> names = listed();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Names come in cell order, which the tests rely on when they index the result or compare
    // whole lists.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> names;
        for (const auto& item : list->task_items())
            names.push_back(item->name());
        return names;
    }

    Harness h;
    ModesReadAfresh modes_read_afresh; // before the list, which reads them when it is made
    std::shared_ptr<NecessaryObjectsByContourSceneObject> list =
        std::make_shared<NecessaryObjectsByContourSceneObject>();
    std::map<std::string, std::shared_ptr<ContourItemStandIn>> items;
    ContourPanelStandIn* panel = nullptr;
    unsigned next_draw = 0;
    std::vector<math::Point2<int>> targets;
    std::vector<std::function<void()>> ends;
    std::vector<std::string> events;
    // Declared last and so destroyed first, while the dispatcher in h and the events its handlers
    // write to still exist.
    std::unique_ptr<logic::PacketActionRegistrator> registrator;
};

} // namespace

TEST(NecessaryObjectsByContour, ThePanelComesOnTheScreenOnlyWhenTheGamesInterfaceModesNameIt)
{
    const struct {
        const char* modes;
        bool shown;
    } cases[] = {
        {"inventory; item_by_contour", true},
        {"item_by_contour", true},
        {"inventory; tasks", false},
        {"inventory; item_by_name", false},
        {"", false}, // no mode at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modes);
        ContourFixture f(c.modes);
        // The mode is already decided when the list is made, before it is started.
        EXPECT_EQ(f.list->panel_off_screen(), !c.shown);
        f.start();
        // The panel is made in every case; the modes decide only whether it is attached to the
        // screen.
        ASSERT_NE(f.panel, nullptr);
        EXPECT_EQ(f.events, c.shown ? std::vector<std::string>{"attach_control 1 1 1"} : std::vector<std::string>{});
        f.events.clear();
        f.act("switch_interface_mode", {{"mode", "tasks; item_by_contour"}}); // the level data brings it on
        EXPECT_FALSE(f.list->panel_off_screen());
        // A panel already on the screen must not be attached a second time, so the switch yields
        // an event only in the cases that began off screen.
        EXPECT_EQ(f.events, c.shown ? std::vector<std::string>{} : std::vector<std::string>{"attach_control 1 1 1"});
    }
}

TEST(NecessaryObjectsByContour, FillsFromEnabledGroupsFliesClickedObjectsAndRefills)
{
    ContourFixture f;
    f.start();
    ASSERT_NE(f.panel, nullptr);
    EXPECT_EQ(f.events, std::vector<std::string>{"attach_control 1 1 1"});
    EXPECT_TRUE(f.listed().empty()); // no group enabled yet

    f.act("enable_items_by_contour", {{"group", "g1"}});
    // Enabling a group lists nothing by itself; the update fills the cells.
    f.h.scene->update(0.1f);
    std::vector<std::string> first = f.listed();
    ASSERT_EQ(first.size(), 4u);
    // Sorting puts equal names side by side for the duplicate check and is also what binary_search
    // below requires.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(std::adjacent_find(first.begin(), first.end()), first.end());
    const std::string left_out = [&] {
        for (const char* n : {"a", "b", "c", "d", "e"})
            if (!std::binary_search(first.begin(), first.end(), std::string(n)))
                return std::string(n);
        return std::string();
    }();

    // Not in a cell: ignored. In a cell: hidden and flown to its cell.
    f.click(left_out);
    EXPECT_TRUE(f.ends.empty());
    const std::string picked = f.listed()[1];
    // The second click must not start another flight, or the object would be counted twice when
    // both end.
    f.click(picked);
    f.click(picked); // already flying
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.targets[0], (math::Point2<int>{560, 700}));
    EXPECT_FALSE(f.items[picked]->is_visible());
    EXPECT_EQ(f.h.scene->sounds, std::vector<std::string>{"take_item_by_contour"});
    f.events.clear();
    // Ending the flight by hand sends the general event first and the contour one second. The
    // object is still in its cell at this point.
    f.ends[0]();
    EXPECT_EQ(f.events, (std::vector<std::string>{"take_object " + picked, "take_object_by_contour " + picked}));

    // The next update removes it and lists the fifth.
    f.h.scene->update(0.1f);
    EXPECT_FALSE(f.items[picked]->owner());
    EXPECT_EQ(f.listed().size(), 4u);
    EXPECT_TRUE(f.is_listed(left_out));
}

TEST(NecessaryObjectsByContour, PushedObjectsComeFirstStartCollectedAndUseTargets)
{
    ContourFixture f;
    // The group "disabled" is never enabled, so "x" and "y" can get into the list only by being
    // pushed.
    f.add("x", "disabled")->use_targets_ = true;
    f.add("y", "disabled")->start_collected_ = true;
    f.add("cup", "g1"); // another task context
    f.start();
    // The unknown name in the middle is skipped without stopping the names after it. The pushed
    // objects take cells 0 and 1, and two of "a" to "e" fill the rest.
    f.act("push_item_in_task", {{"name", "x; nothing; y"}});
    f.act("enable_items_by_contour", {{"group", "g1"}});
    f.h.scene->update(0.1f);
    ASSERT_EQ(f.listed().size(), 4u);
    EXPECT_EQ(f.listed()[0], "x");
    EXPECT_EQ(f.listed()[1], "y");
    EXPECT_FALSE(f.is_listed("cup"));

    // "y" is handled at the next update without "take_object"; "x" taken keeps its place.
    f.act("take_object", {{"name", "x"}, {"instantly", "true"}});
    // Cleared after the take of "x", so that what is checked below comes from the update alone.
    f.events.clear();
    f.h.scene->update(0.1f);
    EXPECT_TRUE(f.events.empty());
    EXPECT_FALSE(f.items["y"]->owner());
    EXPECT_FALSE(f.items["x"]->owner());
    // An object that uses targets leaves the scene but holds its cell until it is released,
    // whereas "y" gives its cell up at once.
    EXPECT_EQ(f.listed()[0], "x");
    EXPECT_FALSE(f.is_listed("y"));
    EXPECT_EQ(f.panel->forgotten, std::vector<const logic::BaseSceneObject*>{f.items["x"].get()});

    // Released after its use, it leaves at the following update.
    f.list->release_taken_item(f.items["x"]);
    f.h.scene->update(0.1f);
    EXPECT_FALSE(f.is_listed("x"));
}

TEST(NecessaryObjectsByContour, TheLastObjectLeavingAnnouncesTheList)
{
    ContourFixture f;
    f.start();
    // No group is enabled, so none of these is listed; taking them still counts towards the end of
    // the list. With "e" left the announcement must not come.
    f.act("take_object", {{"name", "a; b; c; d"}, {"instantly", "true"}});
    f.h.scene->update(0.1f);
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "necessary_objects_by_contour_taked"), 0);
    f.act("take_object", {{"name", "e"}, {"instantly", "false"}}); // not listed: taken at once
    f.events.clear();
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.events, std::vector<std::string>{"necessary_objects_by_contour_taked"});
}

TEST(NecessaryObjectsByContour, TaskContextsKeepTheirListsAndTheInterfaceModeMovesThePanel)
{
    ContourFixture f;
    f.add("cup", "g1");
    f.start();
    f.act("enable_items_by_contour", {{"group", "g1"}});
    f.h.scene->update(0.1f);
    f.act("push_item_in_task", {{"name", "e"}});
    // Both the cells and the queue are kept per context, so each is noted before the switch.
    const std::vector<std::string> before = f.listed();
    const auto queue_before = f.list->pending_items();

    f.act("set_task_context", {{"name", "kitchen"}});
    EXPECT_TRUE(f.listed().empty());
    EXPECT_TRUE(f.list->pending_items().empty());
    f.h.scene->update(0.1f);
    // "cup" is of group "g1", which was enabled before the switch: enabled groups carry over to
    // the new context.
    EXPECT_EQ(f.listed(), std::vector<std::string>{"cup"}); // the context's own objects
    f.act("set_task_context", {{"name", ""}});
    // The old list is back at once, with no update in between and with the same order of cells.
    EXPECT_EQ(f.listed(), before);
    EXPECT_EQ(f.list->pending_items(), queue_before);

    f.events.clear();
    f.act("switch_interface_mode", {{"mode", "inventory; tasks"}});
    EXPECT_TRUE(f.list->panel_off_screen());
    f.act("switch_interface_mode", {{"mode", "inventory; item_by_contour"}});
    EXPECT_FALSE(f.list->panel_off_screen());
    EXPECT_EQ(f.events, std::vector<std::string>{"attach_control 1 1 1"});
}

TEST(NecessaryObjectsByContour, FlightsCountAfterLoadingAndAfterADetach)
{
    ContourFixture f;
    f.start();
    f.act("enable_items_by_contour", {{"group", "g1"}});
    f.h.scene->update(0.1f);
    const std::string picked = f.listed()[0];
    f.click(picked);
    ASSERT_EQ(f.ends.size(), 1u);
    const std::string form = saved(*f.list);

    // Cut short by a detach: counted at the first update after the next attach, and only once.
    f.list->detach();
    f.list->attach();
    f.events.clear();
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.events, (std::vector<std::string>{"take_object " + picked, "take_object_by_contour " + picked}));
    // The handler of the flight that was cut short may still be called; it must add nothing to the
    // two events already sent.
    f.ends[0]();
    EXPECT_EQ(f.events.size(), 2u);

    // Saved in flight: counted at the second update after loading.
    auto back = std::make_shared<NecessaryObjectsByContourSceneObject>();
    bool good = false;
    load_from(*back, form, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(back->task_items().size(), 4u);
    EXPECT_EQ(back->enabled_groups(), std::set<std::string>{"g1"});
    EXPECT_EQ(back->flying_count(), 1u);
    // The old list goes first, so that only the loaded one answers the updates that follow.
    f.h.scene->remove_object(f.list.get());
    f.h.scene->add_object(back);
    f.events.clear();
    f.h.scene->update(0.1f);
    EXPECT_TRUE(f.events.empty());
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.events, (std::vector<std::string>{"take_object " + picked, "take_object_by_contour " + picked}));
    EXPECT_EQ(back->flying_count(), 0u);

    // A newer form is refused; truncated ones fail.
    std::string newer = form;
    // The form opens with its version, and a 1 in the first byte is already newer than the list
    // can read.
    newer[0] = 1;
    EXPECT_THROW(load_from(*back, newer), tovak::io::IOVersionException);
    // The cuts fall after four bytes, in the middle and one byte before the end. Each is loaded
    // into a new list, so no partial load affects the next.
    for (size_t cut : {size_t(4), form.size() / 2, form.size() - 1}) {
        auto part = std::make_shared<NecessaryObjectsByContourSceneObject>();
        load_from(*part, form.substr(0, cut), &good);
        EXPECT_FALSE(good) << cut;
    }
}
