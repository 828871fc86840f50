// The in-game panels drawn into a 1920 x 1080 canvas: the open circles fan of 8 items (shadows,
// circles, icons) and the contour panel of 10 cells, each beside its pictures drawn at the same
// places with draw_image_scaled_alpha (the peer); and the deep-level overlay built over 500 objects
// (goal: under 16 ms).
#include <benchmark/benchmark.h>

#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/CirclesControl.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/support/DeepLevelMapControl.h"
#include "game/play/hud/NecessaryObjectsByContourPanel.h"

#include "animation/Model.h"
#include "media/ImageDrawing.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/engine/objects/ObjectsHarness.h"

#include <memory>
#include <string>

using namespace objectstest;

namespace {

// Makes a picture of one flat colour, so the cost of a draw depends on size and alpha, not on
// content. The size is multiplied as size_t to keep the product out of int range limits.
std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + size_t(w) * size_t(h), argb);
    // The pixels were written through the raw pointer, so the image has to be told that they
    // changed.
    image->BitsChanged();
    return image;
}

// A straight slide from (0, 0, 0) at key 0 to (200, 0, 0) at key 1, stored under the node name
// "position".
std::shared_ptr<tovak::popcap::a3d::Animation> fan_animation()
{
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    auto track = std::make_shared<tovak::g::LinearVectorTrack>();
    track->insert({0, 0, 0}, 0);
    track->insert({200, 0, 0}, 1);
    auto& node = animation->named_nodes["position"];
    node.set_position_track(track);
    node.set_mode(0);
    return animation;
}

// Overrides the screen metrics for as long as it lives. The override points at this object's own
// member, so it must outlive whatever reads the metrics. The destructor sets null instead of
// restoring an earlier override, so two of these must not overlap.
struct Screen1080 {
    Screen1080()
    {
        metrics.screen_width = metrics.window_width = 1920;
        metrics.screen_height = metrics.window_height = 1080;
        set_screen_metrics_override(&metrics);
    }
    ~Screen1080() { set_screen_metrics_override(nullptr); }
    ScreenMetrics metrics;
};

// The name "ring" has to match the object made in Fan, and i0 to i7 the pictures registered there.
// The angle is an eighth of a turn: 8 x 0.7853982 = 6.2831856, so the items go once round.
const char* const fan_scene =
    "<root><scenes><s1><objects><ring position=\"900; 500\" dimensions=\"100; 60\"><circles "
    "items=\"i0; i1; i2; i3; i4; i5; i6; i7\" angle_between_circles=\"0.7853982\"/></ring></objects></s1>"
    "</scenes></root>";

// Brings the fan to an open state before any timing. Animation and pictures go into the resources
// before the ring is started, and the ring is opened before its control is updated.
struct Fan {
    Fan()
    {
        h.scene->resources->animations["interface/circle_animation"] = fan_animation();
        h.scene->resources->images["interface/circle"] = filled(90, 90, 0xFFC08040u);
        h.scene->resources->images["interface/circle_shadow"] = filled(90, 90, 0x80000000u);
        for (int i = 0; i < 8; ++i)
            h.scene->resources->images["i" + std::to_string(i)] = filled(120, 80, 0xFF2080C0u);
        ring = std::make_shared<CirclesSceneObject>("ring", 0);
        h.add_and_start(ring);
        ring->open();
        // One step of 1.1 is longer than the animation's key range of 0 to 1.
        ring->control()->update(1.1f);
    }
    // Declared before the harness, so the 1080 metrics are in place while the scene is built and
    // are removed only after it is gone.
    Screen1080 screen;
    Harness h{fan_scene};
    std::shared_ptr<CirclesSceneObject> ring;
};

void CirclesFan(benchmark::State& state)
{
    Fan fan;
    Sexy::MemoryImage canvas(1920, 1080);
    Sexy::Graphics g(&canvas);
    // Only draw is timed. Nothing updates the fan or clears the canvas, so each pass repeats the
    // same state over the previous picture.
    for (auto _ : state)
        fan.ring->control()->draw(g);
}
BENCHMARK(CirclesFan)->Unit(benchmark::kMicrosecond);

// The same 24 pictures at the same places, through the plain scaled-alpha drawing.
void CirclesFanPeer(benchmark::State& state)
{
    Fan fan;
    CirclesControl& control = *fan.ring->control();
    auto circle = fan.h.scene->resources->images["interface/circle"];
    auto shadow = fan.h.scene->resources->images["interface/circle_shadow"];
    Sexy::MemoryImage canvas(1920, 1080);
    Sexy::Graphics g(&canvas);
    for (auto _ : state)
        for (unsigned i = 0; i < 8; ++i) {
            // The place is asked for inside the timed loop, so its cost counts for the peer too.
            const auto at = control.final_place(i);
            // Half of the 90-pixel picture would be 45; using 35 shifts the shadow 10 pixels right
            // and down. For a place of (900, 500) the shadow starts at (865, 465) and the circle
            // at (855, 455).
            tovak::popcap::draw_image_scaled_alpha(shadow.get(), &g, at.x() - 35, at.y() - 35, 1, 1, 1);
            tovak::popcap::draw_image_scaled_alpha(circle.get(), &g, at.x() - 45, at.y() - 45, 1, 1, 1);
            tovak::popcap::draw_image_scaled_alpha(control.items()[i]->icon.get(), &g, at.x() - 45, at.y() - 45, 1, 1,
                                                   1);
        }
}
BENCHMARK(CirclesFanPeer)->Unit(benchmark::kMicrosecond);

// Fills the panel by the event route: ten items are started, then the list, then one event names
// them all. The list object already exists when the body runs, but the control maker is set before
// the list is started.
struct Contours {
    Contours()
    {
        register_scene_object_factories();
        NecessaryObjectsByContourSceneObject::set_control_maker([](NecessaryObjectsByContourSceneObject& l) {
            return std::make_shared<NecessaryObjectsByContourPanel>(l);
        });
        std::string names;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "c" + std::to_string(i);
            h.scene->resources->images[name] = filled(160, 120, 0xFF808080u);
            h.add_and_start(std::make_shared<ItemByContourSceneObject>(name, 0));
            // Builds "c0; c1; ... c9", with no separator before the first name.
            names += (i ? "; " : "") + name;
        }
        h.add_and_start(list);
        NamedProperties record{tovak::BasicStrDup(std::string("push_item_in_task"))};
        record.set_text(tovak::BasicStrDup(std::string("name")), names);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
        h.scene->update(0.1f);
        h.scene->update(0.1f);
        // The cast relies on the maker set above. A control of another type would give null here,
        // and the next line uses the pointer at once.
        panel = std::dynamic_pointer_cast<NecessaryObjectsByContourPanel>(list->control());
        panel->set_dimensions({1920, 150});
    }
    // The maker is shared by the whole class, not held by one list, so it is emptied here to keep
    // it from reaching later benchmarks.
    ~Contours() { NecessaryObjectsByContourSceneObject::set_control_maker({}); }
    Screen1080 screen;
    // The list size of 10 matches the ten items pushed in the constructor.
    Harness h{"<root><scenes><s1><params contour_task_list_size=\"10\"/></s1></scenes></root>"};
    std::shared_ptr<NecessaryObjectsByContourSceneObject> list =
        std::make_shared<NecessaryObjectsByContourSceneObject>();
    std::shared_ptr<NecessaryObjectsByContourPanel> panel;
};

void ContourCells(benchmark::State& state)
{
    Contours c;
    Sexy::MemoryImage canvas(1920, 1080);
    Sexy::Graphics g(&canvas);
    for (auto _ : state)
        c.panel->draw(g);
    // Reported after the loop, outside the timing, to show how many cells the measured draw really
    // had.
    state.counters["cells"] = double(c.panel->entries().size());
}
BENCHMARK(ContourCells)->Unit(benchmark::kMicrosecond);

// The same cell pictures stretched to their fitted size at the cells' places.
void ContourCellsPeer(benchmark::State& state)
{
    Contours c;
    Sexy::MemoryImage canvas(1920, 1080);
    Sexy::Graphics g(&canvas);
    // Left edges step by 100 pixels, so ten cells start at 0, 100, ... 900, all at height 25.
    for (auto _ : state)
        for (size_t i = 0; i < c.panel->entries().size(); ++i)
            tovak::popcap::draw_image_scaled_alpha(c.panel->entries()[i]->image.get(), &g, int(100 * i), 25, 1, 1, 1);
}
BENCHMARK(ContourCellsPeer)->Unit(benchmark::kMicrosecond);

void OverlayOf500Objects(benchmark::State& state)
{
    Screen1080 screen;
    Harness h;
    for (int i = 0; i < 500; ++i) {
        const std::string name = "o" + std::to_string(i);
        // Sizes run from 40 to 99 by 30 to 79; object 119 gets 99 x 49. The picture is registered
        // under the object's name before the object is started.
        h.scene->resources->images[name] = filled(40 + i % 60, 30 + i % 50, 0xFFFFFFFFu);
        auto object = std::make_shared<MaterialSceneObject>(name, i);
        h.add_and_start(object);
        // Spreads the objects without random numbers, so every run has the same layout. Object 100
        // lands at (3700 % 1900, 5300 % 1060) = (1800, 0). The heights fall on 20 rows, 53 pixels
        // apart.
        object->set_position(tovak::math::Point2<int>((i * 37) % 1900, (i * 53) % 1060));
    }
    for (auto _ : state) {
        // The map is built and destroyed in every pass, so both are in the time. Reading the box
        // count through DoNotOptimize keeps the result in use.
        DeepLevelMapControl map(*h.scene);
        benchmark::DoNotOptimize(map.boxes().size());
    }
}
BENCHMARK(OverlayOf500Objects)->Unit(benchmark::kMillisecond);

} // namespace
