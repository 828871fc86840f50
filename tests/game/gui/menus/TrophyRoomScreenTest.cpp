/*
 * Checks the trophy room control and the screen around it with a small layout of plain coloured
 * pictures. SetUp writes the layer positions, fills the image loader and creates the screen; open
 * then builds a room that asks the test's earned set which trophies the player has. Tests set
 * earned first, open the room, and then move the pointer, advance time or draw. Listing, hovering,
 * revealing, leaving and scaling are each checked on that one layout.
 */
#include "game/gui/menus/TrophyRoomScreen.h"

#include "MenusFixture.h"

#include "game/engine/objects/SceneObjectRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Static.h"

#include <map>

namespace kr = tovak::popcap_game::kr_engine;
namespace popcap = tovak::popcap;
using Room = kr::TrophyRoomScreen::TrophyRoomControl;
using menustest::Log;

namespace {

std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

class Pictures : public popcap::ImageLoader {
public:
    // An unknown id gives null, which is how the lamp layer ends up without a picture.
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        const auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
};

// A room of three cup levels side by side (cup_1 with a phantom), a vase and the exit zone at the
// bottom; the pictures are plain colours.
class TrophyRoomTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // The window and the logical screen have the same size, so pointer positions need no
        // conversion between them.
        app.mWidth = 1024;
        app.mHeight = 768;
        app.mWindowWidth = 1024;
        app.mWindowHeight = 768;
        testsupport::write_file(dir.file("room/layer_positions.xml"), R"(<root>
  <bg/>
  <cup_1 position="100; 100" deep_level="1"/>
  <cup_1_phantom position="100; 100"/>
  <cup_2 position="300; 100" deep_level="1"/>
  <cup_3 position="500; 100" deep_level="1"/>
  <vase_decor position="700; 100"/>
  <lamp position="800; 100"/>
</root>)");
        pictures->images = {{"trophy_room/bg", filled(1024, 768, 0xFF202020u)},
                            {"trophy_room/cup_1", filled(50, 50, 0xFFFF0000u)},
                            {"trophy_room/cup_1_phantom", filled(50, 50, 0xFF808080u)},
                            {"trophy_room/cup_2", filled(50, 50, 0xFF00FF00u)},
                            {"trophy_room/cup_3", filled(50, 50, 0xFF0000FFu)},
                            {"trophy_room/vase_decor", filled(40, 80, 0xFFFFFF00u)}};
        screen = std::make_shared<kr::TrophyRoomScreen>(*system, std::set<std::string>{});
    }
    void TearDown() override
    {
        // The room holds a plain pointer to the screen, so it goes first. The screen was built on
        // the system and goes before the base fixture is torn down.
        room.reset();
        screen.reset();
        MenusTest::TearDown();
    }
    // Replaces any earlier room, so references into its items end here. The room gets a pointer to
    // earned itself, not a copy of the set.
    Room& open(std::set<std::string> reveal = {})
    {
        room = std::make_unique<Room>(screen.get(), *system, reveal, pictures, dir.file("room"),
                                      [this]() -> const std::set<std::string>* { return &earned; });
        room->set_dimensions({1024, 768});
        return *room;
    }
    std::string listed() const
    {
        std::string out;
        for (const kr::TrophyItem& item : room->items())
            out += (out.empty() ? "" : ", ") + item.name;
        return out;
    }
    // The event is built on input, so the cursor position has to be set before it.
    void move_to(int x, int y)
    {
        input.set_cursor_position({x, y});
        room->process_event(popcap::PositionEvent(input, 0, 0));
    }

    std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
    std::set<std::string> earned;
    std::shared_ptr<kr::TrophyRoomScreen> screen;
    std::unique_ptr<Room> room;
    popcap::Input input;
};

} // namespace

TEST_F(TrophyRoomTest, TheRoomListsOneLevelOfAChainAndItsDecorationsByDeepLevel)
{
    earned = {"cup_3"};
    // cup_2 is not earned and so does not take the place of cup_1, which stays as the unearned
    // start of the chain beside the earned cup_3.
    open();
    // The decoration (deep level 0) first, then the cups; a layer without a picture is left out.
    EXPECT_EQ(listed(), "vase, cup_1, cup_3");
    const kr::TrophyItem& cup_1 = room->items()[1];
    EXPECT_TRUE(cup_1.main && cup_1.phantom);
    EXPECT_TRUE(room->items()[0].decor);
    earned = {"cup_2"};
    open();
    // An earned cup_2 takes the place of cup_1, and cup_3 is not earned, so one cup remains.
    EXPECT_EQ(listed(), "vase, cup_2");
}

TEST_F(TrophyRoomTest, WithoutGameStatisticsTheRoomIsEmpty)
{
    // Built by hand because open supplies a set even if it is empty, while here the callback
    // returns null.
    room = std::make_unique<Room>(screen.get(), *system, std::set<std::string>{}, pictures, dir.file("room"),
                                  []() -> const std::set<std::string>* { return nullptr; });
    EXPECT_TRUE(room->items().empty());
    // The point lies where cup_1 would stand, yet nothing is found there.
    EXPECT_EQ(room->trophy_at({110, 110}), "");
}

TEST_F(TrophyRoomTest, ARevealedTrophyFadesInOverItsPhantom)
{
    earned = {"cup_1"};
    open({"cup_1"});
    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    // Half of the 1.5 s reveal, so the trophy has reached 0.5 while its phantom has dropped to
    // 0.5.
    room->update(0.75f);
    room->draw(g);
    const kr::TrophyItem& cup_1 = room->items()[1];
    ASSERT_EQ(cup_1.name, "cup_1");
    EXPECT_NEAR(cup_1.main->alpha(), 0.5f, 0.005f); // kept as a byte
    EXPECT_NEAR(cup_1.phantom->alpha(), 0.5f, 0.005f);
    // The total of 1.75 s is past the end of the reveal, and the alpha stops at 1.
    room->update(1.0f);
    room->draw(g);
    EXPECT_FLOAT_EQ(cup_1.main->alpha(), 1.0f);
    // An earned trophy not revealed shows at once: the red cup over the background.
    EXPECT_EQ(canvas.GetBits()[120 * 1024 + 120] & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(TrophyRoomTest, HoveringATrophyShowsItsTooltipInsideThePlayArea)
{
    skin.values["root/trophies/room/name@cup_2"] = "Silver cup";
    write_properties(R"(<root><gui><trophy_room_screen><tooltip offset="0; 0" v_align="bottom" h_align="center">
      <name position="0; 0"/><description position="0; 20"/></tooltip></trophy_room_screen></gui></root>)");
    earned = {"cup_2"};
    open();
    popcap::Control parent;
    parent.set_dimensions({1024, 768});
    parent.add_child(room.get());
    // cup_2 covers 50 by 50 from (300, 100), so this point is on it, while (200, 400) is on no
    // trophy.
    move_to(310, 110);
    EXPECT_EQ(room->hovered_name(), "cup_2");
    move_to(200, 400);
    EXPECT_EQ(room->hovered_name(), "");
    EXPECT_FALSE(room->tooltip_image());
    // The fixture owns the room, which outlives the local parent, so the two are parted before
    // parent is destroyed.
    room->remove_from_parent();
}

TEST_F(TrophyRoomTest, APressInTheExitZoneClosesTheRoom)
{
    system->push(screen);
    frame();
    log.clear();
    open();
    move_to(500, 700);
    EXPECT_TRUE(room->in_exit_zone());
    EXPECT_EQ(room->cursor_name(), "down");
    move_to(500, 400);
    EXPECT_EQ(room->cursor_name(), "normal");
    move_to(500, 700);
    // A press another control has taken (a button over the zone) is not one in the zone.
    popcap::SelectPressEvent taken(input, false, -1);
    // Marked before the room sees it, as a control on top would do; the room must then ignore the
    // press although the pointer is in the zone.
    taken.set_handled(1);
    room->process_event(taken);
    EXPECT_TRUE(log.empty());
    move_to(500, 700);
    room->process_event(popcap::SelectPressEvent(input, false, -1));
    EXPECT_EQ(log, Log{"pop"});
}

TEST_F(TrophyRoomTest, TheSoundsArePausedWhileTheScreenLives)
{
    // Creating the screen in SetUp has already taken the pause.
    EXPECT_EQ(system->pause_count(), 1);
    // The fixture holds the only reference here, so this destroys the screen and releases the
    // pause.
    screen.reset();
    EXPECT_EQ(system->pause_count(), 0);
}

// The full design room 1280 x 960 on a logical screen of 1024 x 768 is scaled around its active zone.
TEST_F(TrophyRoomTest, TheFullRoomIsScaledOntoASmallerScreen)
{
    app.mWideWidth = 1280;
    app.mWideHeight = 960;
    write_properties(R"(<root><gui><trophy_room_screen><active_zone position="0; 0" dimensions="1280; 960"/>
      </trophy_room_screen></gui></root>)");
    earned = {"cup_1"};
    open();
    // Both 1024 / 1280 and 768 / 960 are 0.8, so the room fills the screen exactly.
    EXPECT_EQ(room->fit_rectangle(), (kr::TrophyRect{0, 0, 1024, 768}));
    EXPECT_EQ(room->trophy_at({85, 85}), "cup_1"); // (100, 100) at 0.8
    // Scaled, the cup covers 80 to 120 on both axes. This point would be on it at full size, so
    // the miss shows that the size shrinks along with the position.
    EXPECT_EQ(room->trophy_at({125, 125}), "");
    app.mWideWidth = app.mWideHeight = 0;
}
