/*
 * Builds custom screens from small XML property trees and checks the controls, buttons and
 * pictures that come out, then edits single properties and checks that the same screen object
 * follows. The fixture writes its pictures and one animation to disk before any screen is made,
 * and hands the resources to the game session. Each test writes its properties first and
 * constructs the screen on a node path second, because the screen is built from what that node
 * holds. Edits go through a separate property holder, so the tests also cover the way changes
 * reach a live screen.
 */
#include "game/gui/menus/CustomScreen.h"

#include "MenuPictures.h"
#include "MenusFixture.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/render/Animation3DRenderable.h"
#include "game/render/ImageRenderable.h"
#include "properties/popcap/PopCapPropertyHolder.h"

namespace kr = tovak::popcap_game::kr_engine;
using tovak::popcap_game::ImageRenderable;

namespace {

class Screen : public kr::CustomScreen {
public:
    using CustomScreen::CustomScreen;
    void on_button(const std::string& name) override { clicked.push_back(name); }
    std::vector<std::string> clicked;
};

class CustomScreenTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the session used below belongs to it. The files must
        // be written before make(), which loads the descriptions of what is in the folder by then.
        MenusTest::SetUp();
        pictures.picture("pics/a", 8, 4);
        pictures.picture("pics/b", 6, 6);
        pictures.animation("anims/spin");
        system->game_session()->set_resources(pictures.make());
    }
    void edit(const std::string& path, const std::string& name, const std::string& text)
    {
        // The holder lives just for this call and the screen is not told about it. A test sees the
        // edit on its screen without building the screen again.
        tovak::popcap::PopCapPropertyHolder holder(path, "common_property_manager_id");
        ASSERT_TRUE(holder.properties());
        holder.properties()->find_property(name)->set_value(text);
    }
    // As a member it is constructed before SetUp runs, and its constructor already makes the
    // temporary folder the current one.
    menustest::MenuPictures pictures;
};

TEST_F(CustomScreenTest, ANodeWithoutDimensionsOrListsIsAnEmpty640By480Screen)
{
    write_properties("<root><gui><s/></gui></root>");
    Screen screen(*system, "root/gui/s");
    EXPECT_EQ(screen.control().dimensions().width(), 640);
    EXPECT_EQ(screen.control().dimensions().height(), 480);
    EXPECT_TRUE(screen.back_spots().empty());
    EXPECT_TRUE(screen.buttons().empty());
}

TEST_F(CustomScreenTest, ButtonsReportTheirNamesAndTakeTheirSpotsByKind)
{
    // "ok" is listed twice and has one node, which serves both buttons; "other" has no node and
    // still becomes a button, so three names give three buttons. The four spot names leave three
    // spots, two of them text spots.
    write_properties("<root><gui><s dimensions=\"300; 200\"><buttons buttons=\"ok; ok; other\">"
                     "<ok spots=\"text; text_1; image; foo\"><text/><text_1/><image/></ok></buttons></s></gui></root>");
    Screen screen(*system, "root/gui/s");
    EXPECT_EQ(screen.control().dimensions().width(), 300);
    ASSERT_EQ(screen.buttons().size(), 3u);
    const auto& spots = screen.buttons()[0]->button()->spots();
    ASSERT_EQ(spots.size(), 3u);
    int texts = 0;
    for (const auto& entry : spots)
        texts += dynamic_cast<tovak::popcap_game::gui::TextButtonSpot*>(entry.spot.get()) != nullptr;
    EXPECT_EQ(texts, 2);
    screen.buttons()[0]->button()->on_click();
    screen.buttons()[1]->button()->on_click();
    screen.buttons()[2]->button()->on_click();
    EXPECT_EQ(screen.clicked, (std::vector<std::string>{"ok", "ok", "other"}));
    edit("root/gui/s/buttons", "buttons", "");
    EXPECT_TRUE(screen.buttons().empty());
}

TEST_F(CustomScreenTest, APositionEditMovesThePictureAndAnIdEditReplacesIt)
{
    write_properties("<root><gui><s><renderables renderables=\"one; two; none\">"
                     "<one resource_id=\"pics/a\" position=\"5; 6\"/><two resource_id=\"anims/spin\"/>"
                     "<none resource_id=\"nothing\"/></renderables></s></gui></root>");
    Screen screen(*system, "root/gui/s");
    ASSERT_EQ(screen.back_spots().size(), 3u);
    // This shared copy keeps the first picture alive after the screen drops it. The raw image
    // pointer below stays valid, and the later inequality cannot be upset by a new object at the
    // same address.
    const auto first = screen.back_spots()[0]->renderable;
    auto* image = dynamic_cast<ImageRenderable*>(first.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->position().x(), 5);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<tovak::popcap_game::Animation3DRenderable>(screen.back_spots()[1]->renderable));
    // An id that finds no resource keeps its place in the list with a null renderable, so callers
    // have to test the pointer.
    EXPECT_FALSE(screen.back_spots()[2]->renderable);
    edit("root/gui/s/renderables/one", "position", "7; 9");
    EXPECT_EQ(screen.back_spots()[0]->renderable, first); // moved, not made anew
    EXPECT_EQ(image->position().y(), 9);
    edit("root/gui/s/renderables/one", "resource_id", "pics/b");
    EXPECT_NE(screen.back_spots()[0]->renderable, first);
    auto* replaced = dynamic_cast<ImageRenderable*>(screen.back_spots()[0]->renderable.get());
    ASSERT_TRUE(replaced);
    // The new picture takes the edited position, 7, and not the 5 that the node started with.
    EXPECT_EQ(replaced->position().x(), 7);
}

} // namespace
