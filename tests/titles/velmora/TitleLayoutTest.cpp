// The title's own game in both screen shapes, as the program lays it out: the screens on the 1280
// pixel wide layout, the 4:3 screen (1024 wide) showing its middle. In every scene every button of
// the interface and every decoration of the screen lies whole on the screen and none covers a word
// of the list of names to find or the task scroll
// (tests/data/golden/layout_cellar_wide.png and layout_cellar_4x3.png: the cellar with its list); the
// dialogs dim every object of every demo scene under them, and no object lies above an open close-up;
// the attic vase's note lies on the screen, the cellar strongbox's lock in the layout's middle and its
// exit strip on the screen.
#include "titles/velmora/DemoGameStart.h"
#include "titles/velmora/DemoScenes.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInterfaceControl.h"
#include "titles/velmora/VLMainMenu.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/base/inventory/InventoryShowController.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/dialogs/KRDialogManager.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/MiniGameControls.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/NecessaryObjectsByNameControl.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/scripting/LuaGameScriptWrapper.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"
#include "game/engine/support/TextSceneObjectRenderable.h"
#include "game/engine/support/ZoomObjectsManager.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/base/dialogs/DialogManager.h"
#include "game/logic/StartupHooks.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/InventoryControl.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"
#include "game/scripting/ScriptHost.h"

#include "animation/render/AnimationRender.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/Tooltip.h"

#include "support/GoldenPicture.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tovak::popcap_game;
namespace kr = tovak::popcap_game::kr_engine;

struct Box {
    std::string what;
    int left = 0, top = 0, right = 0, bottom = 0; // on the layout
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    int area() const { return (right - left) * (bottom - top); }
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << b.what << " (" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
}

Box box_of(const std::string& what, const tovak::popcap::Control& control, int layout_x)
{
    const tovak::math::Point2<int> at = control.absolute_position();
    const tovak::math::Dimensions2<int> size = control.dimensions();
    return {what, at.x() + layout_x, at.y(), at.x() + layout_x + size.width(), at.y() + size.height()};
}

// The title's game in either shape, in each of the demo's scenes in turn.
class TitleSceneWalk : public titletest::TitleInGame {
protected:
    using TitleInGame::TitleInGame;
    // The title's game of the level set as its main menu starts it (with the demo's scripts run
    // first when `with_scripts`) ("main": in the hall), in place
    // of the game before.
    bool start(const std::string& level_set = "main")
    {
        if (with_scripts && !scripts_run && !kr::run_first_script())
            return false;
        scripts_run = true;
        if (game) {
            system->game_session()->detach_game();
            game.reset();
        }
        velmora::VLMainMenu menu(*system);
        game = std::dynamic_pointer_cast<velmora::VLGame>(menu.make_game());
        if (!game || !velmora::start_demo_game(*system, level_set, game))
            return false;
        playing = level_set;
        frames(40);
        return game->current_scene() && (level_set != "main" || game->current_scene()->name() == "hall");
    }
    // The game in one of the demo's scenes: the running game sent there when its level set plays
    // it, else a new game of the scene's level set.
    bool go_to(const titletest::DemoScene& scene)
    {
        if (scene.level_set != playing && !start(scene.level_set))
            return false;
        if (game->current_scene() && game->current_scene()->name() == scene.name)
            return true;
        return change_scene_to(*game, scene.name);
    }

    std::shared_ptr<velmora::VLGame> game;
    std::string playing; // its level set
    bool with_scripts = false, scripts_run = false;
};

// The title's game in one shape: true for the wide one (a 1280 by 768 window), false for the 4:3
// one (a 1024 by 768 window laid out on the wide size, 128 pixels in), with the demo's scripts.
class TitleLayout : public TitleSceneWalk, public ::testing::WithParamInterface<bool> {
protected:
    TitleLayout() : TitleSceneWalk(GetParam() ? 1280 : 1024, 768, true) { with_scripts = true; }
    void SetUp() override
    {
        // The cellar's list draws its names from a fixed sequence.
        kr::NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        kr::make_script_state();
        TitleSceneWalk::SetUp();
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
    }
    void TearDown() override
    {
        game.reset();
        TitleSceneWalk::TearDown();
        tovak::popcap_game::close_script_state();
        kr::NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
    }
    void shape(titletest::TitleApp& shaped) override
    {
        if (GetParam())
            return;
        letterbox_four_by_three(shaped);
    }
    int layout_x() const { return app->mLetterboxX; } // where the screen's left edge lies on the layout
    // The title's inventory, the holder of its drawer, and whether the drawer stands open.
    auto inventory() const { return kr::find_game_object<kr::InventoryGameObject>(*game); }
    static kr::A3DInventoryHolder* holder_of(kr::InventoryGameObject& inventory)
    {
        return dynamic_cast<kr::A3DInventoryHolder*>(inventory.inventory_control().lock().get());
    }
    static bool drawer_open(kr::InventoryGameObject& inventory)
    {
        auto show = inventory.show_controller().lock();
        return show && show->state() == 2;
    }
    static constexpr int bar_top = 704; // the interface's bar along the window's bottom

    velmora::VLTasksControl* scroll() const
    {
        auto tasks = kr::find_game_object<velmora::VLTasksGameObject>(*game);
        return tasks ? dynamic_cast<velmora::VLTasksControl*>(tasks->control().get()) : nullptr;
    }
    // Frames until the scroll has opened (at most 60).
    void until_the_scroll_is_open()
    {
        for (int i = 0; i < 60 && scroll() && scroll()->state() != velmora::VLTasksControl::opened; ++i)
            frame();
    }
    kr::NecessaryObjectsByNameControl* list() const
    {
        const logic::BaseScene& scene = *game->current_scene();
        for (size_t i = 0; i < scene.objects_count(); ++i)
            if (auto grid = std::dynamic_pointer_cast<kr::Ferrowick3NecessaryObjectsByNameSceneObject>(
                    scene.object_at(unsigned(i))))
                return grid->panel().get();
        return nullptr;
    }
    // The words: each name of the list, and the task scroll as it is now.
    std::vector<Box> words() const
    {
        std::vector<Box> found;
        if (kr::NecessaryObjectsByNameControl* names = list()) {
            const Box panel = box_of("list", *names, layout_x());
            for (size_t i = 0; i < names->slot_count(); ++i) {
                const auto& slot = names->slot_at(i);
                const int x = panel.left + slot->position().x(), y = panel.top + slot->position().y();
                found.push_back(
                    {"name " + std::to_string(i), x, y, x + slot->size().width(), y + slot->size().height()});
            }
        }
        if (velmora::VLTasksControl* tasks = scroll())
            found.push_back(box_of("task scroll", *tasks, layout_x()));
        return found;
    }
    // The buttons of the interface and the decorations over the scene.
    std::vector<Box> buttons() const
    {
        std::vector<Box> found;
        auto* screen = dynamic_cast<velmora::VLGameScreen*>(system->game_screen().get());
        auto* panel = screen ? dynamic_cast<velmora::VLInterfaceControl*>(screen->interface_control().get()) : nullptr;
        if (panel && panel->menu_button())
            found.push_back(box_of("menu", *panel->menu_button(), layout_x()));
        if (panel && panel->mirror_button())
            found.push_back(box_of("mirror", *panel->mirror_button(), layout_x()));
        if (auto diary = kr::find_game_object<kr::DiaryGameObject>(*game); diary && diary->button())
            found.push_back(box_of("diary", *diary->button(), layout_x()));
        if (auto map = kr::find_game_object<kr::GlobalMapGameObject>(*game); map && map->button())
            found.push_back(box_of("map", *map->button(), layout_x()));
        if (auto guide = kr::find_game_object<kr::GuideGameObject>(*game); guide && guide->button())
            found.push_back(box_of("guide", *guide->button(), layout_x()));
        if (auto hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*game))
            if (auto control = std::dynamic_pointer_cast<kr::Ferrowick3HintGameObjectControl>(hint->control())) {
                if (control->hint_button())
                    found.push_back(box_of("hint", *control->hint_button(), layout_x()));
                if (control->skip_button())
                    found.push_back(box_of("skip", *control->skip_button(), layout_x()));
            }
        // The scripts' pictures: the game's watch, the attic puzzle's button.
        auto add_renderables = [&](const std::string& whose, const kr::LuaScriptWrapperBase* script) {
            if (!script)
                return;
            int n = 0;
            for (const auto& r : script->renderables()) {
                const tovak::math::Dimensions2<int> size = r->dimensions();
                if (!r->visible() || size.width() <= 0)
                    continue;
                const int x = int(r->position().x()), y = int(r->position().y());
                found.push_back({whose + " " + std::to_string(n++), x, y, x + size.width(), y + size.height()});
            }
        };
        add_renderables("watch", dynamic_cast<kr::LuaGameScriptWrapper*>(game->scripts().find_running("demo_clock")));
        if (auto* scene = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get()))
            if (const auto puzzle = scene->find_script_object("attic_puzzle"))
                add_renderables("puzzle", puzzle->script());
        return found;
    }
    // The objects a player must find, take or use in each scene of the demo, or may use on the way,
    // as its level and its scripts make them; those a close-up shows are placed by it.
    static std::vector<std::pair<titletest::DemoScene, std::vector<std::string>>> objects_to_find_or_use()
    {
        std::vector<std::pair<titletest::DemoScene, std::vector<std::string>>> scenes;
        for (const titletest::DemoScene& scene : titletest::demo_scenes())
            scenes.emplace_back(
                scene, titletest::demo_scene_content(scene.name)
                           .placed({titletest::DemoRole::find, titletest::DemoRole::item, titletest::DemoRole::use}));
        return scenes;
    }
    // Where the current scene draws those objects, on the layout.
    std::vector<Box> boxes_of(const std::vector<std::string>& names) const
    {
        std::vector<Box> found;
        for (const std::string& name : names) {
            const auto object = kr::find_scene_object<kr::MaterialSceneObject>(*game->current_scene(), name);
            EXPECT_TRUE(object && object->renderable()) << name;
            if (!object || !object->renderable())
                continue;
            const auto at = object->renderable()->int_position();
            const auto size = object->renderable()->dimensions();
            EXPECT_GT(size.width() * size.height(), 0) << name;
            found.push_back({name, at.x(), at.y(), at.x() + size.width(), at.y() + size.height()});
        }
        return found;
    }
    // Every button whole on the screen, and none over a word or another button's caption.
    void expect_nothing_covers_a_word(const std::string& where)
    {
        SCOPED_TRACE(where);
        const std::vector<Box> shown = buttons(), read = words();
        EXPECT_GE(shown.size(), 7u) << "menu, mirror, diary, map, guide, hint, skip, the watch";
        const Box screen{"screen", layout_x(), 0, layout_x() + app->mWidth, height};
        for (const Box& b : shown) {
            EXPECT_GE(b.left, screen.left) << b;
            EXPECT_LE(b.right, screen.right) << b;
            EXPECT_GE(b.top, screen.top) << b;
            EXPECT_LE(b.bottom, screen.bottom) << b;
            for (const Box& w : read)
                EXPECT_FALSE(b.overlaps(w)) << b << " covers " << w;
        }
        for (const Box& w : read) {
            EXPECT_GE(w.left, screen.left) << w;
            EXPECT_LE(w.right, screen.right) << w;
        }
    }
};

TEST_P(TitleLayout, NoButtonOrDecorationCoversTheListOrTheScrollInAnyScene)
{
    ASSERT_EQ(kr::is_wide_screen(), GetParam());
    ASSERT_TRUE(start());
    int lists = 0;
    for (const titletest::DemoScene& scene : titletest::demo_scenes()) {
        ASSERT_TRUE(go_to(scene));
        until_the_scroll_is_open();
        if (list()) {
            ++lists;
            EXPECT_GE(list()->slot_count(), 3u) << scene.name << "'s list of names";
        }
        expect_nothing_covers_a_word(scene.name);
        if (scene.name == "cellar") {
            ASSERT_TRUE(list()) << "the cellar's list of names";
            std::vector<uint32_t> shown = picture();
            testsupport::expect_matches_reference(shown, width, height,
                                                  std::string("layout_cellar_") + (GetParam() ? "wide" : "4x3"));
        }
    }
    EXPECT_GE(lists, 2) << "the cellar's and the workshop's";
}

// No button of the interface covers an object a player must find or use in any scene, in either shape.
TEST_P(TitleLayout, NoButtonCoversAnObjectToFindOrUse)
{
    ASSERT_TRUE(start());
    const auto scenes = objects_to_find_or_use();
    ASSERT_GE(scenes.size(), 5u) << "the hall, the attic, the cellar, the mirror room and the workshop";
    for (const auto& [scene_of, names] : scenes) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        EXPECT_FALSE(names.empty());
        until_the_scroll_is_open();
        const std::vector<Box> shown = buttons();
        for (const Box& object : boxes_of(names))
            for (const Box& b : shown)
                EXPECT_FALSE(b.overlaps(object)) << b << " covers " << object;
    }
}

// Every object a player must find or use in every scene shows where a player can see and click it
// in both shapes: whole within the 4:3 screen's part of the layout (x 128 to 1152), and at least
// three quarters of it clear of the open inventory drawer and of the bar.
TEST_P(TitleLayout, EveryObjectToFindOrUseLiesOnTheFourByThreeScreenAboveTheDrawer)
{
    ASSERT_TRUE(start());
    for (const auto& [scene_of, names] : objects_to_find_or_use()) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        auto inventory = this->inventory();
        ASSERT_TRUE(inventory);
        auto* holder = holder_of(*inventory);
        ASSERT_TRUE(holder && holder->panel());
        EXPECT_TRUE(drawer_open(*inventory)) << "the drawer is open";
        // The drawer's front board lies 35 pixels above its panel of slots; the bar spans the layout.
        const Box sides = box_of("drawer", *holder, layout_x());
        const Box drawer{"drawer", sides.left, holder->panel()->absolute_position().y() - 35, sides.right, height};
        const Box bar{"bar", 0, bar_top, 1280, height};
        const Box both{"", std::max(drawer.left, bar.left), std::max(drawer.top, bar.top),
                       std::min(drawer.right, bar.right), height};
        const Box screen{"the 4:3 screen", 128, 0, 1152, height};
        auto common = [](const Box& a, const Box& b) {
            const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
            const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            return w > 0 && h > 0 ? w * h : 0;
        };
        for (const Box& b : boxes_of(names)) {
            EXPECT_GE(b.left, screen.left) << b;
            EXPECT_LE(b.right, screen.right) << b;
            EXPECT_GE(b.top, screen.top) << b;
            const int hidden = common(b, drawer) + common(b, bar) - common(b, both);
            EXPECT_LE(4 * hidden, b.area())
                << b << ": " << hidden << " of its " << b.area() << " pixels under " << drawer << " or " << bar;
        }
    }
}

// Every way out of every scene (its level's exits: the hall's up the stairs, the attic's down the
// trapdoor and back to the hall) shows where a player on either screen can see and click it: at
// least half of it within the 4:3 screen's part of the layout above the bar, and the middle of that
// part under no button of the interface.
TEST_P(TitleLayout, EveryScenesExitsLieOnTheFourByThreeScreen)
{
    ASSERT_TRUE(start());
    size_t exits_seen = 0;
    for (const titletest::DemoScene& scene_of : titletest::demo_scenes()) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        until_the_scroll_is_open();
        auto* scene = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
        ASSERT_TRUE(scene);
        std::vector<std::string> names;
        scene->exit_rects().exit_names(names);
        EXPECT_EQ(names, titletest::demo_scene_content(scene_of.name).exits);
        exits_seen += names.size();
        const std::vector<Box> shown = buttons();
        for (const std::string& name : names) {
            const auto [left, top, right, bottom] = scene->exit_rects().exit_rect(name);
            const Box exit{name, left, top, right, bottom};
            const Box seen{name + " on the screen", std::max(left, 128), std::max(top, 0), std::min(right, 1152),
                           std::min(bottom, bar_top)};
            ASSERT_GT(exit.area(), 0) << exit;
            EXPECT_TRUE(seen.left < seen.right && seen.top < seen.bottom && 2 * seen.area() >= exit.area())
                << seen << " of " << exit;
            const Box middle{"middle", (seen.left + seen.right) / 2, (seen.top + seen.bottom) / 2,
                             (seen.left + seen.right) / 2 + 1, (seen.top + seen.bottom) / 2 + 1};
            for (const Box& b : shown)
                EXPECT_FALSE(b.overlaps(middle)) << b << " covers the middle of " << seen;
        }
    }
    EXPECT_GE(exits_seen, 3u) << "the hall's and the attic's";
}

// The title's inventory drawer, open from the game's start, lies in the middle of the screen, its
// panel of slots, arrows, title and padlock whole on the screen and under no button of the interface,
// in every scene.
TEST_P(TitleLayout, TheOpenDrawerLiesInTheScreensMiddleUnderNoButton)
{
    ASSERT_TRUE(start());
    for (const titletest::DemoScene& scene : titletest::demo_scenes()) {
        SCOPED_TRACE(scene.name);
        ASSERT_TRUE(go_to(scene));
        auto inventory = this->inventory();
        ASSERT_TRUE(inventory);
        auto* holder = holder_of(*inventory);
        ASSERT_TRUE(holder && holder->panel());
        EXPECT_TRUE(drawer_open(*inventory)) << "the drawer is open";
        const Box drawer = box_of("drawer", *holder, layout_x());
        const Box panel = box_of("panel", *holder->panel(), layout_x());
        EXPECT_EQ(drawer.left + drawer.right, 2 * layout_x() + width) << drawer << ": in the screen's middle";
        EXPECT_EQ(panel.left + panel.right, 2 * layout_x() + width) << panel << ": in the screen's middle";
        EXPECT_GE(panel.left, layout_x()) << panel;
        EXPECT_LE(panel.right, layout_x() + width) << panel;
        for (const Box& b : buttons())
            EXPECT_FALSE(b.overlaps(panel)) << b << " covers " << panel;
    }
}

// The title's inventory is open from the game's start, held open by its padlock: the padlock shows
// it locked and, under the pointer, answers a click, which lets the drawer close.
TEST_P(TitleLayout, ThePadlockShowsTheDrawerHeldOpenAndAClickLetsItClose)
{
    ASSERT_TRUE(start());
    auto inventory = this->inventory();
    ASSERT_TRUE(inventory);
    auto* holder = holder_of(*inventory);
    ASSERT_TRUE(holder && holder->panel() && holder->panel()->lock_button());
    const auto& lock = holder->panel()->lock_button();
    EXPECT_EQ(inventory->open_count(), 1);
    EXPECT_TRUE(lock->toggled()) << "the padlock shows the drawer held open";
    auto show = inventory->show_controller().lock();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->state(), 2) << "the drawer is open";

    auto click_the_lock = [&] {
        const Box at = box_of("lock", *lock, 0);
        const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
        app->mWidgetManager->MouseMove(x, y);
        frame();
        EXPECT_TRUE(lock->hit_test({x, y})) << "the padlock under the pointer";
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
        frame();
    };
    click_the_lock();
    EXPECT_EQ(inventory->open_count(), 0);
    EXPECT_FALSE(lock->toggled());
    // The pointer leaves the drawer, which closes.
    app->mWidgetManager->MouseMove(width / 2, 100);
    frames(24);
    EXPECT_EQ(show->state(), 0) << "the drawer is closed";
}

// The title's inventory drawer is open from the game's start and opens whenever a close-up shows:
// the chest's close-up lies above it, none of it under the drawer
// (tests/data/golden/layout_chest_close_up_wide.png and _4x3.png: the open chest above the drawer,
// the faded hall behind it over the whole screen).
TEST_P(TitleLayout, TheChestsCloseUpLiesAboveTheInventoryDrawer)
{
    ASSERT_TRUE(start());
    auto* hall = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(hall);
    auto inventory = this->inventory();
    ASSERT_TRUE(inventory);
    auto* holder = holder_of(*inventory);
    ASSERT_TRUE(holder && holder->panel());
    // The chest (400, 410; 220 by 150), clicked on the window.
    const int x = 510 - layout_x(), y = 485;
    app->mWidgetManager->MouseMove(x, y);
    frame();
    app->mWidgetManager->MouseDown(x, y, 1);
    app->mWidgetManager->MouseUp(x, y, 1);
    frames(12);
    const auto frame_object = hall->find_container_frame(kr::ContainerFrameSceneObject::name_for("chest"));
    ASSERT_TRUE(frame_object) << "the chest's close-up";
    EXPECT_TRUE(frame_object->is_visible());
    EXPECT_TRUE(drawer_open(*inventory)) << "the drawer is open";
    // The drawer's front board lies 35 pixels above its panel of slots.
    const Box drawer{"drawer", box_of("panel", *holder->panel(), layout_x()).left,
                     holder->panel()->absolute_position().y() - 35, box_of("panel", *holder->panel(), layout_x()).right,
                     height};
    const Box close_up{"close-up", frame_object->frame_position().x(), frame_object->frame_position().y(),
                       frame_object->frame_position().x() + frame_object->frame_dimensions().width(),
                       frame_object->frame_position().y() + frame_object->frame_dimensions().height()};
    EXPECT_FALSE(close_up.overlaps(drawer)) << close_up << " under " << drawer;
    EXPECT_GE(close_up.left, layout_x());
    EXPECT_LE(close_up.right, layout_x() + width);
    std::vector<uint32_t> shown = picture();
    // The faded scene behind the close-up reaches both edges of the screen: no black band.
    for (int x : {0, width - 1}) {
        int brightest = 0;
        for (int y = 0; y < 700; ++y) {
            const uint32_t p = shown[size_t(y) * width + x];
            brightest = std::max(brightest, int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF));
        }
        EXPECT_GT(brightest, 20) << "the scene behind the close-up at the column " << x;
    }
    testsupport::expect_matches_reference(shown, width, height,
                                          std::string("layout_chest_close_up_") + (GetParam() ? "wide" : "4x3"));
}

// The attic vase's note, opened by a click on the vase, lies whole on the screen under no button.
TEST_P(TitleLayout, TheVasesNoteLiesOnTheScreenUnderNoButton)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(change_scene_to(*game, "attic"));
    until_the_scroll_is_open();
    auto* attic = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(attic);
    // The vase (1066, 300; 70 by 120), clicked on the window.
    const int x = 1100 - layout_x(), y = 360;
    app->mWidgetManager->MouseMove(x, y);
    frame();
    app->mWidgetManager->MouseDown(x, y, 1);
    app->mWidgetManager->MouseUp(x, y, 1);
    frames(2);
    ASSERT_EQ(attic->zoom_objects().zoomed().size(), 1u) << "the note's close-up";
    const auto& view = *attic->zoom_objects().zoomed().begin()->second;
    ASSERT_TRUE(view.tooltip);
    std::vector<Box> shown{box_of("note", *view.tooltip, layout_x())};
    if (view.close_button && view.close_button->dimensions().width() > 0)
        shown.push_back(box_of("note's close button", *view.close_button, layout_x()));
    const std::vector<Box> interface = buttons();
    for (const Box& b : shown) {
        EXPECT_GE(b.left, layout_x()) << b;
        EXPECT_LE(b.right, layout_x() + width) << b;
        EXPECT_GE(b.top, 0) << b;
        EXPECT_LE(b.bottom, height) << b;
        for (const Box& button : interface)
            EXPECT_FALSE(button.overlaps(b)) << button << " covers " << b;
    }
}

// The cellar strongbox's lock lies in the middle of the layout, which both shapes show in theirs,
// and its exit strip along the bottom spans the 4:3 screen's part of it, within either screen.
TEST_P(TitleLayout, TheStrongboxsLockLiesInTheMiddleAndItsExitStripOnTheScreen)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(change_scene_to(*game, "cellar"));
    auto* cellar = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(cellar);
    cellar->start_mini_game("inventory_item_lock", "strongbox");
    frames(20);
    auto lock = std::dynamic_pointer_cast<kr::InventoryItemLockMiniGameSceneObject>(cellar->mini_game());
    ASSERT_TRUE(lock && lock->owned_control() && lock->owned_control()->player()) << "the lock's animation";
    const auto bounds = lock->owned_control()->player()->bounds();
    const Box front{"lock", int(std::lround(bounds.left)), int(std::lround(std::min(bounds.top, bounds.bottom))),
                    int(std::lround(bounds.right)), int(std::lround(std::max(bounds.top, bounds.bottom)))};
    EXPECT_EQ(front.left + front.right, 1280) << front << ": in the layout's middle";
    EXPECT_GE(front.left, layout_x()) << front;
    EXPECT_LE(front.right, layout_x() + width) << front;
    auto* callback = dynamic_cast<kr::MiniGameCallback*>(lock->owned_control()->callback().get());
    ASSERT_TRUE(callback);
    const Box strip{"exit strip", callback->exit_position().x(), callback->exit_position().y(),
                    callback->exit_position().x() + callback->exit_size().width(),
                    callback->exit_position().y() + callback->exit_size().height()};
    EXPECT_GE(strip.left, layout_x()) << strip;
    EXPECT_LE(strip.right, layout_x() + width) << strip;
    EXPECT_LE(strip.left, 128) << strip << ": from the 4:3 screen's left edge";
    EXPECT_GE(strip.right, 1152) << strip << ": to the 4:3 screen's right edge";
    EXPECT_EQ(strip.bottom, height) << strip;
}

// Every picture every scene of the demo shows, but its background, lies where its level
// places it, never at the layout's corner where an object without a place lands: a picture in a
// scene's folder that the scene draws by other means (the cellar mouse's, which its script runs)
// shows nowhere on its own.
TEST_P(TitleLayout, NoPictureOfTheScenesLandsInTheLayoutsCornerForWantOfAPlace)
{
    ASSERT_TRUE(start());
    int pictures = 0;
    for (const titletest::DemoScene& scene_of : titletest::demo_scenes()) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        const logic::BaseScene& scene = *game->current_scene();
        int shown = 0;
        for (size_t i = 0; i < scene.objects_count(); ++i) {
            const auto object = std::dynamic_pointer_cast<kr::RenderableSceneObject>(scene.object_at(unsigned(i)));
            if (!object || !object->renderable() || !object->is_visible())
                continue;
            const auto size = object->renderable()->dimensions();
            if (size.width() <= 1 || size.height() <= 1 || size.width() >= 1280)
                continue; // an object of several parts draws its parts only; the background fills the layout
            ++shown;
            EXPECT_NE(object->renderable()->int_position(), (tovak::math::Point2<int>(0, 0))) << object->name();
        }
        EXPECT_GE(shown, 1);
        pictures += shown;
    }
    EXPECT_GE(pictures, 20);
}

// An open close-up's faded backdrop covers every object of its scene below the close-up's lowest
// item; its items and its frame draw above it. So in every demo scene every other object, whatever
// it is, lies below each container's lowest item: none draws over the open close-up.
TEST_P(TitleLayout, NoSceneObjectLiesAboveAnOpenCloseUpsBackdrop)
{
    ASSERT_TRUE(start());
    int containers = 0;
    const std::vector<titletest::DemoScene> scenes = titletest::demo_scenes();
    ASSERT_GE(scenes.size(), 5u) << "the hall, the attic, the cellar, the mirror room and the workshop";
    for (const titletest::DemoScene& scene_of : scenes) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        const logic::BaseScene& scene = *game->current_scene();
        std::vector<std::shared_ptr<kr::RenderableSceneObject>> objects;
        for (size_t i = 0; i < scene.objects_count(); ++i)
            if (auto object = std::dynamic_pointer_cast<kr::RenderableSceneObject>(scene.object_at(unsigned(i))))
                objects.push_back(object);
        EXPECT_GE(objects.size(), 2u);
        for (const auto& object : objects) {
            auto container = std::dynamic_pointer_cast<kr::ContainerSceneObject>(object);
            if (!container)
                continue;
            ++containers;
            const int32_t backdrop = container->base_deep_level();
            for (const auto& other : objects) {
                if (container->contains_item(other->name()) ||
                    dynamic_cast<kr::ContainerFaderSceneObject*>(other.get()) ||
                    dynamic_cast<kr::ContainerFrameSceneObject*>(other.get()))
                    continue;
                EXPECT_LT(other->deep_level(), backdrop)
                    << other->name() << " over the close-up of " << container->name() << " (its backdrop at "
                    << backdrop << ")";
            }
        }
    }
    EXPECT_GE(containers, 1) << "the hall's chest";
}

// The attic's task shows once, on the task scroll: no text the attic's scripts draw over the scene
// says it again.
TEST_P(TitleLayout, TheAtticsTaskShowsOnlyOnTheScroll)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(change_scene_to(*game, "attic"));
    until_the_scroll_is_open();
    ASSERT_TRUE(scroll());
    const std::wstring task = scroll()->text();
    EXPECT_EQ(task, L"Open the trunk.");
    auto* attic = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(attic);
    const auto puzzle = attic->find_script_object("attic_puzzle");
    ASSERT_TRUE(puzzle && puzzle->script()) << "the attic's mini-game runs";
    EXPECT_FALSE(puzzle->script()->renderables().empty()) << "its button and the trunk's frame";
    for (const auto& made : puzzle->script()->renderables()) {
        auto text = std::dynamic_pointer_cast<kr::TextSceneObjectRenderable>(made->drawable());
        if (text && text->text() && made->visible()) {
            EXPECT_NE(text->text()->text(), task) << "the puzzle's text repeats the task";
        }
    }
}

// The player changes the screen's shape in play (the options' "Wide screen"): whatever the shape
// places, the watch in the screen's corner, the buttons and the open drawer in the screen's middle,
// follows at once, whole on the new screen and over no word of the scroll.
TEST_P(TitleLayout, WhatTheShapePlacesFollowsAChangeOfShapeInPlay)
{
    ASSERT_TRUE(start());
    until_the_scroll_is_open();
    const Box watch_before = buttons().back();
    ASSERT_EQ(watch_before.what, "watch 0");
    // The window made anew in the other shape, as the options' switch of the screen mode makes it.
    app->mIs3x4 = GetParam();
    app->mWidth = GetParam() ? 1024 : 1280;
    app->mWideWidth = GetParam() ? 1280 : 0;
    app->mLetterboxX = GetParam() ? 128 : 0;
    app->mWidgetManager->Resize(Sexy::Rect(0, 0, app->mWidth, app->mHeight),
                                Sexy::Rect(0, 0, app->mWidth, app->mHeight));
    system->relayout_screens();
    ASSERT_EQ(kr::is_wide_screen(), !GetParam());
    ASSERT_EQ(app->mWidth, GetParam() ? 1024 : 1280);
    frames(2);
    const std::vector<Box> shown = buttons();
    ASSERT_FALSE(shown.empty());
    const Box watch = shown.back();
    ASSERT_EQ(watch.what, "watch 0");
    EXPECT_NE(watch.left, watch_before.left) << "the watch moved to the new screen's corner";
    EXPECT_GE(watch.right, layout_x() + app->mWidth - 96) << watch << ": in the screen's top right corner";
    expect_nothing_covers_a_word("after the change");
    auto inventory = this->inventory();
    ASSERT_TRUE(inventory);
    auto* holder = holder_of(*inventory);
    ASSERT_TRUE(holder && holder->panel());
    const Box panel = box_of("panel", *holder->panel(), layout_x());
    EXPECT_EQ(panel.left + panel.right, 2 * layout_x() + app->mWidth) << panel << ": in the screen's middle";
}

// Every object of every demo scene that a hint may point at has its place in its level data: a hint's
// ring stands on the middle of what the object draws, never on bare wall at its corner.
TEST_P(TitleLayout, EveryObjectAHintMayPointAtHasItsPlace)
{
    ASSERT_TRUE(start());
    int pictures = 0;
    const std::vector<titletest::DemoScene> scenes = titletest::demo_scenes();
    ASSERT_GE(scenes.size(), 5u) << "the hall, the attic, the cellar, the mirror room and the workshop";
    for (const titletest::DemoScene& scene_of : scenes) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        const logic::BaseScene& scene = *game->current_scene();
        for (size_t i = 0; i < scene.objects_count(); ++i) {
            const auto object = std::dynamic_pointer_cast<kr::RenderableSceneObject>(scene.object_at(unsigned(i)));
            if (!object || !object->renderable() || dynamic_cast<kr::ContainerFaderSceneObject*>(object.get()) ||
                dynamic_cast<kr::ContainerFrameSceneObject*>(object.get()))
                continue;
            const auto size = object->renderable()->dimensions();
            if (size.width() <= 1 || size.height() <= 1 || size.width() >= 1280)
                continue; // drawn in parts, or the scene's backdrop
            const auto at = object->renderable()->int_position();
            if (!object->is_visible() && at == tovak::math::Point2<int>(0, 0))
                continue; // never shown on its own: the cellar's mouse, which its script draws
            ++pictures;
            const Box drawn{object->name(), at.x(), at.y(), at.x() + size.width(), at.y() + size.height()};
            const tovak::math::Point2<int> ring = kr::object_hint_point(*object);
            const Box on_ring{"", ring.x(), ring.y(), ring.x() + 1, ring.y() + 1};
            EXPECT_TRUE(drawn.overlaps(on_ring))
                << "the hint's ring at (" << ring.x() << ", " << ring.y() << ") off " << drawn;
            // An object clicked only where its input mask lets the ring stand on that part (the
            // door's handle); any other on the middle of its picture.
            auto* material = dynamic_cast<kr::MaterialSceneObject*>(object.get());
            if (material && material->input_mask())
                continue;
            EXPECT_NE(object->dimensions().width() * object->dimensions().height(), 0)
                << object->name() << ": no place";
            const Box middle{"", drawn.left + size.width() / 4, drawn.top + size.height() / 4,
                             drawn.right - size.width() / 4, drawn.bottom - size.height() / 4};
            EXPECT_TRUE(middle.overlaps(on_ring))
                << "the hint's ring at (" << ring.x() << ", " << ring.y() << ") not in the middle of " << drawn;
        }
    }
    EXPECT_GE(pictures, 20);
}

// Every object of every demo scene that may take a click (any but the pictures that only show, of
// type "image", and the scenes' backdrops: its level data says which) has its place, and its input
// region, its input mask or else its picture, covers at least 80% of its picture's opaque pixels:
// it takes a click on what the player sees of it, not on a knob or a stroke of it.
TEST_P(TitleLayout, EveryObjectThatTakesClicksTakesThemOnItsVisibleBody)
{
    ASSERT_TRUE(start());
    int measured = 0;
    for (const titletest::DemoScene& scene_of : titletest::demo_scenes()) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        std::vector<uint8_t> bytes;
        pugi::xml_document level;
        ASSERT_TRUE(logictest::read_packaged_file("xml/levels/" + scene_of.name + ".xml", bytes) &&
                    level.load_buffer(bytes.data(), bytes.size()));
        for (const pugi::xml_node node :
             level.child("root").child("scenes").child(scene_of.name.c_str()).child("objects").children()) {
            if (node.type() != pugi::node_element || std::string(node.attribute("object_type").value()) == "image")
                continue;
            const auto object = kr::find_scene_object<kr::MaterialSceneObject>(*game->current_scene(), node.name());
            if (!object || !object->renderable())
                continue; // drawn in parts (the hall's ring of circles), each its own object
            std::shared_ptr<Sexy::Image> image = kr::renderable_image(*object->renderable());
            auto* bits = dynamic_cast<Sexy::MemoryImage*>(image.get());
            if (!bits || bits->GetWidth() >= 1280)
                continue; // the backdrop
            const auto at = object->renderable()->int_position();
            if (!object->is_visible() && at == tovak::math::Point2<int>(0, 0))
                continue; // never shown on its own: the cellar's mouse, which its script draws
            EXPECT_GT(object->dimensions().width() * object->dimensions().height(), 0) << node.name() << ": no place";
            const bool shown = object->renderable()->is_visible();
            object->renderable()->set_visible(true); // a thing hidden until its close-up opens too
            int opaque = 0, covered = 0;
            for (int y = 0; y < bits->GetHeight(); ++y)
                for (int x = 0; x < bits->GetWidth(); ++x)
                    if ((bits->GetBits()[size_t(y) * bits->GetWidth() + x] >> 24) >= 128) {
                        ++opaque;
                        covered += object->inside({at.x() + x, at.y() + y}) ? 1 : 0;
                    }
            object->renderable()->set_visible(shown);
            if (opaque == 0)
                continue;
            ++measured;
            EXPECT_GE(covered * 5, opaque * 4)
                << node.name() << ": its input region covers " << covered << " of its " << opaque << " opaque pixels";
        }
    }
    EXPECT_GE(measured, 30);
}

// The hall's things take a click where the player sees them: the door on its panels as on its knob,
// the hook a few pixels beside its thin stroke and in its curve, the key in the eye of its ring (so
// that the click takes it rather than close the chest's close-up); none beside what it draws.
TEST_P(TitleLayout, TheHallsDoorHookAndKeyTakeAClickOnWhatTheyDraw)
{
    ASSERT_TRUE(start());
    struct Case {
        const char* name;
        tovak::math::Point2<int> inside, outside; // on the picture
    };
    for (const Case& c :
         {Case{"door", {85, 60}, {2, 2}}, Case{"door", {85, 250}, {2, 2}}, Case{"hook", {31, 24}, {2, 2}},
          Case{"hook", {12, 44}, {38, 62}}, Case{"key", {20, 20}, {78, 36}}}) {
        SCOPED_TRACE(c.name);
        const auto thing = kr::find_scene_object<kr::MaterialSceneObject>(*game->current_scene(), c.name);
        ASSERT_TRUE(thing && thing->renderable());
        const auto at = thing->renderable()->int_position();
        EXPECT_TRUE(thing->inside({at.x() + c.inside.x(), at.y() + c.inside.y()}))
            << "at (" << c.inside.x() << ", " << c.inside.y() << ")";
        EXPECT_FALSE(thing->inside({at.x() + c.outside.x(), at.y() + c.outside.y()}))
            << "beside it, at (" << c.outside.x() << ", " << c.outside.y() << ")";
    }
}

// The cellar's garden door shows whole in both shapes: its picture, its steps too, ends within the
// picture (clear columns at both its sides, so no step is cut off at the picture's edge) and eight
// pixels or more short of the 4:3 screen's right edge; and the door takes a click on its leaf and its
// steps, not beside its arch.
TEST_P(TitleLayout, TheCellarsGardenDoorShowsWholeWithinTheFourByThreeScreen)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(change_scene_to(*game, "cellar"));
    const auto door = kr::find_scene_object<kr::MaterialSceneObject>(*game->current_scene(), "garden_door");
    ASSERT_TRUE(door && door->renderable());
    std::shared_ptr<Sexy::Image> image = kr::renderable_image(*door->renderable());
    auto* bits = dynamic_cast<Sexy::MemoryImage*>(image.get());
    ASSERT_TRUE(bits);
    const int w = bits->GetWidth(), h = bits->GetHeight();
    EXPECT_EQ(door->dimensions(), tovak::math::Dimensions2<int>(w, h)) << "its place is its picture's size";
    int first = w, last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((bits->GetBits()[size_t(y) * w + x] >> 24) >= 128)
                first = std::min(first, x), last = std::max(last, x);
    ASSERT_LE(first, last) << "the door draws nothing";
    EXPECT_GT(first, 0) << "cut at its picture's left edge";
    EXPECT_LT(last, w - 1) << "cut at its picture's right edge";
    const auto at = door->renderable()->int_position();
    EXPECT_GE(at.x() + first, 128 + 8) << "beside the 4:3 screen's left edge";
    EXPECT_LE(at.x() + last, 1152 - 1 - 8) << "against the 4:3 screen's right edge";
    EXPECT_TRUE(door->inside({at.x() + w / 2, at.y() + h / 2})) << "on its leaf";
    EXPECT_TRUE(door->inside({at.x() + w / 2, at.y() + h - 4})) << "on its lowest step";
    for (const int x : {2, w - 3})
        EXPECT_FALSE(door->inside({at.x() + x, at.y() + 2})) << "beside its arch, at " << x;
}

// A coin of the cellar, and its coiled rope, is found wherever the player clicks on it, in the hole of
// its middle too, and not beside it.
TEST_P(TitleLayout, ACoinOrTheCoiledRopeIsFoundByAClickInItsHole)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(change_scene_to(*game, "cellar"));
    // The thing, and how far below its box's top its rim is (the coil's outer turn).
    const std::vector<std::pair<const char*, int>> things = {{"coin_1", 3}, {"coin_2", 3}, {"coin_3", 3}, {"rope", 18}};
    for (const auto& [name, rim] : things) {
        SCOPED_TRACE(name);
        const auto thing = kr::find_scene_object<kr::MaterialSceneObject>(*game->current_scene(), name);
        ASSERT_TRUE(thing && thing->renderable());
        const auto at = thing->renderable()->int_position();
        const auto size = thing->renderable()->dimensions();
        ASSERT_GT(size.width(), 8);
        const tovak::math::Point2<int> hole(at.x() + size.width() / 2, at.y() + size.height() / 2);
        EXPECT_TRUE(thing->inside(hole)) << "in its hole";
        EXPECT_TRUE(thing->inside({at.x() + size.width() / 2, at.y() + rim})) << "on its rim";
        EXPECT_FALSE(thing->inside({at.x() + 1, at.y() + 1})) << "beside it, at its box's corner";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TitleLayout, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Wide" : "FourByThree";
                         });

} // namespace

namespace {

// A dialog in both shapes: it dims the whole screen, and every object of every demo scene lies
// under the dim; the dialog's words and pictures are never covered.
class TitleDialogShapes : public TitleSceneWalk, public ::testing::WithParamInterface<bool> {
protected:
    TitleDialogShapes() : TitleSceneWalk(GetParam() ? 1280 : 1024, 768, true) {}
    void TearDown() override
    {
        game.reset();
        TitleSceneWalk::TearDown();
    }
    void SetUp() override
    {
        TitleSceneWalk::SetUp();
        app->mUpdateDuration = window->update_interval_ms();
    }
    void shape(titletest::TitleApp& shaped) override
    {
        if (GetParam())
            return;
        letterbox_four_by_three(shaped);
    }
    static int lightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }
    // Every object of the scene but its backdrop shown or hidden as the scene had it.
    void show_objects(const logic::BaseScene& scene, bool shown)
    {
        if (!shown)
            hidden.clear();
        for (size_t i = 0; i < scene.objects_count(); ++i) {
            const auto object = std::dynamic_pointer_cast<kr::RenderableSceneObject>(scene.object_at(unsigned(i)));
            if (!object || !object->renderable() || object->renderable()->dimensions().width() >= 1280)
                continue;
            if (!shown && object->renderable()->is_visible()) {
                object->renderable()->set_visible(false);
                hidden.push_back(object->renderable());
            }
        }
        if (shown)
            for (const auto& renderable : hidden)
                renderable->set_visible(true);
    }
    // Over the dialog's area, every pixel that none of its spots draws is the scene dimmed: no object
    // of the scene draws over the dim, whatever its deep level. The spots' pixels are found by drawing
    // the dialog once more over the scene with its objects hidden. `plain` and `bare` are the scene
    // without the dialog, with and without its objects.
    void expect_the_dim_over_every_object(const logic::BaseScene& scene, const std::vector<uint32_t>& plain,
                                          const std::vector<uint32_t>& bare, const std::string& what)
    {
        SCOPED_TRACE(what);
        frames(2);
        const std::vector<uint32_t> shown = picture();
        show_objects(scene, false);
        frames(2);
        const std::vector<uint32_t> bare_dialog = picture();
        show_objects(scene, true);
        frames(2);
        // The hint's charge goes on between the pictures: its indicator is left out.
        Box hint_box;
        if (auto hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*game))
            if (hint->control())
                hint_box = box_of("hint", *hint->control(), 0);
        // The dim's share of the light: the middle ratio over the bare scene.
        std::vector<float> ratios;
        for (size_t at = 0; at < bare.size(); at += 7)
            if (lightness(bare[at]) > 60)
                ratios.push_back(float(lightness(bare_dialog[at])) / float(lightness(bare[at])));
        ASSERT_FALSE(ratios.empty());
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        const float dim = ratios[ratios.size() / 2];
        EXPECT_LT(dim, 0.75f) << "the dialog dims the scene";
        // A spot's pixels: where the dialog over the bare scene is not the scene dimmed; and the pixel
        // next to them on each side (where its edges blend with what lies under them).
        std::vector<char> spot(size_t(width) * height, 0);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const size_t at = size_t(py) * width + px;
                if (std::abs(float(lightness(bare_dialog[at])) - dim * float(lightness(bare[at]))) <= 24)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (px + dx >= 0 && px + dx < width && py + dy >= 0 && py + dy < height)
                            spot[size_t(py + dy) * width + px + dx] = 1;
            }
        int undimmed = 0, first_x = -1, first_y = -1, last_x = -1, last_y = -1, spot_pixels = 0;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const size_t at = size_t(py) * width + px;
                if (hint_box.overlaps({"", px, py, px + 1, py + 1}))
                    continue;
                if (spot[at]) {
                    ++spot_pixels;
                    continue; // a spot of the dialog draws here
                }
                const int before = lightness(plain[at]), now = lightness(shown[at]);
                if (before > 60 && now * 4 > before * 3) {
                    if (undimmed++ == 0)
                        first_x = px, first_y = py, last_x = px;
                    first_x = std::min(first_x, px), last_x = std::max(last_x, px), last_y = py;
                }
            }
        EXPECT_EQ(undimmed, 0) << "pixels over the dim, within (" << first_x << ", " << first_y << ") to (" << last_x
                               << ", " << last_y << ")";
        EXPECT_LT(spot_pixels, width * height / 2) << "the dim itself is no spot";
    }
    // The scene without a dialog, with and without its objects.
    void take_the_scene(const logic::BaseScene& scene, std::vector<uint32_t>& plain, std::vector<uint32_t>& bare)
    {
        frames(90); // the task scroll open
        plain = picture();
        show_objects(scene, false);
        frames(2);
        bare = picture();
        show_objects(scene, true);
        frames(2);
    }
    void run(kr::KestrelRoadScene& scene, const std::string& name, bool common)
    {
        auto record = std::make_shared<tovak::popcap_game::NamedProperties>(tovak::BasicStrDup("show_dialog"));
        record->set_text(tovak::BasicStrDup("name"), name);
        if (common)
            record->set_text(tovak::BasicStrDup("common"), "true");
        scene.execute_action_options(kr::ActionList{record}, nullptr);
    }

    std::vector<std::shared_ptr<kr::SceneObjectRenderableInterface>> hidden;
};

TEST_P(TitleDialogShapes, TheDialogDrawsAboveEveryObjectOfEveryScene)
{
    ASSERT_TRUE(start());
    auto* hall = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(hall);
    std::vector<uint32_t> plain, bare;
    take_the_scene(*hall, plain, bare);

    // The housekeeper's three pages, opened by a click on her.
    const int x = 277 - (GetParam() ? 0 : 128), y = 445; // the housekeeper, on the window
    app->mWidgetManager->MouseMove(x, y);
    frame();
    app->mWidgetManager->MouseDown(x, y, 1);
    app->mWidgetManager->MouseUp(x, y, 1);
    frame();
    ASSERT_TRUE(hall->dialogs().current_dialog());
    frames(60); // its spots shown
    const std::shared_ptr<tovak::popcap_game::gui::DialogControl>& dialog = hall->dialogs().current_dialog();
    const tovak::math::Point2<int> at = dialog->absolute_position();
    const tovak::math::Dimensions2<int> size = dialog->dimensions();
    EXPECT_LE(at.x(), 0) << "the dialog and its dim from the screen's left edge";
    EXPECT_GE(at.x() + size.width(), width) << "the dialog and its dim to the screen's right edge";
    // Her picture (198, 150; 240 by 300) and her words (478, 200; 560 by 260) on the dialog, both on
    // the screen.
    EXPECT_GE(at.x() + 198, 0) << "her picture's left edge";
    EXPECT_LE(at.x() + 1038, width) << "her words' right edge";
    expect_the_dim_over_every_object(*hall, plain, bare, "the housekeeper's first page");
    for (const char* page : {"the housekeeper's bell", "the housekeeper's question"}) {
        ASSERT_TRUE(hall->dialogs().current_dialog());
        hall->dialogs().current_dialog()->next_page();
        frames(90);
        expect_the_dim_over_every_object(*hall, plain, bare, page);
    }

    // The hint's dialog of the common scene over every scene.
    hall->dialogs().clear();
    frames(4);
    for (const titletest::DemoScene& scene_of : titletest::demo_scenes()) {
        SCOPED_TRACE(scene_of.name);
        ASSERT_TRUE(go_to(scene_of));
        auto* scene = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
        ASSERT_TRUE(scene);
        scene->dialogs().clear();
        take_the_scene(*scene, plain, bare);
        run(*scene, "text_hint_dialog", true);
        frames(60);
        ASSERT_TRUE(scene->dialogs().current_dialog());
        expect_the_dim_over_every_object(*scene, plain, bare, "the hint's dialog");
        scene->dialogs().clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TitleDialogShapes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Wide" : "FourByThree";
                         });

} // namespace
