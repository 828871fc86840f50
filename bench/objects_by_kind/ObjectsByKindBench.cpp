// One frame of the scene objects that act by kind: the ambient sounds of 20 groups of 10 sounds,
// the blinks over 500 objects and a contour list of 4 refilling from 200 candidates (every one
// tried), each beside the scene's update of as many empty objects (the peer, in this binary); and
// a text image of 20 characters. Each case checks its own result before it is timed.
#include <benchmark/benchmark.h>

#include "game/engine/objects/BlinksSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/SoundsSceneObject.h"
#include "game/engine/util/TextImages.h"

#include "resources/AmbientSoundsManager.h"
#include "sexy/SysFont.h"

#include "support/engine/objects/ContourItemStandIn.h"
#include "support/engine/objects/ObjectsHarness.h"

#include <memory>
#include <string>

using namespace objectstest;

namespace {

class EmptyObject : public KRSceneObject {
public:
    const char* class_name() const override { return "class bench::EmptyObject"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    void update(float) override {}
};

class SilentAmbients : public AmbientSoundsManager {
public:
    // Returns 1, 2, 3 and so on, so each started sound gets its own handle and the last handle is
    // also the number of starts.
    int32_t play(const std::string&, AmbientSource&, bool) override { return ++started; }
    void update(float) override {}
    // A sound that has started is never reported as finished.
    bool is_playing(int32_t) const override { return true; }
    void set_volume(int32_t, double) override {}
    void stop(int32_t) override {}
    void stop_all() override {}
    int32_t started = 0;
};

// Gives the same answer for any name, so the sounds in the XML need no resource behind them. A
// null sound is enough because SilentAmbients::play ignores the source it is handed.
class AllSounds : public logic::BaseSceneObject, public AmbientSource {
public:
    const char* class_name() const override { return "class bench::AllSounds"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    int32_t resource_type(const std::string&) const override { return 5; }
    std::shared_ptr<tovak::popcap::Sound> sound(const std::string&) override { return nullptr; }
    int32_t music_id(const std::string&) override { return -1; }
};

std::string sounds_xml()
{
    std::string groups, nodes;
    for (int g = 0; g < 20; ++g) {
        const std::string name = "g" + std::to_string(g);
        // The separator goes in front of all but the first name, giving "g0; g1" with nothing
        // trailing. The sound names s0 to s9 repeat in each group, which makes 200 entries in all.
        groups += (g ? "; " : "") + name;
        std::string sounds, entries;
        for (int s = 0; s < 10; ++s) {
            const std::string sound = "s" + std::to_string(s);
            sounds += (s ? "; " : "") + sound;
            entries += "<" + sound + " start_delay=\"1; 50\" delay=\"5; 10\"/>";
        }
        nodes += "<" + name + " sounds=\"" + sounds + "\">" + entries + "</" + name + ">";
    }
    return "<root><scenes><s1><sounds groups=\"" + groups + "\">" + nodes + "</sounds></s1></scenes></root>";
}

void empty_scene(benchmark::State& state, int count)
{
    Harness h;
    for (int i = 0; i < count; ++i)
        h.scene->add_object(std::make_shared<EmptyObject>());
    // An untimed first update keeps any one-off work for newly added objects out of the loop.
    h.scene->update(0);
    for (auto _ : state)
        h.scene->update(1.0f / 60);
}

} // namespace

static void BM_AmbientSoundsFrame(benchmark::State& state)
{
    std::shared_ptr<SilentAmbients> ambients;
    // The maker holds a reference to the local pointer, so it has to be replaced before this
    // function returns. It is installed before the sounds object is started, so that the object
    // can get its manager from it.
    SoundsSceneObject::set_manager_maker([&ambients] {
        ambients = std::make_shared<SilentAmbients>();
        return ambients;
    });
    Harness h(sounds_xml());
    h.scene->add_object(std::make_shared<AllSounds>());
    auto sounds = std::make_shared<SoundsSceneObject>();
    h.add_and_start(sounds);
    // The size is tested first, so begin() is not dereferenced on an empty map. There is no return
    // here: after SkipWithError the loop runs no iterations, and the maker is still cleared at the
    // end.
    if (sounds->groups().size() != 20 || sounds->groups().begin()->second->sounds.size() != 10)
        state.SkipWithError("the groups were not read");
    for (auto _ : state)
        sounds->update(1.0f / 60);
    // The pointer stays null if the maker was never called, and the counter then shows 0.
    state.counters["started"] = double(ambients ? ambients->started : 0);
    SoundsSceneObject::set_manager_maker({});
}
BENCHMARK(BM_AmbientSoundsFrame);

static void BM_EmptyScene200(benchmark::State& state) { empty_scene(state, 200); }
BENCHMARK(BM_EmptyScene200);

static void BM_BlinksFrame(benchmark::State& state)
{
    std::string objects;
    for (int i = 0; i < 500; ++i)
        objects += "<o" + std::to_string(i) + " blink_enabled=\"true\"><blink blink_type=\"" +
                   (i % 10 ? "small" : "steady") + "\"/></o" + std::to_string(i) + ">";
    Harness h("<root><scenes><s1><objects>" + objects + "</objects></s1></scenes></root>");
    h.scene->resources->animations["blinks/small"] = square_animation(0.5f, false);
    h.scene->resources->animations["blinks/steady"] = square_animation(0.5f, true);
    for (int i = 0; i < 500; ++i) {
        auto o = std::make_shared<MaterialSceneObject>("o" + std::to_string(i), i % 7);
        o->set_dimensions({30, 30});
        h.scene->add_object(o);
    }
    auto blinks = std::make_shared<BlinksSceneObject>();
    h.add_and_start(blinks);
    // Two untimed frames run before the count is checked. The loop then updates the blinks object
    // alone, so the 500 objects' own updates are not in the figure.
    h.scene->update(0);
    h.scene->update(0);
    if (blinks->steady_count() != 50)
        state.SkipWithError("the steady blinks were not found");
    for (auto _ : state)
        blinks->update(1.0f / 60);
}
BENCHMARK(BM_BlinksFrame);

static void BM_EmptyScene500(benchmark::State& state) { empty_scene(state, 500); }
BENCHMARK(BM_EmptyScene500);

static void BM_ContourRefillFrame(benchmark::State& state)
{
    Harness h;
    // All the candidates share the group "g", which the event below enables, so it is the task
    // context and not the group that rules them out.
    for (int i = 0; i < 200; ++i)
        h.scene->add_object(std::make_shared<ContourItemStandIn>("c" + std::to_string(i), "g"));
    auto list = std::make_shared<NecessaryObjectsByContourSceneObject>();
    h.add_and_start(list);
    NamedProperties enable{tovak::BasicStrDup(std::string("enable_items_by_contour"))};
    enable.set_text(tovak::BasicStrDup(std::string("group")), "g");
    h.dispatcher().dispatch(logic::CustomActionEvent(enable));
    // A task context none of them belongs to: the list stays short and every update tries all 200.
    NamedProperties context{tovak::BasicStrDup(std::string("set_task_context"))};
    context.set_text(tovak::BasicStrDup(std::string("name")), "elsewhere");
    h.dispatcher().dispatch(logic::CustomActionEvent(context));
    // The list has to be still empty after an update; if it had filled, the timed frames would no
    // longer try all the candidates.
    list->update(0);
    if (!list->task_items().empty())
        state.SkipWithError("the list was filled");
    for (auto _ : state)
        list->update(1.0f / 60);
}
BENCHMARK(BM_ContourRefillFrame);

static void BM_TextImage20(benchmark::State& state)
{
    testsupport::TempDir dir;
    // The selecter is reached through a global instance, so it is installed before the first text
    // image is made. Its language file gives "root/label" a font name.
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    testsupport::write_file(dir.file("lang.xml"), "<root><label font=\"sans\"/></root>");
    selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
    auto font = std::make_shared<Sexy::SysFont>(nullptr, "Arial", 14);
    TextImageResources resources;
    // Any font name yields this one font, so "sans" needs no font resource. The lambda keeps its
    // own share of the font.
    resources.font = [font](const std::string&) { return font; };
    const std::wstring text = L"The brass key, found";
    // The image must be exactly as wide as the font measures the text, which shows that the
    // label's font was found and the whole string laid out.
    std::shared_ptr<Sexy::Image> first = make_text_image("root/label", text, resources);
    if (!first || first->mWidth != font->StringWidth(text))
        state.SkipWithError("no text image");
    for (auto _ : state)
        benchmark::DoNotOptimize(make_text_image("root/label", text, resources));
    // Reached even when the check fails, so the benchmarks that run later do not inherit this
    // selecter.
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}
BENCHMARK(BM_TextImage20)->Unit(benchmark::kMicrosecond);
