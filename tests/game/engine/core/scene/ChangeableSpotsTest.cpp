// The spot replacements of a "show_dialog" action, read from the level data under its node.
#include "game/engine/core/scene/ChangeableSpots.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using tovak::popcap::PropertyManagerSelecter;
using tovak::popcap_game::NamedProperties;
namespace kr = tovak::popcap_game::kr_engine;

// The level gives action a1 lists of spots with value nodes, and a2 a spot without any. The
// fixture registers the file as "hall" with the process-wide selecter, and action() builds a
// record whose prop_base names one of these nodes. read_changeable_spots then has to find the node
// through that manager and pair the listed names with their values.
const char* const level = R"(<root><scenes><hall><actions><a1>
  <changeable_spots image="portrait" text="b; a; b" baloon="">
    <image><portrait value="img/old_man"/></image>
    <text><a value="hall/a_text"/><b value="hall/b_text"/></text>
  </changeable_spots>
</a1><a2><changeable_spots text="ghost"/></a2></actions></hall></scenes></root>)";

struct Spots : ::testing::Test {
    void SetUp() override
    {
        testsupport::write_file(dir.file("hall.xml"), level);
        auto selecter = std::make_shared<PropertyManagerSelecter>();
        ASSERT_TRUE(selecter->add("hall", dir.file("hall.xml")));
        PropertyManagerSelecter::set_instance(selecter);
    }
    // The selecter instance is shared by the whole process, so it is reset to keep this level out
    // of later tests.
    void TearDown() override { PropertyManagerSelecter::set_instance(nullptr); }
    static NamedProperties action(const char* base, bool with_manager)
    {
        NamedProperties p{tovak::BasicStrDup(std::string("show_dialog"))};
        p.set_text(tovak::BasicStrDup(std::string("prop_base")), base);
        // Leaving the id out gives a record whose base path is valid but names no manager to look
        // it up in.
        if (with_manager)
            p.set_text(tovak::BasicStrDup(std::string("property_manager_id")), "hall");
        return p;
    }
    testsupport::TempDir dir;
};

TEST_F(Spots, ListedSpotsGetTheirValuesOnceEachInNameOrder)
{
    auto spots = kr::read_changeable_spots(action("root/scenes/hall/actions/a1", true));
    ASSERT_NE(spots, nullptr);
    using Values = tovak::popcap_game::gui::DialogChangeableSpots::Values;
    // The list "b; a; b" gives two entries: the repeated b is merged and a comes first, whatever
    // the order in the file.
    EXPECT_EQ(spots->texts(), (Values{{"a", "hall/a_text"}, {"b", "hall/b_text"}}));
    EXPECT_EQ(spots->images(), (Values{{"portrait", "img/old_man"}}));
    EXPECT_TRUE(spots->balloons().empty());

    auto ghost = kr::read_changeable_spots(action("root/scenes/hall/actions/a2", true));
    ASSERT_NE(ghost, nullptr);
    // a2 has no text node, yet the listed name is kept as an entry and not dropped.
    EXPECT_EQ(ghost->texts(), (Values{{"ghost", ""}}));
}

TEST_F(Spots, WithoutAPropertyManagerThereIsNoRecord)
{
    EXPECT_EQ(kr::read_changeable_spots(action("root/scenes/hall/actions/a1", false)), nullptr);
    // An empty record has neither a base path nor a manager id, and gives null as well.
    EXPECT_EQ(kr::read_changeable_spots(NamedProperties()), nullptr);
}

} // namespace
