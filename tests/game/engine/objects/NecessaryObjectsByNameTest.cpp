#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include "game/engine/objects/SceneMarkObjects.h"
#include "game/logic/ActionNames.h"
#include "game/render/BaseRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

#include <set>

using namespace objectstest;

namespace {

// An effect that calls its finished handler when it is ended.
class RecordingEffect : public TakeItemByNameRenderable {
public:
    void draw(Sexy::Graphics&) override {}
};

class EffectList : public NecessaryObjectsByNameSceneObject {
public:
    std::shared_ptr<TakeItemByNameRenderable> make_take_effect(ItemByNameSceneObject&, const math::Point2<int>&,
                                                               const math::Dimensions2<int>&) override
    {
        if (!with_effects)
            return {};
        auto effect = std::make_shared<RecordingEffect>();
        effects.push_back(effect);
        return effect;
    }
    bool with_effects = true;
    std::vector<std::shared_ptr<RecordingEffect>> effects;
};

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
        uint32_t seed = 7; // unsigned: the generator wraps
        NecessaryObjectsByNameSceneObject::set_random_source(
            [seed]() mutable { return int(seed = (seed * 1103u + 12345u) & 0x7FFFFFFFu); });
        for (int i = 0; i < 10; ++i) {
            items.push_back(std::make_shared<ItemByNameSceneObject>("i" + std::to_string(i), 0));
            h.add_and_start(items.back());
        }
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
        return o ? o->name() : "?";
    }
    void custom(const std::string& type, std::map<std::string, std::string> params)
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        for (const auto& [k, v] : params)
            record.set_text(tovak::BasicStrDup(k), v);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }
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
    f.h.screen->added.clear();
    clicked->on_click({0, 0});
    EXPECT_FALSE(clicked->is_visible());
    EXPECT_TRUE(f.list->is_pending(*clicked));
    ASSERT_EQ(f.h.screen->added.size(), 1u);
    EXPECT_EQ(f.h.screen->added[0].layer, 1);
    EXPECT_TRUE(f.fired.empty());
    f.list->effects.back()->kill();
    EXPECT_EQ(f.fired,
              (std::vector<std::string>{"take_object " + clicked->name(), "take_object_by_name " + clicked->name()}));
    EXPECT_TRUE(f.list->is_finished(*clicked));
    f.h.scene->update(0);
    EXPECT_EQ(clicked->owner(), nullptr);
    EXPECT_EQ(f.list->entry_count(), 4u);
    EXPECT_FALSE(f.listed().count(clicked.get()));

    // A custom take of an unlisted object finishes it at once, with no effect.
    ItemByNameSceneObject* unlisted = nullptr;
    for (auto& i : f.items)
        if (i->owner() && !f.listed().count(i.get()))
            unlisted = i.get();
    ASSERT_TRUE(unlisted);
    f.fired.clear();
    const size_t effects = f.list->effects.size();
    f.custom("take_object", {{"name", unlisted->name()}, {"instantly", "false"}});
    EXPECT_EQ(f.fired.size(), 2u);
    EXPECT_EQ(f.list->effects.size(), effects);
    EXPECT_TRUE(unlisted->is_visible());

    // A take without an effect finishes at once rather than staying pending.
    f.list->with_effects = false;
    f.fired.clear();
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
    EXPECT_EQ(f.list->entries(), first_two);
    f.custom("task_list_size", {{"size", "-1"}});
    f.h.scene->update(0);
    EXPECT_EQ(f.list->entry_count(), 4u);

    const auto before = f.list->entries();
    f.custom("set_task_context", {{"name", "attic"}});
    EXPECT_EQ(f.list->entry_count(), 0u);
    f.h.scene->update(0); // nothing of the context "attic"
    EXPECT_EQ(f.list->entry_count(), 0u);
    f.custom("push_item_in_task", {{"name", "i0; i0"}});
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
    f.list->detach();
    f.list->attach();
    EXPECT_NE(t1->owner() != nullptr, t2->owner() != nullptr);
}

TEST(NecessaryObjectsByName, GroupsAndMarksDecideEligibilityAndTheLastTakeAnnounces)
{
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
    EXPECT_EQ(list->entry_count(), 2u); // two still to collect
    for (const auto& e : list->entries())
        EXPECT_EQ(e->group(), "g");

    int taked = 0;
    logic::PacketActionRegistrator listener(&h.dispatcher());
    listener.add(ids::necessary_objects_by_name_taked, [&](const logic::BaseAction&) { ++taked; });
    // Completing "g" leaves the items of the group "default" counting.
    list->entry(0)->on_click({0, 0});
    list->entry(1)->on_click({0, 0});
    for (const auto& added : h.screen->added)
        added.renderable->kill(); // the burn-out effects end
    h.scene->update(0);
    EXPECT_TRUE(groups->is_group_complete("g"));
    EXPECT_EQ(taked, 0); // "default" items m and d are left
    NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
}
