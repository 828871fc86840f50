/*
 * Checks how the by-name list fills, takes, saves and announces objects, first without a real
 * panel layout and then with slots of fixed size. A take runs in stages: a click hides the object
 * and starts an effect, the effect's end starts the strike-off if the object has a slot, the end
 * of that sends the two take events, and the next update removes the object and refills the list.
 * The fixtures keep effects and strike-off handlers so that a test can stop between any two
 * stages. Random, font and statistics sources are set on the classes and must be cleared after
 * use.
 */
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/support/SceneExitServices.h"
#include "game/logic/ActionNames.h"
#include "game/render/BaseRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "tovak/AbstractFactory.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include "support/GlobalGuard.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tests/tovak/popcap/gui/TableSkin.h"
#include "tests/tovak/popcap/gui/TestFont.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace objectstest;

namespace {

// An effect that calls its finished handler when it is ended.
class RecordingEffect : public TakeItemByNameRenderable {
public:
    void draw(Sexy::Graphics&) override {}
};

// Replaces the real take effect by one the test can end. With with_effects off it returns an empty
// pointer, which the list has to treat as a take that is already over.
class EffectList : public NecessaryObjectsByNameSceneObject {
public:
    std::shared_ptr<TakeItemByNameRenderable> make_take_effect(ItemByNameSceneObject&, const math::Point2<int>&,
                                                               const math::Dimensions2<int>&) override
    {
        if (!with_effects)
            return {};
        auto effect = std::make_shared<RecordingEffect>();
        // The extra reference keeps the effect within the test's reach, so it can be killed
        // whatever the list and the screen do with theirs.
        effects.push_back(effect);
        return effect;
    }
    bool with_effects = true;
    std::vector<std::shared_ptr<RecordingEffect>> effects;
};

// The nodes only describe the objects; the tests create the items themselves under the same names.
// "t1" and "t2" share the place tag "q", so they compete for one place.
std::string ten_items_xml()
{
    std::string xml = "<root><scenes><s1><objects>";
    for (int i = 0; i < 10; ++i)
        xml += "<i" + std::to_string(i) + "/>";
    return xml + "<t1 unique_place_tag=\"p; q\"/><t2 unique_place_tag=\"q\"/></objects></s1></scenes></root>";
}

struct Fixture {
    Fixture()
    {
        // Held in the lambda, so each fixture restarts the same sequence. The first draw is 7 *
        // 1103 + 12345 = 20066, and the mask clears the top bit, so the int handed out is never
        // negative.
        uint32_t seed = 7; // unsigned: the generator wraps
        NecessaryObjectsByNameSceneObject::set_random_source(
            [seed]() mutable { return int(seed = (seed * 1103u + 12345u) & 0x7FFFFFFFu); });
        for (int i = 0; i < 10; ++i) {
            items.push_back(std::make_shared<ItemByNameSceneObject>("i" + std::to_string(i), 0));
            h.add_and_start(items.back());
        }
        // Started after the items, so the first update already finds all ten in the scene.
        h.add_and_start(list);
        listener.add(ids::take_object,
                     [this](const logic::BaseAction& a) { fired.push_back("take_object " + name_of(a)); });
        listener.add(ids::take_object_by_name,
                     [this](const logic::BaseAction& a) { fired.push_back("take_object_by_name " + name_of(a)); });
        listener.add(ids::necessary_objects_by_name_taked,
                     [this](const logic::BaseAction&) { fired.push_back("taked"); });
    }
    ~Fixture() { NecessaryObjectsByNameSceneObject::set_random_source(nullptr); }
    static std::string name_of(const logic::BaseAction& a)
    {
        auto o = static_cast<const logic::GameEvent&>(a).as<ItemByNameSceneObject>();
        // A "?" marks an event with no by-name item in it, so a comparison of events fails visibly
        // instead of reading through a null pointer.
        return o ? o->name() : "?";
    }
    void custom(const std::string& type, std::map<std::string, std::string> params) { custom_on(h, type, params); }
    static void custom_on(Harness& h, const std::string& type, std::map<std::string, std::string> params)
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        for (const auto& [k, v] : params)
            record.set_text(tovak::BasicStrDup(k), v);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    // As a set it drops repeats: four entries and a set of four together prove that the entries
    // are distinct.
    std::set<ItemByNameSceneObject*> listed() const
    {
        std::set<ItemByNameSceneObject*> out;
        for (const auto& e : list->entries())
            out.insert(e.get());
        return out;
    }

    Harness h{ten_items_xml()};
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
    std::shared_ptr<EffectList> list = std::make_shared<EffectList>();
    // Declared after h, so it is destroyed before the dispatcher it is registered with.
    logic::PacketActionRegistrator listener{&h.dispatcher()};
    std::vector<std::string> fired;
};

} // namespace

TEST(NecessaryObjectsByName, FillsFourDistinctAndTakesAClickedObjectAfterItsEffect)
{
    Fixture f;
    f.h.scene->update(0);
    ASSERT_EQ(f.list->entry_count(), 4u);
    EXPECT_EQ(f.listed().size(), 4u);
    EXPECT_THROW(f.list->entry(4), std::out_of_range);

    const auto clicked = f.list->entry(0);
    // The exits (and the title's mirror room) ask whether taken objects are still to leave the list.
    SceneExitServices services;
    EXPECT_FALSE(services.has_pending_takes(*f.list));
    // Starting the scene may have put renderables on the screen; clearing them leaves only the
    // take effect to be counted.
    f.h.screen->added.clear();
    clicked->on_click({0, 0});
    EXPECT_FALSE(clicked->is_visible());
    EXPECT_TRUE(f.list->is_pending(*clicked));
    EXPECT_TRUE(services.has_pending_takes(*f.list)) << "its take effect runs";
    ASSERT_EQ(f.h.screen->added.size(), 1u);
    EXPECT_EQ(f.h.screen->added[0].layer, 1);
    EXPECT_TRUE(f.fired.empty());
    // Ending the effect runs its finished handler, which completes the take at once because no
    // slot has been laid out to strike off.
    f.list->effects.back()->kill();
    EXPECT_EQ(f.fired,
              (std::vector<std::string>{"take_object " + clicked->name(), "take_object_by_name " + clicked->name()}));
    EXPECT_TRUE(f.list->is_finished(*clicked));
    EXPECT_TRUE(services.has_pending_takes(*f.list)) << "it leaves the list at the next update";
    f.h.scene->update(0);
    EXPECT_EQ(clicked->owner(), nullptr);
    EXPECT_FALSE(services.has_pending_takes(*f.list));
    // The same update that removes the taken object fills its place, so the count stays at four.
    EXPECT_EQ(f.list->entry_count(), 4u);
    EXPECT_FALSE(f.listed().count(clicked.get()));

    // A custom take of an unlisted object finishes it at once, with no effect.
    ItemByNameSceneObject* unlisted = nullptr;
    // One item has left and four are listed, so five qualify. The owner check rules out the one
    // already taken, which is not listed either.
    for (auto& i : f.items)
        if (i->owner() && !f.listed().count(i.get()))
            unlisted = i.get();
    ASSERT_TRUE(unlisted);
    f.fired.clear();
    const size_t effects = f.list->effects.size();
    f.custom("take_object", {{"name", unlisted->name()}, {"instantly", "false"}});
    EXPECT_EQ(f.fired.size(), 2u);
    EXPECT_EQ(f.list->effects.size(), effects);
    // Hiding belongs to the effect; an unlisted object is finished without it and stays visible
    // until it is removed.
    EXPECT_TRUE(unlisted->is_visible());

    // A take without an effect finishes at once rather than staying pending.
    f.list->with_effects = false;
    f.fired.clear();
    // Entry 1 can still be asked for two lines on, because no update has run to remove it.
    f.list->entry(1)->on_click({0, 0});
    EXPECT_EQ(f.fired.size(), 2u);
    EXPECT_FALSE(f.list->is_pending(*f.list->entry(1)));
}

TEST(NecessaryObjectsByName, SizeContextsPushesAndUniquePlaces)
{
    Fixture f;
    f.h.scene->update(0);
    const auto first_two =
        std::vector<std::shared_ptr<ItemByNameSceneObject>>(f.list->entries().begin(), f.list->entries().begin() + 2);
    f.custom("task_list_size", {{"size", "2"}});
    f.h.scene->update(0);
    // Shrinking cuts from the end: the first two entries stay, in their order.
    EXPECT_EQ(f.list->entries(), first_two);
    // A size of -1 drops the override, and the list goes back to four.
    f.custom("task_list_size", {{"size", "-1"}});
    f.h.scene->update(0);
    EXPECT_EQ(f.list->entry_count(), 4u);

    const auto before = f.list->entries();
    f.custom("set_task_context", {{"name", "attic"}});
    EXPECT_EQ(f.list->entry_count(), 0u);
    // The enabled items belong to the empty context, so an update in "attic" finds no candidate.
    f.h.scene->update(0); // nothing of the context "attic"
    EXPECT_EQ(f.list->entry_count(), 0u);
    f.custom("push_item_in_task", {{"name", "i0; i0"}});
    // The queue belongs to the context it was pushed in: it is gone after the switch back and
    // there again on returning to "attic".
    EXPECT_EQ(f.list->waiting().size(), 1u); // pushed once
    f.custom("set_task_context", {{"name", ""}});
    EXPECT_EQ(f.list->entries(), before);
    EXPECT_TRUE(f.list->waiting().empty());
    f.custom("set_task_context", {{"name", "attic"}});
    EXPECT_EQ(f.list->waiting().size(), 1u);

    // Two items sharing a place tag never both survive attach.
    auto t1 = std::make_shared<ItemByNameSceneObject>("t1", 0);
    auto t2 = std::make_shared<ItemByNameSceneObject>("t2", 0);
    f.h.add_and_start(t1);
    f.h.add_and_start(t2);
    // Place conflicts are settled on attach, so the list is attached anew once both items are in
    // the scene.
    f.list->detach();
    f.list->attach();
    // Comparing the two flags demands that exactly one item is left; removing both would fail just
    // as keeping both would.
    EXPECT_NE(t1->owner() != nullptr, t2->owner() != nullptr);
}

TEST(NecessaryObjectsByName, GroupsAndMarksDecideEligibilityAndTheLastTakeAnnounces)
{
    // Group "g" has three members but needs two. "m" waits for the mark "seen", which nobody sets,
    // and "d" waits for "a", so neither can be listed at the start.
    Harness h("<root><scenes><s1><objects><a group=\"g\"/><b group=\"g\"/><c group=\"g\"/>"
              "<m><task have_marks=\"seen\"/></m><d><task dependencies=\"a\"/></d></objects>"
              "<collect_in_groups><by_name><g need_objects=\"2\"/></by_name></collect_in_groups></s1></scenes></root>");
    NecessaryObjectsByNameSceneObject::set_random_source([n = 0]() mutable { return n++; });
    auto marks = std::make_shared<KeyHolderSceneObject>();
    auto groups = std::make_shared<ItemsByNameGroupManagerSceneObject>();
    h.add_and_start(marks);
    h.add_and_start(groups);
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
    for (const char* name : {"a", "b", "c", "m", "d"}) {
        items.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
        h.add_and_start(items.back());
    }
    auto list = std::make_shared<NecessaryObjectsByNameSceneObject>();
    h.add_and_start(list);
    h.scene->update(0);
    EXPECT_EQ(list->entry_count(), 0u); // no group enabled
    NamedProperties enable{tovak::BasicStrDup("enable_group")};
    enable.set_text(tovak::BasicStrDup("name"), "g");
    h.dispatcher().dispatch(logic::CustomActionEvent(enable));
    h.scene->update(0);
    // Three members qualify and four cells are free, yet the list stops at the two the group still
    // needs.
    EXPECT_EQ(list->entry_count(), 2u); // two still to collect
    for (const auto& e : list->entries())
        EXPECT_EQ(e->group(), "g");

    int taked = 0;
    logic::PacketActionRegistrator listener(&h.dispatcher());
    listener.add(ids::necessary_objects_by_name_taked, [&](const logic::BaseAction&) { ++taked; });
    // Completing "g" leaves the items of the group "default" counting.
    list->entry(0)->on_click({0, 0});
    // The first taken entry leaves only at an update, so index 1 still names the second object
    // here.
    list->entry(1)->on_click({0, 0});
    for (const auto& added : h.screen->added)
        added.renderable->kill(); // the burn-out effects end
    h.scene->update(0);
    EXPECT_TRUE(groups->is_group_complete("g"));
    // The third member of "g" no longer matters once the group is complete, but objects outside it
    // still hold the announcement back.
    EXPECT_EQ(taked, 0); // "default" items m and d are left
    NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
}

namespace {

// Slots of 40 x 40 whose strike-off ends when the test says so.
class StrikingPanel : public NecessaryObjectsByNameControl {
public:
    using NecessaryObjectsByNameControl::NecessaryObjectsByNameControl;
    struct Slot : NecessaryObjectByNameSlot {
        using NecessaryObjectByNameSlot::NecessaryObjectByNameSlot;
        // Keeps the end handler instead of playing anything, so the take stays between effect and
        // finish until the test calls it.
        void strike_out(std::function<void()> handler) override { strikes->push_back(std::move(handler)); }
        // Points into the panel that made the slot, so the panel has to outlive any strike-off of
        // its slots.
        std::vector<std::function<void()>>* strikes = nullptr;
    };
    NecessaryObjectsByNameControl::Slot create_slot(const std::shared_ptr<ItemByNameSceneObject>& object) override
    {
        auto slot = std::make_shared<Slot>(object);
        slot->strikes = &strikes;
        return slot;
    }
    // A fixed size makes the flight targets computable: text and font have no influence on it.
    void measure_slot(NecessaryObjectByNameSlot&, math::Dimensions2<int>& size) override { size = {40, 40}; }
    // The slots are made and placed while the panel is drawn, so a test that needs slots has to
    // draw once. The size of the canvas does not matter for that.
    void lay_out()
    {
        Sexy::MemoryImage canvas(8, 8);
        Sexy::Graphics g(&canvas);
        draw(g);
    }
    std::vector<std::function<void()>> strikes;
};

class StrikingList : public NecessaryObjectsByNameSceneObject {
public:
    // Called again on each attach. Earlier panels are kept, so a test can still run a handler that
    // belongs to a panel already replaced.
    Panel create_panel() override
    {
        auto made = std::make_shared<StrikingPanel>(*this);
        panels.push_back(made);
        return made;
    }
    StrikingPanel& current() { return *panels.back(); }
    std::vector<std::shared_ptr<StrikingPanel>> panels;
};

// Ten items of 100 x 50 with pictures; the gui settings written in.
struct TakeFixture {
    explicit TakeFixture(const std::string& gui = "")
        : h("<root/>", "s1",
            "<root><gui><items_by_name " + gui + "/><necessary_objects_by_name position=\"200; 10\" /></gui></root>")
    {
        // Set before the list starts, since its panel needs a font; the same font serves whatever
        // name is asked for.
        NecessaryObjectsByNameControl::set_font_source(
            [font = std::make_shared<guitest::TestFont>()](const std::string&) { return font; });
        uint32_t seed = 3;
        NecessaryObjectsByNameSceneObject::set_random_source(
            [seed]() mutable { return int(seed = (seed * 1103u + 12345u) & 0x7FFFFFFFu); });
        for (int i = 0; i < 10; ++i) {
            const std::string name = "i" + std::to_string(i);
            h.scene->resources->images[name] = opaque_image(100, 50);
            items.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
            h.add_and_start(items.back());
            items.back()->set_dimensions({100, 50});
        }
        h.add_and_start(list);
        for (const auto& id : {ids::take_object, ids::take_object_by_name})
            listener.add(id, [this](const logic::BaseAction& a) {
                fired.push_back(std::string(a.id.name()) + " " + Fixture::name_of(a));
            });
    }
    ~TakeFixture()
    {
        // Both sources are shared by all lists and panels, so they are cleared for the tests that
        // follow.
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        NecessaryObjectsByNameControl::set_font_source(nullptr);
    }

    Harness h;
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
    std::shared_ptr<StrikingList> list = std::make_shared<StrikingList>();
    logic::PacketActionRegistrator listener{&h.dispatcher()};
    std::vector<std::string> fired;
};

} // namespace

TEST(NecessaryObjectsByName, AClickHidesFliesToTheSlotAndFinishesAfterTheStrikeOff)
{
    std::vector<std::string> posted;
    NecessaryObjectsByNameSceneObject::set_statistics_sink([&](const std::string& e) { posted.push_back(e); });
    // Declared after posted and before the fixture: the list goes first, then the sink is unset,
    // and only then the vector it writes to is destroyed.
    testsupport::OnScopeExit unset{[] { NecessaryObjectsByNameSceneObject::set_statistics_sink(nullptr); }};
    TakeFixture f("take_effect_type=\"whirl_fly\"");
    f.h.scene->update(0);
    ASSERT_EQ(f.list->entry_count(), 4u);
    // Without this draw there would be no slot to fly to, and the take would end with the effect.
    f.list->current().lay_out();
    ASSERT_EQ(f.list->current().slot_count(), 4u);
    const auto clicked = f.list->entry(2);
    f.h.screen->added.clear();
    clicked->on_click({0, 0});
    EXPECT_FALSE(clicked->is_visible());
    ASSERT_EQ(f.h.screen->added.size(), 1u);
    EXPECT_EQ(f.h.screen->added[0].layer, 1);
    EXPECT_EQ(f.h.screen->added[0].order, 0);
    EXPECT_EQ(f.h.scene->sounds, std::vector<std::string>{"take_item_by_name"});
    EXPECT_EQ(posted, std::vector<std::string>{"take_item_by_name&name=" + clicked->name()});

    // 100 x 50 fitted into the third 40 x 40 slot (x 432 + 80 in the centred row) of the panel at (200, 10).
    auto* flight = dynamic_cast<TakeObjectRenderable*>(f.h.screen->added[0].renderable.get());
    ASSERT_TRUE(flight);
    // The scale is the smaller of 40 / 100 and 40 / 50, that is 0.4, which turns 100 x 50 into 40
    // x 20.
    EXPECT_EQ(flight->target_dimensions(), math::Dimensions2<int>(40, 20));
    // x is 200 + 432 + 80 = 712, as the picture fills the slot's width. In height 20 of 40 pixels
    // are left over, so it is centred 10 below the slot's top: 10 + 10 = 20.
    EXPECT_EQ(flight->target(), math::Point2<int>(712, 20));
    EXPECT_EQ(flight->start(), clicked->position());

    flight->kill(); // the flight ends: the strike-off starts
    EXPECT_TRUE(f.fired.empty());
    ASSERT_EQ(f.list->current().strikes.size(), 1u);
    // Running the stored handler stands for the end of the strike-off; only now are the two events
    // sent.
    f.list->current().strikes[0]();
    EXPECT_EQ(f.fired,
              (std::vector<std::string>{"take_object " + clicked->name(), "take_object_by_name " + clicked->name()}));
    f.h.scene->update(0);
    EXPECT_EQ(clicked->owner(), nullptr);
    EXPECT_FALSE(f.list->find_entry(*clicked));
    EXPECT_EQ(f.list->entry_count(), 4u);
}

TEST(NecessaryObjectsByName, TakeEffectsByTypeFullPictureAndMissingPicture)
{
    struct Case {
        const char* type;
        bool flies;
    };
    // The type is compared exactly: "Burn_out" with a capital is not "burn_out" and gets the
    // flight.
    for (const Case& c : {Case{"whirl_fly", true}, Case{"Burn_out", true}, Case{"burn_out", false}}) {
        TakeFixture f(std::string("take_effect_type=\"") + c.type + "\" remove_from_list_delay=\"0.5\"");
        f.h.scene->update(0);
        auto object = f.list->entry(0);
        object->set_position(math::Point2<int>(30, 40));
        // Asked for directly, so the slot's position and size are given by hand and no click or
        // layout is needed.
        auto effect = f.list->make_take_effect(*object, {200, 10}, {40, 40});
        ASSERT_TRUE(effect) << c.type;
        EXPECT_EQ(dynamic_cast<TakeObjectRenderable*>(effect.get()) != nullptr, c.flies) << c.type;
        if (auto* burn = dynamic_cast<BurnOutTakeItemByNameRenderable*>(effect.get())) {
            // The burn-out plays where the object stands, not at the slot, and waits for the
            // configured delay before it reports back.
            EXPECT_EQ(burn->position(), math::Point2<int>(30, 40));
            EXPECT_FLOAT_EQ(burn->callback_delay(), 0.5f);
            EXPECT_EQ(burn->shape_image(), burn->picture());
        }
    }
    // A full picture starts the flight at its offset.
    TakeFixture f("take_effect_type=\"whirl_fly\"");
    f.h.scene->update(0);
    auto object = f.list->entry(0);
    // The full picture is looked up under a name built from the object's own.
    f.h.scene->resources->images["full_images/" + object->name() + "_full_image"] = opaque_image(100, 50);
    object->properties()->position_value("full_image_offset", math::Point2<int>(5, 7));
    object->properties()->get_property("full_image_offset", "5; 7", {})->set_value("5; 7");
    object->set_position(math::Point2<int>(30, 40));
    const auto made = f.list->make_take_effect(*object, {0, 0}, {0, 0});
    auto* flight = dynamic_cast<TakeObjectRenderable*>(made.get());
    ASSERT_TRUE(flight);
    // The offset is added to the object's position: 30 + 5 = 35 and 40 + 7 = 47.
    EXPECT_EQ(flight->start(), math::Point2<int>(35, 47));
    // A slot without a size shrinks the picture to nothing but still gives a valid flight.
    EXPECT_EQ(flight->target_dimensions(), math::Dimensions2<int>(0, 0));

    // A burn-out without a picture (no renderable, no full picture) makes no effect.
    TakeFixture bare;
    ItemByNameSceneObject loose("loose", 0);
    EXPECT_FALSE(bare.list->make_take_effect(loose, {0, 0}, {0, 0}));
}

TEST(NecessaryObjectsByName, DetachEndsEffectsAndTheNextPanelFinishesTakesBeingStruckOff)
{
    TakeFixture f("take_effect_type=\"whirl_fly\"");
    f.h.scene->update(0);
    f.list->current().lay_out();
    const auto a = f.list->entry(0), b = f.list->entry(1);
    f.h.screen->added.clear();
    a->on_click({0, 0});
    b->on_click({0, 0});
    // The flights were added in click order, so index 0 is a's. From here a is in its strike-off
    // while b is still flying.
    f.h.screen->added[0].renderable->kill(); // a's flight ends: a's slot is being struck off
    ASSERT_EQ(f.list->current().strikes.size(), 1u);
    f.list->detach(); // b's flight is ended too
    // Detaching ends b's flight the normal way, which moves b on to the strike-off in the same old
    // panel; neither take is finished yet.
    EXPECT_EQ(f.list->current().strikes.size(), 2u);
    EXPECT_TRUE(f.fired.empty());
    f.list->attach(); // the new panel finishes both
    // Two events for each of the two objects. The new panel has no strike-off running for them, so
    // waiting for one would leave both takes pending for good.
    EXPECT_EQ(f.fired.size(), 4u);
    EXPECT_FALSE(f.list->is_pending(*a));
    EXPECT_FALSE(f.list->is_pending(*b));
    // The take is over by now, so the old handler must not send its events a second time.
    f.list->panels.front()->strikes[0](); // a late strike-off end of the old panel does nothing
    EXPECT_EQ(f.fired.size(), 4u);
}

TEST(NecessaryObjectsByName, APieceOfAMultiItemFliesToItsEntrysSlotAndTheLastTakesTheEntry)
{
    Harness h;
    NecessaryObjectsByNameControl::set_font_source(
        [font = std::make_shared<guitest::TestFont>()](const std::string&) { return font; });
    testsupport::OnScopeExit unfont{[] { NecessaryObjectsByNameControl::set_font_source(nullptr); }};
    NecessaryObjectsByNameSceneObject::set_random_source([] { return 0; });
    auto vase = std::make_shared<MultiItemByNameSceneObject>("vase", 0);
    std::vector<std::shared_ptr<ItemByNameSceneObject>> pieces;
    for (const char* name : {"p1", "p2"}) {
        h.scene->resources->images[name] = opaque_image(10, 10);
        pieces.push_back(std::make_shared<ItemByNameSceneObject>(name, 0));
        // The pieces start out not takeable; the check after the click shows that they have become
        // so by then.
        pieces.back()->set_takeable(false);
        vase->add_part(pieces.back());
        h.add_and_start(pieces.back());
    }
    h.add_and_start(vase);
    auto list = std::make_shared<StrikingList>();
    h.add_and_start(list);
    guitest::TableSkin skin;
    // The first value is the name shown for the entry, the second the pattern for several pieces:
    // with two left it gives "Vase x2".
    skin.values["root/object_names/s1@vase"] = "Vase";
    skin.values["root/tasks/multi_item_by_name@title"] = "%name% x%count%";
    tovak::popcap::SkinAccess::install(&skin, &skin);
    // The skin is a local object, so it is uninstalled before it is destroyed.
    testsupport::OnScopeExit unskin{[] { tovak::popcap::SkinAccess::install(nullptr, nullptr); }};
    h.scene->update(0);
    // Only the whole is listed, never its pieces; find_entry leads from a piece to the entry it
    // counts for.
    ASSERT_EQ(list->entries(), std::vector<std::shared_ptr<ItemByNameSceneObject>>{vase});
    EXPECT_EQ(list->find_entry(*pieces[0]), vase);
    list->current().lay_out();
    ASSERT_EQ(list->current().slot_count(), 1u);
    EXPECT_EQ(list->current().slot_at(0)->text(), L"Vase x2");
    std::vector<std::string> taken;
    logic::PacketActionRegistrator listener(&h.dispatcher());
    listener.add(ids::take_object_by_name, [&](const logic::BaseAction& a) { taken.push_back(Fixture::name_of(a)); });
    for (const auto& piece : pieces) {
        h.screen->added.clear();
        piece->on_click({0, 0});
        EXPECT_TRUE(piece->is_takeable());
        ASSERT_EQ(h.screen->added.size(), 1u);
        h.screen->added[0].renderable->kill(); // a piece has no slot: finished at its effect's end
        if (piece == pieces[0]) {
            // The text is refreshed by a layout. With a single piece left the count is dropped and
            // the plain name shown.
            list->current().lay_out();
            EXPECT_EQ(list->current().slot_at(0)->text(), L"Vase"); // the title changed with the count
        }
    }
    EXPECT_TRUE(list->current().strikes.empty());
    // The last piece's "take_object" takes the entry before its own "take_object_by_name".
    EXPECT_EQ(taken, (std::vector<std::string>{"p1", "vase", "p2"}));
    h.scene->update(0);
    EXPECT_EQ(list->entry_count(), 0u);
    EXPECT_EQ(vase->owner(), nullptr);
    NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
}

TEST(NecessaryObjectsByName, ATakeSavedInMidFlightFinishesOnTheSecondUpdateAfterLoading)
{
    TakeFixture f("take_effect_type=\"whirl_fly\"");
    f.h.scene->update(0);
    const auto object = f.list->entry(0);
    object->on_click({0, 0});
    // The scene's objects come first in the stream, then the list.
    std::stringbuf written;
    tovak::io::OStream out(&written);
    // Writing the items first lets the list's entries refer back to them; the loading side must
    // read in the same order and through the same pointer type.
    for (const auto& item : f.items)
        tovak::io::save_shared_ptr(out, std::shared_ptr<RenderableSceneObject>(item));
    f.list->save(out);

    std::stringbuf read(written.str());
    tovak::io::IStream in(&read);
    std::vector<std::shared_ptr<RenderableSceneObject>> kept;
    for (size_t i = 0; i < f.items.size(); ++i) {
        std::shared_ptr<RenderableSceneObject> o;
        tovak::io::load_shared_ptr(in, o);
        kept.push_back(o);
    }
    auto loaded = std::make_shared<NecessaryObjectsByNameSceneObject>();
    loaded->load(in);
    ASSERT_TRUE(in.good());
    ASSERT_EQ(loaded->entry_count(), 4u);
    // Another object with the same name: it was hidden by the click before saving and comes back
    // hidden.
    const auto copy = loaded->entry(0);
    EXPECT_EQ(copy->name(), object->name());
    EXPECT_TRUE(loaded->is_pending(*copy));
    EXPECT_FALSE(copy->is_visible());

    Harness h2;
    std::vector<std::string> fired;
    logic::PacketActionRegistrator listener(&h2.dispatcher());
    for (const auto& id : {ids::take_object, ids::take_object_by_name})
        listener.add(id, [&](const logic::BaseAction& a) { fired.push_back(std::string(a.id.name())); });
    // The items join the scene before the list that refers to them, as in the fixtures.
    for (const auto& o : kept)
        h2.add_and_start(o);
    h2.add_and_start(loaded);
    h2.scene->update(0); // update 1 leaves the take
    EXPECT_TRUE(fired.empty());
    h2.scene->update(0);
    EXPECT_EQ(fired, (std::vector<std::string>{"take_object", "take_object_by_name"}));
    // Finishing and removal are separate steps here too: the events come with the second update,
    // the object leaves with the third.
    EXPECT_EQ(copy->owner(), h2.scene.get());
    h2.scene->update(0);
    EXPECT_EQ(copy->owner(), nullptr);
}

TEST(NecessaryObjectsByName, SwitchingTheInterfaceModeAttachesAndRemovesThePanel)
{
    TakeFixture f;
    std::vector<int> attached;
    logic::PacketActionRegistrator listener(&f.h.dispatcher());
    listener.add(logic::actions::attach_control(), [&](const logic::BaseAction& a) {
        attached.push_back(static_cast<const AttachControlAction&>(a).host);
    });
    // The fixture's settings name no interface mode, so the panel starts off the screen.
    ASSERT_TRUE(f.list->panel_off());
    Fixture::custom_on(f.h, "switch_interface_mode", {{"mode", "inventory; item_by_name"}});
    EXPECT_FALSE(f.list->panel_off());
    EXPECT_EQ(attached, std::vector<int>{1});
    // The mode string differs, but it still names the panel, so nothing is attached again.
    Fixture::custom_on(f.h, "switch_interface_mode", {{"mode", "item_by_name"}}); // repeated: nothing
    EXPECT_EQ(attached.size(), 1u);
    Fixture::custom_on(f.h, "switch_interface_mode", {{"mode", "inventory"}});
    EXPECT_TRUE(f.list->panel_off());
}

TEST(NecessaryObjectsByName, SavedFormVersionsAndRefusedCounts)
{
    NecessaryObjectsByNameSceneObject list;
    const std::string bytes = saved(list);
    // The version is the first four bytes, lowest byte first, and is 2 here.
    EXPECT_EQ(hex(bytes.substr(0, 4)), "02000000");
    // entries, waiting, finished, pending (empty), size 4, follows, context "", contexts, panel_off, filled_once
    EXPECT_EQ(hex(bytes), "02000000"
                          "00000000"
                          "00000000"
                          "00000000"
                          "00000000"
                          "04000000"
                          "01"
                          "00000000"
                          "00000000"
                          "01"
                          "00");

    // Version 0 ends after the size flag: the context, saved contexts, panel_off and filled_once stay.
    TakeFixture f;
    f.h.scene->update(0);
    Fixture::custom_on(f.h, "set_task_context", {{"name", "attic"}});
    ASSERT_EQ(f.list->task_context(), "attic");
    const bool panel_off = f.list->panel_off(), filled = f.list->filled_once();
    bool good = false;
    // These 25 bytes hold version 0, four empty counts, the size 2 and its flag. Loading replaces
    // what the form contains and must leave the rest of a list in use untouched.
    load_from(*f.list, unhex("00000000 00000000 00000000 00000000 00000000 02000000 00"), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(f.list->task_context(), "attic");
    EXPECT_EQ(f.list->panel_off(), panel_off);
    EXPECT_EQ(f.list->filled_once(), filled);
    EXPECT_EQ(f.list->size(), 2);
    Fixture::custom_on(f.h, "set_task_context", {{"name", ""}}); // the saved context is still there
    // The four entries were put aside when the context changed to "attic"; loading emptied only
    // the current ones.
    EXPECT_EQ(f.list->entry_count(), 4u);

    std::string newer = bytes;
    // 3 is one above the version written today, the smallest number that has to be refused.
    newer.replace(0, 4, unhex("03000000"));
    EXPECT_THROW(load_from(list, newer), tovak::io::IOVersionException);
    // A count the bytes left cannot hold is refused.
    load_from(list, unhex("02000000 FFFFFF00"), &good);
    EXPECT_FALSE(good);
    load_from(list, unhex("02000000 FEFFFFFF 10000000"), &good);
    EXPECT_FALSE(good);
}

TEST(NecessaryObjectsByName, ACustomTakeOfAListedObjectPlaysLikeAClickAndInstantlyFinishesIt)
{
    TakeFixture f("take_effect_type=\"whirl_fly\"");
    f.h.scene->update(0);
    const auto first = f.list->entry(0), second = f.list->entry(1);
    f.h.screen->added.clear();
    Fixture::custom_on(f.h, "take_object", {{"name", first->name()}, {"instantly", "false"}});
    EXPECT_EQ(f.h.screen->added.size(), 1u);
    EXPECT_FALSE(first->is_visible());
    EXPECT_TRUE(f.list->is_pending(*first));
    // The sound goes with the effect: the count is still one after the instant take below.
    EXPECT_EQ(f.h.scene->sounds.size(), 1u);
    Fixture::custom_on(f.h, "take_object", {{"name", second->name()}, {"instantly", "true"}});
    EXPECT_EQ(f.h.screen->added.size(), 1u); // no effect
    // Only the second object is finished; the first is still in flight and has sent nothing.
    EXPECT_EQ(f.fired,
              (std::vector<std::string>{"take_object " + second->name(), "take_object_by_name " + second->name()}));
    // The missing parameter makes the action void, so it neither repeats the events nor plays a
    // sound.
    Fixture::custom_on(f.h, "take_object", {{"name", second->name()}}); // without "instantly": nothing
    EXPECT_EQ(f.fired.size(), 2u);
    EXPECT_EQ(f.h.scene->sounds.size(), 1u);
}

TEST(NecessaryObjectsByName, TheFerrowick3ListIsMadeUnderItsOwnNames)
{
    // The lookup by name below finds only what has been registered before.
    register_scene_object_factories();
    // Both names have to lead to the same class, so data written under either of them can be
    // loaded.
    for (const char* key : {"class tovak::popcap_game::kr_engine::Ferrowick3NecessaryObjectsByNameSceneObject",
                            "class tovak::popcap_game::ferrowick_3::Ferrowick3NecessaryObjectsByNameSceneObject"}) {
        tovak::AbstractFactory* factory = tovak::AbstractFactory::find(key);
        ASSERT_TRUE(factory) << key;
        std::unique_ptr<tovak::io::Object> made(static_cast<tovak::io::Object*>(factory->create()));
        EXPECT_TRUE(dynamic_cast<Ferrowick3NecessaryObjectsByNameSceneObject*>(made.get())) << key;
    }
    Harness h;
    NecessaryObjectsByNameSceneObject::set_random_source([] { return 0; });
    auto cup = std::make_shared<ItemByNameSceneObject>("cup", 0);
    h.add_and_start(cup);
    auto list = std::make_shared<Ferrowick3NecessaryObjectsByNameSceneObject>();
    h.add_and_start(list);
    h.scene->update(0);
    NamedProperties take{tovak::BasicStrDup("take_object")};
    take.set_text(tovak::BasicStrDup("name"), "cup");
    take.set_text(tovak::BasicStrDup("instantly"), "true");
    h.dispatcher().dispatch(logic::CustomActionEvent(take));
    // The object is taken and removed without the panel ever having been drawn, so the list must
    // cope with having no cell for it.
    h.scene->update(0);
    // The panel laid out no cell yet: the found object had none to free.
    EXPECT_EQ(list->slot_count(), 0u);
    NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
}

TEST(NecessaryObjectsByName, SettingsComeFromTheSceneTheCommonParamsAndFollowLiveEdits)
{
    // The three levels are spread on purpose: the scene sets only the fill flag, so the size has
    // to come from the common settings and the effect and layer from the gui settings.
    Harness h("<root><scenes><s1><params task_list_fill_once=\"true\"/></s1></scenes></root>", "s1",
              "<root><common><params task_list_size=\"6\"/></common>"
              "<gui><items_by_name control_layer=\"above_interface\" take_effect_type=\"whirl_fly\"/></gui></root>");
    auto list = std::make_shared<NecessaryObjectsByNameSceneObject>();
    h.add_and_start(list);
    EXPECT_EQ(list->task_list_size(), 6);
    EXPECT_EQ(list->size(), 6);
    // "above_interface" maps to layer 2, and "below", set further down, to layer 1.
    EXPECT_EQ(list->control_layer(), 2);
    EXPECT_EQ(list->take_effect_type(), "whirl_fly");
    // Set at none of the levels, so this is the built-in value.
    EXPECT_FLOAT_EQ(list->remove_from_list_delay(), 0.25f);
    // Opens the same settings node by its path, so values written here reach the list as live
    // edits.
    tovak::popcap::PopCapPropertyHolder gui("root/gui/items_by_name", true);
    gui.get_property("take_effect_type", "", {})->set_value("burn_out");
    gui.get_property("control_layer", "", {})->set_value("below");
    EXPECT_EQ(list->take_effect_type(), "burn_out");
    EXPECT_EQ(list->control_layer(), 1);
    list->detach(); // edits after detach change nothing
    gui.get_property("take_effect_type", "", {})->set_value("whirl_fly");
    // The value is still the one from before the detach, which shows that the list no longer
    // listens.
    EXPECT_EQ(list->take_effect_type(), "burn_out");
}

// On a wide screen the panel reads its settings from the "_wide" node.
TEST(NecessaryObjectsByName, OnAWideScreenThePanelReadsTheWideSettings)
{
    Harness h("<root/>", "s1",
              "<root><gui><necessary_objects_by_name position=\"10; 600\"/>"
              "<necessary_objects_by_name_wide position=\"90; 640\"/></gui></root>");
    // The application pointer is global, so it is put back at the end of the test.
    Sexy::SexyAppBase* previous = Sexy::gSexyAppBase;
    testsupport::OnScopeExit restore([previous] { Sexy::gSexyAppBase = previous; });
    Sexy::SexyAppBase app;
    Sexy::gSexyAppBase = &app;
    NecessaryObjectsByNameSceneObject list;
    // 1024 x 768 has a ratio of about 1.33 and uses the plain node; 1280 x 768 has about 1.67 and
    // counts as wide.
    for (const auto& [width, height, x] : {std::tuple{1024, 768, 10}, std::tuple{1280, 768, 90}}) {
        app.mWidth = width;
        app.mHeight = height;
        // The screen's size is looked at when a panel is made, so the same list gives a different
        // position after each change.
        const auto panel = list.create_panel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->position().x(), x) << width << "x" << height;
    }
}
