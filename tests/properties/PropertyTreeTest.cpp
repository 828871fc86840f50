#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertySwitches.h"
#include "properties/PropertyViewHolder.h"
#include "properties/ValueUpdater.h"

#include <gtest/gtest.h>

#include <set>

namespace props = tovak::properties;
using props::Properties;
using props::Property;
using props::PropertyHolder;
using props::PropertyManager;
using tovak::BasicStrDup;

namespace {

struct ChangeCounter : props::PropertyManagerEvents {
    int changed = 0, added = 0, removed = 0, nodes_removed = 0;
    void on_property_changed(Property&) override { ++changed; }
    void on_property_added(Property&) override { ++added; }
    void on_property_removed(Property&) override { ++removed; }
    void on_node_removed(Properties&) override { ++nodes_removed; }
};

// A node with the given attributes, registered in the manager.
std::shared_ptr<Properties> node(PropertyManager& m, const std::string& path,
                                 std::initializer_list<std::pair<const char*, const char*>> attributes = {})
{
    auto n = m.create_node(path);
    for (auto [name, value] : attributes)
        n->add_property(std::make_shared<Property>(name, value));
    return n;
}

std::string value_of(const Properties& n, const char* name)
{
    auto p = n.find_property(std::string(name));
    return p ? p->value().str() : "<none>";
}

} // namespace

TEST(PropertyTree, HolderReadsItsBaseAndFollowsIt)
{
    PropertyManager m;
    auto base = node(m, "root/templates/button", {{"speed", "3"}, {"title", "base"}});
    node(m, "root/menu/ok", {{"prop_base", "root/templates/button"}, {"title", "own"}});

    PropertyHolder h(m, "root/menu/ok");
    ASSERT_EQ(h.read_base("prop_base", ""), base.get());
    int speed = 0, calls = 0;
    EXPECT_EQ(h.int_value("speed", 1, props::make_value_updater(&speed, [&] { ++calls; })), 3);
    EXPECT_EQ(speed, 3);
    EXPECT_EQ(h.value("title", ""), "own");

    base->find_property(std::string("speed"))->set_value("9");
    EXPECT_EQ(speed, 9);
    EXPECT_EQ(calls, 2);

    // Switching the base by its reference attribute passes the values inherited from the new one.
    node(m, "root/templates/fast", {{"speed", "20"}});
    h.properties()->find_property(std::string("prop_base"))->set_value("root/templates/fast");
    EXPECT_EQ(speed, 20);
    EXPECT_EQ(h.properties()->base_paths().size(), 1u);
    base->find_property(std::string("speed"))->set_value("1");
    EXPECT_EQ(speed, 20); // no longer derived from the old base
}

TEST(PropertyTree, BaseCycleIsRefusedNotRecursed)
{
    PropertyManager m;
    auto a = node(m, "a", {{"x", "1"}});
    auto b = node(m, "b");
    auto c = node(m, "c");
    ASSERT_TRUE(b->add_base("a"));
    ASSERT_TRUE(c->add_base("b"));
    EXPECT_EQ(a->add_base("c"), nullptr);
    EXPECT_EQ(a->add_base("a"), nullptr);
    EXPECT_TRUE(a->bases().empty());
    EXPECT_EQ(value_of(*a, "y"), "<none>"); // a lookup that would loop through the cycle ends
    EXPECT_EQ(value_of(*c, "x"), "1");

    // The same through holders reading "prop_base" from the data.
    PropertyManager n;
    node(n, "p", {{"prop_base", "q"}});
    node(n, "q", {{"prop_base", "p"}});
    PropertyHolder hp(n, "p"), hq(n, "q");
    EXPECT_TRUE(hp.read_base_creating("prop_base", ""));
    EXPECT_EQ(hq.read_base_creating("prop_base", ""), nullptr);
    EXPECT_EQ(n.find("p").get(), hp.properties()); // the refused base was not created anew
    EXPECT_EQ(hq.value("missing", "d"), "d");
}

TEST(PropertyTree, SettingValuesNotifiesOnlyOnChange)
{
    PropertyManager m;
    ChangeCounter events;
    m.add_listener(&events);
    auto source = node(m, "src", {{"v", "1"}});
    auto n = node(m, "n", {{"x", "a"}});
    PropertyHolder h(m, "n");
    std::string seen;
    h.value("x", "", props::make_value_updater(&seen));

    auto x = n->find_property(std::string("x"));
    x->set_value("a");
    EXPECT_EQ(events.changed, 0);
    x->set_value("b");
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(seen, "b");

    // A reference keeps standing for its target while set to the target's text...
    auto ref = std::make_shared<Property>(source->find_property(std::string("v")));
    n->add_property(ref);
    ref->set_value("1");
    EXPECT_TRUE(ref->is_derived());
    EXPECT_EQ(events.changed, 1);
    // ...and becomes an own value of its node when set to another text, announcing "~" as the
    // previous text when the new one is empty.
    struct Recorder : props::PropertyValueUpdaterBase {
        std::string* out;
        explicit Recorder(std::string* o) : out(o) {}
        void apply(const std::string& t) override { *out = t; }
    };
    std::string applied = "unset";
    h.value("v", "", std::make_shared<Recorder>(&applied));
    ref->set_value("");
    EXPECT_FALSE(ref->is_derived());
    EXPECT_EQ(ref->node(), n.get());
    EXPECT_EQ(events.changed, 2);
    EXPECT_EQ(applied, "");
    EXPECT_EQ(value_of(*source, "v"), "1");
}

TEST(PropertyTree, AliasAnswersFromItsTarget)
{
    PropertyManager m;
    auto target = node(m, "root/obj", {{"x", "target"}});
    auto alias = m.create_node("root/alias", target.get());
    alias->add_property(std::make_shared<Property>("x", "own")); // the target's x stays
    alias->add_property(std::make_shared<Property>("y", "via alias"));
    EXPECT_EQ(value_of(*alias, "x"), "target");
    EXPECT_EQ(value_of(*target, "y"), "via alias");
    EXPECT_EQ(target->attribute_list().size(), 2u);
    EXPECT_TRUE(alias->is_link());

    // Removing the target removes its aliases from their manager; destroying it clears the link.
    m.remove("root/obj");
    EXPECT_EQ(m.find("root/alias"), nullptr);
    target.reset();
    EXPECT_FALSE(alias->is_link());
    EXPECT_EQ(value_of(*alias, "x"), "<none>");
}

TEST(PropertyTree, LinksAreFollowedOnlyWhenSwitchedOn)
{
    PropertyManager m;
    auto n = node(m, "n", {{"x", "base file"}});
    auto overlay = std::make_shared<Property>("x", "overlay");
    auto x = n->find_property(std::string("x"));
    x->set_link(overlay);
    EXPECT_FALSE(props::follow_links()); // off until the application switches it on
    EXPECT_EQ(x->value().str(), "base file");
    props::set_follow_links(true);
    EXPECT_EQ(x->value().str(), "overlay");
    overlay.reset();
    EXPECT_EQ(x->value().str(), "base file"); // a vanished overlay attribute is no dangling link
    props::set_follow_links(false);
}

TEST(PropertyTree, ImportAddsReferencesOnceAndMakesNoReferenceLoop)
{
    PropertyManager m;
    auto a = node(m, "a", {{"x", "1"}, {"y", "2"}});
    auto b = node(m, "b", {{"x", "1"}});
    b->import_properties(*a);
    EXPECT_TRUE(b->find_property(std::string("x"))->is_derived());
    EXPECT_TRUE(b->find_property(std::string("y"))->is_derived());
    EXPECT_EQ(b->attribute_list().size(), 2u);
    b->import_properties(*a);
    EXPECT_EQ(b->attribute_list().size(), 2u);

    a->import_properties(*b); // b's x stands for a's x already: a's own x must stay own
    EXPECT_FALSE(a->find_property(std::string("x"))->is_derived());
    EXPECT_EQ(value_of(*a, "x"), "1");
    EXPECT_EQ(value_of(*b, "y"), "2");
}

// The bookkeeping of a node lists what its templates lent it, once each; an alias answers its
// target's record, and reporting an entry reaches the manager's observers and marks it changed.
TEST(PropertyTree, TheRootInfoListsTheLentAttributesAndReportsThem)
{
    PropertyManager templates, level;
    auto t1 = node(templates, "root/templates/action", {{"delay", "1"}, {"active", "true"}});
    auto t2 = node(templates, "root/templates/actions/fake", {{"delay", "2"}, {"kind", "x"}});
    auto entry = node(level, "root/scenes/hall/l/fake", {{"active", "true"}, {"own", "o"}});
    entry->import_properties(*t1);
    entry->import_properties(*t2); // "delay" is lent already: t2's stays out
    entry->import_properties(*t1); // a second import lends nothing new
    auto names = [](Properties& n) {
        std::vector<std::string> out;
        for (const props::RootInfo::Entry& e : n.root_info().entries())
            out.push_back(e.attribute() ? e.attribute()->name().str() + "=" + e.attribute()->value().str() : "<gone>");
        return out;
    };
    EXPECT_EQ(names(*entry), (std::vector<std::string>{"delay=1", "active=true", "kind=x"}));
    auto alias = level.create_node("root/scenes/hall/alias", entry.get());
    EXPECT_EQ(&alias->root_info(), &entry->root_info());
    EXPECT_TRUE(node(level, "plain")->root_info().entries().empty());

    ChangeCounter counter;
    level.add_listener(&counter);
    level.save_if_modified(); // nothing to write to: only the flag goes
    ASSERT_FALSE(level.is_modified());
    for (const props::RootInfo::Entry& e : entry->root_info().entries())
        e.report(level);
    EXPECT_EQ(counter.changed, 3);
    EXPECT_TRUE(level.is_modified());
    level.remove_listener(&counter);

    // An entry whose attribute went with its node reports nothing.
    const auto kept = entry->root_info().entries();
    level.remove("root/scenes/hall/l/fake");
    entry.reset();
    alias.reset();
    level.add_listener(&counter);
    for (const props::RootInfo::Entry& e : kept)
        e.report(level);
    EXPECT_EQ(counter.changed, 3);
    level.remove_listener(&counter);
}

TEST(PropertyTree, HoldersKeepOnlyTheirOwnRegistrations)
{
    PropertyManager m;
    node(m, "n", {{"x", "1"}});
    int first = 0, second = 0;
    auto h1 = std::make_unique<PropertyHolder>(m, "n");
    PropertyHolder h2(m, "n");
    h1->int_value("x", 0, props::make_value_updater(&first));
    h2.int_value("x", 0, props::make_value_updater(&second));
    h1.reset();
    m.find("n")->find_property(std::string("x"))->set_value("5");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 5);

    // Once its node leaves the manager, a holder answers defaults and its updaters are gone.
    auto keep = m.find("n");
    m.remove("n");
    EXPECT_EQ(h2.properties(), nullptr);
    EXPECT_EQ(h2.int_value("x", 42), 42);
    keep->find_property(std::string("x"))->set_value("6");
    EXPECT_EQ(second, 5);
    EXPECT_EQ(keep->updater_count(BasicStrDup("x")), 0u);

    // A holder that outlives its manager (a script keeps it) answers defaults and ends cleanly.
    auto manager = std::make_unique<PropertyManager>();
    node(*manager, "n", {{"x", "1"}});
    auto late = std::make_unique<PropertyHolder>(*manager, "n");
    EXPECT_EQ(late->int_value("x", 0), 1);
    manager.reset();
    EXPECT_EQ(late->properties(), nullptr);
    EXPECT_EQ(late->int_value("x", 42), 42);
    late.reset();
}

TEST(PropertyTree, ReadersCreateMissingAttributesWithTheDefaultText)
{
    PropertyManager m;
    PropertyHolder h(m, "root/obj");
    props::PropertyViewHolder::create();
    EXPECT_EQ(h.float_value("speed", 0.5f), 0.5f);
    EXPECT_EQ(value_of(*h.properties(), "speed"), "0.5");
    EXPECT_EQ(h.int_value("n", -5), -5);
    EXPECT_EQ(value_of(*h.properties(), "n"), "-5");
    EXPECT_TRUE(m.is_modified());
    h.properties()->find_property(std::string("n"))->set_value("12px");
    EXPECT_EQ(h.int_value("n", 0), 12);
    h.properties()->find_property(std::string("n"))->set_value("True");
    EXPECT_FALSE(h.bool_value("n", true));
    EXPECT_EQ(props::property_view("root/obj", "n")->type_name(), "bool");
    EXPECT_EQ(h.value("speed", ""), "0.5");
    EXPECT_EQ(props::property_view("root/obj", "speed")->type_name(), "string");
    EXPECT_EQ(props::property_view("root/obj", "other"), nullptr);
    props::PropertyViewHolder::destroy();
    h.float_value("late", 1.0f);
    EXPECT_EQ(props::property_view("root/obj", "late"), nullptr);
}

TEST(PropertyTree, ManagerNodeBookkeeping)
{
    PropertyManager m, other;
    ChangeCounter events;
    other.add_listener(&events);
    auto n = node(other, "root/scenes/hall", {{"x", "1"}});
    m.register_node(n); // leaves the other manager first, with its event
    EXPECT_EQ(other.find("root/scenes/hall"), nullptr);
    EXPECT_EQ(events.nodes_removed, 1);
    EXPECT_EQ(n->manager(), &m);

    node(m, "root/scenes/hall/objects");
    node(m, "root/scenesx/a");
    node(m, "root/scenes");
    std::set<std::string> names;
    props::child_names(m, "root/scenes", names);
    EXPECT_EQ(names, (std::set<std::string>{"hall"}));

    // A removed base leaves the bases of its derived nodes.
    auto d = node(m, "d");
    ASSERT_TRUE(d->add_base("root/scenes/hall"));
    m.remove("root/scenes/hall");
    EXPECT_TRUE(d->bases().empty());
    EXPECT_EQ(value_of(*d, "x"), "<none>");
}

// The link flag lands on the attribute that holds the value (a reference flags its target) and is
// bookkeeping only: the attribute stays one that is saved.
TEST(PropertyTree, TheLinkFlagMarksTheAttributeHoldingTheValue)
{
    PropertyManager m;
    auto a = node(m, "a", {{"x", "1"}});
    auto b = node(m, "b");
    b->import_properties(*a);
    const auto x = a->find_property(std::string("x")), reference = b->find_property(std::string("x"));
    ASSERT_TRUE(reference->is_derived());
    reference->set_link_flag(true);
    EXPECT_TRUE(x->is_converted());
    EXPECT_TRUE(reference->is_converted());
    EXPECT_FALSE(x->is_transient());
    EXPECT_EQ(x->value().str(), "1");
    x->set_link_flag(false);
    EXPECT_FALSE(x->is_converted());
}
