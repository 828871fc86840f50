/*
 * Drives the developer cheats panel twice: alone on a plain parent control, then on the real main
 * menu. In the first setting the panel's callback only records the three strings it is given, so
 * the tests see which start a button asks for without a game running. In the second, frames are
 * run until the menu is up, the opened panel is compared with a stored picture, and a click must
 * bring the engine to the chosen scene. Both fixtures enter an empty working folder after the base
 * set-up and leave it before the base tear-down.
 */
#include "tests/devtools/editor/EditorFixture.h"

#include "devtools/editor/CheatsPanel.h"

#include "titles/velmora/VLMainMenu.h"

#include "game/engine/util/ValueSelecters.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/ScrollablePanel.h"

#include <filesystem>
#include <optional>
#include <tuple>

namespace editortest {
namespace {

using Panel = kr::editor::MainMenuCheatsPanel;
using Started = std::tuple<std::string, std::string, std::string>;
using Point = tovak::math::Point2<int>;
using Size = tovak::math::Dimensions2<int>;

// The panel on a parent of the window's size, 1280×768 as the layout.
class CheatsPanel : public HallGame {
protected:
    CheatsPanel() : HallGame(1280, 768) {}
    void SetUp() override
    {
        HallGame::SetUp();
        // Has to follow HallGame::SetUp, which makes its own work folder the current one:
        // EmptyWorkingFolder remembers the folder it finds and goes back to it later.
        working.emplace(); // the level files on the disk are listed too: none here
        parent.set_dimensions({1280, 768});
        panel = std::make_shared<Panel>([this](const std::string& a, const std::string& b, const std::string& c) {
            started.emplace_back(a, b, c);
        });
        // The parent is handed a raw pointer; the test's ownership stays in `panel`, which
        // TearDown releases while `parent` still exists.
        parent.add_child(panel.get());
    }
    void TearDown() override
    {
        panel.reset();
        // Goes back to the work folder before HallGame::TearDown deletes it. In the other order
        // the destructor would try to enter a folder that is gone, and an exception from a
        // destructor ends the program.
        working.reset();
        HallGame::TearDown();
    }
    Panel::PanelData& section(size_t i) { return *panel->sections().at(i); }
    // The panel hides a part by taking it out of its children, so being shown is tested by the
    // direct parent and not by a visibility flag.
    static bool shown(const tovak::popcap::Control& control, const tovak::popcap::Control& in)
    {
        return control.parent() == &in;
    }

    std::optional<EmptyWorkingFolder> working;
    tovak::popcap::Control parent;
    std::shared_ptr<Panel> panel;
    std::vector<Started> started;
};

TEST_F(CheatsPanel, HeadersOpenTheirSectionAndTheCrossClosesIt)
{
    EXPECT_EQ(panel->dimensions(), Size(300, 80));
    // The panel sits at the right edge: 1280 - 300 = 980. Closed, it is as high as its two
    // headers, 2 × 40 = 80.
    EXPECT_EQ(panel->position(), Point(980, 0));
    ASSERT_EQ(panel->sections().size(), 2u);
    EXPECT_EQ(section(0).header->label(), "scenes");
    EXPECT_EQ(section(0).header->position(), Point(0, 0));
    EXPECT_EQ(section(1).header->label(), "minigames");
    EXPECT_EQ(section(1).header->position(), Point(0, 40));
    EXPECT_EQ(section(0).header->dimensions(), Size(300, 40));

    section(0).header->on_click();
    // Open, the panel takes the full window height. The header moves to the bottom, 768 - 40 =
    // 728, and the section's panel fills the 728 pixels above it.
    EXPECT_EQ(panel->dimensions(), Size(300, 768));
    EXPECT_EQ(section(0).header->label(), "[X]");
    EXPECT_EQ(section(0).header->position(), Point(0, 728));
    EXPECT_EQ(section(0).panel->dimensions(), Size(300, 728));
    EXPECT_TRUE(shown(*section(0).panel, *panel));
    EXPECT_FALSE(shown(*section(1).header, *panel));
    const auto& buttons = section(0).content->buttons();
    ASSERT_EQ(buttons.size(), kr::ScenesPropertyValueSelecter::instance()->names().size());
    // Buttons are stacked without gaps, each starting where the one before ends, and the content
    // is as high as their sum. Heights of 50 and 60 would give positions 0 and 50 and a content
    // height of 110.
    int y = 0;
    for (const auto& button : buttons) {
        EXPECT_EQ(button->position(), Point(0, y));
        EXPECT_EQ(button->dimensions().width(), 284);
        EXPECT_GE(button->dimensions().height(), 50);
        y += button->dimensions().height();
    }
    EXPECT_EQ(section(0).content->dimensions(), Size(284, y));

    // "[X]" closes; opening again fills nothing more.
    section(0).header->on_click();
    EXPECT_EQ(panel->open_section(), nullptr);
    EXPECT_EQ(panel->dimensions(), Size(300, 80));
    EXPECT_TRUE(shown(*section(1).header, *panel));
    EXPECT_FALSE(shown(*section(0).panel, *panel));
    section(0).header->on_click();
    EXPECT_EQ(section(0).content->buttons().size(), buttons.size());

    // A scene's button starts it with its scenario.
    for (const auto& button : section(0).content->buttons())
        if (button->label() == "cellar") {
            button->on_click();
            break;
        }
    // The loop itself asserts nothing: with no button labelled "cellar", `started` stays empty and
    // this comparison fails.
    EXPECT_EQ(started, (std::vector<Started>{{"main", "cellar", ""}}));
}

// A scene no scenario lists gets a button that does nothing.
TEST_F(CheatsPanel, AnUnlistedSceneStartsNothing)
{
    // Deriving from ScenesContent lets the test add one button of its own choice outside a panel.
    // The content gets the same recording callback, so a start would show in `started`.
    struct Content : Panel::ScenesContent {
        using ScenesContent::ScenesContent;
        void add(const std::string& scene, const std::string& scenario) { add_button(scene, scenario, scene, ""); }
    } content(
        [this](const std::string& a, const std::string& b, const std::string& c) { started.emplace_back(a, b, c); });
    content.add("nowhere", "");
    content.buttons().front()->on_click();
    EXPECT_TRUE(started.empty());
}

// The mini-games of the main scenario's scenes, " *" where no actions start them.
TEST_F(CheatsPanel, MinigamesListTheStartersOfTheMainScenario)
{
    section(1).header->on_click();
    std::vector<std::string> captions;
    for (const auto& button : section(1).content->buttons())
        captions.push_back(button->label());
    // A caption is the mini-game's name with its scene in brackets. A click passes the two apart:
    // "strongbox(cellar)" starts "main", "cellar", "strongbox".
    EXPECT_EQ(captions, (std::vector<std::string>{"strongbox(cellar)", "clock_puzzle(cellar) *"}));
    section(1).content->buttons().front()->on_click();
    EXPECT_EQ(started, (std::vector<Started>{{"main", "cellar", "strongbox"}}));
}

// A resize lays the panel out again at its next update.
TEST_F(CheatsPanel, AResizeLaysOutAgain)
{
    section(0).header->on_click();
    // The height is changed directly on the application, with no call to the panel, so the old
    // size holds until update() runs. Then the header lands at 600 - 40 = 560.
    app->mHeight = 600;
    EXPECT_EQ(panel->dimensions(), Size(300, 768));
    panel->update(0.1f);
    EXPECT_EQ(panel->dimensions(), Size(300, 600));
    EXPECT_EQ(section(0).header->position(), Point(0, 560));
    app->mHeight = 768;
}

// The menu with "debug/@cheat_panel" shows the panel; "scenes" opened over it
// (tests/data/golden/cheats_panel_scenes.png), "cellar" starts the game there.
class CheatsPanelOnTheMenu : public HallGame {
protected:
    CheatsPanelOnTheMenu() : HallGame(1280, 768) {} // the program's own window
    // The level files are listed from the packages and the working folder: an empty one here.
    void SetUp() override
    {
        HallGame::SetUp();
        working.emplace();
    }
    void TearDown() override
    {
        working.reset();
        HallGame::TearDown();
    }
    // As a member, the switch is set before SetUp runs and cleared after TearDown, so it is
    // already on when the test creates the menu.
    DeveloperSwitches cheats{"debug/@cheat_panel"};
    std::optional<EmptyWorkingFolder> working;
};

TEST_F(CheatsPanelOnTheMenu, TheCellarButtonStartsTheGameThere)
{
    auto menu = std::make_shared<tovak::popcap_game::velmora::VLMainMenu>(*system);
    system->push(menu);
    // The wait is bounded, so a menu that does not appear fails the assertion below instead of
    // hanging the run.
    for (int i = 0; i < 400 && !menu->menu_shown(); ++i)
        frame();
    ASSERT_TRUE(menu->menu_shown());
    auto* panel = dynamic_cast<Panel*>(menu->cheats_panel().get());
    ASSERT_TRUE(panel);
    // The panel can be fetched before the menu is the top screen; its parent and position are
    // checked only after this second wait.
    for (int i = 0; i < 400 && system->top() != menu; ++i)
        frame();
    ASSERT_TRUE(panel->parent());
    EXPECT_EQ(panel->position(), Point(panel->parent()->dimensions().width() - 300, 0)); // the right edge
    panel->sections().at(0)->header->on_click();
    for (int i = 0; i < 4; ++i)
        frame();
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "cheats_panel_scenes");

    for (const auto& button : panel->sections().at(0)->content->buttons())
        if (button->label() == "cellar") {
            button->on_click();
            break;
        }
    for (int i = 0; i < 600; ++i) {
        frame();
        // Drawing is part of the wait: the scene change effects advance as they are drawn, so
        // frame() alone would not bring the scene in.
        tovak::popcap::snapshot_screen();
        // Game and scene are looked up afresh each frame because the click only begins the start.
        // A null game makes the cast give null, and the loop goes on.
        const auto* playing = system->game_session()->game().get();
        const auto* engine = dynamic_cast<const kr::KestrelRoadGame*>(playing);
        if (engine && engine->current_scene() && engine->current_scene()->name() == "cellar")
            break;
    }
    const auto* engine = dynamic_cast<const kr::KestrelRoadGame*>(system->game_session()->game().get());
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->current_scene());
    EXPECT_EQ(engine->current_scene()->name(), "cellar");
}

} // namespace
} // namespace editortest
