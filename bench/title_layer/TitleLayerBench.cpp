// The title's layer under load. Pointer moves with an item in hand over a scene of 200 objects, the
// target unchanged (the pointer stays on one object the item is used on, which asks for a contour),
// through the layer's input handler and, the peer, through the engine's handler on the same moves;
// a move onto a new 256 x 256 target, which builds the target's contour; and the list's cell of an
// object among 200 cells.
#include "tests/support/engine/input/InputTestObjects.h"
#include "tests/support/engine/inventory/TestInventory.h"

#include "game/engine/core/input/Ferrowick3InputHandler.h"
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectByNameSlot.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace inputtest;
namespace popcap = tovak::popcap;

constexpr int object_count = 200;
constexpr int moves_per_iteration = 1000;

// The item of the hall with a use entry on every tenth object, each asking for a contour; its
// holders made once, as the inventory's items keep them.
class Key : public enginetest::InventoryItemGameObject {
public:
    Key() : InventoryItemGameObject("key") {}
    tovak::BasicStrDup scene_name() const override { return tovak::BasicStrDup(std::string("hall")); }
    tovak::BasicStrDup property_path() const override
    {
        return tovak::BasicStrDup(std::string("root/scenes/hall/objects/key"));
    }
    std::shared_ptr<popcap::PopCapPropertyHolder> target_holder(const std::string& t) const override
    {
        auto found = holders.find(t);
        return found == holders.end() ? nullptr : found->second;
    }
    std::map<std::string, std::shared_ptr<popcap::PopCapPropertyHolder>> holders;
};

// An object with a picture of its size.
class Pictured : public Box<> {
public:
    Pictured(const std::string& name, int deep, int x, int y, int w, int h)
        : Box<>(name, deep, x, y, x + w, y + h), w_(w), h_(h)
    {
        set_position(Point{x, y});
        set_dimensions({w, h});
    }
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        auto image = std::make_shared<Sexy::MemoryImage>(w_, h_);
        uint32_t* bits = image->GetBits();
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float d = std::hypot(float(x) - w_ / 2.0f, float(y) - h_ / 2.0f);
                const float a = std::clamp((w_ * 0.43f - d) / 4.0f, 0.0f, 1.0f);
                bits[y * w_ + x] = (uint32_t(a * 255) << 24) | 0x336699u;
            }
        image->BitsChanged();
        return std::make_shared<kr::SceneObjectRenderable>(image, deep_level());
    }

private:
    int w_, h_;
};

std::string level_xml()
{
    std::string entries, names;
    for (int i = 0; i < object_count; i += 10) {
        entries += "<o" + std::to_string(i) + " over_object_cursor=\"use\" need_contour=\"true\"/>";
        names += (names.empty() ? "" : "; ") + ("o" + std::to_string(i));
    }
    return "<root><scenes><hall><objects><key cursor=\"hand_item\"><inventory_actions objects=\"" + names + "\">" +
           entries + "<big_a need_contour=\"true\"/><big_b need_contour=\"true\"/>" +
           "</inventory_actions></key></objects></hall></scenes></root>";
}

// A session, a game and a scene of 200 objects (and two large targets) with the key in hand.
template <class SceneClass>
struct World {
    World()
    {
        popcap::PropertyManagerSelecter::set_instance(selecter);
        testsupport::write_file(dir.file("hall.xml"), level_xml());
        testsupport::write_file(dir.file("common.xml"), "<root/>");
        selecter->add("hall", dir.file("hall.xml"));
        selecter->add(popcap::common_property_manager_id, dir.file("common.xml"));
        // Read-only as outside design mode: the managers added later (the shared scene's level
        // file, by a relative path) write nothing into the working folder either.
        selecter->set_read_only_all();
        kr::KestrelRoadSceneInputHandler::set_hand_renderable_maker(nullptr);
        std::vector<std::shared_ptr<Pictured>> made;
        for (int i = 0; i < object_count; ++i) {
            const int x = (i % 20) * 50, y = (i / 20) * 40;
            made.push_back(std::make_shared<Pictured>("o" + std::to_string(i), i % 7, x, y, 50, 40));
        }
        made.push_back(std::make_shared<Pictured>("big_a", 9, 0, 420, 256, 256));
        made.push_back(std::make_shared<Pictured>("big_b", 9, 300, 420, 256, 256));
        for (const auto& o : made)
            scene->add_object(o);
        game->add_game_object(scene);
        session.attach_game(game, false);
        for (const auto& o : made)
            o->on_start();
        for (int i = 0; i < object_count; i += 10) {
            const std::string name = "o" + std::to_string(i);
            key->use_entries()[name].actions = actions({"use"});
            key->use_entries()[name].over_object_cursor = "use";
            key->holders[name] = std::make_shared<popcap::PopCapPropertyHolder>(
                "root/scenes/hall/objects/key/inventory_actions/" + name, "hall");
        }
        for (const char* name : {"big_a", "big_b"}) {
            key->use_entries()[name].actions = actions({"use"});
            key->holders[name] = std::make_shared<popcap::PopCapPropertyHolder>(
                std::string("root/scenes/hall/objects/key/inventory_actions/") + name, "hall");
        }
        handler().update(0);
        handler().set_cursor_position({1200, 900}, false);
        handler().take_item_from_inventory(key, false, false);
    }
    ~World()
    {
        session.detach_game();
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    kr::KestrelRoadSceneInputHandler& handler()
    {
        return static_cast<kr::KestrelRoadSceneInputHandler&>(*scene->input_handler());
    }

    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter = std::make_shared<popcap::PropertyManagerSelecter>();
    logic::BaseGameSession session;
    std::shared_ptr<kr::KestrelRoadGame> game = std::make_shared<kr::KestrelRoadGame>();
    std::shared_ptr<SceneClass> scene = std::make_shared<SceneClass>("hall");
    std::shared_ptr<Key> key = std::make_shared<Key>();
};

// On object o0 (0, 0, 50 x 40), a target: small moves inside it.
Point on_target(int step) { return {5 + step % 30, 5 + (step / 30) % 25}; }

template <class SceneClass>
void moves_over_a_target(benchmark::State& state)
{
    World<SceneClass> world;
    auto& h = world.handler();
    int step = 0;
    for (auto _ : state)
        for (int i = 0; i < moves_per_iteration; ++i, ++step)
            h.set_cursor_position(on_target(step), false);
    if (auto* layer = dynamic_cast<kr::Ferrowick3InputHandler*>(&h); layer && !layer->contour_renderable())
        state.SkipWithError("the target shows no contour");
    state.counters["us_per_move"] = benchmark::Counter(double(state.iterations()) * moves_per_iteration,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LayerMovesOverATarget(benchmark::State& state) { moves_over_a_target<kr::Ferrowick3Scene>(state); }
void BM_EngineMovesOverATarget(benchmark::State& state) { moves_over_a_target<kr::KestrelRoadScene>(state); }

// Each move onto the other large target: the old contour goes and the new one is built.
void BM_MoveOntoANewLargeTarget(benchmark::State& state)
{
    World<kr::Ferrowick3Scene> world;
    auto& h = static_cast<kr::Ferrowick3InputHandler&>(world.handler());
    bool a = false;
    for (auto _ : state) {
        a = !a;
        h.set_cursor_position(a ? Point{128, 548} : Point{428, 548}, false);
        h.update(0); // the item's probe follows the pointer
    }
    if (!h.contour_renderable() || h.contour_renderable()->image()->GetWidth() != 256 + 20)
        state.SkipWithError("no contour of the large target");
}

// The cell of the last of 200 listed objects (the walk passes 199 records).
void BM_AssignSlotOver200Records(benchmark::State& state)
{
    kr::Ferrowick3NecessaryObjectsByNameSceneObject list;
    for (int i = 0; i < 200; ++i)
        list.assign_slot(kr::NecessaryObjectByNameSlot("", "object_" + std::to_string(i), L"Object"));
    const kr::NecessaryObjectByNameSlot last("", "object_199", L"Object");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.assign_slot(last));
    if (list.assign_slot(last) != 199)
        state.SkipWithError("wrong cell");
}

BENCHMARK(BM_LayerMovesOverATarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMovesOverATarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOntoANewLargeTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignSlotOver200Records)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
