// The title's main menu at 1920 x 1080 on the demo's built packages, with a player who has chosen a
// difficulty (so no popup is open):
// - BM_MainMenuFrame: one frame of the menu: the screen system's update, then the menu's whole
//   control tree (background, foreground, the five 3-D buttons, the player's button) drawn into the
//   cleared screen and presented.
// - BM_PlainMenuFrame, the peer: a plain toolkit control drawing the same pictures (those of the
//   screen's shape, as the menu takes them) and the same button animations at the same places into
//   the cleared screen and presenting it. Its counter differing_share is the share of the screen
//   where the two pictures differ: what the menu draws and the peer does not (its texts, the
//   custom button).
// - BM_StartFromTheMenu: from the click on "start" to the first in-game frame of the hall drawn
//   (the in-game screen, the loading effect, the game made, attached and entered, its resources
//   loaded), the game let go again outside the timing.
// - BM_EngineStartOfTheHall, the peer: the engine's own start of the same game (init, select the
//   hall, attach, switch to it, its resources loaded) and the first in-game frame drawn.
// Frames (or starts) are the items.
#include <benchmark/benchmark.h>

#include "titles/velmora/TitleHarness.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"
#include "titles/velmora/VLScreenSystem.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/engine/GameStarter.h"
#include "game/gui/engine/LastScreenImageFader.h"
#include "game/gui/menus/MenuRenderable.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"

#include "animation/render/AnimationRender.h"
#include "app/ResourceSetup.h"
#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Image.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace titletest;

using namespace tovak::popcap_game;
namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace popcap = tovak::popcap;

constexpr int W = 1920, H = 1080;
const std::string menu_path = "root/gui/main_menu";

// The peer: the menu's pictures (background and foreground spots, of the screen's shape) and its
// buttons' normal animations at the places the menu's data gives, moved by the menu panel's offset,
// drawn by one plain control.
class PlainMenu : public popcap::Control {
public:
    PlainMenu(const std::shared_ptr<GameResources>& resources, tovak::math::Point2<int> panel)
    {
        for (const char* node : {"/background", "/foreground"}) {
            auto spots = std::make_shared<kr::MenuRenderable>(
                kr::wide_screen_key(menu_path + node, popcap::common_property_manager_id), resources);
            spots->attach();
            pictures_.push_back(spots);
        }
        for (const char* name : {"/start", "/options", "/credits", "/trophy_room", "/exit"}) {
            popcap::PopCapPropertyHolder holder(menu_path + name, popcap::common_property_manager_id);
            auto player = std::make_shared<popcap::a3d::AnimationRender>();
            player->set_animation(resources->animation(holder.value("animation_normal", "")));
            const tovak::math::Point2<int> at = holder.position_value("position", tovak::math::Point2<int>(0, 0));
            player->set_position(static_cast<float>(at.x() + panel.x()), static_cast<float>(at.y() + panel.y()));
            buttons_.push_back(player);
        }
    }
    void update(float seconds) override
    {
        for (const auto& picture : pictures_)
            picture->update(seconds);
        for (const auto& player : buttons_)
            player->update(seconds);
    }
    void draw(Sexy::Graphics& g) override
    {
        pictures_[0]->draw(g);
        for (const auto& player : buttons_)
            player->draw(g);
        pictures_[1]->draw(g);
    }
    bool complete() const
    {
        for (const auto& picture : pictures_)
            if (!picture->shows_anything())
                return false;
        for (const auto& player : buttons_)
            if (!player->animation())
                return false;
        return true;
    }

private:
    std::vector<std::shared_ptr<kr::MenuRenderable>> pictures_;
    std::vector<std::shared_ptr<popcap::a3d::AnimationRender>> buttons_;
};

struct Bench {
    Bench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        if (!renderer->init(nullptr, true, W, H) || !demo.mounted())
            return;
        // Loading threads as the program has them.
        selecter = set_up_demo(manager, popcap::loading_thread_count(std::thread::hardware_concurrency()));
        window = std::make_unique<TitleWindow>(app, manager);
        popcap::GuiHost::install(window.get());
        system = std::make_unique<TitleSystem>(app, profiles.file("profiles"));
        system->init();
        logic::set_current_game_session(system->game_session().get());
        resources = give_demo_resources(*system->game_session());
        // A player who has played before: the menu opens no popup.
        std::shared_ptr<logic::User> user = session().users().create_user(u"Ada");
        session().set_user(user);
        if (auto holder =
                std::dynamic_pointer_cast<kr::DifficultHolderProfileObject>(user->profile_object("difficult_holder")))
            holder->set_rules(std::make_shared<kr::KRGameDifficultRules>(1));

        menu = std::make_shared<vl::VLMainMenu>(*system);
        system->push(menu);
        for (int i = 0; i < 100 && !menu->menu_shown(); ++i)
            frame();
        ok = menu->menu_shown() && system->top() == menu && menu->start_button().control;
        at_rest();
    }
    ~Bench()
    {
        menu.reset();
        if (system) {
            system->game_session()->detach_game();
            system->reset();
        }
        logic::set_current_game_session(nullptr);
        system.reset();
        popcap::GuiHost::install(nullptr);
        window.reset();
        resources.reset();
        tear_down_demo(manager);
    }
    kr::Ferrowick3GameSession& session() { return static_cast<kr::Ferrowick3GameSession&>(*system->game_session()); }

    // The top screen's controls drawn into the cleared screen and presented. The screen is
    // cleared as the program starts each frame: ClearRect, the device's clear of the back buffer
    // (not a rectangle through the rasterizer).
    void draw(popcap::Control& root)
    {
        Sexy::D3dScreenImage* image = renderer->screen_image();
        Sexy::Graphics3D g(image);
        image->begin_draw(&g);
        g.SetColor(Sexy::Color::Black);
        g.ClearRect(0, 0, W, H);
        root.draw_to(g, 0, 0);
        image->end_draw();
        renderer->present();
    }
    // The menu as a player meets it: the quarter second's fade of the last screen change over, as
    // it is long before a player's click. (The frames here take far less than that of real time.)
    void at_rest()
    {
        if (auto* fader = dynamic_cast<kr::LastScreenImageFaderControl*>(system->fader().get()))
            if (fader->is_fading())
                fader->update(fader->remaining());
    }
    void frame()
    {
        system->update();
        app.mWidgetManager->UpdateFrame();
    }
    void menu_frame()
    {
        frame();
        draw(menu->control());
    }
    auto* game() const { return dynamic_cast<kr::Ferrowick3Game*>(system->game_session()->game().get()); }
    vl::VLGameScreen* game_screen() const { return dynamic_cast<vl::VLGameScreen*>(system->game_screen().get()); }
    bool in_the_hall() const
    {
        return game() && game()->current_scene() && game()->current_scene()->name() == "hall" && game_screen() &&
               !game_screen()->is_loading() && system->top().get() == game_screen();
    }
    // Frames until the hall is on top, then its first frame drawn; false when it never comes.
    bool first_hall_frame()
    {
        // The loading screen's worker loads in real time beside the frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!in_the_hall() && std::chrono::steady_clock::now() < deadline)
            frame();
        if (!in_the_hall())
            return false;
        draw(game_screen()->control());
        return true;
    }
    // Back at the menu without the game (outside the timing). The game saved on leaving is
    // deleted, so that the next click starts a new game again rather than loading that one.
    bool back_at_the_menu()
    {
        system->game_session()->detach_game();
        if (session().saved_game_exists(menu->scenario(), session().user()))
            session().delete_saved_game(menu->scenario(), session().user());
        for (int i = 0; i < 100 && !(system->top() == menu && menu->start_button().control); ++i)
            frame();
        at_rest();
        return system->top() == menu && menu->start_button().control;
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;
    logictest::DemoPackages demo{"en"};
    testsupport::TempDir profiles;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    tovak::resources::GroupResourceManager manager;
    TitleApp app{W, H};
    std::unique_ptr<TitleWindow> window;
    std::unique_ptr<TitleSystem> system;
    std::shared_ptr<GameResources> resources;
    std::shared_ptr<vl::VLMainMenu> menu;
    bool ok = false;
};

// A control tree drawn into a cleared picture of the screen's size; empty when it cannot be read.
std::vector<uint32_t> picture_of(Bench& b, popcap::Control& root)
{
    auto target = std::make_shared<Sexy::RTImage>(b.renderer.get());
    target->set_size(W, H);
    target->clear();
    {
        Sexy::Graphics3D g(target.get());
        target->begin_draw(&g);
        root.draw_to(g, 0, 0);
        target->end_draw();
    }
    const uint32_t* bits = target->get_bits();
    if (!bits)
        return {};
    return std::vector<uint32_t>(bits, bits + size_t(W) * H);
}

// The share of the screen's pixels a draw leaves other than black.
double drawn_share(Bench& b, popcap::Control& root)
{
    size_t drawn = 0;
    for (uint32_t px : picture_of(b, root))
        drawn += (px & 0xFFFFFFu) != 0;
    return double(drawn) / (double(W) * H);
}

// The share of the screen's pixels where two draws differ (1 when either cannot be read).
double differing_share(Bench& b, popcap::Control& one, popcap::Control& other)
{
    const std::vector<uint32_t> a = picture_of(b, one), c = picture_of(b, other);
    if (a.empty() || a.size() != c.size())
        return 1;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ += (a[i] & 0xFFFFFFu) != (c[i] & 0xFFFFFFu);
    return double(differ) / double(a.size());
}

// Where the menu's button panel lies: the start button's place on the screen less the place its
// data gives.
tovak::math::Point2<int> panel_offset(Bench& b)
{
    popcap::PopCapPropertyHolder holder(menu_path + "/start", popcap::common_property_manager_id);
    const tovak::math::Point2<int> at = holder.position_value("position", tovak::math::Point2<int>(0, 0));
    const tovak::math::Point2<int> shown = b.menu->start_button().control->absolute_position();
    return tovak::math::Point2<int>(shown.x() - at.x(), shown.y() - at.y());
}

void BM_MainMenuFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device, no demo packages or no menu");
        return;
    }
    state.counters["drawn_share"] = drawn_share(b, b.menu->control());
    if (state.counters["drawn_share"] < 0.3) {
        state.SkipWithError("the menu drew too little");
        return;
    }
    for (auto _ : state)
        b.menu_frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainMenuFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device, no demo packages or no menu");
        return;
    }
    PlainMenu plain(b.resources, panel_offset(b));
    plain.set_dimensions(tovak::math::Dimensions2<int>(W, H));
    if (!plain.complete()) {
        state.SkipWithError("the peer lacks a picture or an animation");
        return;
    }
    state.counters["drawn_share"] = drawn_share(b, plain);
    state.counters["differing_share"] = differing_share(b, b.menu->control(), plain);
    for (auto _ : state) {
        plain.update(0.125f);
        b.draw(plain);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hall's first frame drawn, then (outside the timing) back at the menu; false with the reason
// given to the benchmark when either does not come.
bool first_hall_frame_then_back(benchmark::State& state, Bench& b)
{
    if (!b.first_hall_frame()) {
        state.SkipWithError("the hall never came");
        return false;
    }
    state.PauseTiming();
    const bool back = b.back_at_the_menu();
    state.ResumeTiming();
    if (!back)
        state.SkipWithError("the menu did not come back");
    return back;
}

void BM_StartFromTheMenu(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device, no demo packages or no menu");
        return;
    }
    for (auto _ : state) {
        auto* start = dynamic_cast<popcap::BasicButton*>(b.menu->start_button().control.get());
        if (!start) {
            state.SkipWithError("no start button");
            return;
        }
        start->on_click();
        if (!first_hall_frame_then_back(state, b))
            return;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartFromTheMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_EngineStartOfTheHall(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device, no demo packages or no menu");
        return;
    }
    for (auto _ : state) {
        b.system->show_pending_game_screen();
        auto game = std::make_shared<kr::Ferrowick3Game>();
        if (!game->init("main") || !game->select_start_scene("hall")) {
            state.SkipWithError("the demo's scenario does not load");
            return;
        }
        popcap::GuiHost& host = popcap::GuiHost::get();
        host.queue_resource_group("game");
        host.queue_resource_group("common_resources");
        int64_t estimate_ms = 0;
        int jobs = 0;
        host.start_loading(estimate_ms, jobs);
        host.push_group("game");
        b.system->game_session()->attach_game(game, false);
        host.pop_group();
        game->switch_to_next_scene();
        kr::wait_until_loading_idle();
        if (!first_hall_frame_then_back(state, b))
            return;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineStartOfTheHall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

namespace {

// The part of the menu's start that the engine's start has not: the loading effect over a snapshot
// of the screen.
void BM_LoadingEffectOfTheStart(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device, no demo packages or no menu");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(b.menu->make_loading_effect());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadingEffectOfTheStart)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
