/*
 * Checks the property holders that read and write typed values on the nodes of a property manager.
 * A holder is given a path and a manager id, gets the manager from the global selecter and works
 * on the node at that path. Typed reads parse the stored text, store the default when the
 * attribute is missing, and can attach an updater that follows later edits. Rectangle holders add
 * a position, a size and an entry in an optional global registry. The fixture installs the
 * selecter before each test and takes it away afterwards, because holders look it up when they are
 * built.
 */
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/PropertyViewHolder.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/RectangleHolderRegistry.h"
#include "properties/popcap/RectanglePropertyHolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace popcap = tovak::popcap;
namespace props = tovak::properties;
using popcap::PopCapPropertyHolder;
using popcap::RectanglePropertyHolder;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// A selecter with a common and a language manager on files of a temporary folder.
class FrameworkHolders : public ::testing::Test {
protected:
    // The files must exist before the managers are added, and the selecter is made global last,
    // when both managers are ready. Read-only stops the managers from saving, but their trees can
    // still be changed in memory, which the tests below rely on.
    void SetUp() override
    {
        testsupport::write_file(dir_.file("common.xml"), "<root><obj prop_base=\"root/tmpl\"/></root>");
        testsupport::write_file(dir_.file("lang.xml"), "<root/>");
        selecter_ = std::make_shared<popcap::PropertyManagerSelecter>();
        ASSERT_TRUE(selecter_->add(popcap::common_property_manager_id, dir_.file("common.xml")));
        ASSERT_TRUE(selecter_->add(popcap::lang_property_manager_id, dir_.file("lang.xml")));
        selecter_->set_read_only_all();
        popcap::PropertyManagerSelecter::set_instance(selecter_);
    }
    // Both objects are global and would otherwise carry views and managers into the next test. The
    // view holder is destroyed here even when the test did not create one.
    void TearDown() override
    {
        props::PropertyViewHolder::destroy();
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }

    // The stored text of the attribute, or "<none>".
    static std::string text(const props::PropertyHolder& h, const std::string& name)
    {
        // find_property looks without creating, unlike the typed reads, so a check does not add
        // the attribute it is looking for. A holder without a manager has no node, hence the null
        // test.
        auto a = h.properties() ? h.properties()->find_property(name) : nullptr;
        return a ? a->value().str() : "<none>";
    }

    // Members are destroyed in reverse order, so the folder object outlives the selecter and its
    // managers.
    testsupport::TempDir dir_;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter_;
};

} // namespace

TEST_F(FrameworkHolders, ListTextsReadAsPositionsAndSizes)
{
    struct Case {
        const char* text;
        Point2<int> position;
    } cases[] = {
        {"12;34", {12, 34}},
        {"12; 34", {12, 34}},
        {"10,20", {10, 20}},
        // The blank is skipped and the next digit is taken as the separator.
        {"10 20", {10, 0}},
        {"12 34", {12, 4}},
        {"1; 2; 3", {1, 2}}, // extra numbers are ignored
        {"7", {-1, -1}},     // too few numbers: the default
        {"", {-1, -1}},
    };
    PopCapPropertyHolder h("root/t", true);
    for (const Case& c : cases) {
        // value() stores its text only when the attribute is missing. Without this removal the
        // second case would still read the text of the first.
        h.properties()->remove_property("p");
        h.value("p", c.text);
        EXPECT_EQ(h.position_value("p", Point2<int>(-1, -1)), c.position) << c.text;
        // A size is parsed by the same rules as a position, so each expected point also serves as
        // width and height.
        const Dimensions2<int> d = h.dimensions_value("p", Dimensions2<int>(-1, -1));
        EXPECT_EQ(d, Dimensions2<int>(c.position.x(), c.position.y())) << c.text;
    }
    h.value("f", "0.5; -2.25");
    EXPECT_EQ(h.position_value("f", Point2<float>()), Point2<float>(0.5f, -2.25f));
}

TEST_F(FrameworkHolders, MissingAttributesTakeTheDefaultTextAndTheEditorType)
{
    // The view holder must exist before the reads below, as they are what records the editor type
    // of each attribute.
    props::PropertyViewHolder::create();
    PopCapPropertyHolder h("root/new", popcap::common_property_manager_id);
    EXPECT_EQ(h.position_value("p", Point2<int>(3, -4)), Point2<int>(3, -4));
    EXPECT_EQ(h.position_value("pf", Point2<float>(0.5f, 2.0f)), Point2<float>(0.5f, 2.0f));
    EXPECT_EQ(h.dimensions_value("d", Dimensions2<int>(640, 480)), Dimensions2<int>(640, 480));
    EXPECT_EQ(h.color_value("c", Sexy::Color(1, 2, 3, 4)), Sexy::Color(1, 2, 3, 4));
    EXPECT_EQ(h.pair_value("pair", {5, -6}), std::make_pair(5, -6));

    const struct {
        const char* name;
        const char* text;
        const char* view;
    } expected[] = {
        {"p", "3; -4", "position"},   {"pf", "0.5; 2", "position"}, {"d", "640; 480", "dimensions"},
        {"c", "1; 2; 3; 4", "color"}, {"pair", "5; -6", "string"},
    };
    // Each read has left two traces: the default written as text, and a view under the same path
    // and name. A pair has no editor of its own and is shown as "string".
    for (const auto& e : expected) {
        EXPECT_EQ(text(h, e.name), e.text) << e.name;
        auto view = props::property_view("root/new", e.name);
        ASSERT_TRUE(view) << e.name;
        EXPECT_EQ(view->type_name(), e.view) << e.name;
    }
    // Storing a default counts as a change, so merely reading missing attributes marks the manager
    // as modified, even though it is read-only.
    EXPECT_TRUE(selecter_->manager(popcap::common_property_manager_id)->is_modified());
}

TEST_F(FrameworkHolders, ColourTexts)
{
    struct Case {
        const char* text;
        Sexy::Color color;
    } cases[] = {
        {"255; 0; 0", {255, 0, 0, 255}},    {"10; 20; 30; 40", {10, 20, 30, 40}},
        {"256; 0; 0; 128", {0, 0, 0, 128}}, {"1; 2; 3; 4; 5", {1, 2, 3, 4}},
        {"1; 2", {0, 0, 0, 255}}, // fewer than three numbers: opaque black, not the default
    };
    PopCapPropertyHolder h("root/colours", false);
    for (const Case& c : cases) {
        h.properties()->remove_property("c");
        h.value("c", c.text);
        // The default 9, 9, 9, 9 equals no expected colour, so a result that fell back to it would
        // be noticed.
        EXPECT_EQ(h.color_value("c", Sexy::Color(9, 9, 9, 9)), c.color) << c.text;
    }
}

TEST_F(FrameworkHolders, ManagerIds)
{
    // In C++ a character pointer converts to bool in preference to std::string. Without a
    // constructor taking C text, this call would pick the bool form and with it the common
    // manager.
    PopCapPropertyHolder lang("root/a", popcap::lang_property_manager_id); // a C text, not the bool form
    EXPECT_EQ(lang.manager(), selecter_->manager(popcap::lang_property_manager_id));
    EXPECT_EQ(lang.manager_id(), popcap::lang_property_manager_id);
    PopCapPropertyHolder common("root/a", true);
    EXPECT_EQ(common.manager(), selecter_->manager(popcap::common_property_manager_id));
    EXPECT_EQ(common.manager_id(), popcap::common_property_manager_id);

    PopCapPropertyHolder empty_id("root/a", std::string());
    ASSERT_NE(empty_id.properties(), nullptr);
    EXPECT_TRUE(empty_id.manager()->is_read_only());

    // No manager: no node, every read gives its default and nothing is called.
    int calls = 0;
    PopCapPropertyHolder unknown("root/a", "unknown_id");
    EXPECT_EQ(unknown.properties(), nullptr);
    EXPECT_EQ(unknown.manager_id(), "unknown_id");
    EXPECT_EQ(unknown.position_value("p", Point2<int>(1, 2), props::make_point_updater([&](auto&) { ++calls; })),
              Point2<int>(1, 2));
    EXPECT_EQ(unknown.color_value("c", Sexy::Color(1, 2, 3)), Sexy::Color(1, 2, 3));
    EXPECT_FALSE(unknown.base_holder("prop_base", "root/b"));
    EXPECT_EQ(calls, 0);

    // A holder built while no selecter is installed behaves like one with an unknown id: it has no
    // node, and building it does not fail.
    popcap::PropertyManagerSelecter::set_instance(nullptr);
    PopCapPropertyHolder no_selecter("root/a", true);
    EXPECT_EQ(no_selecter.properties(), nullptr);
}

TEST_F(FrameworkHolders, UpdatersFollowEdits)
{
    PopCapPropertyHolder h("root/u", true);
    std::vector<Point2<int>> points;
    std::vector<Dimensions2<int>> sizes;
    // A read with an updater calls it at once with the current value, here the default just
    // stored, and then again for later edits. That is why both lists start with the default.
    h.position_value("p", Point2<int>(1, 2),
                     props::make_point_updater([&](const Point2<int>& p) { points.push_back(p); }));
    h.dimensions_value("d", Dimensions2<int>(3, 4),
                       props::make_dimensions_updater([&](const Dimensions2<int>& d) { sizes.push_back(d); }));
    h.properties()->find_property("p")->set_value("5;6");
    h.properties()->find_property("p")->set_value("5;6;7"); // the updater wants exactly two
    h.properties()->find_property("d")->set_value("8, 9");
    // "5;6" adds the second point, while "5;6;7" adds nothing: a direct read would ignore the
    // third number, but the updater refuses the whole text. For sizes a comma separates as well as
    // a semicolon.
    EXPECT_EQ(points, (std::vector<Point2<int>>{{1, 2}, {5, 6}}));
    EXPECT_EQ(sizes, (std::vector<Dimensions2<int>>{{3, 4}, {8, 9}}));

    // The colour updaters: a variable refuses five numbers, a setter uses the first four.
    Sexy::Color variable, passed;
    // This read stores the default colour as the attribute's text, so the second read finds it
    // there. Both updaters then hang on the same attribute and receive the same edit.
    h.color_value("c", Sexy::Color(), props::make_value_updater(&variable));
    h.color_value(
        "c", Sexy::Color(),
        std::make_shared<props::PropertyValueUpdater<const Sexy::Color&>>([&](const Sexy::Color& c) { passed = c; }));
    h.properties()->find_property("c")->set_value("1; 2; 3; 4; 5");
    // The variable still has the colour from before the edit, since five numbers were refused.
    EXPECT_EQ(variable, Sexy::Color(0, 0, 0, 255));
    EXPECT_EQ(passed, Sexy::Color(1, 2, 3, 4));

    tovak::math::Vector2<int> offset;
    props::make_value_updater(&offset)->apply("-3; 4");
    EXPECT_EQ(offset, tovak::math::Vector2<int>(-3, 4));
}

TEST_F(FrameworkHolders, BaseHolderAndHolderSetter)
{
    PopCapPropertyHolder h("root/obj", true);
    // The attribute prop_base of root/obj, written in common.xml by the fixture, names the base
    // path. It wins over the empty default passed here.
    auto base = h.base_holder("prop_base", "");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->path().str(), "root/tmpl"); // created in the manager
    EXPECT_EQ(base->owner(), &h);
    EXPECT_EQ(base->manager_id(), popcap::common_property_manager_id);
    base->value("speed", "3");
    // root/obj has no speed of its own, so the read goes on to the base node and finds "3" there
    // instead of storing the default "0".
    EXPECT_EQ(h.value("speed", "0"), "3");

    PopCapPropertyHolder bare("root/bare", true);
    EXPECT_FALSE(bare.base_holder("prop_base", "")); // no base path, no base node

    // The free function builds a holder from the path and the id and hands it to the target's
    // member of the same name. The target has to keep the shared pointer, as this one does, for
    // the holder to live on.
    struct Target {
        void set_property_holder(std::shared_ptr<PopCapPropertyHolder> h) { holder = std::move(h); }
        std::shared_ptr<PopCapPropertyHolder> holder;
    } target;
    popcap::set_property_holder(target, "root/common/x", popcap::lang_property_manager_id);
    ASSERT_TRUE(target.holder);
    EXPECT_EQ(target.holder->path().str(), "root/common/x");
    EXPECT_EQ(target.holder->manager(), selecter_->manager(popcap::lang_property_manager_id));
}

TEST_F(FrameworkHolders, PairsOnEveryHolder)
{
    // This is the plain holder, bound directly to a manager without the selecter, so pair reading
    // does not depend on the framework's holder class.
    props::PropertyHolder h(*selecter_->manager(popcap::common_property_manager_id), "root/pairs");
    h.value("a", "7;8");
    h.value("b", "9");
    EXPECT_EQ(h.pair_value("a", {0, 0}), std::make_pair(7, 8));
    // "9" holds one number, which is too few for a pair, so the whole default is returned and not
    // a mix of 9 and 2.
    EXPECT_EQ(h.pair_value("b", {1, 2}), std::make_pair(1, 2));
}

namespace {

// Addresses are kept as untyped pointers because they are compared after the rectangle is gone,
// when it may no longer be accessed. The flag is true for a registration and false for a removal.
struct RecordingRegistry : popcap::RectangleHolderRegistry {
    void register_holder(popcap::RectanglePropertyHolderBase& h) override { events.push_back({&h, true}); }
    void unregister_holder(popcap::RectanglePropertyHolderBase& h) override { events.push_back({&h, false}); }
    std::vector<std::pair<const void*, bool>> events;
};

} // namespace

TEST_F(FrameworkHolders, RectangleDefaultsAndSizeFix)
{
    RectanglePropertyHolder fresh("root/rect", true);
    EXPECT_EQ(text(fresh, "position"), "0; 0");
    EXPECT_EQ(text(fresh, "dimensions"), "50; 50");

    // A side of zero or less is replaced by 50 on its own, and the other side is kept: 0, 30
    // becomes 50, 30, and 20, -1 below becomes 20, 50.
    RectanglePropertyHolder narrow("root/narrow", Point2<int>(3, 4), Dimensions2<int>(0, 30), false);
    EXPECT_EQ(text(narrow, "position"), "3; 4");
    EXPECT_EQ(text(narrow, "dimensions"), "50; 30");
    RectanglePropertyHolder flat("root/flat", Point2<int>(), Dimensions2<int>(20, -1),
                                 popcap::lang_property_manager_id);
    EXPECT_EQ(flat.dimensions(), Dimensions2<int>(20, 50));

    // The file's values win over the defaults.
    PopCapPropertyHolder(std::string("root/stored"), true).value("position", "7;8");
    // The temporary holder above is gone, but the node belongs to the manager and keeps the
    // position 7;8. The size was not stored, so it comes from the default 5, 5.
    RectanglePropertyHolder stored("root/stored", Point2<int>(1, 1), Dimensions2<int>(5, 5), true);
    EXPECT_EQ(stored.position(), Point2<int>(7, 8));
    EXPECT_EQ(stored.screen_position(), Point2<int>(7, 8));
    EXPECT_EQ(stored.dimensions(), Dimensions2<int>(5, 5));
    EXPECT_TRUE(stored.is_editable_on_screen());
}

TEST_F(FrameworkHolders, RectangleEditsReachUpdatersAndTheRegistry)
{
    RecordingRegistry registry;
    // Registration happens while a rectangle holder is being built, so the registry is set first.
    // It is held by plain pointer and must be cleared before the local object goes out of scope.
    popcap::set_rectangle_holder_registry(&registry);
    const void* address = nullptr;
    {
        RectanglePropertyHolder r("root/moving", true);
        address = &r;
        // A second holder on the same path shares the node, so a move made through the rectangle
        // reaches an updater attached here.
        PopCapPropertyHolder follower("root/moving", true);
        std::vector<Point2<int>> moves;
        follower.position_value("position", Point2<int>(),
                                props::make_point_updater([&](const Point2<int>& p) { moves.push_back(p); }));
        r.set_position(Point2<int>(-5, 12));
        r.set_dimensions(Dimensions2<int>(30, 40));
        EXPECT_EQ(text(r, "position"), "-5; 12");
        EXPECT_EQ(text(r, "dimensions"), "30; 40");
        // The first entry is the default 0; 0 that the rectangle stored when it was built. The
        // change of size adds no move.
        EXPECT_EQ(moves, (std::vector<Point2<int>>{{0, 0}, {-5, 12}}));

        // Text without numbers reads as the point 0, 0 and not as the last good position.
        r.properties()->find_property("position")->set_value("garbage");
        EXPECT_EQ(r.position(), Point2<int>());
        r.properties()->remove_property("dimensions");
        r.set_dimensions(Dimensions2<int>(1, 2)); // recreated
        EXPECT_EQ(r.dimensions(), Dimensions2<int>(1, 2));
    }
    popcap::set_rectangle_holder_registry(nullptr);
    // The inner block has ended, so the destructor has reported the same address a second time,
    // now as a removal.
    EXPECT_EQ(registry.events, (std::vector<std::pair<const void*, bool>>{{address, true}, {address, false}}));

    // With no registry set, a rectangle holder still works and reports to nobody: the count stays
    // at the two earlier events.
    RectanglePropertyHolder unregistered("root/other", true);
    EXPECT_EQ(registry.events.size(), 2u);
}
