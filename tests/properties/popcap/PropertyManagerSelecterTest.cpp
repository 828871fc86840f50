#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tovak::popcap::PropertyManagerSelecter;
namespace popcap = tovak::popcap;

TEST(PropertyManagerSelecter, IdsAliasesAndHolders)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("common.xml"), "<root><app title=\"T\"/></root>");
    testsupport::write_file(dir.file("broken.xml"), "<root>");
    PropertyManagerSelecter s;
    s.add_alias(popcap::common_property_manager_id, popcap::lang_property_manager_id);
    ASSERT_TRUE(s.add(popcap::common_property_manager_id, dir.file("common.xml")));
    EXPECT_FALSE(s.add(popcap::common_property_manager_id, dir.file("other.xml")));
    EXPECT_FALSE(s.add(popcap::lang_property_manager_id, dir.file("lang.xml")));
    EXPECT_EQ(s.manager(popcap::lang_property_manager_id), s.manager(popcap::common_property_manager_id));
    EXPECT_EQ(s.id_of_file(dir.file("common.xml")), popcap::common_property_manager_id);
    EXPECT_THROW(s.add("broken", dir.file("broken.xml")), std::exception);
    EXPECT_EQ(s.manager("broken"), nullptr);

    // One alias step only.
    s.add_alias("missing", "two_steps");
    EXPECT_EQ(s.manager("two_steps"), nullptr);
    EXPECT_EQ(s.manager("unknown"), nullptr);

    auto* d = s.manager("");
    EXPECT_EQ(d, s.manager(""));
    EXPECT_TRUE(d->is_read_only());

    const auto& h = s.holder("root/app", popcap::lang_property_manager_id);
    ASSERT_TRUE(h);
    EXPECT_EQ(h, s.holder("root/app", popcap::common_property_manager_id));
    EXPECT_EQ(h->value("title", ""), "T");
    // The framework layer's holder, on this selecter's manager (none is installed), with the id
    // the alias led to and the readers of positions, sizes and colours.
    EXPECT_EQ(PropertyManagerSelecter::instance(), nullptr);
    EXPECT_EQ(h->manager(), s.manager(popcap::common_property_manager_id));
    EXPECT_EQ(h->manager_id(), popcap::common_property_manager_id);
    EXPECT_EQ(h->position_value("at", tovak::math::Point2<int>(3, 4)), tovak::math::Point2<int>(3, 4));
    EXPECT_EQ(h->properties()->find_property(std::string("at"))->value().str(), "3; 4");
    EXPECT_EQ(h->color_value("c", Sexy::Color(1, 2, 3)), Sexy::Color(1, 2, 3));
    EXPECT_FALSE(s.holder("root/app", "unknown"));

    EXPECT_FALSE(s.remove(popcap::lang_property_manager_id));
    EXPECT_NE(s.manager(popcap::common_property_manager_id), nullptr);

    s.set_read_only_all();
    testsupport::write_file(dir.file("later.xml"), "<root/>");
    ASSERT_TRUE(s.add("later", dir.file("later.xml")));
    EXPECT_TRUE(s.manager("later")->is_read_only());
    s.save_all();
    EXPECT_EQ(testsupport::read_file(dir.file("later.xml")), "<root/>");
    EXPECT_TRUE(s.remove(popcap::common_property_manager_id));
    EXPECT_EQ(s.id_of_file(dir.file("common.xml")), "");
}

TEST(PropertyManagerSelecter, MoveAndImportBetweenManagers)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("c.xml"), "<root><t a=\"1\"/></root>");
    testsupport::write_file(dir.file("l.xml"), "<root><n text=\"hello\"/></root>");
    auto s = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(s);
    ASSERT_TRUE(s->add(popcap::common_property_manager_id, dir.file("c.xml")));
    ASSERT_TRUE(s->add(popcap::lang_property_manager_id, dir.file("l.xml")));
    s->set_read_only_all();

    popcap::move_property("root/n", "text", true);
    EXPECT_EQ(popcap::lang_property_manager()->find("root/n"), nullptr);
    EXPECT_EQ(popcap::common_property_manager()->find("root/n")->find_property(std::string("text"))->value().str(),
              "hello");

    popcap::import_node("root/copy", popcap::lang_property_manager_id, "root/t", popcap::common_property_manager_id);
    auto copy = popcap::lang_property_manager()->find("root/copy");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->find_property(std::string("a"))->is_derived());
    EXPECT_EQ(copy->find_property(std::string("a"))->value().str(), "1");
    PropertyManagerSelecter::set_instance(nullptr);
    EXPECT_EQ(popcap::common_property_manager(), nullptr);
}

// The holders of one id, found with one request: the selecter's own answers, found again once the
// manager goes and comes back.
TEST(PropertyManagerSelecter, TheHoldersOfOneId)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("hall.xml"), "<root><a x=\"1\"/></root>");
    PropertyManagerSelecter s;
    s.add_alias("hall", "alias");
    ASSERT_TRUE(s.add("hall", dir.file("hall.xml")));
    PropertyManagerSelecter::Holders holders = s.holders("alias");
    EXPECT_EQ(holders.manager(), s.manager("hall"));
    ASSERT_TRUE(holders.holder("root/a"));
    EXPECT_EQ(holders.holder("root/a"), s.holder("root/a", "hall"));
    EXPECT_EQ(holders.holder("root/a")->manager_id(), "hall");
    const PropertyManagerSelecter::HolderPtr fresh = holders.fresh_holder("root/a");
    EXPECT_NE(fresh, holders.holder("root/a"));
    EXPECT_EQ(fresh->value("x", ""), "1");
    EXPECT_EQ(fresh->manager_id(), "alias");

    ASSERT_TRUE(s.remove("hall"));
    EXPECT_EQ(holders.manager(), nullptr);
    EXPECT_FALSE(holders.holder("root/a"));
    ASSERT_TRUE(s.add("hall", dir.file("hall.xml")));
    EXPECT_EQ(holders.manager(), s.manager("hall"));
    EXPECT_EQ(holders.holder("root/a"), s.holder("root/a", "hall"));

    EXPECT_EQ(s.holders("").manager(), s.manager(""));
    EXPECT_FALSE(s.holders("").holder("root/a"));
    EXPECT_FALSE(PropertyManagerSelecter::Holders().holder("root/a"));
    EXPECT_EQ(PropertyManagerSelecter::Holders().manager(), nullptr);
}
