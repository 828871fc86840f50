// The bot's object click on a 1280 x 768 input mask opaque only in a 10 x 10 corner (every pixel
// listed and shuffled, then tested until an opaque one is met) beside one scan testing each pixel
// of the mask once (the peer); the text reader's search of 200 objects of 5 text actions, every
// text already read, beside reading each object's list once (the peer).
#include "devtools/bot/BotSteps.h"
#include "devtools/bot/TextReaderBot.h"

#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "media/ExtendedMemoryImage.h"
#include "resources/NamedProperties.h"
#include "sexy/Rand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

// Two bot operations are timed, each beside a plain loop over the same data. The click pair uses a
// scene with one visible object whose mask is set by hand; the text pair uses a scene of visible
// objects whose texts are entered in the used-key set beforehand. Every benchmark builds its own
// fixture before its timed loop starts. The two bot benchmarks check the outcome after the loop
// and report an error if it does not suit the fixture, because the time would then belong to other
// work.
struct CornerScene {
    CornerScene()
    {
        mask = std::make_shared<Sexy::ExtendedMemoryImage>();
        mask->Create(1280, 768);
        uint32_t* bits = mask->GetBits();
        // Clearing first leaves 100 opaque pixels out of 983040, so a random order meets its first
        // opaque one after about 9733 tests on average (983041 / 101).
        std::fill(bits, bits + 1280 * 768, 0u);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                bits[y * 1280 + x] = 0xFFFFFFFFu;
        // Pixels were written straight through the pointer, so the image has to be told before its
        // opacity is asked for.
        mask->BitsChanged();
        object = std::make_shared<kr::MaterialSceneObject>("wide", 0);
        scene->add_object(object);
        auto state = object->current_state_data();
        // The mask is handed over in memory and flagged as loaded, as no file stands behind it.
        state->input_mask = mask;
        state->mask_loaded = true;
        object->set_visible(true);
    }
    // Member initialisers run before the constructor body, so the scene exists when add_object is
    // called.
    std::shared_ptr<kr::KestrelRoadScene> scene = std::make_shared<kr::KestrelRoadScene>("bench");
    std::shared_ptr<kr::MaterialSceneObject> object;
    std::shared_ptr<Sexy::ExtendedMemoryImage> mask;
};

void BM_BotClickObject(benchmark::State& state)
{
    CornerScene s;
    // The seed is set once per run: runs repeat, while the iterations within one run go on through
    // the random sequence.
    Sexy::SRand(1);
    bool clicked = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(clicked = kr::bot_click_object("wide", *s.scene));
    // The flag holds the result of the last iteration.
    if (!clicked)
        state.SkipWithError("no pixel clicked");
}
BENCHMARK(BM_BotClickObject)->Unit(benchmark::kMillisecond);

void BM_ScanEachPixelOnce(benchmark::State& state)
{
    CornerScene s;
    for (auto _ : state) {
        int opaque = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1280; ++x)
                opaque += s.mask->is_opaque_at(x, y);
        benchmark::DoNotOptimize(opaque);
    }
}
BENCHMARK(BM_ScanEachPixelOnce)->Unit(benchmark::kMillisecond);

// A game whose current scene is the bench's own.
class SceneGame : public kr::KestrelRoadGame {
public:
    // Null until TextScene assigns it.
    ScenePtr scene_held;
    ScenePtr current_scene() const override { return scene_held; }
};

struct TextScene {
    TextScene()
    {
        game->scene_held = scene;
        // Read in step with the prefixes below: entry a of one belongs to entry a of the other.
        // Object 3, action 1 is an add_diary_record named t3_1, entered as diary_record#t3_1,
        // while a set_hint is entered by its bare name.
        const char* types[] = {"set_hint", "add_diary_record", "show_dialog", "set_hint", "show_dialog"};
        const char* prefixes[] = {"", "diary_record#", "show_dialog#", "", "show_dialog#"};
        for (int o = 0; o < 200; ++o) {
            auto object = std::make_shared<kr::MaterialSceneObject>("o" + std::to_string(o), o);
            scene->add_object(object);
            object->set_visible(true);
            kr::ActionList actions;
            for (int a = 0; a < 5; ++a) {
                const std::string name = "t" + std::to_string(o) + "_" + std::to_string(a);
                auto action =
                    std::make_shared<tovak::popcap_game::NamedProperties>(tovak::BasicStrDup(std::string(types[a])));
                action->set_text(tovak::BasicStrDup(std::string("name")), name);
                actions.push_back(action);
                kr::used_text_keys().insert(prefixes[a] + name); // read already: the search finds none
            }
            object->set_state_actions(actions);
            objects.push_back(object);
        }
    }
    std::shared_ptr<SceneGame> game = std::make_shared<SceneGame>();
    std::shared_ptr<kr::KestrelRoadScene> scene = std::make_shared<kr::KestrelRoadScene>("bench");
    std::vector<std::shared_ptr<kr::MaterialSceneObject>> objects;
};

void BM_TextReaderScan(benchmark::State& state)
{
    TextScene s;
    // The step receives a raw game pointer, so the fixture is declared first and outlives it.
    kr::TextReaderBotStepManager::LookForSetHintActionsBotStep step(s.game.get(), 1);
    for (auto _ : state) {
        step.run();
        benchmark::DoNotOptimize(step.is_done());
    }
    // A step that is done has gone through the scene without picking a text.
    if (!step.is_done())
        state.SkipWithError("a text was found");
}
BENCHMARK(BM_TextReaderScan)->Unit(benchmark::kMicrosecond);

void BM_ReadEachActionList(benchmark::State& state)
{
    TextScene s;
    // Made once here, so building the key is not part of the timed reads.
    const tovak::BasicStrDup name_key(std::string("name"));
    for (auto _ : state) {
        size_t length = 0;
        for (const auto& object : s.objects)
            for (const auto& action : object->state_actions()) {
                std::string name;
                action->get_text(name_key, name);
                length += name.size() + action->name.str().size();
            }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_ReadEachActionList)->Unit(benchmark::kMicrosecond);

} // namespace
