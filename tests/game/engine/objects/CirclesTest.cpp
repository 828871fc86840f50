/*
 * Drives a ring of circles that takes scene objects by clicks and custom actions, and checks its
 * state, the recorded scene events and its saved bytes. CirclesScene puts two items and the ring
 * into a harness scene. A click merely starts a flight: the item counts as taken after the flying
 * renderable has landed and the ring has had an update, so the tests call land() before they look
 * at taken_item(). Opening, closing and completion likewise advance through frame(), which steps
 * the control and then the ring. The tests cover a full run, interrupted flights, and loading a
 * form saved in mid-flight.
 */
#include "game/engine/objects/CirclesControl.h"
#include "game/engine/objects/CirclesSceneObject.h"

#include "game/logic/ActionNames.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace objectstest;

namespace {

// The separator after the last item adds no empty entry: "a; b;" gives an item_count() of 2. Item
// a alone has its own take and hint actions, so taking b leaves "done" as the action to look for.
const char* circles_scene = "<root><scenes><s1><objects>"
                            "<ring><circles items=\"a; b;\">"
                            "<on_complete actions=\"done\"><done/></on_complete>"
                            "<items><a><on_take actions=\"took_a\"><took_a/></on_take>"
                            "<on_hint actions=\"hint_a\"><hint_a/></on_hint></a></items>"
                            "</circles></ring><a/><b/></objects></s1></scenes></root>";

// A scene subclass of an inventory item, told apart by its class name.
class InventoryItemStandIn : public MaterialSceneObject {
public:
    using MaterialSceneObject::MaterialSceneObject;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InventoryItemSceneObject"; }
};

struct CirclesScene {
    CirclesScene()
    {
        // The tests step 1.1 s to get past this one-second animation when they wait for the ring
        // to be fully open or closed.
        h.scene->resources->animations["interface/circle_animation"] = square_animation(1, false);
        h.scene->resources->images["a"] = opaque_image(10, 10);
        h.scene->resources->images["b"] = opaque_image(10, 10);
        ring = std::make_shared<CirclesSceneObject>("ring", 0);
        a = std::make_shared<MaterialSceneObject>("a", 1);
        b = std::make_shared<MaterialSceneObject>("b", 2);
        h.add_and_start(a);
        h.add_and_start(b);
        // The ring goes in last, so both of its items are already in the scene when it starts.
        h.add_and_start(ring);
        // Drops whatever the set-up recorded, so that an exact comparison such as the one with
        // "hint_a" starts from an empty list.
        h.scene->events.clear();
    }
    // Packs the pairs into a record and dispatches it at once; a key left out of the pairs is
    // absent from the record, which the tests use to send incomplete actions.
    void custom(const std::string& type, std::vector<std::pair<std::string, std::string>> values)
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        for (auto& [k, v] : values)
            record.set_text(tovak::BasicStrDup(k), v);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    void frame(float dt)
    {
        // The control moves first, so the ring's own update already sees the control's state for
        // this frame.
        ring->control()->update(dt);
        ring->update(dt);
    }
    // Frames until the flights into the circles have landed.
    void land()
    {
        // Twenty steps of 0.1 s give each flight up to 2 s. The zero-length frame lets the ring
        // notice a landing without moving its opening or closing on.
        for (int i = 0; i < 20; ++i) {
            for (const auto& added : h.screen->added)
                if (!added.renderable->is_dead())
                    added.renderable->update(0.1f);
            frame(0.0f);
        }
    }
    // Asks by owner, because the fixture's own pointers keep an object alive after the scene has
    // let it go.
    bool in_scene(const std::shared_ptr<MaterialSceneObject>& o) { return o->owner() == h.scene.get(); }

    // Declared before the pointers and so destroyed after them: the fixture drops its objects
    // while the harness still exists.
    Harness h{circles_scene};
    std::shared_ptr<CirclesSceneObject> ring;
    std::shared_ptr<MaterialSceneObject> a, b;
};

} // namespace

TEST(Circles, ClickFliesTakeObjectCompletesAndTheRingClosesForGood)
{
    CirclesScene s;
    EXPECT_EQ(s.ring->item_count(), 2u);
    EXPECT_EQ(s.ring->item_name(1), "b");
    EXPECT_THROW(s.ring->item_name(2), std::out_of_range);

    s.ring->run_item_hint("a");
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action hint_a"}));
    s.h.scene->events.clear();

    s.a->on_click({0, 0});
    // State 1 is reached in the click itself, while is_open() has to wait for the animation. The
    // item is already hidden and in flight, but not yet taken.
    EXPECT_EQ(s.ring->control()->state(), 1);
    EXPECT_FALSE(s.a->is_visible());
    EXPECT_EQ(s.ring->flying_items().size(), 1u);
    s.land();
    EXPECT_NE(std::find(s.h.scene->events.begin(), s.h.scene->events.end(), "custom_action took_a"),
              s.h.scene->events.end());
    EXPECT_EQ(s.ring->taken_item("a"), s.a);
    EXPECT_FALSE(s.in_scene(s.a)); // the update after the landing
    s.frame(1.1f);
    EXPECT_TRUE(s.ring->is_open());

    s.h.scene->events.clear();
    // With "instantly" there is no flight, so no land() is needed. Completion is still left to the
    // following updates, hence the check before the first frame.
    s.custom("take_object", {{"name", "b"}, {"instantly", "true"}});
    EXPECT_FALSE(s.ring->is_completed());
    s.frame(0.01f);
    s.frame(0.01f);
    // Two frames have run by now, and the count of exactly 1 shows that the second did not run the
    // actions again.
    EXPECT_EQ(std::count(s.h.scene->events.begin(), s.h.scene->events.end(), "custom_action done"), 1);
    EXPECT_FALSE(s.ring->is_enabled());
    EXPECT_TRUE(s.ring->is_completed());
    s.frame(1.1f);
    EXPECT_EQ(s.ring->control()->state(), 0);

    s.custom("enable_circles", {{"name", "ring"}, {"enable", "true"}});
    // Completion outlasts an explicit enable: the ring stays disabled.
    EXPECT_FALSE(s.ring->is_enabled());

    // The completed form.
    const std::string form = hex(saved(*s.ring));
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    // The qualified call writes the base class's part alone. Its length tells where the ring's own
    // fields begin, whatever the material form holds.
    s.ring->MaterialSceneObject::save(out);
    const std::string material = hex(buffer.str());
    ASSERT_EQ(form.substr(0, 8), "01000000");
    EXPECT_EQ(form.substr(8, material.size()), material);
    const std::string rest = form.substr(8 + material.size());
    EXPECT_EQ(rest.substr(0, 8), "02000000");
    // A string is saved as a 4-byte length and its letters, so "a" takes ten hex digits.
    EXPECT_EQ(rest.substr(8, 10), "01000000" + hex("a"));
    // The last 22 digits are 11 bytes: two 4-byte words and three single bytes. The final byte is
    // the completed flag, which a version 0 form lacks.
    EXPECT_EQ(rest.substr(rest.size() - 22), "00000000"
                                             "00000000"
                                             "00"
                                             "00"
                                             "01");
}

TEST(Circles, LateFlightsInventoryItemsAndTheFader)
{
    CirclesScene s;
    s.a->on_click({0, 0});
    // The name is a list, and the ring answers to its own entry in it. It is disabled here while a
    // is still in the air.
    s.custom("enable_circles", {{"name", "other; ring"}, {"enable", "false"}});
    EXPECT_FALSE(s.ring->is_enabled());
    s.land();
    EXPECT_EQ(s.ring->taken_item("a"), nullptr); // landed after the disable: nothing taken
    EXPECT_FALSE(s.a->is_visible());

    s.custom("enable_circles", {{"name", "ring"}, {"enable", "true"}});
    auto item = std::make_shared<InventoryItemStandIn>("b", 3);
    // The plain b leaves first, so that the name "b" stands for the inventory item alone.
    s.h.scene->remove_object(s.b.get());
    s.h.add_and_start(item);
    item->on_click({0, 0});
    EXPECT_TRUE(s.ring->flying_items().empty());
    EXPECT_TRUE(item->is_visible());

    // An empty name reaches this ring too.
    s.custom("open_circles", {{"name", ""}});
    s.frame(1.1f);
    EXPECT_TRUE(s.ring->is_open());
    s.h.dispatcher().dispatch(logic::GameEvent(ids::container_fader_attached, nullptr));
    s.frame(1.1f);
    s.frame(1.1f); // the close starts at the first update, the motion runs from the next
    EXPECT_EQ(s.ring->control()->state(), 0);
    // Without its parameters an action does nothing.
    s.custom("take_object", {{"name", "b"}});
    EXPECT_EQ(s.ring->taken_item("b"), nullptr);
    // A press toggles.
    s.ring->on_press({0, 0});
    EXPECT_EQ(s.ring->control()->state(), 1);
    s.ring->on_press({0, 0});
    // A press during the opening asks for a close, which begins at an update; one of zero length
    // is enough to reach state 2.
    s.frame(0.0f);
    EXPECT_EQ(s.ring->control()->state(), 2);
}

TEST(Circles, SavedDuringAFlightTakesAtInitAndOldFormsLoad)
{
    CirclesScene s;
    // b is clicked before a, the reverse of the item list, so the saved order can be told from the
    // list's order.
    s.b->on_click({0, 0});
    s.a->on_click({0, 0});
    ASSERT_EQ(s.ring->flying_items().size(), 2u);
    EXPECT_EQ(s.ring->flying_items()[0], s.b); // in the order the flights began
    const std::string bytes = saved(*s.ring);

    auto back = std::make_shared<CirclesSceneObject>();
    bool good = false;
    load_from(*back, bytes, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(back->flying_items().size(), 2u);
    EXPECT_EQ(back->flying_items()[0]->name(), "b");

    // Loaded into a new scene whose objects are the loaded ones: init takes both at once.
    Harness h2(circles_scene);
    h2.scene->resources->animations["interface/circle_animation"] = square_animation(1, false);
    for (const auto& o : back->flying_items())
        h2.add_and_start(o);
    h2.add_and_start(back);
    EXPECT_TRUE(back->flying_items().empty());
    EXPECT_NE(back->taken_item("a"), nullptr);
    EXPECT_NE(back->taken_item("b"), nullptr);
    // Init takes the items, but completion still needs one update.
    back->update(0.01f);
    EXPECT_TRUE(back->is_completed());

    // Every cut fails; a version 0 form leaves completed false.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CirclesSceneObject o;
        // Starts as true, so the load itself must report the failure.
        bool cut_good = true;
        load_from(o, bytes.substr(0, n), &cut_good);
        EXPECT_FALSE(cut_good) << n;
    }
    // Makes an old form from a new one: version 0 in the first four bytes, and the last byte,
    // where the completed flag is set, cut off. A result of false therefore cannot come from the
    // saved data.
    std::string zero = hex(saved(*back));
    zero.replace(0, 8, "00000000");
    zero.erase(zero.size() - 2);
    CirclesSceneObject old;
    bool old_good = false;
    load_from(old, unhex(zero), &old_good);
    EXPECT_TRUE(old_good);
    EXPECT_FALSE(old.is_completed());
    // A count beyond the bytes left is refused before anything is made.
    std::string huge = hex(bytes);
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    s.ring->MaterialSceneObject::save(out);
    // Offsets are in hex digits: 8 for the version and two for each byte of the material form lead
    // to the item count. FFFFFF7F is 2147483647, low byte first.
    huge.replace(8 + 2 * buffer.str().size(), 8, "FFFFFF7F");
    CirclesSceneObject o;
    bool huge_good = true;
    load_from(o, unhex(huge), &huge_good);
    EXPECT_FALSE(huge_good);
}
