// Skin value look-ups by path (100 000 mixed typed reads from the attribute table), and parsing a
// 2 MB language text file through the language text layer beside pugixml's own parse of the same
// bytes (the peer); both must read the same texts.
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/Skin.h"

#include "sexy/FileReader.h"
#include "win32/FileSystem.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

using tovak::popcap::Skin;

namespace {

// Generates two XML texts: a property file of node_count controls for the Skin look-ups, and a
// language file of just over 2 MB for the two parse benchmarks. Skin gets its text from a replaced
// file reader, LanguageText loads a file written by TextFile, and pugixml parses the same bytes
// from memory. main runs same_elements first and returns 1 on a mismatch, before anything is
// timed.
constexpr int node_count = 2000;
constexpr int reads = 100000;

std::string property_file()
{
    std::string xml = "<root>";
    // Values follow from the index, so control300 has dimensions "300, 20", a green of 300 % 256 =
    // 44 and a speed of "300.5".
    for (int i = 0; i < node_count; ++i) {
        const std::string n = std::to_string(i);
        xml += "<control" + n + " dimensions=\"" + n + ", 20\" color=\"255," + std::to_string(i % 256) +
               ",0\" speed=\"" + n + ".5\" visible=\"true\" path=\"gui/c" + n + "\"/>";
    }
    return xml + "</root>";
}

std::string language_file(size_t bytes)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
    // The size is tested before a scene is added, so the text ends slightly past the requested
    // bytes but never inside a scene. The padding around the title is deliberate input:
    // BM_LanguageTextParse expects it trimmed.
    for (int i = 0; xml.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        xml += "  <scene" + n + " caption=\"Scene number " + n + "\">\n    <title>  The hidden room " + n +
               "  </title>\n    <hint text=\"Look under the clock, then behind the curtain " + n + "\"/>\n  </scene" +
               n + ">\n";
    }
    return xml + "</root>\n";
}

size_t element_count(const pugi::xml_node& node)
{
    // Leaves out the node itself and any text nodes. A scene with its title and hint adds 3.
    size_t n = 0;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element)
            n += 1 + element_count(c);
    return n;
}

void BM_SkinValueLookups(benchmark::State& state)
{
    const std::string xml = property_file();
    // Hands out the same XML whatever name is asked for. The lambda holds xml by reference, so the
    // previous reader must be back in place before this function returns.
    auto previous = Sexy::SetFileReader([&](const std::string&, std::vector<uint8_t>& bytes) {
        bytes.assign(xml.begin(), xml.end());
        return true;
    });
    Skin::set_lang_properties_file("bench.xml");
    Skin::set_resources_file("");
    Skin::create(nullptr);
    const Skin& skin = *Skin::instance();
    std::vector<std::string> paths;
    // 7919 shares no factor with 2000, so each run of 2000 reads visits every node once in
    // scattered order: 0, 1919, 1838 and so on. The paths are built here to keep string building
    // out of the timing.
    for (int i = 0; i < reads; ++i)
        paths.push_back("root/control" + std::to_string((i * 7919) % node_count));
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < reads; ++i) {
            const std::string& p = paths[size_t(i)];
            // Each kind of read gets a fifth of the total, 20 000 per iteration.
            switch (i % 5) {
            case 0: sum += skin.dimensions(p).x(); break;
            case 1: sum += skin.color(p).mGreen; break;
            case 2: sum += skin.int_value(p, "speed", 0); break;
            case 3: sum += skin.bool_value(p, "visible", false); break;
            default: sum += int64_t(skin.string_value(p, "path").size()); break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * reads);
    Skin::destroy();
    Sexy::SetFileReader(previous);
}
BENCHMARK(BM_SkinValueLookups)->Unit(benchmark::kMillisecond);

struct TextFile {
    std::string name = "skin_bench_texts.xml";
    // Members are initialised before the constructor body runs, so the text is complete when it is
    // written out.
    std::string bytes = language_file(2 << 20);
    TextFile()
    {
        const win32::FileHandle h = win32::file_open(name, win32::ACCESS_WRITE, win32::Creation::create_always);
        win32::file_write(h, bytes.data(), uint32_t(bytes.size()));
        win32::file_close(h);
    }
    ~TextFile() { win32::delete_file(name); }
};

TextFile& text_file()
{
    // same_elements makes the first call, so generating and writing the file is not timed.
    static TextFile file;
    return file;
}

void BM_LanguageTextParse(benchmark::State& state)
{
    TextFile& file = text_file();
    size_t title_checks = 0;
    for (auto _ : state) {
        tovak::popcap::LanguageText texts;
        texts.load(file.name);
        // Adds 1 per correct read, so the sum must equal the iteration count; one wrong text fails
        // the benchmark.
        title_checks += texts.value("root/scene7/title") == L"The hidden room 7";
    }
    if (title_checks != size_t(state.iterations()))
        state.SkipWithError("the language text layer read a wrong text");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes.size()));
}
BENCHMARK(BM_LanguageTextParse)->Unit(benchmark::kMillisecond);

void BM_PugixmlParsePeer(benchmark::State& state)
{
    TextFile& file = text_file();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(file.bytes.data(), file.bytes.size());
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes.size()));
}
BENCHMARK(BM_PugixmlParsePeer)->Unit(benchmark::kMillisecond);

// Both readers see the same document before anything is timed.
bool same_elements()
{
    TextFile& file = text_file();
    pugi::xml_document peer;
    peer.load_buffer(file.bytes.data(), file.bytes.size());
    tovak::popcap::LanguageText texts;
    texts.load(file.name);
    const pugi::xml_node root = peer.child("root");
    size_t scenes = 0;
    for (pugi::xml_node scene : root.children()) {
        const std::string name = scene.name();
        const std::string caption = scene.attribute("caption").value();
        const std::wstring ours = texts.value("root/" + name + "/@caption");
        // Widening char by char is right only because the generated captions are plain ASCII.
        if (std::wstring(caption.begin(), caption.end()) != ours)
            return false;
        ++scenes;
    }
    // The minimum stops an empty document from passing with nothing compared. The expected total
    // is three elements per scene plus the root: 1001 scenes would give 3004.
    return scenes > 1000 && element_count(peer) == 3 * scenes + 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!same_elements())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
