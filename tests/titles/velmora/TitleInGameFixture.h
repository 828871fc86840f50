#pragma once
// The title's screen system on the demo's built packages, headless through the renderer: a window
// of the given size (the program's own, 1280 by 768, unless a fixture gives another and its shape),
// the title's screens made and the demo's resources given to its session; a
// frame updates the screens and the controls (and draws them, for the fixtures whose render layers
// advance as they are drawn), `picture` reads the window as the widget manager drew it, and
// `start_at_the_hall` starts a new game as the main menu does. The title-level fixtures derive from
// it and add their own set-up around its `SetUp` and `TearDown`.
#include "titles/velmora/DemoGameStart.h"
#include "titles/velmora/TitleHarness.h"
#include "titles/velmora/TitleSceneChange.h"
#include "titles/velmora/VLGameScreen.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "resources/NamedProperties.h"

#include "app/ScreenCapture.h"
#include "game/logic/GameSession.h"
#include "media/RTImage.h"
#include "sexy/Rand.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace titletest {

class TitleInGame : public rendertest::RendererTest {
protected:
    using PropertyManagerSelecter = tovak::popcap::PropertyManagerSelecter;

    explicit TitleInGame(int window_width = 1280, int window_height = 768, bool draw_each_frame = false)
        : width(window_width), height(window_height), drawn_frames(draw_each_frame)
    {}
    void SetUp() override
    {
        RendererTest::SetUp();
        open(width, height);
        ASSERT_TRUE(demo.mounted());
        selecter = set_up_demo(manager, 0);
        app = std::make_unique<TitleApp>(width, height);
        Sexy::SRand(1); // the application seeds its draws afresh: the pictures want the same ones
        shape(*app);
        window = std::make_unique<TitleWindow>(*app, manager);
        tovak::popcap::GuiHost::install(window.get());
        system = std::make_unique<TitleSystem>(*app, profiles.path());
        system->init();
        tovak::popcap_game::logic::set_current_game_session(system->game_session().get());
        give_demo_resources(*system->game_session());
    }
    void TearDown() override
    {
        if (system) {
            system->game_session()->detach_game();
            system->reset();
        }
        tovak::popcap_game::logic::set_current_game_session(nullptr);
        system.reset();
        tovak::popcap::GuiHost::install(nullptr);
        window.reset();
        app.reset();
        tear_down_demo(manager);
        RendererTest::TearDown();
    }

    // One frame: the screens, then the controls (the fader, the slides), then the drawing if asked.
    void frame()
    {
        wait_for_scene_preparations(*system->game_session());
        system->update();
        app->mWidgetManager->UpdateFrame();
        if (drawn_frames)
            tovak::popcap::snapshot_screen();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // A frame drawn once, whether or not the fixture draws each frame.
    void drawn_frame()
    {
        frame();
        if (!drawn_frames)
            tovak::popcap::snapshot_screen();
    }
    // The game sent to the scene of that name as a "change_scene" action sends it, once a change
    // under way is over; drawn frames until it is there (at most 80) and 16 more. Whether it got there.
    bool change_scene_to(tovak::popcap_game::kr_engine::KestrelRoadGame& game, const std::string& name)
    {
        for (int i = 0; i < 80 && game.scene_change_active(); ++i)
            drawn_frame();
        request_scene_change(*system->game_session(), name);
        auto there = [&] { return game.current_scene() && game.current_scene()->name() == name; };
        for (int i = 0; i < 80 && !there(); ++i)
            drawn_frame();
        for (int i = 0; i < 16; ++i)
            drawn_frame();
        return there();
    }
    // The window as the widget manager draws it.
    std::vector<uint32_t> picture()
    {
        std::shared_ptr<Sexy::RTImage> shot = tovak::popcap::snapshot_screen();
        std::vector<uint32_t> pixels(size_t(width) * height);
        if (!shot)
            return pixels;
        const uint32_t* bits = shot->get_bits();
        for (int y = 0; y < height; ++y)
            std::copy(bits + size_t(y) * shot->mWidth, bits + size_t(y) * shot->mWidth + width,
                      pixels.begin() + size_t(y) * width);
        for (uint32_t& pixel : pixels)
            pixel |= 0xFF000000u; // over the window's black
        return pixels;
    }

    // The window's shape, before the screen system is made.
    virtual void shape(TitleApp&) {}
    // The 4:3 screen as the program shows it: the middle of the 1280 pixel wide layout, x 128 to 1152.
    static void letterbox_four_by_three(TitleApp& shaped)
    {
        shaped.mWideWidth = shaped.mWindowWidth = 1280;
        shaped.mWideHeight = shaped.mWindowHeight = 768;
        shaped.mLetterboxX = 128;
    }
    // Starts the demo game at the hall as the main menu does and lets it load; the in-game screen.
    // The level set is the tests' own unless another is given ("main" is the one the menu's start plays).
    tovak::popcap_game::velmora::VLGameScreen*
    start_at_the_hall(std::shared_ptr<tovak::popcap_game::logic::BaseGame>& started,
                      const std::string& level_set = "kr_engine")
    {
        started = tovak::popcap_game::velmora::start_demo_game(*system, level_set);
        if (!started)
            return nullptr;
        frame();
        auto* screen = dynamic_cast<tovak::popcap_game::velmora::VLGameScreen*>(system->game_screen().get());
        for (int i = 0; i < 40; ++i)
            frame();
        return screen;
    }

    const int width, height;
    const bool drawn_frames;
    logictest::DemoPackages demo{"en"};
    testsupport::TempDir profiles;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    tovak::resources::GroupResourceManager manager;
    std::unique_ptr<TitleApp> app;
    std::unique_ptr<TitleWindow> window;
    std::unique_ptr<TitleSystem> system;
};

// A started game played through the window as a player plays it, each frame drawn: its current
// scene, a point of an object the scene's hit test finds, clicks there, its inventory.
class TitleInGamePlay : public TitleInGame {
protected:
    using Point = tovak::math::Point2<int>;
    using TitleInGame::TitleInGame;

    static constexpr int bar_top = 704; // the interface's bar along the window's bottom

    void SetUp() override
    {
        TitleInGame::SetUp();
        if (HasFatalFailure())
            return;
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
        app->engine_session = system->game_session().get();  // as the program's application does
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            drawn_frame();
    }
    // The game's change of scene over (at most 80 frames); whether it shows the scene of that name.
    bool settled_in(const std::string& name)
    {
        for (int i = 0; i < 80 && game && game->scene_change_active(); ++i)
            drawn_frame();
        return game && scene() && scene()->name() == name;
    }
    std::shared_ptr<tovak::popcap_game::kr_engine::KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<tovak::popcap_game::kr_engine::KestrelRoadScene>(game->current_scene());
    }
    std::shared_ptr<tovak::popcap_game::kr_engine::InventoryGameObject> inventory() const
    {
        return tovak::popcap_game::kr_engine::find_game_object<tovak::popcap_game::kr_engine::InventoryGameObject>(
            *game);
    }
    // A window point above the bar on which the scene's hit test finds the object: the middle of
    // those points when it is one of them, else the first.
    virtual std::optional<Point> point_of(const std::string& name) const
    {
        namespace kr = tovak::popcap_game::kr_engine;
        const auto object = kr::find_scene_object<kr::MaterialSceneObject>(*scene(), name);
        if (!object || !object->renderable())
            return std::nullopt;
        const auto at = object->renderable()->int_position();
        const auto size = object->renderable()->dimensions();
        auto hits = [&](const Point& p) {
            return p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < bar_top &&
                   kr::KestrelRoadSceneInputHandler::hit_test(*scene(), p, nullptr, false) == object;
        };
        std::optional<Point> first;
        int64_t sum_x = 0, sum_y = 0, count = 0;
        auto search = [&](const Point& from, int w, int h) {
            for (int y = 0; y < h; y += 2)
                for (int x = 0; x < w; x += 2)
                    if (const Point p{from.x() + x, from.y() + y}; hits(p)) {
                        first = first ? first : p;
                        sum_x += p.x(), sum_y += p.y(), ++count;
                    }
        };
        search(at, size.width(), size.height());
        // An item in an open container shows in its close-up, within the container's frame.
        for (size_t i = 0; i < scene()->objects_count() && !count; ++i)
            if (auto frame = std::dynamic_pointer_cast<kr::ContainerFrameSceneObject>(scene()->object_at(unsigned(i)));
                frame && frame->is_visible())
                search(frame->frame_position(), frame->frame_dimensions().width(), frame->frame_dimensions().height());
        if (!count)
            return std::nullopt;
        const Point middle{int(sum_x / count), int(sum_y / count)};
        return hits(middle) ? middle : first;
    }
    // The inventory's 3-D holder, and the middle of its panel slot `index` on the window.
    tovak::popcap_game::kr_engine::A3DInventoryHolder* holder() const
    {
        return dynamic_cast<tovak::popcap_game::kr_engine::A3DInventoryHolder*>(
            inventory()->inventory_control().lock().get());
    }
    Point slot_point(int index) const
    {
        const auto& panel = *holder()->panel();
        const Point origin = panel.absolute_position();
        const Point at = panel.panel_slot_position(index);
        const auto size = panel.panel_slot_dimensions(index);
        return {origin.x() + at.x() + size.width() / 2, origin.y() + at.y() + size.height() / 2};
    }
    // A move there, a frame, a press and release, a frame.
    void click(const Point& p)
    {
        click_window(*app, p.x(), p.y(), [&] { drawn_frame(); });
    }
    bool click_on(const std::string& name)
    {
        const auto p = point_of(name);
        if (!p)
            return ADD_FAILURE() << name << " is not hit", false;
        click(*p);
        return true;
    }
    // Drawn frames while an item flies into the inventory (at most 40).
    void wait_landed()
    {
        for (int i = 0; i < 40 && inventory()->is_busy(); ++i)
            drawn_frame();
    }

    std::shared_ptr<tovak::popcap_game::kr_engine::Ferrowick3Game> game;
};

} // namespace titletest
