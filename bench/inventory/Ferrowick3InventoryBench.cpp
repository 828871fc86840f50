// A frame of the ferrowick_3 inventory's panels with 30 items of 100 x 100 pictures, drawn into a
// 1024 x 768 canvas: the dock with the pointer sweeping along it (its items scaling about it), and
// the open 3-D holder with a decoration around a paged row, beside the plain row of 30 slots
// drawing the same items (the peer). Then one whirl of a taken item: an update and a draw.
#include <benchmark/benchmark.h>

#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"
#include "game/play/inventory/MacOSLikeInventoryControl.h"
#include "game/play/inventory/WhirlFlyToInventorySlotRenderable.h"

#include "a3d/A3dText.h"
#include "a3d/A3dWriter.h"
#include "d3d/d3d.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/MacOSLikePanel.h"

#include "support/TestSupport.h"
#include "tests/game/play/inventory/InventoryFixture.h"
#include "win32/Folders.h"

#include <memory>
#include <string>

using namespace playtest;

namespace {

// The slots_count="30" attributes and the benchmark names below repeat this number, so they have
// to change with it.
constexpr int item_count = 30;

// A plain picture of one ARGB colour. The pixels are written straight into the image's buffer, so
// bits_changed() has to follow, or a texture made from the older pixels could go on being used.
std::shared_ptr<Sexy::Image> picture(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->get_bits(), image->get_bits() + size_t(w) * size_t(h), argb);
    image->bits_changed();
    return image;
}

// Everything draws through the renderer, as the game draws it (the whirl's corners and the
// animations need it).
struct Renderer {
    // Direct3D is set up first, then the interface is made and given its 1024 x 768 canvas;
    // frame() depends on both steps.
    Renderer()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        renderer->init(nullptr, true, 1024, 768);
    }
    // Calls the callable once between begin_draw and end_draw. begin_draw is given the address of
    // the local Graphics3D, so that object has to live until end_draw has returned.
    template <class Draw>
    void frame(Draw draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw(g);
        screen->end_draw();
    }
    std::unique_ptr<Sexy::D3DInterface> renderer;
};

// One for the whole run, kept to its end: pictures and animations of every benchmark hold textures
// of it until they go.
Renderer& screen()
{
    // The first call builds the renderer and later calls return the same one. Benchmarks that load
    // pictures call screen() before anything else, so the renderer exists before their images and
    // its set-up stays out of the timed loop. The pointer is never deleted, so no destructor runs
    // at exit.
    static Renderer* shared = new Renderer();
    return *shared;
}

// A 720 x 220 rectangle about the origin, cut into two triangles along its 0-2 diagonal. Between 0
// and 0.5 its position rises from -340 to -160. Inventory_items has the same two keys, so it moves
// in step with the drawer.
const char* const holder_text = R"(object drawer
texture drawer.png
vertex -360 -110 0 0 1
vertex 360 -110 0 1 1
vertex 360 110 0 1 0
vertex -360 110 0 0 0
triangle 0 2 1
triangle 0 3 2
position 0 400 -340 0
position 0.5 400 -160 0
object Inventory_items
position 0 400 -340 0
position 0.5 400 -160 0
)";

// A 96 x 24 rectangle with the drawer's texture. It has no position keys, so it has no movement of
// its own.
const char* const decor_text = R"(object plate
texture drawer.png
vertex -48 -12 0 0 1
vertex 48 -12 0 1 1
vertex 48 12 0 1 0
vertex -48 12 0 0 0
triangle 0 2 1
triangle 0 3 2
)";

// The holder's animations in a data folder of the benchmark's own.
struct World {
    // Declared first and so destroyed last: the resources and the manager go before the folder
    // they were loaded from.
    testsupport::TempDir dir;
    // Read while the members are initialised, before the constructor's body changes the folder.
    std::string previous = win32::current_folder();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<GameResources> resources;

    World()
    {
        // GameResources below is given relative names such as "data", so the current folder has to
        // be the temporary one before the descriptions are loaded.
        win32::set_current_folder(dir.path());
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(tovak::popcap::animation_type_name(),
                                std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        const std::string folder = dir.file("data/gui/interface");
        testsupport::write_file(folder + "/keep.txt", "");
        ImageLib::Image texture;
        // The 64 in the fill below is this 8 * 8; a texture of another size needs another count.
        texture.Create(8, 8);
        std::fill(texture.GetBits(), texture.GetBits() + 64, 0xFF805030u);
        ImageLib::write_png(folder + "/drawer.png", texture);
        // The first entry names its pair type so that the list's element type can be deduced; the
        // second can then be bare braces. Each description is parsed into an animation and written
        // in binary form under the name the holder loads.
        for (const auto& [name, text] : {std::pair<const char*, const char*>{"a3d_inventory_holder", holder_text},
                                         {"a3d_inventory_holder_decor_1", decor_text}}) {
            tovak::popcap::a3d::Animation animation;
            std::string error;
            a3dwriter::parse_description(text, animation, error);
            testsupport::write_file(folder + "/" + name + ".a3d", a3dwriter::animation_bytes(animation));
        }
        // Made only after the picture and both animations are on disk, because load_descriptions()
        // comes straight after.
        resources = std::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
    }
    ~World()
    {
        // The global pointer refers to a member of this object, so it is cleared before the
        // manager goes; otherwise it would dangle until the next World set its own.
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        // The process leaves the temporary folder here, before dir is destroyed with the members.
        win32::set_current_folder(previous);
    }
};

struct Frame {
    // The attributes are pasted into the single inventory element, which is how each benchmark
    // picks its kind of control and its slot count. The World is passed by reference and has to
    // outlive the Frame, so callers declare it first.
    Frame(World& world, const std::string& attributes, std::shared_ptr<InventoryGameObject> inventory)
        : p("<root/>", "<root><gui><interface><inventory " + attributes + "/></interface></gui></root>", "<root/>",
            std::move(inventory))
    {
        // The resources are in the session before the window action is dispatched, so whatever
        // that action builds can find them.
        p.session.set_resources(world.resources);
        p.session.actions_dispatcher().dispatch(tovak::popcap_game::logic::BaseAction(ids::make_app_window));
        for (int i = 0; i < item_count; ++i) {
            const std::string name = "i" + std::to_string(i);
            // Each item gets a colour of its own. The largest product, 29 * 0x070503, is 0xCB9157:
            // no channel overflows into the next, and the alpha stays 0xFF.
            p.scene->resources->images["inventory/" + name] = picture(100, 100, 0xFF000000u | uint32_t(i * 0x070503));
            p.inventory->place_item(std::make_shared<InventoryItemGameObject>(p.hall_item(name)));
        }
        p.inventory->set_first_visible(0);
        // lock() turns the inventory's weak reference into an owning one, so the control stays
        // alive as long as the Frame does.
        control = p.inventory->inventory_control().lock();
    }
    // In the control's own coordinates: all of its slots on the screen.
    void draw()
    {
        screen().frame([&](Sexy::Graphics& g) { control->draw(g); });
    }
    // Declared before control, so the control is released before the play it belongs to.
    Play p;
    std::shared_ptr<BaseInventoryControl> control;
};

void BM_PlainRowOf30(benchmark::State& state)
{
    screen();
    World world;
    Frame f(world, R"(slots_count="30")", nullptr);
    for (auto _ : state) {
        f.control->update(1.0f / 60);
        f.draw();
    }
}
BENCHMARK(BM_PlainRowOf30)->Unit(benchmark::kMicrosecond);

void BM_DockOf30ScalingAboutThePointer(benchmark::State& state)
{
    screen();
    World world;
    Frame f(world, R"(inventory_type="mac_os_like")", std::make_shared<Ferrowick3InventoryGameObject>());
    // A cast to a reference throws std::bad_cast when the attributes gave another kind of control,
    // so a wrong set-up ends the run instead of timing the wrong panel.
    auto& dock = dynamic_cast<MacOSLikeInventoryControl&>(*f.control);
    // The width matches the pointer's sweep of 1024, and half of the height 150 is the 75 used for
    // the pointer below.
    dock.panel()->set_dimensions({1024, 150});
    dock.update(0);
    tovak::popcap::Input input;
    int x = 0;
    for (auto _ : state) {
        // 7 and 1024 share no factor, so the pointer visits all 1024 columns before it repeats. At
        // the right edge 1022 is followed by 1029 % 1024 = 5.
        x = (x + 7) % 1024;
        input.set_cursor_position({dock.absolute_position().x() + x, dock.absolute_position().y() + 75});
        tovak::popcap::PositionEvent move(input, 7, 0, -1);
        // The panel and the dock each get the same event, and both are updated before the draw, so
        // the frame shows the sizes for this pointer position.
        dock.panel()->process_event(move);
        dock.process_event(move);
        dock.update(1.0f / 60);
        dock.panel()->update(1.0f / 60);
        f.draw();
    }
}
BENCHMARK(BM_DockOf30ScalingAboutThePointer)->Unit(benchmark::kMicrosecond);

void BM_OpenHolderWithADecoration(benchmark::State& state)
{
    screen();
    World world;
    Frame f(world, R"(a3d_panel="true" need_title="false" slots_count="30")",
            std::make_shared<Ferrowick3InventoryGameObject>());
    auto& holder = dynamic_cast<A3DInventoryHolder&>(*f.control);
    holder.open_holder();
    // One whole second is longer than the 0.5 of the holder's animation, so the opening is over
    // before timing starts and the loop measures the open state.
    holder.update(1.0f);
    for (auto _ : state) {
        holder.update(1.0f / 60);
        screen().frame([&](Sexy::Graphics& g) {
            holder.draw(g);
            // The panel draws from its own origin, so its position is added first. The Graphics is
            // new in each frame, so the translation needs no undoing.
            g.Translate(holder.panel()->position().x(), holder.panel()->position().y());
            holder.panel()->draw(g);
        });
    }
    // Checked after the loop, so that a holder which lost its decoration or did not stay open
    // reports an error rather than a time that looks too good.
    if (holder.decor_animations().size() != 1 || holder.holder_state() != A3DInventoryHolder::open)
        state.SkipWithError("the holder lacks its animations");
}
BENCHMARK(BM_OpenHolderWithADecoration)->Unit(benchmark::kMicrosecond);

void BM_WhirlUpdateAndDraw(benchmark::State& state)
{
    screen();
    const auto image = picture(100, 50, 0xFFC08040u);
    auto flight = std::make_shared<WhirlFlyToInventorySlotRenderable>(image, tovak::math::Point2<int>(100, 100),
                                                                      tovak::math::Point2<int>(600, 650),
                                                                      tovak::math::Dimensions2<int>(120, 60));
    for (auto _ : state) {
        // A finished flight is replaced by a new one with the same arguments, so each iteration
        // works on a flight that had not arrived when it began. Building the new one is timed too,
        // but it happens once per flight.
        if (flight->arrived())
            flight = std::make_shared<WhirlFlyToInventorySlotRenderable>(image, tovak::math::Point2<int>(100, 100),
                                                                         tovak::math::Point2<int>(600, 650),
                                                                         tovak::math::Dimensions2<int>(120, 60));
        flight->update(1.0f / 60);
        screen().frame([&](Sexy::Graphics& g) { flight->draw(g); });
    }
}
BENCHMARK(BM_WhirlUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// What a frame costs with nothing in it, to read the others by.
void BM_EmptyFrame(benchmark::State& state)
{
    for (auto _ : state)
        screen().frame([](Sexy::Graphics&) {});
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
