/*
 * Builds a button from a node of a property file and checks what becomes of its `spots` list:
 * which spots are made, in what order, and which template each spot's node is shown with. A test
 * writes the file, installs a selecter as the shared instance and adds the file to it before it
 * builds the button, which finds its node by path and manager id. Changing the list, through the
 * property or through set_spots, replaces the spots on the same button.
 */
#include "game/gui/base/PropButtonsWithSpots.h"

#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyViewHolder.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::popcap::PropertyManagerSelecter;

// The kinds of the spots a button's node names, in their order.
std::vector<std::string> kinds(const ui::ButtonWithSpots& button)
{
    std::vector<std::string> out;
    for (const ui::ButtonWithSpots::Entry& entry : button.spots()) {
        const ui::ButtonWithSpots::BaseSpot* spot = entry.spot.get();
        // A spot of none of the three types is kept as "?", so it makes a comparison fail instead
        // of dropping out of the list unseen.
        out.push_back(dynamic_cast<const ui::ImageButtonSpot*>(spot)  ? "image"
                      : dynamic_cast<const ui::TextButtonSpot*>(spot) ? "text"
                      : dynamic_cast<const ui::A3DButtonSpot*>(spot)  ? "animation"
                                                                      : "?");
    }
    return out;
}

// The node places the button and names its spots by kind; a live edit of the list builds them anew.
TEST(PropButtonsWithSpots, TheNodesListNamesTheSpotsByKind)
{
    testsupport::TempDir dir;
    // The two raw strings join into one node. It has no child nodes, so the spots are made from
    // the names in the list alone.
    testsupport::write_file(dir.file("common.xml"),
                            R"(<root><menu position="900; 700" dimensions="40; 20" inside_by_rect="true")"
                            R"( spots="image_1; text; shadow; animation_2; image"/></root>)");
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
    {
        // The inner block destroys the button while the selecter is still installed; the instance
        // is cleared only afterwards.
        tovak::popcap_game::kr_engine::PropButtonsWithSpots made("root/menu",
                                                                 tovak::popcap::common_property_manager_id);
        const ui::ButtonWithSpots& button = *made.button();
        // Five names give four spots: "shadow" is no kind and is skipped, and the number after the
        // underscore does not count.
        EXPECT_EQ(kinds(button), (std::vector<std::string>{"image", "text", "animation", "image"}));
        EXPECT_EQ(button.position(), tovak::math::Point2<int>(900, 700));
        EXPECT_EQ(button.dimensions(), tovak::math::Dimensions2<int>(40, 20));
        EXPECT_TRUE(button.inside_by_rect());
        // Only the property is touched, not the button, yet the reference taken above already
        // shows the new spots.
        made.property_holder()->properties()->find_property("spots")->set_value("text_3");
        EXPECT_EQ(kinds(button), (std::vector<std::string>{"text"}));
    }
    PropertyManagerSelecter::set_instance(nullptr);
}

// Each listed spot's node is shown with its kind's template; the loaders are made once.
TEST(PropButtonsWithSpots, SpotNodesGetTheirTemplatesAndTheLoadersAreKept)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("common.xml"), R"(<root><menu spots="image; text"/></root>)");
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
    // The view holder must exist before the button, whose spots' templates are looked up in it
    // below, and is destroyed after it. The test above builds its button without creating one.
    tovak::properties::PropertyViewHolder::create();
    {
        const std::string common = tovak::popcap::common_property_manager_id;
        tovak::popcap_game::kr_engine::PropButtonsWithSpots made("root/menu", common);
        auto* views = tovak::properties::PropertyViewHolder::instance();
        EXPECT_EQ(views->template_of("root/menu/image", common), "root/templates/gui/button/image");
        EXPECT_EQ(views->template_of("root/menu/text", common), "root/templates/gui/button/text");
        // Kept for the comparison at the end, after the spots have been built anew twice.
        const auto loader = made.image_loader();
        ASSERT_TRUE(loader);
        made.set_spots("image_1; image_2");
        EXPECT_EQ(kinds(*made.button()), (std::vector<std::string>{"image", "image"}));
        // The template goes by the kind, so image_2 shares the one of image.
        EXPECT_EQ(views->template_of("root/menu/image_2", common), "root/templates/gui/button/image");
        // An unknown kind does not leave the old spots in place: the list is emptied.
        made.set_spots("picture");
        EXPECT_TRUE(made.button()->spots().empty());
        EXPECT_EQ(made.image_loader(), loader);
    }
    tovak::properties::PropertyViewHolder::destroy();
    PropertyManagerSelecter::set_instance(nullptr);
}

} // namespace
