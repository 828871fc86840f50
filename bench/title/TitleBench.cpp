// The title's task scroll on the demo's built packages (its animations and the font "main"):
// - BM_ScrollThousandFrames: a thousand frames of the scroll (its update, then its draw into the
//   cleared screen), a new task every hundred frames, so that it opens ten times and draws ten
//   512 x 64 text textures (the counter "texts" says how many it drew in a run).
// - BM_PlainPlayerThousandFrames, the peer: a plain animation player playing the same animations in
//   the same rhythm (rolled up, opening, open, rolling up) and drawing them the same way.
// - BM_HallFrameWithTheOpenScroll: one frame of the hall at 1920 x 1080 with the interface panel,
//   the mirror and menu buttons and the open scroll: the screen system's update and the screen's
//   whole control tree drawn into the cleared screen and presented.
// Thousand-frame runs (or frames) are the items.
#include <benchmark/benchmark.h>

#include "titles/velmora/DemoGameStart.h"
#include "titles/velmora/TitleHarness.h"
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include "animation/render/AnimationRender.h"
#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/Graphics3D.h"
#include "sexy/Font.h"
#include "sexy/Image.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace titletest;
using namespace tovak::popcap_game;
namespace vl = tovak::popcap_game::velmora;
namespace popcap = tovak::popcap;

constexpr int W = 1920, H = 1080;
constexpr float step = 0.05f; // a frame: a hundred frames are one opening, open, closing and rest
constexpr int frames_per_run = 1000;

class BenchGame : public logic::BaseGame {
public:
    const char* class_name() const override { return "class titlebench::BenchGame"; }
};

struct Bench {
    Bench()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        if (!renderer->init(nullptr, true, W, H) || !demo.mounted())
            return;
        selecter = set_up_demo(manager, 0);
        window = std::make_unique<TitleWindow>(app, manager);
        popcap::GuiHost::install(window.get());
        system = std::make_unique<TitleSystem>(app, profiles.file("profiles"));
        system->init();
        logic::set_current_game_session(system->game_session().get());
        resources = give_demo_resources(*system->game_session());
        ok = true;
    }
    ~Bench()
    {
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
    void clear_and_draw(const std::function<void(Sexy::Graphics&)>& paint)
    {
        Sexy::D3dScreenImage* image = renderer->screen_image();
        Sexy::Graphics3D g(image);
        image->begin_draw(&g);
        g.SetColor(Sexy::Color(0, 0, 0));
        g.FillRect(0, 0, W, H);
        paint(g);
        image->end_draw();
        renderer->present();
    }
    void frame()
    {
        system->update();
        app.mWidgetManager->UpdateFrame();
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
    bool ok = false;
};

// The scroll of a task list on a bare game of the session, its font the demo's, counting the texts
// it draws.
struct ScrollRig {
    explicit ScrollRig(Bench& b) : bench(b)
    {
        vl::VLTasksControl::set_sources(
            {{}, [this](const std::string& id) { return bench.resources->font(id); }, [](const std::string&) {}});
        b.system->game_session()->attach_game(game, false);
        game->add_game_object(tasks);
        scroll = dynamic_cast<vl::VLTasksControl*>(tasks->control().get());
        if (scroll) {
            scroll->remove_from_parent(); // drawn on its own
            scroll->set_position({0, 0});
        }
    }
    ~ScrollRig()
    {
        bench.system->game_session()->detach_game();
        vl::VLTasksControl::set_sources({});
    }
    bool complete() const { return scroll && scroll->font() && scroll->player() && scroll->player()->animation(); }
    void activate(int n)
    {
        NamedProperties record{tovak::BasicStrDup(std::string("activate_task"))};
        const std::string name = "task_" + std::to_string(n);
        if (popcap::Skin* skin = popcap::Skin::instance())
            skin->set_value("root/tasks/@" + name, L"Find the key to the door.");
        record.set_text(tovak::BasicStrDup(std::string("name")), name);
        bench.system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    void frame(int i)
    {
        if (i % 100 == 0)
            activate(i / 100 + runs * 10);
        scroll->update(step);
        const std::shared_ptr<Sexy::Image> text = scroll->player()->texture_override(vl::VLTasksControl::text_texture);
        if (text && text != last_text) {
            ++texts;
            last_text = text;
        }
        bench.clear_and_draw([this](Sexy::Graphics& g) { scroll->draw(g); });
    }

    Bench& bench;
    std::shared_ptr<BenchGame> game = std::make_shared<BenchGame>();
    std::shared_ptr<vl::VLTasksGameObject> tasks = std::make_shared<vl::VLTasksGameObject>();
    vl::VLTasksControl* scroll = nullptr;
    std::shared_ptr<Sexy::Image> last_text;
    int texts = 0;
    int runs = 0;
};

void BM_ScrollThousandFrames(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device or no demo packages");
        return;
    }
    ScrollRig rig(b);
    if (!rig.complete()) {
        state.SkipWithError("the scroll lacks its animations or its font");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < frames_per_run; ++i)
            rig.frame(i);
        ++rig.runs;
    }
    state.counters["texts"] = benchmark::Counter(double(rig.texts) / double(rig.runs));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollThousandFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPlayerThousandFrames(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device or no demo packages");
        return;
    }
    const auto normal = b.resources->animation("interface/task_normal");
    const auto opened = b.resources->animation("interface/task_opened");
    if (!normal || !opened) {
        state.SkipWithError("the demo lacks the scroll's animations");
        return;
    }
    popcap::a3d::AnimationRender player;
    for (auto _ : state) {
        for (int i = 0; i < frames_per_run; ++i) {
            // As the scroll: opening over 20 frames, open for 60, rolling up over 20.
            const int at = i % 100;
            if (at == 0) {
                player.set_animation(opened);
                player.set_time(0);
            }
            if (at < 20)
                player.update(step);
            else if (at >= 80)
                player.set_time(player.time() - step);
            b.clear_and_draw([&](Sexy::Graphics& g) { player.draw(g); });
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainPlayerThousandFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HallFrameWithTheOpenScroll(benchmark::State& state)
{
    Bench b;
    if (!b.ok) {
        state.SkipWithError("no device or no demo packages");
        return;
    }
    vl::register_mirror_room_actions();
    b.app.mUpdateDuration = b.window->update_interval_ms();
    auto game = std::make_shared<vl::VLGame>();
    if (!vl::start_demo_game(*b.system, "main", game)) {
        state.SkipWithError("the demo's game does not start");
        return;
    }
    vl::VLTasksControl* scroll = nullptr;
    for (size_t i = 0; i < game->game_objects_count() && !scroll; ++i)
        if (auto tasks = std::dynamic_pointer_cast<vl::VLTasksGameObject>(game->game_object_at(unsigned(i))))
            scroll = dynamic_cast<vl::VLTasksControl*>(tasks->control().get());
    for (int i = 0; i < 80 && !(scroll && scroll->state() == vl::VLTasksControl::opened); ++i)
        b.frame();
    auto* screen = dynamic_cast<vl::VLGameScreen*>(b.system->game_screen().get());
    if (!scroll || scroll->state() != vl::VLTasksControl::opened || !screen) {
        state.SkipWithError("the scroll did not open over the hall");
        return;
    }
    for (auto _ : state) {
        // The pointer rests on nothing; the scroll is kept open for every frame.
        b.frame();
        b.clear_and_draw([&](Sexy::Graphics& g) { screen->control().draw_to(g, 0, 0); });
        if (scroll->state() != vl::VLTasksControl::opened) {
            state.SkipWithError("the scroll closed during the timing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    tovak::popcap_game::kr_engine::clear_custom_action_readers();
}
BENCHMARK(BM_HallFrameWithTheOpenScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();
