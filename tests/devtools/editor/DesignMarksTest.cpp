/*
 * Checks the design marks overlay at two levels. Hand-filled listings are turned into lines and
 * baselines without a game, which pins down the sections, their order, colours and spacing. Then
 * the K key switches the overlay in the running hall, where the listing is taken from the game and
 * the screen is compared with a stored picture. Russian texts are compared as code page 1251
 * bytes.
 */
#include "tests/devtools/editor/EditorFixture.h"

#include "devtools/editor/EditorMenu.h"

#include "game/engine/core/game/DesignMarksRenderable.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"

#include "support/GoldenPicture.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

namespace editortest {
namespace {

using Overlay = kr::DesignMarksRenderable;

// Converts by way of wide characters, since the literals here are UTF-8 and the overlay's texts
// are not. The letter "н", for example, is the two bytes D0 BD in UTF-8 and the single byte ED in
// code page 1251.
std::string cp1251(const char* utf8)
{
    std::wstring wide;
    tovak::to_wide(utf8, -1, wide, tovak::code_page_utf8);
    std::string out;
    tovak::to_narrow(wide.c_str(), int(wide.size()), out, tovak::code_page_1251);
    return out;
}

// One line of the overlay as the test names it: "H:" a header, "N:" a none line, else an item.
std::vector<std::string> described(const Overlay::Listing& listing)
{
    std::vector<std::string> out;
    for (const Overlay::Line& line : Overlay::lines_of(listing)) {
        // A none line is told by its colour. Headers and items have their colours checked in this
        // loop, so each call tests colours as well as returning the texts.
        const bool none = line.color == Sexy::Color(255, 200, 200);
        if (line.header) {
            EXPECT_EQ(line.color, Sexy::Color(200, 255, 200));
        } else if (!none) {
            EXPECT_EQ(line.color, Sexy::Color(255, 255, 255));
        }
        out.push_back((line.header ? "H:" : none ? "N:" : "") + line.text);
    }
    return out;
}

TEST(DesignMarksOverlay, ListsTheSectionsThatHaveEntries)
{
    Overlay::Listing bare;
    EXPECT_TRUE(described(bare).empty()) << "no scene: no marks line";
    bare.has_scene = true;
    EXPECT_EQ(described(bare), std::vector<std::string>{"N:" + cp1251("нет меток")});

    // Empty sections differ: without counters or trophies nothing is listed, while a scene without
    // local marks, or with tasks but none active, gets a none line.
    Overlay::Listing full;
    full.global_marks = {"a", "b"};
    full.has_scene = true;
    full.local_marks = {"x"};
    full.has_tasks = true;
    full.counters = {{"n", 3}};
    EXPECT_EQ(described(full),
              (std::vector<std::string>{"H:" + cp1251("Глобальные метки"), "a", "b", "H:" + cp1251("Локальные метки"),
                                        "x", "N:" + cp1251("нет активных тасков"), "H:" + cp1251("Счетчики"), "n: 3"}));
    full.active_tasks = {"find_key"};
    full.trophies = {"fast"};
    full.has_scene = false; // without a scene: neither local marks nor tasks
    EXPECT_EQ(described(full),
              (std::vector<std::string>{"H:" + cp1251("Глобальные метки"), "a", "b", "H:" + cp1251("Счетчики"), "n: 3",
                                        "H:" + cp1251("Трофеи"), "fast"}));
    full.has_scene = true;
    const std::vector<std::string> lines = described(full);
    // With tasks active the order is: header, "a", "b", header, "x", and so the task header at
    // index 5 and its entry at 6.
    EXPECT_EQ(lines.at(5), "H:" + cp1251("Активные таски"));
    EXPECT_EQ(lines.at(6), "find_key");

    // Each line a line spacing lower, the headers after the first 5 pixels more.
    const std::vector<Overlay::Line> drawn = Overlay::lines_of(full);
    // The extra 5 pixels add up and also push down what follows. The second header, at index 3,
    // lies at 11 + 42 + 5 = 58; the third, at index 5, at 11 + 70 + 10 = 91.
    const std::vector<int> lows = Overlay::baselines(drawn, 11, 14);
    ASSERT_EQ(lows.size(), drawn.size());
    EXPECT_EQ(lows[0], 11);
    EXPECT_EQ(lows[1], 25);
    EXPECT_EQ(lows[3], 11 + 3 * 14 + 5);
    EXPECT_EQ(lows[5], 11 + 5 * 14 + 10);
}

// K in design mode makes the overlay, again removes it, a third time makes a new one; it lists the
// hall's marks and counters, "hall_entries" raised by "Do actions" on the hall's "on_visit"
// (tests/data/golden/design_marks_hall.png).
class DesignMarksInTheHall : public HallGame {
protected:
    DesignMarksInTheHall() : HallGame(1280, 768, true) {}
    DeveloperSwitches design{"debug/@design_mode"};
    void key(int code)
    {
        // Sends a whole stroke, press and release, and runs a frame before the caller looks at the
        // game.
        tovak::popcap::Input input;
        system->dispatch_event(tovak::popcap::KeyPressEvent(input, code));
        system->dispatch_event(tovak::popcap::KeyReleaseEvent(input, code));
        frame();
    }
};

TEST_F(DesignMarksInTheHall, KListsTheHallsMarks)
{
    ASSERT_TRUE(start());
    kr::editor_menu_command("Do actions", "root/scenes/hall/stored_actions/on_visit");
    frame();
    // Entering the hall raised the counter once and the command raised it again, hence at least 2.
    EXPECT_GE(game->counter("hall_entries"), 2);
    EXPECT_FALSE(game->design_marks());
    key('K');
    // Holding the first overlay keeps it alive after its removal, so the one made later cannot get
    // the same address and the last comparison means something.
    const std::shared_ptr<Overlay> first = game->design_marks();
    ASSERT_TRUE(first);
    const std::vector<Overlay::Line> lines = Overlay::lines_of(Overlay::listing_of(*game));
    bool entries = false;
    // rfind with start position 0 is a prefix test, so the count after the name may be whatever
    // the game has reached.
    for (const Overlay::Line& line : lines)
        entries = entries || line.text.rfind("hall_entries: ", 0) == 0;
    EXPECT_TRUE(entries);
    for (int i = 0; i < 3; ++i)
        frame();
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "design_marks_hall");

    key('K');
    EXPECT_FALSE(game->design_marks());
    key('K');
    ASSERT_TRUE(game->design_marks());
    EXPECT_NE(game->design_marks(), first);
}

} // namespace
} // namespace editortest
