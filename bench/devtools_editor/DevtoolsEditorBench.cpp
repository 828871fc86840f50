// The design marks overlay drawn into a 1920 x 1080 canvas with 100 global and 100 local marks, 20
// active tasks, 50 counters and 10 trophies, beside a plain loop that draws the same strings at the
// same places with the same font (the peer; goal: within 1.2 times, under 2 ms); and the property
// editor's context-menu entries for level paths over 30 level managers (goal: under 50 µs a path).
#include <benchmark/benchmark.h>

#include "devtools/editor/EditorMenu.h"

#include "game/engine/core/game/DesignMarksRenderable.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"
#include "support/TestSupport.h"
#include "tovak/StringHelpers.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

kr::DesignMarksRenderable::Listing full_listing()
{
    kr::DesignMarksRenderable::Listing listing;
    for (int i = 0; i < 100; ++i) {
        listing.global_marks.push_back("global_mark_" + std::to_string(i));
        listing.local_marks.push_back("local_mark_" + std::to_string(i));
    }
    listing.has_scene = true;
    listing.has_tasks = true;
    for (int i = 0; i < 20; ++i)
        listing.active_tasks.push_back("task_" + std::to_string(i));
    for (int i = 0; i < 50; ++i)
        listing.counters.emplace_back("counter_" + std::to_string(i), i * 7);
    for (int i = 0; i < 10; ++i)
        listing.trophies.push_back("trophy_" + std::to_string(i));
    return listing;
}

void BM_DesignMarksOverlay(benchmark::State& state)
{
    Sexy::MemoryImage canvas(1920, 1080);
    Sexy::Graphics g(&canvas);
    const kr::DesignMarksRenderable::Listing listing = full_listing();
    for (auto _ : state)
        kr::DesignMarksRenderable::draw_listing(g, listing, 0, 0, 1920, 1080);
}
BENCHMARK(BM_DesignMarksOverlay)->Unit(benchmark::kMicrosecond);

// The peer: the same lines, already made, drawn in a plain loop.
void BM_DesignMarksPeer(benchmark::State& state)
{
    Sexy::MemoryImage canvas(1920, 1080);
    Sexy::Graphics g(&canvas);
    const std::shared_ptr<Sexy::SysFont> font = tovak::popcap::get_sys_font("Courier New", 12);
    const std::vector<kr::DesignMarksRenderable::Line> lines = kr::DesignMarksRenderable::lines_of(full_listing());
    const std::vector<int> lows =
        kr::DesignMarksRenderable::baselines(lines, font->GetAscent(), font->GetLineSpacing());
    std::vector<std::wstring> texts;
    for (const auto& line : lines) {
        std::wstring text;
        tovak::to_wide(line.text.c_str(), -1, text, tovak::code_page_1251);
        texts.push_back(text);
    }
    const Sexy::Rect clip(0, 0, 1920, 1080);
    for (auto _ : state)
        for (size_t i = 0; i < lines.size(); ++i)
            font->DrawString(&g, 0, lows[i], texts[i], lines[i].color, clip);
}
BENCHMARK(BM_DesignMarksPeer)->Unit(benchmark::kMicrosecond);

// 30 level managers of 40 objects each; the entries of an object path, a stored list and a trigger.
void BM_EditorMenuEntries(benchmark::State& state)
{
    testsupport::TempDir folder;
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    for (int s = 0; s < 30; ++s) {
        const std::string scene = "scene_" + std::to_string(s);
        std::ofstream file(folder.file(scene + ".xml"));
        file << "<root><scenes><" << scene << "><objects>";
        for (int o = 0; o < 40; ++o)
            file << "<object_" << o << " object_type=\"material\"><actions actions=\"show_object\"/></object_" << o
                 << ">";
        file << "</objects><stored_actions><on_start actions=\"set_mark\"><set_mark name=\"m\" action_delay=\"0\"/>"
             << "</on_start></stored_actions><triggers><t><conditions conditions=\"true\"/></t></triggers></" << scene
             << "></scenes></root>";
        file.close();
        selecter->add(scene, folder.file(scene + ".xml"));
    }
    const std::vector<std::string> paths{"root/scenes/scene_29/objects/object_39/actions",
                                         "root/scenes/scene_15/stored_actions/on_start/set_mark",
                                         "root/scenes/scene_0/triggers/t", "root/scenes/scene_7/objects"};
    std::vector<std::string> out;
    for (auto _ : state)
        for (const std::string& path : paths) {
            out.clear();
            kr::editor_menu_entries(path, out);
            benchmark::DoNotOptimize(out.data());
        }
    state.counters["per_path_us"] = benchmark::Counter(double(state.iterations()) * double(paths.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}
BENCHMARK(BM_EditorMenuEntries)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
