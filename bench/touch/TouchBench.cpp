// The touch mode's work per frame: a touch-hint refresh over a scene of 30 exits, 20 containers and
// 20 ports (objects whose recorded action changes the scene; every hint made, as in play after the
// first refresh) beside collecting the same scene objects (the peer), and pointer events through
// the pan-and-zoom control on a zoomed view (a drag of one finger, a pinch of two, the wheel).
#include "BenchFolder.h"
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ColorSceneObjectRenderable.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/PanZoomControl.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/play/touch/TouchModeGameObject.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/NamedProperties.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceLookup.h"
#include "sexy/CommandLine.h"
#include "sexy/SexyAppBase.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace fs = std::filesystem;

namespace {

// The game holds the objects' static data, where the scene's ports are recorded.
class BenchGame : public logic::BaseGame, public kr::PlayTimeSource, public kr::ActionGame {
public:
    const char* class_name() const override { return "class touchbench::BenchGame"; }
    float play_time() const override { return 0; }
    std::shared_ptr<logic::BaseScene> current_scene() const override { return scene; }
    logic::ActionDispatcher* action_dispatcher() const override
    {
        return session() ? &const_cast<BenchGame*>(this)->actions_dispatcher() : nullptr;
    }
    std::shared_ptr<kr::ActionScene> current_action_scene() const override
    {
        return std::dynamic_pointer_cast<kr::ActionScene>(scene);
    }
    void defer_action(const kr::ActionPtr&) override {}
    bool has_global_mark(const std::string&) const override { return false; }
    int counter(const std::string&) const override { return 0; }
    const kr::ObjectsStaticData* objects_static_data() const override { return &static_data; }
    std::shared_ptr<logic::BaseScene> scene;
    kr::ObjectsStaticData static_data;
};

// A scene object drawn as a box of its own size at its place, as the objects of a scene are drawn
// by their pictures: the cover test of the scene's static data compares these boxes, so the chests
// and ports, which lie apart, cover none of each other (objects without a picture would all stand
// at the screen's corner and each cover the ones before it).
template <class Object>
class Boxed : public Object {
public:
    using Object::Object;
    typename Object::Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        auto box = std::make_shared<kr::ColorSceneObjectRenderable>();
        box->set_dimensions(this->dimensions());
        box->set_position(this->position());
        return box;
    }
};

std::string port_name(int i) { return "port_" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

// The hall's level data: 20 ports leading to the attic, every other one behind conditions that hold.
std::string ports_xml()
{
    std::string xml = "<root><scenes><hall><objects>";
    for (int i = 0; i < 20; ++i) {
        const std::string name = port_name(i);
        xml += "<" + name + " actions=\"change_scene\"><change_scene name=\"attic\">";
        if (i % 2)
            xml += "<conditions conditions=\"true\"/>";
        xml += "</change_scene></" + name + ">";
    }
    return xml + "</objects></hall></scenes></root>";
}

// A saved block of 30 exits on a 6 by 5 grid, named "exit_00" to "exit_29".
std::string exits_block()
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_i32_le(0);
    out.write_i32_le(30);
    for (int i = 0; i < 30; ++i) {
        const std::string name = "exit_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        out.write_string(name);
        out.write_i32_le(2);
        for (const char* text : {"attic", "fade", "default", "exit_scene_up"})
            out.write_string(text);
        for (int v : {(i % 6) * 150, (i / 6) * 120, 100, 80, 0, 0})
            out.write_i32_le(v);
        out.write_i32_le(0);
        tovak::popcap_game::write_named_properties(
            out, tovak::popcap_game::NamedProperties(tovak::BasicStrDup(std::string("condition"))));
        out.write_i32_le(INT32_MAX);
    }
    return buf.str();
}

void copy_file(const std::string& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// A headless framework application of 1024 x 768 (the screen the hints are placed on).
struct Screen {
    struct Options {
        Options()
        {
            Sexy::FrameworkOptions options;
            options.window_driver = "headless";
            Sexy::SetFrameworkOptions(options);
        }
        ~Options() { Sexy::SetFrameworkOptions({}); }
    } options;
    Sexy::SexyAppBase app;
    Screen()
    {
        app.mWidth = 1024;
        app.mHeight = 768;
        app.Init();
    }
};

struct Hall {
    Hall()
    {
        // The game's own condition tests, as start-up installs them.
        kr::install_action_runtime_hooks();
        animations.register_loader(tovak::popcap::animation_type_name(),
                                   std::make_shared<tovak::popcap::ResourceA3dLoader>());
        animations.set_thread_count(0);
        animations.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&animations);
        const std::string source =
            std::string(VELMORA_SOURCE_DIR) + "/demo/packages/data/data/gui/game_animations/item_by_name_dissapear.a3d";
        copy_file(source, folder / "data/gui/game/exit_hint_exit_scene_up_touch.a3d");
        copy_file(source, folder / "data/gui/game/zoom_touch.a3d");
        const std::string data = (folder / "data").string();
        session.set_resources(
            std::make_shared<tovak::popcap_game::GameResources>(data, data, "fonts", "gui", "sounds"));
        session.resources()->load_descriptions();
        std::stringbuf buf(exits_block());
        tovak::io::IStream in(&buf);
        scene->exit_rects().load(in);
        for (int i = 0; i < 20; ++i) {
            auto chest = std::make_shared<Boxed<kr::ContainerSceneObject>>("chest_" + std::to_string(i));
            chest->set_dimensions({40, 30});
            chest->set_position(tovak::math::Point2<int>((i % 5) * 200, (i / 5) * 150));
            scene->add_object(chest);
        }
        for (int i = 0; i < 20; ++i) {
            auto port = std::make_shared<Boxed<kr::MaterialSceneObject>>(port_name(i));
            port->set_dimensions({60, 80});
            port->set_position(tovak::math::Point2<int>(100 + (i % 5) * 180, 80 + (i / 5) * 160));
            port->set_cursor("text(hall, door, exit_scene_up)");
            scene->add_object(port);
        }
        game->scene = scene;
        session.attach_game(game, true);
        game->add_game_object(touch);
        game->add_game_object(scene); // the scene's game holds the static data
        scene->logic::BaseScene::update(0);
        // The level data is read once the exits stand (the scene would read its exits from it).
        std::ofstream(folder / "hall.xml") << ports_xml();
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        selecter->add("hall", (folder / "hall.xml").string());
        selecter->set_read_only_all(); // nothing goes back into the level file once its folder is gone
        game->static_data.build_from_scene(*scene);
        touch->set_touch_hints_visible(true);
    }
    ~Hall()
    {
        game->remove_game_object(touch.get());
        game->remove_game_object(scene.get());
        session.detach_game();
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
        tovak::popcap::set_group_resource_manager(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    Screen screen;
    fs::path folder = fs::path(benchsupport::scratch_folder()) / "touch_hall";
    tovak::resources::GroupResourceManager animations;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    logic::BaseGameSession session;
    std::shared_ptr<BenchGame> game = std::make_shared<BenchGame>();
    std::shared_ptr<kr::KestrelRoadScene> scene = std::make_shared<kr::KestrelRoadScene>("hall");
    std::shared_ptr<kr::TouchModeGameObject> touch = std::make_shared<kr::TouchModeGameObject>();
};

void refresh_touch_hints(benchmark::State& state)
{
    Hall hall;
    if (hall.touch->touch_hints().size() != 70)
        state.SkipWithError(
            ("the hints were not all made: " + std::to_string(hall.touch->touch_hints().size())).c_str());
    for (auto _ : state)
        hall.touch->refresh_touch_hints();
}

// The peer: collecting the exits' names and points, the scene's containers and its ports' objects.
void collect_scene_objects(benchmark::State& state)
{
    Hall hall;
    std::vector<std::string> names;
    std::vector<kr::ContainerSceneObject*> containers;
    std::vector<kr::MaterialSceneObject*> ports;
    for (auto _ : state) {
        names.clear();
        containers.clear();
        ports.clear();
        for (const kr::ObjectsStaticData::ScenePort& port : hall.game->static_data.scene_ports("hall"))
            if (auto object = kr::find_scene_object<kr::MaterialSceneObject>(*hall.scene, port.object))
                ports.push_back(object.get());
        hall.scene->exit_rects().exit_names(names);
        int sum = 0;
        for (const std::string& name : names)
            sum += hall.scene->exit_rects().exit_rect(name)[0] + hall.scene->exit_rects().hint_offset(name).x();
        const logic::BaseScene& objects = *hall.scene;
        for (size_t i = 0; i < objects.objects_count(); ++i)
            if (auto* chest = dynamic_cast<kr::ContainerSceneObject*>(objects.object_at(unsigned(i)).get()))
                containers.push_back(chest);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(containers.data());
        benchmark::DoNotOptimize(ports.data());
    }
    if (ports.size() != 20)
        state.SkipWithError(("the ports were not all found: " + std::to_string(ports.size())).c_str());
}

void pointer_events(benchmark::State& state)
{
    tovak::popcap_game::gui::PanZoomControl control(1024, 768, 0, 0, 1.0f, 1.5f, 1.0f, 0, 0);
    control.set_dimensions({1024, 768});
    tovak::popcap::Input input;
    input.set_cursor_position({512, 384});
    control.process_event(tovak::popcap::WheelEvent(input, 600));
    int i = 0;
    for (auto _ : state) {
        for (int n = 0; n < 10000; ++n, ++i) {
            const int phase = i % 64;
            if (phase == 0) {
                input.touch_down(1);
                control.process_event(tovak::popcap::SelectPressEvent(input, false, 1));
            } else if (phase == 40) {
                input.set_cursor_position({600, 400});
                input.touch_down(2);
                control.process_event(tovak::popcap::SelectPressEvent(input, false, 2));
            } else if (phase == 63) {
                input.touch_up(2);
                control.process_event(tovak::popcap::SelectReleaseEvent(input, 2));
                input.touch_up(1);
                control.process_event(tovak::popcap::SelectReleaseEvent(input, 1));
            } else if (phase % 16 == 7) {
                control.process_event(tovak::popcap::WheelEvent(input, phase % 32 == 7 ? 120 : -120));
            } else {
                input.set_cursor_position({400 + (phase * 37) % 200, 300 + (phase * 23) % 150});
                control.process_event(tovak::popcap::PositionEvent(input, 3, 2, phase < 40 ? 1 : 2));
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}

} // namespace

BENCHMARK(refresh_touch_hints)->Unit(benchmark::kMicrosecond);
BENCHMARK(collect_scene_objects)->Unit(benchmark::kMicrosecond);
BENCHMARK(pointer_events)->Unit(benchmark::kMicrosecond);
