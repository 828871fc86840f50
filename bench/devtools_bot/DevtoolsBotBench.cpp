// The bot's object click on a 1280 x 768 input mask opaque only in a 10 x 10 corner (every pixel
// listed and shuffled, then tested until an opaque one is met) beside one scan testing each pixel
// of the mask once (the peer).
#include "devtools/bot/BotSteps.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Rand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

struct CornerScene {
    CornerScene()
    {
        mask = std::make_shared<Sexy::ExtendedMemoryImage>();
        mask->Create(1280, 768);
        uint32_t* bits = mask->GetBits();
        std::fill(bits, bits + 1280 * 768, 0u);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                bits[y * 1280 + x] = 0xFFFFFFFFu;
        mask->BitsChanged();
        object = std::make_shared<kr::MaterialSceneObject>("wide", 0);
        scene->add_object(object);
        auto state = object->current_state_data();
        state->input_mask = mask;
        state->mask_loaded = true;
        object->set_visible(true);
    }
    std::shared_ptr<kr::KestrelRoadScene> scene = std::make_shared<kr::KestrelRoadScene>("bench");
    std::shared_ptr<kr::MaterialSceneObject> object;
    std::shared_ptr<Sexy::ExtendedMemoryImage> mask;
};

void BM_BotClickObject(benchmark::State& state)
{
    CornerScene s;
    Sexy::SRand(1);
    bool clicked = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(clicked = kr::bot_click_object("wide", *s.scene));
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

} // namespace
