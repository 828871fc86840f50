// One in-game frame at 1920 x 1080: the demo's hall, built by the engine from its level data and
// pictures, in the in-game screen's render layers with the demo's interface panel (strip, corner
// pictures, menu button) on control layer 1; a frame is the screen system's update and the
// screen's whole control tree drawn into the cleared screen and presented. The peer draws the
// same render layers alone into the cleared screen. Before timing, both pictures must agree on
// every pixel the panel leaves alone (the pixels the panel draws on a transparent picture are
// left out of the comparison). Then the button's text spot drawn scaled (1.5, from its cached
// image) beside the same spot unscaled. Frames (or spot draws) are the items.
#include <benchmark/benchmark.h>

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/gui/engine/InterfaceControl.h"
#include "game/gui/engine/KestrelRoadGameScreen.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"

#include "animation/render/AnimationLoader.h"
#include "app/ResourceSetup.h"
#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/ImageLib.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/TestSupport.h"
#include "support/engine/objects/DemoHallFolder.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tests/game/logic/DemoPackages.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
namespace popcap = tovak::popcap;

constexpr int W = 1920, H = 1080;
const std::string demo = std::string(VELMORA_SOURCE_DIR) + "/demo";
// The packages' copy in the build tree, which holds the pictures rendered from the drawings.

class FrameApp : public gui::App {
public:
    FrameApp()
    {
        mWindowDriverName = "headless";
        mWidth = W;
        mHeight = H;
    }
};

class FrameSystem : public gui::GameScreenSystem {
public:
    using GameScreenSystem::GameScreenSystem;
    std::shared_ptr<logic::BaseGameSession> make_game_session() override
    {
        return std::make_shared<KestrelRoadGameSession>(profiles);
    }
    std::shared_ptr<gui::BaseGameScreen> make_game_screen() override
    {
        return std::make_shared<KestrelRoadGameScreen>(*this);
    }
    std::string profiles;
};

struct Bench {
    Bench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        if (!renderer->init(nullptr, true, W, H) || !demo_packages.mounted())
            return;
        // The hall's objects, built from the level data into the harness scene; what they add to
        // the screen is recorded there and handed to the in-game screen below.
        objectstest::load_demo_hall_folder(*hall.scene->resources);
        SceneObjects objects;
        build_scene_objects("hall", *hall.scene->resources, objects);
        for (const auto& o : objects)
            hall.scene->add_object(o);
        hall.scene->update(0);
        if (hall.screen->added.empty())
            return;

        hall.selecter->add(popcap::lang_property_manager_id, "xml_en/properties_en.xml");
        hall.selecter->set_read_only_all(); // the demo's files are read, never written back
        Sexy::SetFileReader(popcap::read_package_file);
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        popcap::set_group_resource_manager(&manager);
        popcap::Skin::set_lang_text_file("xml_en/en.xml");
        popcap::Skin::create(nullptr);

        app.Sexy::SexyAppBase::Init();
        system = std::make_unique<FrameSystem>(app);
        system->profiles = hall.dir.file("frame_profiles");
        system->init();
        logic::BaseGameSession& session = *system->game_session();
        auto resources = std::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        session.set_resources(resources);
        logic::set_current_game_session(&session);
        game = std::make_shared<Ferrowick3Game>();
        session.attach_game(game, true);
        for (int i = 0; i < 3; ++i)
            system->update();
        screen = dynamic_cast<KestrelRoadGameScreen*>(system->game_screen().get());
        if (!screen || !screen->interface_control())
            return;
        for (const objectstest::RecordingScreen::Added& a : hall.screen->added)
            session.actions_dispatcher().dispatch(RenderableAction(a.renderable, a.layer, a.order));
        ok = true;
    }
    ~Bench()
    {
        if (system && system->game_session())
            system->game_session()->detach_game();
        system.reset();
        logic::set_current_game_session(nullptr);
        popcap::Skin::destroy();
        popcap::Skin::set_lang_text_file("");
        popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        Sexy::SetFileReader({});
        // The renderer, the first member, goes last: every picture above may still be its own.
    }

    // The screen cleared as the program starts each frame: ClearRect, the device's clear of the
    // back buffer (not a rectangle through the rasterizer).
    void clear(Sexy::Graphics3D& g) const
    {
        g.SetColor(Sexy::Color::Black);
        g.ClearRect(0, 0, W, H);
    }
    // Pictures of render targets, whose ClearRect does nothing, get the same black filled.
    void fill(Sexy::Graphics3D& g) const
    {
        g.SetColor(Sexy::Color::Black);
        g.FillRect(0, 0, W, H);
    }
    // One frame of the program: the update, then the screen's controls drawn and presented.
    void frame()
    {
        system->update();
        Sexy::D3dScreenImage* image = renderer->screen_image();
        Sexy::Graphics3D g(image);
        image->begin_draw(&g);
        clear(g);
        screen->control().draw_to(g, 0, 0);
        image->end_draw();
        renderer->present();
    }
    // The peer: the hall's render layers alone.
    void layers_frame()
    {
        Sexy::D3dScreenImage* image = renderer->screen_image();
        Sexy::Graphics3D g(image);
        image->begin_draw(&g);
        clear(g);
        for (int i = 0; i < 3; ++i)
            screen->render_layer(i)->draw_to(g, 0, 0);
        image->end_draw();
        renderer->present();
    }
    // What a draw into a picture of the screen's kind leaves there, from transparent black.
    template <class Draw>
    std::vector<uint32_t> picture_of(Draw draw, bool cleared)
    {
        auto target = std::make_shared<Sexy::RTImage>(renderer.get());
        target->set_size(W, H);
        target->clear();
        {
            Sexy::Graphics3D g(target.get());
            target->begin_draw(&g);
            if (cleared)
                fill(g);
            draw(g);
            target->end_draw();
        }
        const uint32_t* bits = target->get_bits();
        return bits ? std::vector<uint32_t>(bits, bits + W * H) : std::vector<uint32_t>();
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;
    logictest::DemoPackages demo_packages{"en"};
    objectstest::Harness hall{testsupport::read_file(demo + "/packages/xml/xml/levels/hall.xml"), "hall",
                              testsupport::read_file(demo + "/packages/xml/xml/properties.xml")};
    tovak::resources::GroupResourceManager manager;
    FrameApp app;
    std::unique_ptr<FrameSystem> system;
    std::shared_ptr<Ferrowick3Game> game;
    KestrelRoadGameScreen* screen = nullptr;
    bool ok = false;
};

// The frame's picture equals the layers' wherever the panel draws nothing; the hall drew something.
bool same_hall(benchmark::State& state, Bench& b)
{
    const std::vector<uint32_t> whole =
        b.picture_of([&](Sexy::Graphics3D& g) { b.screen->control().draw_to(g, 0, 0); }, true);
    const std::vector<uint32_t> layers = b.picture_of(
        [&](Sexy::Graphics3D& g) {
            for (int i = 0; i < 3; ++i)
                b.screen->render_layer(i)->draw_to(g, 0, 0);
        },
        true);
    const std::vector<uint32_t> panel =
        b.picture_of([&](Sexy::Graphics3D& g) { b.screen->interface_control()->draw_to(g, 0, 0); }, false);
    if (whole.empty() || whole.size() != layers.size() || panel.size() != whole.size()) {
        state.SkipWithError("no picture of the frame");
        return false;
    }
    size_t compared = 0, hall_pixels = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (panel[i] != 0)
            continue;
        ++compared;
        hall_pixels += (layers[i] & 0xFFFFFFu) != 0;
        if (whole[i] != layers[i]) {
            state.SkipWithError("the frame's hall differs from the render layers' picture");
            return false;
        }
    }
    if (hall_pixels == 0 || compared == whole.size()) {
        state.SkipWithError("the hall or the panel drew nothing");
        return false;
    }
    state.counters["compared_pixels"] = double(compared);
    state.counters["hall_pixels"] = double(hall_pixels);
    return true;
}

void BM_InGameFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device or no demo packages");
        return;
    }
    if (!same_hall(state, b))
        return;
    for (auto _ : state)
        b.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HallLayersFrame(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device or no demo packages");
        return;
    }
    for (auto _ : state)
        b.layers_frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HallLayersFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The menu button's text spot, state 1 at the scale, drawn into the screen.
void text_spot(benchmark::State& state, float scale)
{
    Bench b;
    auto* panel = b.ok ? dynamic_cast<InterfaceControl*>(b.screen->interface_control().get()) : nullptr;
    auto* button = panel ? dynamic_cast<gui::ButtonWithSpots*>(panel->menu_button().get()) : nullptr;
    gui::TextButtonSpot* spot = nullptr;
    if (button)
        for (const auto& entry : button->spots())
            if ((spot = dynamic_cast<gui::TextButtonSpot*>(entry.spot.get())))
                break;
    if (!spot) {
        state.SkipWithError("no text spot");
        return;
    }
    const auto active = gui::ButtonWithSpots::State(1);
    spot->set_scale(scale, active);
    Sexy::D3dScreenImage* image = b.renderer->screen_image();
    Sexy::Graphics3D g(image);
    image->begin_draw(&g);
    spot->draw(g, active); // makes the cache of a scaled state
    for (auto _ : state)
        spot->draw(g, active);
    image->end_draw();
    state.counters["cached"] = spot->cached_image(active) ? 1 : 0;
    state.SetItemsProcessed(state.iterations());
}

void BM_TextSpotScaled(benchmark::State& state) { text_spot(state, 1.5f); }
BENCHMARK(BM_TextSpotScaled)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TextSpotUnscaled(benchmark::State& state) { text_spot(state, 1.0f); }
BENCHMARK(BM_TextSpotUnscaled)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
