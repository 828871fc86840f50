/*
 * Checks how make_window_button builds a button from its property node: the node gives place and
 * size, its skin_id leads to a skin node that fills three spots, and the caption is looked up
 * under the button's name. The single test is a sequence on one set of data that adds button
 * templates halfway, so later steps depend on what earlier ones installed. Skin access and the
 * property manager are global and are cleared at the end.
 */
#include "game/engine/util/WindowButtons.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Control.h"

#include "support/TestSupport.h"
#include "tests/tovak/popcap/gui/TableSkin.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;
namespace ui = tovak::popcap_game::gui;

namespace {

// A source in which just "buttons/round_back" exists. Other ids give null, so a spot that took its
// picture name from the wrong place shows up without an image.
class Pictures : public ObjectResources {
public:
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        return id == "buttons/round_back" ? picture : nullptr;
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string&) override { return nullptr; }
    int kind(const std::string&) override { return unknown; }
    void ids(std::vector<std::string>& out) override { out.clear(); }
    std::shared_ptr<Sexy::Image> picture = std::make_shared<Sexy::MemoryImage>(4, 4);
};

} // namespace

TEST(WindowButtons, TheSkinOfTheButtonsNodeGivesItsThreeSpotsAndTheCaption)
{
    testsupport::TempDir dir;
    // Three buttons: "close" names a skin that exists, "plain" names none, and "bare" names one
    // that has no node under window_buttons.
    testsupport::write_file(dir.file("common.xml"),
                            "<root><gui><close skin_id=\"round\" inside_by_rect=\"true\" position=\"10; 20\" "
                            "dimensions=\"96; 32\"/><plain/><bare skin_id=\"bare\"/></gui>"
                            "<common><window_buttons><round><back normal_image=\"buttons/round_back\"/>"
                            "<text color=\"10; 20; 30\"/></round></window_buttons></common></root>");
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
    guitest::TableSkin skin;
    skin.values["root/buttons@close"] = "Close";
    // The address of a local object is handed over here, so it is taken out again at the end,
    // before skin is destroyed.
    tovak::popcap::SkinAccess::install(&skin, &skin);
    auto resources = std::make_shared<Pictures>();
    tovak::popcap::Control parent;

    auto button = make_window_button("root/gui/close", "close", resources, &parent);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parent(), &parent);
    // Placed and sized by its node.
    EXPECT_EQ(button->position(), tovak::math::Point2<int>(10, 20));
    EXPECT_EQ(button->dimensions(), tovak::math::Dimensions2<int>(96, 32));
    EXPECT_TRUE(button->inside_by_rect());
    // The order is animation, picture, text. The lines below index by position, so the size is
    // asserted first.
    ASSERT_EQ(button->spots().size(), 3u);
    EXPECT_TRUE(dynamic_cast<ui::A3DButtonSpot*>(button->spots()[0].spot.get()));
    auto* back = dynamic_cast<ui::ImageButtonSpot*>(button->spots()[1].spot.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image(0), resources->picture);
    auto* text = dynamic_cast<ui::TextButtonSpot*>(button->spots()[2].spot.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->markup(0).text(), L"Close");
    // A caption of the language file is UTF-8: its letters beyond ASCII are read as letters.
    skin.values["root/buttons@trophy_room"] = "Troph\xC3\xA4"
                                              "en";
    // Same node as before under a different name: the node decides the skin, the name decides the
    // caption.
    auto trophies = make_window_button("root/gui/close", "trophy_room", resources, nullptr);
    EXPECT_EQ(dynamic_cast<ui::TextButtonSpot*>(trophies->spots()[2].spot.get())->markup(0).text(), L"Troph\u00E4en");

    // Without "skin_id" the skin "simple", which this data lacks: empty spots, no caption.
    auto plain = make_window_button("root/gui/plain", "plain", resources, nullptr);
    EXPECT_FALSE(plain->inside_by_rect());
    EXPECT_FALSE(dynamic_cast<ui::ImageButtonSpot*>(plain->spots()[1].spot.get())->image(0));

    // With the button templates, what a skin node leaves out comes from them; its own values win.
    testsupport::write_file(dir.file("templates.xml"),
                            "<root><templates><gui><button><image normal_image=\"buttons/round_back\"/></button></gui>"
                            "</templates></root>");
    selecter->add(tovak::popcap::templates_property_manager_id, dir.file("templates.xml"));
    // The skin "bare" has no node, so the picture of its back spot comes from the template's
    // "image" node.
    auto templated = make_window_button("root/gui/bare", "bare", resources, nullptr);
    EXPECT_EQ(dynamic_cast<ui::ImageButtonSpot*>(templated->spots()[1].spot.get())->image(0), resources->picture);
    // The template now names a picture that Pictures does not know. If it won over the skin's own
    // value, image(0) of "close" would be null, so the last comparison tells the two apart.
    testsupport::write_file(dir.file("templates.xml"),
                            "<root><templates><gui><button><image normal_image=\"buttons/other\"/></button></gui>"
                            "</templates></root>");
    selecter->add(tovak::popcap::templates_property_manager_id, dir.file("templates.xml"));
    auto round = make_window_button("root/gui/close", "close", resources, nullptr);
    EXPECT_EQ(dynamic_cast<ui::ImageButtonSpot*>(round->spots()[1].spot.get())->image(0), resources->picture);
    // The parent is a local object, so the button is taken off it before both go.
    button->remove_from_parent();
    tovak::popcap::SkinAccess::install(nullptr, nullptr);
    PropertyManagerSelecter::set_instance(nullptr);
}
