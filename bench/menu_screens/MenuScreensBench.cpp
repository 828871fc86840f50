// The menu renderable of 20 spots, ten 64 x 64 pictures and ten textured 3-D animations of two
// quads, in a data folder of the benchmark's own, drawn into a 1024 x 768 canvas:
// - BM_MenuRenderableFrame: one frame, the renderable's update and draw.
// - BM_RenderLayersFrame, the peer: a render layer list holding the same 20 renderables, updated
//   and drawn.
// - BM_SpotsCountRebuild: a live edit of "spots_count" (20 and back to 20 by the property's
//   updater), every spot's renderable made anew from its node.
// Frames (or rebuilds) are the items.
#include <benchmark/benchmark.h>

#include "game/gui/menus/MenuRenderable.h"
#include "game/render/RenderLayers.h"

#include "a3d/A3dText.h"
#include "a3d/A3dWriter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "win32/Folders.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
using tovak::popcap_game::GameResources;

// The count goes into the menu node as spots_count, sets how many spot children World writes, and
// is the value the rebuild benchmark starts from.
constexpr int spots = 20;
// Names the node that World nests as root, gui, menu, background. The renderables and the property
// holder look it up by this text, so the path and the written XML have to change together.
const std::string path = "root/gui/menu/background";

// The data folder, the resource manager and the menu node of 20 spots.
struct World {
    // Members are destroyed in reverse order, so the temporary folder goes last, after the
    // resources and the manager that were used with its files.
    testsupport::TempDir dir;
    // Read by its initializer, before the constructor body changes the current folder, so that the
    // destructor can put the old one back.
    std::string previous = win32::current_folder();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<GameResources> resources;

    // The order matters: the current folder and the resource manager are in place before
    // GameResources is made, because its folders, such as "data", are relative paths. The property
    // file is also written and installed as the global selecter before any renderable asks for its
    // node.
    World()
    {
        win32::set_current_folder(dir.path());
        // Both kinds of resource in the menu need a loader here: images for the even spots,
        // animations for the odd ones.
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(tovak::popcap::animation_type_name(),
                                std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        std::string node = "<root><gui><menu><background spots_count=\"" + std::to_string(spots) + "\">";
        // Even indices are pictures and odd ones animations, while node names count from 1. For i
        // = 3 the node is spot_4 with res_id "anim3/a", position "120; 90" and deep_level 0, and
        // its file is data/gui/anim3/a.a3d. The last spot stands at 760; 570, so its 64 pixel
        // picture still fits the 1024 x 768 canvas.
        for (int i = 0; i < spots; ++i) {
            const bool picture = i % 2 == 0;
            const std::string id = picture ? "pics/p" + std::to_string(i) : "anim" + std::to_string(i) + "/a";
            if (picture)
                write_picture("data/gui/" + id + ".png", 64);
            else
                write_animation("data/gui/anim" + std::to_string(i));
            node += "<spot_" + std::to_string(i + 1) + " res_id=\"" + id + "\" position=\"" + std::to_string(40 * i) +
                    "; " + std::to_string(30 * i) + "\" deep_level=\"" + std::to_string(i % 3) + "\"/>";
        }
        node += "</background></menu></gui></root>";
        testsupport::write_file(dir.file("menu.xml"), node);
        auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("menu.xml"));
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        resources = std::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
    }
    // Resources are dropped while the global selecter and manager are still installed. The global
    // pointer to the manager is cleared before the manager itself dies, and the current folder is
    // restored before the temporary folder is removed, since Windows does not delete a folder that
    // is in use as the current one.
    ~World()
    {
        resources.reset();
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous);
    }
    // Writes an opaque square of one colour, making the parent folders first. The path is resolved
    // against the temporary folder, not the current one.
    void write_picture(const std::string& relative, int size)
    {
        const std::string file = dir.file(relative);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ImageLib::Image image;
        image.Create(size, size);
        std::fill(image.GetBits(), image.GetBits() + size * size, 0xFF8040C0u);
        ImageLib::write_png(file, image);
    }
    // The texture is written beside a.a3d because the description names it without a folder. Its
    // two triangles share the edge from vertex 0 to vertex 2 and form one 64 x 64 square, and two
    // position keys make it move in a loop.
    void write_animation(const std::string& folder)
    {
        write_picture(folder.substr(0) + "/texture.png", 32);
        tovak::popcap::a3d::Animation made;
        std::string error;
        a3dwriter::parse_description("object a\ntexture texture.png\nvertex 0 0 0 0 0\nvertex 64 0 0 1 0\n"
                                     "vertex 64 -64 0 1 1\nvertex 0 -64 0 0 1\ntriangle 0 1 2\ntriangle 0 2 3\n"
                                     "position 0 0 0 0\nposition 2 20 -10 0\nloop\n",
                                     made, error);
        testsupport::write_file(dir.file(folder + "/a.a3d"), a3dwriter::animation_bytes(made));
    }
};

// World is declared first so that it outlives the renderable using its resources and global
// managers. The 1000 fixed iterations step the menu through about 16.7 seconds of its own time, so
// the animations are measured in motion and not in a single pose.
void BM_MenuRenderableFrame(benchmark::State& state)
{
    World world;
    kr::MenuRenderable renderable(path, world.resources);
    renderable.attach();
    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    for (auto _ : state) {
        renderable.update(1.0f / 60);
        renderable.draw(g);
        // Reading a pixel keeps the drawn canvas observable to the optimizer.
        benchmark::DoNotOptimize(canvas.GetBits()[0]);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["spots"] = static_cast<double>(renderable.spots().size());
}
BENCHMARK(BM_MenuRenderableFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_RenderLayersFrame(benchmark::State& state)
{
    World world;
    kr::MenuRenderable made(path, world.resources);
    made.attach();
    // The same renderables, moved into a layer list of their own.
    tovak::popcap_game::RenderLayers::Renderables members;
    // A zero step lets the menu run an update without advancing time before its renderables are
    // collected.
    made.update(0);
    made.render_layers().layer_renderables(0, members);
    tovak::popcap_game::RenderLayers layers;
    for (const auto& renderable : members)
        layers.add(renderable, 0);
    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    for (auto _ : state) {
        layers.update(1.0f / 60);
        layers.draw(g);
        benchmark::DoNotOptimize(canvas.GetBits()[0]);
    }
    state.SetItemsProcessed(state.iterations());
    // Reports how many renderables were really collected, so the figure can be checked against the
    // "spots" counter of the menu benchmark.
    state.counters["spots"] = static_cast<double>(members.size());
}
BENCHMARK(BM_RenderLayersFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_SpotsCountRebuild(benchmark::State& state)
{
    World world;
    kr::MenuRenderable renderable(path, world.resources);
    renderable.attach();
    // The holder uses the same path and manager id as the menu's node, so the property found here
    // is the one whose edits reach the renderable.
    tovak::popcap::PopCapPropertyHolder holder(path, tovak::popcap::common_property_manager_id);
    auto property = holder.properties()->find_property("spots_count");
    int count = spots;
    for (auto _ : state) {
        // Every edit rebuilds all spots; 20 and 19 alternate so that each is a change.
        count = count == spots ? spots - 1 : spots;
        // The first pass sets 19 and the second 20, so the 200 iterations split evenly between the
        // two counts, and an item is a rebuild of 19.5 spots on average.
        property->set_value(std::to_string(count));
        benchmark::DoNotOptimize(renderable.spots().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpotsCountRebuild)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
